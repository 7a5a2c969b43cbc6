#pragma once
// The options the program stores, in one table: each option's value name in
// Quillon.reg, its kind and its value when nothing is stored (the designed
// state of the control that shows it). The value names are part of the
// settings file's format and never change, whatever the controls are called.

#include <QLatin1String>

// An option stored as a boolean (REG_DWORD 0 or 1, any non-zero number reads true).
struct BoolOption
{
    QLatin1String name;
    bool defaultValue;
};

// An option stored as a signed 32-bit number, and the range its control
// allows (a stored number outside it is brought into it when shown).
struct IntOption
{
    QLatin1String name;
    int defaultValue;
    int minimum;
    int maximum;
};

// A number whose default is not fixed: what nothing is stored for keeps the
// caller's current value (the main window's size).
struct SizeValue
{
    QLatin1String name;
};

// The Settings tab's boxes and the Filters tab's switch, with the size limit
// of the folder scan.
inline constexpr BoolOption kRecursiveOption{QLatin1String("RecursiveScanFolders"), true};
inline constexpr BoolOption kSendToOption{QLatin1String("SendTo"), false};
inline constexpr BoolOption kFilterOption{QLatin1String("ExcludeIPs"), true};
inline constexpr BoolOption kUpdateCheckOption{QLatin1String("NotifyMeOnNewVersions"), true};
inline constexpr BoolOption kFinishMessageOption{QLatin1String("AlwaysShowMessageOnceScanFinished"), true};
inline constexpr BoolOption kSkipBigOption{QLatin1String("SkipFilesBiggerThan"), true};
inline constexpr BoolOption kSkipSystemOption{QLatin1String("SkipSystemFiles"), true};
inline constexpr BoolOption kSkipHiddenOption{QLatin1String("SkipHiddenFiles"), true};
inline constexpr IntOption kSizeLimitOption{QLatin1String("MBsValue"), 50, 1, 100000}; // in MB

// The main window's placement, written when it closes. The names keep the
// window's old component name "Form1"; "_X" holds the width and "_Y" the
// height, never a position.
inline constexpr BoolOption kWindowMaximizedOption{QLatin1String("Form1_Max"), false};
inline constexpr SizeValue kWindowWidthValue{QLatin1String("Form1_X")};
inline constexpr SizeValue kWindowHeightValue{QLatin1String("Form1_Y")};

// The settings store's reads and writes (SettingsStore.h) under the option's
// name; a read gives the option's default when nothing is stored. Errors of
// the store pass through.
bool readOption(const BoolOption& option);
int readOption(const IntOption& option);
int readOption(const SizeValue& value, int currentValue);
void writeOption(const BoolOption& option, bool value);
void writeOption(const IntOption& option, int value);
void writeOption(const SizeValue& value, int number);
