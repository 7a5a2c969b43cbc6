#include "settings/Options.h"

#include "settings/SettingsStore.h"

bool ReadOption(const BoolOption& option)
{
    return RegReadBool(option.name, option.defaultValue);
}

int ReadOption(const IntOption& option)
{
    return RegReadInteger(option.name, option.defaultValue);
}

int ReadOption(const SizeValue& value, int currentValue)
{
    return RegReadInteger(value.name, currentValue);
}

void WriteOption(const BoolOption& option, bool value)
{
    RegWriteBool(option.name, value);
}

void WriteOption(const IntOption& option, int value)
{
    RegWriteInteger(option.name, value);
}

void WriteOption(const SizeValue& value, int number)
{
    RegWriteInteger(value.name, number);
}
