#pragma once
// The main window's controls that run logic acts on, by their designer names.

enum class Control {
    // Scan File
    Edit1, Button1, Button2, Button26, ProgressBar3, Memo1, Button11, Button7, Button9, Button10,
    // Scan Folders
    Edit2, Edit3, Button3, Button4, Button5, ProgressBar2, Memo2, Button15, Button12, Button13, Button14,
    // Scan Text
    Memo4, Button6, Button27, ProgressBar4, Memo3, Button19, Button16, Button17, Button18,
    // Scan URLs
    Edit4, Button8, Button25, Button28, ProgressBar1, Memo5, Button23, Button20, Button21, Button22,
    // Settings
    CheckBox1, CheckBox2, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8, SpinEdit1,
    // Filters
    CheckBox3, Edit5, Button24, Memo6,
};
