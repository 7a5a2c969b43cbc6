/*
 * Makes the widgets and bands that tabs are put together from, so that fonts, heights and start
 * states are decided in one place. Each maker gives its widget an object name and a parent, which
 * owns it as usual in Qt. A page begins with makePageLayout; the band functions then append to
 * that layout, so bands stand from top to bottom in the order of the calls.
 */
#include "app/tabs/TabLayout.h"

#include "app/widgets/PinnedPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its own type, so a maker can name a widget in the expression that
// creates it.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, bool bold, bool enabled)
{
    auto* button = named(new QPushButton(caption, parent), name);
    if (bold) {
        // Starting from the button's present font changes the weight alone and keeps family and
        // size.
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
    }
    button->setEnabled(enabled);
    // In a dialog, an auto-default button can be pressed by Enter from another field; this turns
    // that off.
    button->setAutoDefault(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, bool underlined)
{
    auto* label = named(new QLabel(caption, parent), name);
    // Clicks pass through the label to whatever lies beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (underlined) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
    }
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, int height, const QString& text)
{
    auto* edit = named(new QLineEdit(text, parent), name);
    edit->setFixedHeight(height);
    return edit;
}

QProgressBar* makeActivityBar(QWidget* parent, const char* name)
{
    auto* bar = named(new QProgressBar(parent), name);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFixedHeight(24);
    return bar;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = named(new QCheckBox(caption, parent), name);
    box->setChecked(checked);
    return box;
}

QPlainTextEdit* makeTextBox(QWidget* parent, const char* name)
{
    auto* box = named(new QPlainTextEdit(parent), name);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The Tab key moves the focus on instead of typing a tab character.
    box->setTabChangesFocus(true);
    return box;
}

void makePageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QVBoxLayout* pageLayout(QWidget* page)
{
    // The cast is unchecked: the page must have got its layout from makePageLayout. A page without
    // a layout gives null.
    return static_cast<QVBoxLayout*>(page->layout());
}

PinnedPanel* addFixedBand(QWidget* page, int height)
{
    auto* band = new PinnedPanel(page);
    band->setFixedHeight(height);
    pageLayout(page)->addWidget(band);
    return band;
}

void addMarginBand(QWidget* page, QWidget* child, int left, int top, int right, int bottom, int fixedHeight)
{
    auto* band = new QWidget(page);
    auto* layout = new QVBoxLayout(band);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    // The child may arrive with the page as its parent, as the activity bar does; from here on it
    // belongs to the band.
    child->setParent(band);
    layout->addWidget(child);
    if (fixedHeight > 0) {
        band->setFixedHeight(fixedHeight);
        pageLayout(page)->addWidget(band);
    } else {
        // The stretch of 1 lets this band take the height the fixed bands leave.
        pageLayout(page)->addWidget(band, 1);
    }
}

void addActivityBand(QWidget* page, QProgressBar* bar)
{
    // The margins leave 41 - 5 - 12 = 24 pixels, exactly the fixed height makeActivityBar gives
    // the bar.
    addMarginBand(page, bar, 15, 5, 18, 12, 41);
}
