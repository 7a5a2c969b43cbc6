/*
 * Passes the line operations on to ResultLines and signals the views afterwards, so a directly
 * connected slot finds the store already changed; a refused duplicate signals nothing.
 */
#include "app/models/ResultModel.h"

ResultModel::ResultModel(QObject* parent)
    : QObject(parent)
{
}

qsizetype ResultModel::indexOf(std::string_view value)
{
    return m_lines.indexOf(value);
}

void ResultModel::add(std::string_view value)
{
    m_lines.add(value);
    emit linesAdded(m_lines.count() - 1, 1);
}

bool ResultModel::addIfMissing(std::string_view value, std::optional<uint32_t> plainValue)
{
    if (m_lines.addIfMissing(value, plainValue) < 0)
        return false;
    emit linesAdded(m_lines.count() - 1, 1);
    return true;
}

void ResultModel::addNewLines(const std::string_view* values, std::size_t count)
{
    // Read before the loop moves count(): 3 values added to 10 lines are signalled once, as (10,
    // 3).
    const qsizetype first = m_lines.count();
    for (std::size_t i = 0; i < count; ++i)
        m_lines.addNew(values[i]);
    if (count > 0)
        emit linesAdded(first, qsizetype(count));
}

void ResultModel::clear()
{
    m_lines.clear();
    noteCleared();
    emit cleared();
}

qsizetype ResultModel::count() const
{
    return m_lines.count();
}
