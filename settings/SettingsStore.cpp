#include "settings/SettingsStore.h"

#include "core/util/AppError.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFileCache.h"

#include <cstdint>

namespace {

// The stored number, or nothing when the value does not exist.
std::optional<int32_t> ReadDword(const QString& name)
{
    const std::optional<RegDocument> key = OpenSettingsKey();
    if (!key)
        return std::nullopt;
    const std::optional<RegValueLine> value = key->Find(kSettingsKey, name);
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

void WriteDword(const QString& name, uint32_t number)
{
    std::optional<RegDocument> key = OpenSettingsKey();
    if (!key)
        return;
    // The copy kept for the next call would make the change copy the whole file.
    ForgetSettingsDocument();
    key->SetValue(kSettingsKey, name, DwordData(number));
    if (!SaveSettingsKey(*key))
        throw AppError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

} // namespace

bool RegReadBool(const QString& name, bool defaultValue)
{
    const std::optional<int32_t> number = ReadDword(name);
    return number ? *number != 0 : defaultValue;
}

int RegReadInteger(const QString& name, int defaultValue)
{
    return ReadDword(name).value_or(defaultValue);
}

void RegWriteBool(const QString& name, bool value)
{
    WriteDword(name, value ? 1u : 0u);
}

void RegWriteInteger(const QString& name, int value)
{
    WriteDword(name, uint32_t(value));
}
