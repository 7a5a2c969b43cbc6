#include "app/ErrorReport.h"

#include "app/MessageBoxes.h"
#include "core/AppError.h"

#include <QCoreApplication>
#include <QThread>

QString ErrorReportText(const QString& text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + QLatin1Char('.');
    return text;
}

void ReportError(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [text]() { ReportError(text); }, Qt::QueuedConnection);
        return;
    }
    ShowMessageBox(MessageIcon::Error, ErrorReportText(text));
}

QString ExceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.Text();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void ReportCurrentException()
{
    ReportError(ExceptionText(std::current_exception()));
}

void RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        ReportCurrentException();
    }
}
