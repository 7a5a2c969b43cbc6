#pragma once
// The program's message boxes: one text, an OK button, the application title
// as caption and an icon. They go through a replaceable presenter, so tests
// answer them instead of a person.

#include <QString>

#include <functional>

class QWidget;

enum class MessageIcon { Warning, Information, Error };

using MessagePresenter = std::function<void(MessageIcon icon, const QString& text)>;

// Shows the box modally, owned by the main window, on top; returns when it is closed.
void showMessageBox(MessageIcon icon, const QString& text);

// An empty presenter restores the real box.
void setMessagePresenter(MessagePresenter presenter);
// The window that owns the boxes (the main window), or none.
void setMessageOwner(QWidget* owner);
