/*
 * Ties each result box to its buttons as compile-time constants, so code handed one panel reaches
 * its controls without knowing which tab it serves, as UpdateResultButtons does.
 */
#pragma once
// The four result panels: each result box with its Select All, Export,
// Clipboard and Clear buttons.

#include "runs/Control.h"

#include <array>

struct ResultPanel
{
    Control box;
    Control selectAll;
    Control exportButton;
    Control clipboard;
    Control clear;
};

// Values follow the member order, not the button numbers: Select All comes first although its
// number, 11, is the highest of the four.
inline constexpr ResultPanel ScanFilePanel{Control::Memo1, Control::Button11, Control::Button7, Control::Button9,
                                           Control::Button10};
inline constexpr ResultPanel ScanFoldersPanel{Control::Memo2, Control::Button15, Control::Button12,
                                              Control::Button13, Control::Button14};
inline constexpr ResultPanel ScanTextPanel{Control::Memo3, Control::Button19, Control::Button16, Control::Button17,
                                           Control::Button18};
inline constexpr ResultPanel ScanUrlsPanel{Control::Memo5, Control::Button23, Control::Button20, Control::Button21,
                                           Control::Button22};

// Holds copies of the constants above; a fifth panel needs the size raised as well.
inline constexpr std::array<ResultPanel, 4> AllResultPanels{ScanFilePanel, ScanFoldersPanel, ScanTextPanel,
                                                            ScanUrlsPanel};
