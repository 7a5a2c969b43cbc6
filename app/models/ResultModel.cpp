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
    emit lineAdded(m_lines.add(value));
}

bool ResultModel::addIfMissing(std::string_view value, std::optional<uint32_t> plainValue)
{
    const qsizetype length = m_lines.addIfMissing(value, plainValue);
    if (length < 0)
        return false;
    emit lineAdded(length);
    return true;
}

void ResultModel::addNew(std::string_view value)
{
    emit lineAdded(m_lines.addNew(value));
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
