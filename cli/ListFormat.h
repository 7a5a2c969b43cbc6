#pragma once
// How a list printed at the end of a run writes each address: alone, with its
// count (--count), or as a record with its count and where it was first found
// (--json: JSON Lines; --csv: RFC 4180 with a header line). merge reads all
// four back.

#include "core/util/TextPlace.h"

#include <QByteArray>

#include <cstdint>
#include <string>
#include <string_view>

enum class ListFormat {
    Lines,  // ADDRESS
    Counts, // ADDRESS<TAB>N
    Json,   // {"address":"1.2.3.4","count":3,"first":{"input":"a.log","line":12,"column":7}}
    Csv,    // address,count,input,line,column
};

// Where an address was first found: the input as named on the command line
// (a folder run's file path, "-", a URL) written as the format writes it
// (inputField), and the place, counted from 0.
struct FirstFind
{
    std::string_view inputField;
    TextPlace place;
};

// The line that opens the output (CSV's header), or nothing.
std::string_view listHeader(ListFormat format);

// An input's name as a field of Json (a string in quotes) or Csv (quoted
// when it must be); worked out once per input, not per address.
std::string inputField(ListFormat format, const QByteArray& name);

// The most bytes the line of an address this long with an input field this
// long can take, whatever its numbers.
std::size_t maxListLineLength(std::size_t addressLength, std::size_t inputFieldLength);

// Writes the line of one address at out, which has room for
// maxListLineLength of it, and returns where it ends; first matters for Json
// and Csv only. Raw bytes: a list of millions of records spends most of its
// printing here.
char* writeListLine(char* out, ListFormat format, std::string_view address, std::uint64_t count,
                    const FirstFind& first);

// A JSON string of bytes: valid UTF-8 as it is (", \ and control characters
// escaped), and each byte that is no part of valid UTF-8 as the \u escape of
// its own value (so \u00ff for the byte FF), so no name is lost.
void appendJsonString(std::string& out, const QByteArray& bytes);
