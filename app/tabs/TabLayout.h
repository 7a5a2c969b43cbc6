#pragma once
// The pieces every tab is built from, with the designed fonts, heights and
// states. Sizes are device-independent pixels at 96 pixels per inch; Qt
// scales them on denser screens.

#include <QString>

class PinnedPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

constexpr int kButtonWidth = 115;
constexpr int kButtonHeight = 25;
constexpr int kBrowseWidth = 32;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, bool bold = false,
                        bool enabled = true);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, bool underlined = false);
QLineEdit* makeEdit(QWidget* parent, const char* name, int height, const QString& text = QString());
QProgressBar* makeActivityBar(QWidget* parent, const char* name);
QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked);
QPlainTextEdit* makeTextBox(QWidget* parent, const char* name);

// A page's bands are stacked in a vertical layout without margins or spacing.
void makePageLayout(QWidget* page);
QVBoxLayout* pageLayout(QWidget* page);
// A band of fixed height whose children keep designed positions.
PinnedPanel* addFixedBand(QWidget* page, int height);
// A band that holds one widget with the designed margins around it; a
// fixedHeight of 0 lets the band take the height that is left.
void addMarginBand(QWidget* page, QWidget* child, int left, int top, int right, int bottom, int fixedHeight);
// The activity bar's band under a tab's inputs.
void addActivityBand(QWidget* page, QProgressBar* bar);
