/*
 * Forwards each list operation to the box through CallOnUiThread and turns a missing answer into a
 * plain value: -1 for a look-up, 0 for a count.
 */
#include "WorkerResultList.h"

#include "ResultBox.h"
#include "UiThreadCall.h"

#include <string>

WorkerResultList::WorkerResultList(ResultBox* box)
    : m_box(box)
{
}

qsizetype WorkerResultList::IndexOf(std::string_view value)
{
    QPointer<ResultBox> box = m_box;
    // The text is copied because the queued call may run after the caller has given up and its
    // characters are gone.
    return CallOnUiThread(box.data(), [box, line = std::string(value)]() { return box->IndexOf(line); }).value_or(-1);
}

void WorkerResultList::Add(std::string_view value)
{
    QPointer<ResultBox> box = m_box;
    CallOnUiThread(box.data(), [box, line = std::string(value)]() {
        box->Add(line);
        return qsizetype(0);
    });
}

void WorkerResultList::Clear()
{
    QPointer<ResultBox> box = m_box;
    CallOnUiThread(box.data(), [box]() {
        box->Clear();
        return qsizetype(0);
    });
}

qsizetype WorkerResultList::Count() const
{
    QPointer<ResultBox> box = m_box;
    return CallOnUiThread(box.data(), [box]() { return box->Count(); }).value_or(0);
}
