// A Qt plugin that drives the window of a program it is loaded into, for the
// install test: the installed quillon is started with QT_PLUGIN_PATH naming
// this plugin's folder and QT_QPA_GENERIC_PLUGINS=quillonwindowdriver. Once
// the main window is shown, the driver writes what the window shows to the
// file $QUILLON_DRIVER_REPORT, then acts as a person would, with input events:
// it clicks the option check boxes whose captions $QUILLON_DRIVER_CLICK
// names (separated by "|"), types $QUILLON_DRIVER_WORD into the word box of
// the Filters tab and clicks its "Add" button, and presses Esc.
//
// The report holds one line "option CAPTION=0|1" per check box and one line
// "words TEXT" with the Filters tab's word list, its line breaks written as
// "|". When no window comes within 30 seconds the program ends with status 3.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

QTabWidget* mainPages()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !top->windowHandle() || !top->windowHandle()->isExposed())
            continue;
        for (QTabWidget* pages : top->findChildren<QTabWidget*>()) {
            for (int i = 0; i < pages->count(); ++i) {
                if (pages->tabText(i) == QStringLiteral("  Filters  "))
                    return pages;
            }
        }
    }
    return nullptr;
}

QWidget* page(QTabWidget* pages, const QString& caption)
{
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->tabText(i) == caption)
            return pages->widget(i);
    }
    return nullptr;
}

QWidget* showPage(QTabWidget* pages, const QString& caption)
{
    QTabBar* bar = pages->tabBar();
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->tabText(i) == caption) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return pages->currentIndex() == i ? pages->currentWidget() : nullptr;
        }
    }
    return nullptr;
}

class WindowDriver : public QObject
{
public:
    WindowDriver()
    {
        m_clock.start();
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, &WindowDriver::poll);
        m_poll.start();
    }

private:
    QTimer m_poll;
    QElapsedTimer m_clock;

    void poll()
    {
        QTabWidget* pages = mainPages();
        if (!pages) {
            if (m_clock.elapsed() > 30000) {
                m_poll.stop();
                QCoreApplication::exit(3);
            }
            return;
        }
        m_poll.stop();
        report(pages);
        act(pages);
    }

    static void report(QTabWidget* pages)
    {
        QByteArray report;
        for (QCheckBox* box : pages->window()->findChildren<QCheckBox*>())
            report += "option " + box->text().toUtf8() + '=' + (box->isChecked() ? '1' : '0') + '\n';
        const QList<QPlainTextEdit*> words =
            page(pages, QStringLiteral("  Filters  "))->findChildren<QPlainTextEdit*>();
        QString text = words.isEmpty() ? QStringLiteral("<none>") : words.first()->toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1Char('|'));
        report += "words " + text.toUtf8() + '\n';
        QFile file(qEnvironmentVariable("QUILLON_DRIVER_REPORT"));
        if (file.open(QIODevice::WriteOnly))
            file.write(report);
    }

    static void act(QTabWidget* pages)
    {
        const QStringList captions =
            qEnvironmentVariable("QUILLON_DRIVER_CLICK").split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (!captions.isEmpty()) {
            if (QWidget* settings = showPage(pages, QStringLiteral("  Settings  "))) {
                for (QCheckBox* box : settings->findChildren<QCheckBox*>()) {
                    if (captions.contains(box->text()))
                        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
                }
            }
        }
        const QString word = qEnvironmentVariable("QUILLON_DRIVER_WORD");
        if (!word.isEmpty()) {
            if (QWidget* filters = showPage(pages, QStringLiteral("  Filters  "))) {
                const QList<QLineEdit*> edits = filters->findChildren<QLineEdit*>();
                QPushButton* add = nullptr;
                for (QPushButton* button : filters->findChildren<QPushButton*>()) {
                    if (button->text() == QStringLiteral("Add"))
                        add = button;
                }
                if (!edits.isEmpty() && add) {
                    QTest::mouseClick(edits.first(), Qt::LeftButton);
                    QTest::keyClicks(edits.first(), word);
                    QTest::mouseClick(add, Qt::LeftButton);
                }
            }
        }
        QTest::keyClick(pages->window(), Qt::Key_Escape);
    }
};

} // namespace

class WindowDriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WindowDriverPlugin.json")

public:
    QObject* create(const QString&, const QString&) override { return new WindowDriver; }
};

#include "WindowDriverPlugin.moc"
