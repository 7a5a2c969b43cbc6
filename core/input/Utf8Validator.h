#pragma once
// Strict UTF-8 check that can be fed in pieces: overlong forms, surrogates,
// values above U+10FFFF and cut-off sequences are malformed.

#include <cstddef>

class Utf8Validator
{
public:
    // False once anything malformed has been seen.
    bool feed(const unsigned char* data, std::size_t len);
    // True when everything fed was well formed and no sequence is left open.
    bool finish() const { return !m_bad && m_need == 0; }
    // True when nothing malformed has been seen; a sequence may still be open.
    bool wellFormedSoFar() const { return !m_bad; }

private:
    int m_need = 0;             // continuation bytes still expected
    unsigned char m_low = 0x80; // allowed range of the next continuation byte
    unsigned char m_high = 0xBF;
    bool m_bad = false;
};
