#include "app/widgets/FreeTypingSpinBox.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>

FreeTypingSpinBox::FreeTypingSpinBox(int minimum, int maximum, int value, QWidget* parent)
    : QAbstractSpinBox(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    lineEdit()->setText(QString::number(clamp(value)));
    connect(lineEdit(), &QLineEdit::textChanged, this, &FreeTypingSpinBox::changed);
}

int FreeTypingSpinBox::value() const
{
    bool ok = false;
    const int value = text().toInt(&ok);
    return ok ? value : m_minimum;
}

void FreeTypingSpinBox::setValue(int value)
{
    const QString text = QString::number(clamp(value));
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

int FreeTypingSpinBox::widthShowingEveryValue(int leastWidth, int height) const
{
    // The widest value: the maximum, or one digit fewer of the widest digit
    // (digits need not share one width in every font).
    const QFontMetrics metrics(lineEdit()->font());
    const QString longest = QString::number(m_maximum);
    int widestDigit = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widestDigit = qMax(widestDigit, metrics.horizontalAdvance(QLatin1Char(digit)));
    const int text = qMax(metrics.horizontalAdvance(longest), widestDigit * int(longest.size() - 1));
    // A line edit keeps 2 pixels clear on each side of its text and its text
    // margins, and needs one more for the caret after the last digit.
    const QMargins margins = lineEdit()->textMargins();
    const int needed = text + 2 * 2 + margins.left() + margins.right() + 1;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    // The edit field grows with the field; the bound is for a style where it would not.
    for (int tried = leastWidth; tried < leastWidth + needed + 100; ++tried) {
        option.rect = QRect(0, 0, tried, height);
        if (style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this).width() >= needed)
            return tried;
    }
    return leastWidth + needed;
}

QValidator::State FreeTypingSpinBox::validate(QString& input, int&) const
{
    const QChar decimal = locale().decimalPoint().front();
    for (QChar c : input) {
        if (!c.isDigit() && c != u'+' && c != u'-' && c != decimal)
            return QValidator::Invalid;
        if (c.isDigit() && c.unicode() > 0x7F)
            return QValidator::Invalid; // digits of other scripts are no integer here
    }
    return QValidator::Acceptable;
}

void FreeTypingSpinBox::fixup(QString&) const
{
    // The text stays as typed; leaving the field clamps it (focusOutEvent).
}

void FreeTypingSpinBox::stepBy(int steps)
{
    setValue(clamp(qint64(value()) + steps));
    selectAll();
}

QAbstractSpinBox::StepEnabled FreeTypingSpinBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    const int current = value();
    StepEnabled enabled = StepNone;
    if (current < m_maximum)
        enabled |= StepUpEnabled;
    if (current > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

void FreeTypingSpinBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    const int current = value();
    if (clamp(current) != current)
        setValue(current);
}

int FreeTypingSpinBox::clamp(qint64 value) const
{
    return int(qBound(qint64(m_minimum), value, qint64(m_maximum)));
}
