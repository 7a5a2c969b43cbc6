#pragma once
// Helpers of the window tests: the application object the program itself
// uses (so the general error report is in place), a recorder that answers
// every message box, and the settings file in a temporary folder.

#include "app/MessageBoxes.h"
#include "app/QuillonApplication.h"
#include "core/util/AppDir.h"
#include "tests/support/FileSizeLimit.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the boxes at once and keeps what they said.
class MessageRecorder
{
public:
    struct Message
    {
        MessageIcon icon;
        QString text;
        bool onUiThread;
    };

    MessageRecorder()
    {
        setMessagePresenter([this](MessageIcon icon, const QString& text) {
            m_messages.append({icon, text, QThread::currentThread() == qApp->thread()});
            if (m_whileShown)
                m_whileShown(m_messages.last());
        });
    }
    ~MessageRecorder() { setMessagePresenter(nullptr); }

    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const
    {
        QStringList texts;
        for (const Message& message : m_messages)
            texts.append(message.text);
        return texts;
    }
    void clear() { m_messages.clear(); }
    // Runs while a box is "open", as a person might act then.
    void whileShown(std::function<void(const Message&)> action) { m_whileShown = std::move(action); }

private:
    QList<Message> m_messages;
    std::function<void(const Message&)> m_whileShown;
};

// The program's files (Quillon.reg, ...) go to a fresh temporary folder, and
// so does the user's data folder, where the SendTo entry is written.
class ProgramFolder
{
public:
    ProgramFolder()
        : m_oldDataHome(qgetenv("XDG_DATA_HOME"))
        , m_hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        setAppDirOverride(m_dir.path());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    }
    ~ProgramFolder()
    {
        setAppDirOverride(QString());
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    // Stands for ~/.local/share; the SendTo entry goes to its "applications".
    QString dataHome() const { return m_dir.filePath(QStringLiteral("data-home")); }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }

    QByteArray settings() const
    {
        QFile file(path(QStringLiteral("Quillon.reg")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void setSettings(const QByteArray& bytes) const { writeFile(QStringLiteral("Quillon.reg"), bytes); }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDataHome;
    bool m_hadDataHome;
};

// The settings file holding the program's key with the given value lines.
inline QByteArray settingsWith(const QByteArray& lines)
{
    return "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\r\n" + lines;
}

// Acts on the next modal window of type T once it is open. A window is
// acted on only when it was seen on two successive polls: showing a window may
// process events, and a dialog closed before its exec() has entered its loop
// would leave that loop running for good.
template <typename T>
void whenModalOpens(std::function<void(T*)> action)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    auto seen = std::make_shared<QPointer<T>>();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action, seen]() {
        T* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) {
            *seen = nullptr;
            return;
        }
        if (*seen != window) {
            *seen = window;
            return;
        }
        poll->stop();
        poll->deleteLater();
        action(window);
    });
    poll->start();
}

// Types a name into an open file dialog, as a person would. (selectFile
// leaves the name box alone while it has the focus, as in a save dialog.)
inline void typeFileName(QFileDialog* dialog, const QString& path)
{
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(path);
    else
        dialog->selectFile(path);
}

enum class DialogAnswer { Accept, Cancel };

// Clicks opener, types name into the file dialog it opens and accepts or
// cancels that dialog, as a person would; answers the dialog's title.
inline QString answerFileDialog(QWidget* opener, const QString& name, DialogAnswer answer)
{
    QString title;
    whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        typeFileName(dialog, name);
        if (answer == DialogAnswer::Accept)
            static_cast<QDialog*>(dialog)->accept();
        else
            dialog->reject();
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    return title;
}

// A widget test's main: the program's own application object, then the tests.
#define QUILLON_GUI_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QuillonApplication app(argc, argv);                                                                            \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
