#pragma once
// The application object: the application title, the icon, and the
// last net of the general error report around every event delivery.

#include <QApplication>

class QuillonApplication : public QApplication
{
public:
    QuillonApplication(int& argc, char** argv);
    ~QuillonApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};
