/*
 * Turns each typed option into the matching boolean or integer call of the settings store, caching
 * nothing, so every read asks the store again.
 */
#include "settings/Options.h"

#include "settings/SettingsStore.h"

bool readOption(const BoolOption& option)
{
    return regReadBool(option.name, option.defaultValue);
}

int readOption(const IntOption& option)
{
    // Only the default is passed on; option.minimum and option.maximum are not applied, so the
    // caller limits the result.
    return regReadInteger(option.name, option.defaultValue);
}

int readOption(const SizeValue& value, int currentValue)
{
    return regReadInteger(value.name, currentValue);
}

void writeOption(const BoolOption& option, bool value)
{
    regWriteBool(option.name, value);
}

void writeOption(const IntOption& option, int value)
{
    // Not checked against the option's range either.
    regWriteInteger(option.name, value);
}

void writeOption(const SizeValue& value, int number)
{
    regWriteInteger(value.name, number);
}
