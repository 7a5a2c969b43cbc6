#pragma once
// The failure of a word that is no valid wildcard mask. It is an error, never a
// "does not match": the extraction run that meets it ends there.

#include "core/util/AppError.h"

class InvalidMaskError : public AppError
{
public:
    using AppError::AppError;
};
