#pragma once
// An error meant for the user: its text is what the application's general
// error report shows. Thrown by code that does not handle a failure itself
// (a settings value of the wrong type, an unreadable URL list).

#include <QString>

#include <stdexcept>

class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }

    const QString& text() const { return m_text; }

private:
    QString m_text;
};
