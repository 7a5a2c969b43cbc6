#pragma once
// What the fuzz targets share: the entry point libFuzzer calls, a reader of
// the input's bytes as choices, and the check that ends the run with the
// input's bytes named. A target checks an answer against a reference; a
// failed check aborts, which libFuzzer reports as a crash with its input and
// the replay program as a failed test.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringBuilder>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The input's bytes taken from the front as small choices; what is left is
// the payload. A choice past the end is 0, so every input means something.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    std::size_t left() const { return m_size - m_pos; }
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // A number from 0 to bound - 1.
    unsigned below(unsigned bound) { return bound == 0 ? 0 : byte() % bound; }
    uint16_t word() { return uint16_t(byte() | (byte() << 8)); }
    // The next n bytes (fewer at the end).
    QByteArray take(std::size_t n)
    {
        n = n < left() ? n : left();
        QByteArray bytes(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return bytes;
    }
    QByteArray rest() { return take(left()); }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

[[noreturn]] inline void fuzzFail(const char* what, QByteArrayView detail)
{
    // Printable bytes as they are, others as \xNN, so text stays readable.
    QByteArray shown;
    for (char c : detail) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\')
            shown += c;
        else
            shown.append("\\x").append(QByteArray::number(byte, 16).rightJustified(2, '0'));
    }
    std::fprintf(stderr, "fuzz check failed: %s\n  %s\n", what, shown.constData());
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            fuzzFail(#condition, detail);                                                                              \
    } while (false)
