// The four result panels in the window: Select All, Export through the save
// dialog, Clipboard, Clear and the tab-show refresh, one table over the panels.

#include "app/widgets/ResultBox.h"
#include "tests/support/OwnedFiles.h"
#include "tests/support/WindowFixture.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs the result buttons of the four scan tabs and checks the box, the clipboard, the exported
// file and the button states. panelOf gathers one tab's controls in a Panel, whose plain pointers
// own nothing and are good only while the window exists. filled puts three lines in the box and
// then shows the tab anew, since the buttons are refreshed by that and not by adding to the model.
// Tests that apply to each panel get the page number from the rows of addPageRows.
struct Panel
{
    ResultBox* box;
    QPushButton* selectAll;
    QPushButton* exportButton;
    QPushButton* clipboard;
    QPushButton* clear;
    int page;
};

// The order must match the order of the tabs in the window, because the same page number is used
// as an index here and as the tab to show.
const char* const kScanTabs[] = {"scanFileTab", "scanFoldersTab", "scanTextTab", "scanUrlsTab"};

// The result panel of the scan tab at page (0 to 3, in tab order).
Panel panelOf(const QWidget& window, int page)
{
    const char* tab = kScanTabs[page];
    // The values are matched to the fields by position. Four of them have the same type, so
    // swapping two would still compile and the tests would press the wrong button.
    return {
        findControl<ResultBox>(window, tab, "resultBox"),      findControl<QPushButton>(window, tab, "selectAllButton"),
        findControl<QPushButton>(window, tab, "exportButton"), findControl<QPushButton>(window, tab, "clipboardButton"),
        findControl<QPushButton>(window, tab, "clearButton"),  page};
}

// The text for a file that cannot be opened keeps it apart from a file that exists but is empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each line takes 10 units with its CR LF, so the text is 30 long and the second address starts at
// 10.
const QString kThree = QStringLiteral("10.0.0.1\r\n10.0.0.2\r\n10.0.0.3\r\n");

} // namespace

class TestResultPanels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    QPushButton* foldersStopButton() const { return m_ui->find<QPushButton>("scanFoldersTab", "stopButton"); }
    QTabWidget* tabs() const { return m_ui->find<QTabWidget>(nullptr, "tabs"); }

    // Shows the panel's tab and gives its box three lines, as a run would end.
    Panel filled(int page)
    {
        tabs()->setCurrentIndex(page);
        const Panel p = panelOf(m_ui->window(), page);
        for (const char* a : {"10.0.0.1", "10.0.0.2", "10.0.0.3"})
            p.box->model()->add(a);
        // Showing the tab again refreshes the buttons, as the end of a run does.
        tabs()->setCurrentIndex(page == 0 ? 1 : 0);
        // Setting the tab that is already current would change nothing, so the step before goes to
        // another one: page 0 by way of 1, the others by way of 0.
        tabs()->setCurrentIndex(page);
        return p;
    }

    // Called from the data functions, so the column and rows are created anew for each test that
    // uses them.
    static void addPageRows()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("Scan File") << 0;
        QTest::newRow("Scan Folders") << 1;
        QTest::newRow("Scan Text") << 2;
        QTest::newRow("Scan URLs") << 3;
    }

private slots:
    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        // If the window does not show, the check fails here and QtTest skips the test function.
        QVERIFY(m_ui->show());
    }
    void cleanup() { m_ui.reset(); }

    void buttonsStartDisabled_data() { addPageRows(); }
    // The boxes are still empty, so there is nothing the four buttons could act on.
    void buttonsStartDisabled()
    {
        QFETCH(int, page);
        const Panel p = panelOf(m_ui->window(), page);
        for (QPushButton* b : {p.selectAll, p.exportButton, p.clipboard, p.clear}) {
            QVERIFY(!b->isEnabled());
        }
        QCOMPARE(p.selectAll->text(), QStringLiteral("Select All"));
    }

    void selectAllTogglesWithoutTakingTheFocus_data() { addPageRows(); }
    // The button changes caption with each click, and it also switches off the hiding of the
    // selection; otherwise the selected text would not be visible in a box without the focus.
    void selectAllTogglesWithoutTakingTheFocus()
    {
        QFETCH(int, page);
        const Panel p = filled(page);
        QVERIFY(p.selectAll->isEnabled());
        QVERIFY(p.box->hideSelection());
        m_ui->find<QLineEdit>("filtersTab", "wordEdit")->setFocus();
        p.selectAll->click();
        QCOMPARE(p.box->selectedText(), kThree);
        QCOMPARE(p.box->caretPosition(), 0);
        QCOMPARE(p.selectAll->text(), QStringLiteral("UnSelect All"));
        QVERIFY(!p.box->hideSelection());
        QVERIFY(!p.box->hasFocus());

        // Leaving the tab and coming back keeps the caption.
        m_ui->showTab("settingsTab");
        tabs()->setCurrentIndex(page);
        // Coming back to the tab refreshes the buttons, and that refresh must not set the caption
        // back while the text is still selected.
        QCOMPARE(p.selectAll->text(), QStringLiteral("UnSelect All"));

        p.selectAll->click();
        QCOMPARE(p.box->selectedText(), QString());
        QCOMPARE(p.selectAll->text(), QStringLiteral("Select All"));
    }

    void exportThroughTheSaveDialog_data() { addPageRows(); }
    // Three exports follow each other on the same file, so each later step is checked against what
    // the earlier one left there.
    void exportThroughTheSaveDialog()
    {
        QFETCH(int, page);
        const Panel p = filled(page);
        const QString path = m_ui->folder().path(QStringLiteral("export"));
        // A name without an extension: "txt" is added.
        QCOMPARE(answerFileDialog(p.exportButton, path, DialogAnswer::Accept), QStringLiteral("Export IPs to File"));
        QCOMPARE(contents(path + QStringLiteral(".txt")), kThree.toLatin1());

        // The selection gets one more CR LF; the name chosen last is offered again.
        p.selectAll->click();
        QString offered;
        // The answer has to be arranged before the click, because the click opens a modal dialog
        // and returns only after it is closed.
        whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
            offered = dialog->selectedFiles().value(0);
            // QFileDialog makes accept protected, while it is public in QDialog. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        p.exportButton->click();
        QCOMPARE(offered, path + QStringLiteral(".txt"));
        // With no selection the export was the 30 bytes of the text; with the whole text selected
        // it is 32.
        QCOMPARE(contents(path + QStringLiteral(".txt")), (kThree + QStringLiteral("\r\n")).toLatin1());

        // Cancel writes nothing.
        p.box->setSelection(0, 8);
        whenModalOpens<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        p.exportButton->click();
        // The selection was cut to the first address before this click, so a write in spite of the
        // cancel would show as different contents.
        QCOMPARE(contents(path + QStringLiteral(".txt")), (kThree + QStringLiteral("\r\n")).toLatin1());
        QVERIFY(m_ui->messages().messages().isEmpty());
    }

    void exportRespectsTheFileItReplaces_data()
    {
        QTest::addColumn<bool>("foreignLink");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("another user's file keeps its owner and mode") << false << kThree.toLatin1();
        QTest::newRow("link owned by someone else is not followed") << true << QByteArray("theirs\n");
    }

    // In the first row the file at the chosen path belongs to another user and gets the new text
    // while owner, group and mode stay. In the second the path is another user's link, and the
    // file it points to must keep its old text.
    void exportRespectsTheFileItReplaces()
    {
        QFETCH(bool, foreignLink);
        QFETCH(QByteArray, after);
        // Only root may give files to another user, so the test is skipped for other accounts.
        if (::geteuid() != 0)
            QSKIP("needs root to give files to another user");
        const Panel p = filled(0);
        const QString path = m_ui->folder().path(QStringLiteral("export.txt"));
        const QString theirs = m_ui->folder().path(QStringLiteral("theirs.txt"));
        QVERIFY(makeOwnedFile(foreignLink ? theirs : path, "theirs\n", 0640, kOtherId, kOtherId));
        if (foreignLink)
            QVERIFY(makeOwnedLink(path, theirs, kOtherId, kOtherId));
        // The file whose bytes and status are compared: the link's target in the link row,
        // otherwise the chosen path itself.
        const QString written = foreignLink ? theirs : path;
        const struct stat before = linkStatus(written);

        answerFileDialog(p.exportButton, path, DialogAnswer::Accept);
        QCOMPARE(fileBytes(written), after);
        const struct stat now = linkStatus(written);
        QCOMPARE(now.st_uid, before.st_uid);
        QCOMPARE(now.st_gid, before.st_gid);
        QCOMPARE(now.st_mode, before.st_mode);
        // The link must still be a link afterwards, not replaced by a regular file of the same
        // name.
        QCOMPARE(QFileInfo(path).isSymLink(), foreignLink);
        QVERIFY(m_ui->messages().messages().isEmpty());
    }

    void clipboardAndClear_data() { addPageRows(); }
    // Without a selection the button copies the whole text; with one it copies just that part,
    // here the second address without its CR LF.
    void clipboardAndClear()
    {
        QFETCH(int, page);
        const Panel p = filled(page);
        p.clipboard->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), kThree);
        p.box->setSelection(10, 8);
        p.clipboard->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("10.0.0.2"));

        // Selecting first changes the caption, so the last check shows that Clear sets it back as
        // well as emptying the box.
        p.selectAll->click();
        p.clear->click();
        QCOMPARE(p.box->count(), 0);
        QCOMPARE(p.box->text(), QString());
        for (QPushButton* b : {p.selectAll, p.exportButton, p.clipboard, p.clear}) {
            QVERIFY(!b->isEnabled());
        }
        QCOMPARE(p.selectAll->text(), QStringLiteral("Select All"));
    }

    // Stop is switched on by hand with no scan running, so the check passes only if showing the
    // tab switches it off.
    void scanFoldersTabShowDisablesStop()
    {
        foldersStopButton()->setEnabled(true);
        m_ui->showTab("scanFoldersTab");
        QVERIFY(!foldersStopButton()->isEnabled());
    }
};

QUILLON_GUI_TEST_MAIN(TestResultPanels)
#include "tst_ResultPanels.moc"
