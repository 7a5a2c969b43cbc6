#pragma once
// The application's general error report: an error that no handler dealt with
// is shown in an error box with its text, and the program goes on. Errors
// raised on another thread are shown on the UI thread.

#include <QString>

#include <exception>
#include <functional>

// The text as the box shows it: a full stop is added when the last
// character's code is above that of "." (so not after ".", "!", "'" or ")").
QString errorReportText(const QString& text);

// Shows the error box; from another thread, queues it to the UI thread.
void reportError(const QString& text);
// Reports the exception being handled (call from a catch block).
void reportCurrentException();
// The text of an exception: an AppError's own text, what() of others.
QString exceptionText(std::exception_ptr error);

// Runs a handler and reports whatever it throws: the boundary at which an
// error leaves our code before it could reach the toolkit's.
void runGuarded(const std::function<void()>& handler);
