#pragma once
// A result box's lines for a worker thread: each operation is carried out on
// the UI thread, one at a time, through a synchronous call that any event
// processing of the UI thread serves. When the UI is gone (the program is
// ending) the operations do nothing: a look-up finds nothing and an append is
// dropped, so a worker still running simply runs out.

#include "ResultList.h"

#include <QPointer>

class ResultBox;

class WorkerResultList : public ResultList
{
public:
    explicit WorkerResultList(ResultBox* box);

    qsizetype IndexOf(std::string_view value) override;
    void Add(std::string_view value) override;
    void Clear() override;
    qsizetype Count() const override;

private:
    QPointer<ResultBox> m_box;
};
