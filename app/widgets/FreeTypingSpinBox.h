#pragma once
// A number field with arrows whose text is the truth, as the settings page
// needs it: typing is free within digits, signs and the decimal separator;
// the value is the number the text spells, or the minimum when it spells
// none; every change of the text is announced (so typing 1, 2, 0 announces
// 1, 12 and 120); a typed number out of range stays until the field loses
// the focus, when it is replaced by the nearest bound. Setting the value from
// the program clamps it first.

#include <QAbstractSpinBox>

class FreeTypingSpinBox : public QAbstractSpinBox
{
    Q_OBJECT

public:
    FreeTypingSpinBox(int minimum, int maximum, int value, QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // The least width, from leastWidth up, at which every value of the range
    // shows whole beside the arrows in the field's present font and style.
    int widthShowingEveryValue(int leastWidth, int height) const;

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

signals:
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int clamp(qint64 value) const;

    int m_minimum;
    int m_maximum;
};
