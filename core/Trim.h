#pragma once
// Trimming as the whole program does it: every leading and trailing character
// whose code is 32 or less goes; characters inside stay.

#include <QString>

inline QString TrimControl(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin).toString();
}
