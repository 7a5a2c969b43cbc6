/*
 * Brings errors to one message box: runGuarded catches, exceptionText turns the exception into
 * text, and reportError shows it on the application's thread.
 */
#include "app/ErrorReport.h"

#include "app/MessageBoxes.h"
#include "core/util/AppError.h"

#include <QCoreApplication>
#include <QThread>

QString errorReportText(const QString& text)
{
    // The empty test must come first, as back() needs a character. "Disk full" becomes "Disk
    // full."
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + QLatin1Char('.');
    return text;
}

void reportError(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // The text is captured by copy because the caller may have moved on before the queued call
        // runs.
        QMetaObject::invokeMethod(
            app, [text]() { reportError(text); }, Qt::QueuedConnection);
        return;
    }
    showMessageBox(MessageIcon::Error, errorReportText(text));
}

QString exceptionText(std::exception_ptr error)
{
    try {
        // Needs a non-null pointer, hence a call from within a catch block.
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void reportCurrentException()
{
    reportError(exceptionText(std::current_exception()));
}

void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        reportCurrentException();
    }
}
