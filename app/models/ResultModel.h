#pragma once
// A scan tab's results apart from the box that shows them: the lines and
// their duplicate index (ResultLines), filled by runs through ResultList on
// the UI thread. Views follow it through its signals; a line added costs
// one direct signal, and the box gathers its repaints itself.

#include "app/models/ResultLines.h"
#include "core/results/ResultList.h"

#include <QObject>

class ResultModel : public QObject, public ResultList
{
    Q_OBJECT

public:
    explicit ResultModel(QObject* parent = nullptr);

    // ResultList, for the UI thread.
    qsizetype indexOf(std::string_view value) override;
    void add(std::string_view value) override;
    bool addIfMissing(std::string_view value, std::optional<uint32_t> plainValue) override;
    void addNewLines(const std::string_view* values, std::size_t count) override;
    void clear() override;
    qsizetype count() const override;

    const ResultLines& lines() const { return m_lines; }

signals:
    // count lines were added at the end, from line first on.
    void linesAdded(qsizetype first, qsizetype count);
    // Every line is gone.
    void cleared();

private:
    ResultLines m_lines;
};
