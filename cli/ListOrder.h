#pragma once
// The order of a list printed at the end of a run (--sort).

enum class ListOrder {
    FirstFound, // as found (the default; what a streamed list prints)
    Address,    // by the address's value, forms of one value in first-found order
    Count,      // most finds first, ties in first-found order
};
