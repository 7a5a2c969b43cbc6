#pragma once
// The settings store: named 32-bit values of one per-machine key, each call
// opening the key, making its one access and closing it again (no copy that
// could go stale: what an earlier call parsed is used only while the file is
// unchanged, see SettingsFileCache.h). A key that cannot be opened gives the defaults and drops writes; a
// value of the wrong size or type is an AppError naming the value.

#include <QString>

// Throws AppError "Failed to get data for '<name>'" for data longer than 4
// bytes and "Invalid data type for '<name>'" for other types that fit.
bool regReadBool(const QString& name, bool defaultValue);
int regReadInteger(const QString& name, int defaultValue);

// Throws AppError "Failed to set data for '<name>'" when the value could not
// be stored although the key was open.
void regWriteBool(const QString& name, bool value);
void regWriteInteger(const QString& name, int value);
