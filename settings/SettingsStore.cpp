#include "settings/SettingsStore.h"

#include "core/util/AppError.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFileCache.h"

#include <cstdint>

namespace {

// The stored number, or nothing when the value does not exist.
std::optional<int32_t> readDword(const QString& name)
{
    const std::optional<RegDocument> key = openSettingsKey();
    if (!key)
        return std::nullopt;
    const std::optional<RegValueLine> value = key->find(kSettingsKey, name);
    if (!value)
        return std::nullopt;
    // The registry answers a 4-byte read of longer data with an error before
    // it looks at the type.
    if (value->data.size() > 4)
        throw AppError(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (value->type != RegType::Dword)
        throw AppError(QStringLiteral("Invalid data type for '%1'").arg(name));
    // A DWORD value shorter than 4 bytes: the missing high bytes read as zero.
    uint32_t number = 0;
    for (qsizetype i = 0; i < value->data.size(); ++i)
        number |= uint32_t(static_cast<unsigned char>(value->data[i])) << (8 * i);
    return int32_t(number);
}

void writeDword(const QString& name, uint32_t number)
{
    std::optional<RegDocument> key = openSettingsKey();
    if (!key)
        return;
    // The copy kept for the next call would make the change copy the whole file.
    forgetSettingsDocument();
    key->setValue(kSettingsKey, name, dwordData(number));
    if (!saveSettingsKey(*key))
        throw AppError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

} // namespace

bool regReadBool(const QString& name, bool defaultValue)
{
    const std::optional<int32_t> number = readDword(name);
    return number ? *number != 0 : defaultValue;
}

int regReadInteger(const QString& name, int defaultValue)
{
    return readDword(name).value_or(defaultValue);
}

void regWriteBool(const QString& name, bool value)
{
    writeDword(name, value ? 1u : 0u);
}

void regWriteInteger(const QString& name, int value)
{
    writeDword(name, uint32_t(value));
}
