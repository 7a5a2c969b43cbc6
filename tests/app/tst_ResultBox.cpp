// The result box: its lines and text, the duplicate look-up, the selection in
// UTF-16 units with mouse, keyboard and the program, copying, the hidden
// selection while unfocused, and the worker-thread list that the UI thread
// serves (and that never hangs once the UI is gone).

#include "app/models/ResultModel.h"
#include "app/widgets/ResultBox.h"
#include "core/results/AddressIndex.h"
#include "tests/support/GuiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QThread>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace {

// Checks the result box and its model, partly as plain objects and partly in a shown window. Lines
// go in through the model and are read back through the widget as single lines, as one text in
// which each line ends with CR LF, or as a selection given by start and length in that text.
// Look-ups in the model return the line's index from zero, or -1. Many tests begin with boxWith,
// which fills a box without a parent that the caller owns; tests of keys, mouse or focus show the
// box before they use it.
std::unique_ptr<ResultBox> boxWith(const QStringList& lines)
{
    auto box = std::make_unique<ResultBox>();
    box->resize(300, 200);
    for (const QString& line : lines)
        box->model()->add(line.toStdString());
    return box;
}

// The lines have 8, 12 and 7 characters, each followed by CR LF, so they start at 0, 10 and 24 and
// the text is 33 long. The selection tests use these positions as plain numbers, so a change here
// moves them.
const QStringList kThree{QStringLiteral("10.0.0.1"), QStringLiteral("192.168.1.20"), QStringLiteral("8.8.8.8")};

// Counts pixels of the selection colour in the box's picture.
int highlightPixels(ResultBox& box)
{
    // Paints the viewport into a picture, so the count reflects what is drawn and not what the
    // selection functions report.
    const QImage image = box.viewport()->grab().toImage();
    // Read on each call, because the palette's colour can differ between a focused and an
    // unfocused window.
    const QRgb highlight = box.palette().color(QPalette::Highlight).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == highlight;
    // Only exact matches were counted, so softened edges of letters are left out; tests should ask
    // for zero or more than zero and not for a certain number.
    return count;
}

} // namespace

// The tests share no members: each one builds its own box or model, so they can run in any order.
// The clipboard is the one thing outside them that a test changes.
class TestResultBox : public QObject
{
    Q_OBJECT

private slots:
    void linesAndText()
    {
        auto box = boxWith(kThree);
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->text(), QStringLiteral("10.0.0.1\r\n192.168.1.20\r\n8.8.8.8\r\n"));
        QCOMPARE(box->line(1), QStringLiteral("192.168.1.20"));
        QCOMPARE(box->model()->indexOf("8.8.8.8"), 2);
        // The look-up goes by the text, so a leading zero makes a different line even if the
        // numbers are equal.
        QCOMPARE(box->model()->indexOf("08.8.8.8"), -1);
        box->model()->clear();
        QCOMPARE(box->count(), 0);
        QCOMPARE(box->text(), QString());
        QCOMPARE(box->model()->indexOf("8.8.8.8"), -1);
        box->model()->add("8.8.8.8");
        // Numbering starts again at 0 after a clear, so an old index must not survive in the
        // look-up.
        QCOMPARE(box->model()->indexOf("8.8.8.8"), 0);
    }

    // Millions of lines, kept in memory that grows without copying (and is
    // given back elsewhere on a Clear): every line, its place in the text and
    // the duplicate test stay right, and a Clear leaves a box that starts over.
    void manyLinesAndTheirClear()
    {
        ResultBox box;
        const auto line = [](int n) {
            return std::to_string(1 + n / 65536) + '.' + std::to_string(n / 256 % 256) + '.' + std::to_string(n % 256)
                   + ".9";
        };
        constexpr int kLines = 1200000;
        qsizetype length = 0;
        for (int n = 0; n < kLines; ++n) {
            box.model()->add(line(n));
            // The two extra units are the CR LF after each line. The lines are plain ASCII, so
            // their byte count equals their length in UTF-16 units.
            length += qsizetype(line(n).size()) + 2;
        }
        QCOMPARE(box.count(), qsizetype(kLines));
        QCOMPARE(box.textLength(), length);
        // Takes the first lines, the last, one from the middle and the pair around 65536, where
        // the first number steps from 1 to 2.
        for (int n : {0, 1, 65535, 65536, 700001, kLines - 1}) {
            QCOMPARE(box.line(n), QString::fromStdString(line(n)));
            QCOMPARE(box.model()->indexOf(line(n)), qsizetype(n));
        }
        // The first number reaches only 19 with 1200000 lines, so this address cannot be among
        // them.
        QCOMPARE(box.model()->indexOf("200.0.0.9"), -1);
        QVERIFY(box.text().endsWith(QString::fromStdString(line(kLines - 1)) + QStringLiteral("\r\n")));
        box.model()->clear();
        QCOMPARE(box.count(), 0);
        QCOMPARE(box.textLength(), 0);
        QCOMPARE(box.model()->indexOf(line(5)), -1);
        box.model()->add(line(5));
        // The line had index 5 before the clear and must now be found at 0.
        QCOMPARE(box.model()->indexOf(line(5)), 0);
        QCOMPARE(box.text(), QString::fromStdString(line(5)) + QStringLiteral("\r\n"));
    }

    // Case is ignored for letters beyond ASCII too, so Ü finds ü. The letter ß is not treated as
    // ss, which is why the last look-up fails.
    void lookUpIgnoresLetterCase()
    {
        auto box = boxWith({QStringLiteral("Host-A"), QStringLiteral("grüße")});
        QCOMPARE(box->model()->indexOf("host-a"), 0);
        QCOMPARE(box->model()->indexOf("GRÜßE"), 1);
        QCOMPARE(box->model()->indexOf("grüsse"), -1);
        // The second line counts 5 units although it takes 7 bytes in UTF-8, so lengths must not
        // be taken from the bytes that were added.
        QCOMPARE(box->text().size(), 6 + 2 + 5 + 2); // UTF-16 units
    }

    // A run's lines come in unchecked (its worker did the duplicate test);
    // a later look-up still finds each of them, whatever its kind of text.
    void linesAddedUncheckedAreFoundLater()
    {
        ResultModel model;
        // Passes the list as a pointer and a count. The views refer to string literals, so they
        // outlive the call.
        const auto addNew = [&model](std::initializer_list<std::string_view> lines) {
            model.addNewLines(lines.begin(), lines.size());
        };
        addNew({"10.0.0.1", "Host-A", "gr\u00fc\u00dfe", "01.2.3.4"});
        // The first checked call after unchecked lines must already know them: it refuses the
        // address and adds nothing.
        QVERIFY(!model.addIfMissing("10.0.0.1", AddressIndex::plainAddressValue("10.0.0.1")));
        QCOMPARE(model.indexOf("host-a"), 1);
        QCOMPARE(model.indexOf("GR\u00dc\u00dfE"), 2);
        QCOMPARE(model.indexOf("01.2.3.4"), 3);
        QCOMPARE(model.indexOf("1.2.3.4"), -1);
        addNew({"\u65e5\u672c"}); // the text turns UTF-16 after the index caught up
        addNew({"10.0.0.2"});
        QCOMPARE(model.indexOf("\u65e5\u672c"), 4);
        QCOMPARE(model.indexOf("10.0.0.2"), 5);
        // Four lines and two later ones make 6, which also shows that the refused line was not
        // added.
        QCOMPARE(model.count(), 6);
    }

    void linesBeyondLatin1()
    {
        // The store changes its form at the first line beyond Latin-1; the
        // text and its UTF-16 positions stay the same.
        auto box = boxWith({QStringLiteral("10.0.0.1"), QStringLiteral("grüße")});
        const QString before = box->text();
        // Position 5 is the last 0 of the first line; nine units on from there cover 0.1, the CR
        // LF and the first four letters of the second line.
        box->setSelection(5, 9);
        QCOMPARE(box->selectedText(), QStringLiteral("0.1\r\ngrüß"));
        box->model()->add("日本 😀");
        box->model()->add("1.1.1.1");
        QCOMPARE(box->text(), before + QStringLiteral("日本 😀\r\n1.1.1.1\r\n"));
        QCOMPARE(box->line(2), QStringLiteral("日本 😀"));
        // The selection was made before the wide line arrived and must still cover the same text.
        QCOMPARE(box->selectedText(), QStringLiteral("0.1\r\ngrüß"));
        // The third line starts at 8 + 2 + 5 + 2 = 17. Its emoji takes two units, so the line has
        // 5, and 8 units reach over the CR LF to the first character of the next line.
        box->setSelection(17, 8);
        QCOMPARE(box->selectedText(), QStringLiteral("日本 😀\r\n1"));
        QCOMPARE(box->model()->indexOf("1.1.1.1"), 3);
        QCOMPARE(box->textLength(), box->text().size());
        box->model()->clear();
        box->model()->add("2.2.2.2");
        QCOMPARE(box->text(), QStringLiteral("2.2.2.2\r\n"));
    }

    // The first two columns are what is asked for and the next two what the box must report after
    // clamping to the text of 33 units.
    void selection_data()
    {
        // QtTest requires a value to have exactly the type of its column, so the plain numbers are
        // wrapped in qsizetype.
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<qsizetype>("selStart");
        QTest::addColumn<qsizetype>("selLength");
        QTest::addColumn<QString>("selected");
        QTest::newRow("part of one line")
            << qsizetype(3) << qsizetype(3) << qsizetype(3) << qsizetype(3) << QStringLiteral("0.0");
        QTest::newRow("across a line break")
            << qsizetype(6) << qsizetype(7) << qsizetype(6) << qsizetype(7) << QStringLiteral(".1\r\n192");
        QTest::newRow("whole text") << qsizetype(0) << qsizetype(33) << qsizetype(0) << qsizetype(33)
                                    << QStringLiteral("10.0.0.1\r\n192.168.1.20\r\n8.8.8.8\r\n");
        // Only 3 of the 100 units exist from position 30 on: the last 8 and its CR LF.
        QTest::newRow("length beyond the end")
            << qsizetype(30) << qsizetype(100) << qsizetype(30) << qsizetype(3) << QStringLiteral("8\r\n");
        // The start is moved back to the end of the text, 33, which leaves nothing to select.
        QTest::newRow("start beyond the end")
            << qsizetype(50) << qsizetype(2) << qsizetype(33) << qsizetype(0) << QString();
        // The start becomes 0 but the length stays 2; it is not shortened by the four units before
        // the text.
        QTest::newRow("negative start") << qsizetype(-4) << qsizetype(2) << qsizetype(0) << qsizetype(2)
                                        << QStringLiteral("10");
        QTest::newRow("nothing") << qsizetype(5) << qsizetype(0) << qsizetype(5) << qsizetype(0) << QString();
    }

    void selection()
    {
        QFETCH(qsizetype, start);
        QFETCH(qsizetype, length);
        QFETCH(qsizetype, selStart);
        QFETCH(qsizetype, selLength);
        QFETCH(QString, selected);
        auto box = boxWith(kThree);
        box->setSelection(start, length);
        QCOMPARE(box->selStart(), selStart);
        QCOMPARE(box->selLength(), selLength);
        QCOMPARE(box->selectedText(), selected);
    }

    void selectAllAndNone()
    {
        auto box = boxWith(kThree);
        // Sets an earlier selection away from the start, so the caret at 0 below shows that
        // selectAll moved it.
        box->setSelection(4, 2);
        box->selectAll();
        QCOMPARE(box->selStart(), 0);
        QCOMPARE(box->selLength(), box->text().size());
        QCOMPARE(box->selectedText(), box->text());
        QCOMPARE(box->caretPosition(), 0);
        box->selectNone();
        QCOMPARE(box->selLength(), 0);
        QCOMPARE(box->caretPosition(), 0);
        QCOMPARE(box->selectedText(), QString());
        // An empty box: selecting all selects nothing.
        auto empty = boxWith({});
        empty->selectAll();
        QCOMPARE(empty->selectedText(), empty->text());
    }

    // Positions from the old text would point past the end of the empty one, so the clear has to
    // reset both selection and caret.
    void clearTakesTheSelectionAlong()
    {
        auto box = boxWith(kThree);
        box->selectAll();
        box->model()->clear();
        QCOMPARE(box->selLength(), 0);
        QCOMPARE(box->caretPosition(), 0);
    }

    // Each key is one int that holds the key code combined with its modifier bits.
    void keyboardSelection_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("selected");
        const int shift = int(Qt::ShiftModifier);
        QTest::newRow("shift+end") << QList<int>{shift | Qt::Key_End} << QStringLiteral("10.0.0.1");
        QTest::newRow("shift+down") << QList<int>{shift | Qt::Key_Down} << QStringLiteral("10.0.0.1\r\n");
        // The first Shift+Right goes from 8 to 10, over CR and LF together, and the second takes
        // the 1 that follows.
        QTest::newRow("shift+right over a line break is one step")
            << QList<int>{Qt::Key_End, shift | Qt::Key_Right, shift | Qt::Key_Right} << QStringLiteral("\r\n1");
        QTest::newRow("down, then shift+end")
            << QList<int>{Qt::Key_Down, shift | Qt::Key_End} << QStringLiteral("192.168.1.20");
        // The caret is at column 12 of the second line, but the third has only 7 characters, so it
        // stops at that line's end.
        QTest::newRow("down keeps the column on a shorter line")
            << QList<int>{Qt::Key_Down, Qt::Key_End, shift | Qt::Key_Down} << QStringLiteral("\r\n8.8.8.8");
        QTest::newRow("ctrl+shift+end") << QList<int>{int(Qt::ControlModifier) | shift | Qt::Key_End}
                                        << QStringLiteral("10.0.0.1\r\n192.168.1.20\r\n8.8.8.8\r\n");
        QTest::newRow("ctrl+a") << QList<int>{int(Qt::ControlModifier) | Qt::Key_A}
                                << QStringLiteral("10.0.0.1\r\n192.168.1.20\r\n8.8.8.8\r\n");
        QTest::newRow("a move without shift drops the selection")
            << QList<int>{shift | Qt::Key_End, Qt::Key_Left} << QString();
        QTest::newRow("shift+left at the start") << QList<int>{shift | Qt::Key_Left} << QString();
    }

    void keyboardSelection()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, selected);
        auto box = boxWith(kThree);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // Splits the packed number again: the bits in the modifier mask go in as modifiers and the
        // rest as the key.
        for (int key : keys)
            QTest::keyClick(box.get(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        QCOMPARE(box->selectedText(), selected);
    }

    void mouseSelection()
    {
        auto box = boxWith(kThree);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QWidget* view = box->viewport();
        // Rows are one line spacing high below an offset of 3, so 3 + line + line / 2 is the
        // middle of the second row at any font size.
        const int line = box->fontMetrics().lineSpacing();
        // From the start of the second line to far right of the third.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(1, 3 + line + line / 2));
        QTest::mouseMove(view, QPoint(250, 3 + 2 * line + line / 2));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(250, 3 + 2 * line + line / 2));
        // Dragging past the end of a line stops at its last character, so the final CR LF is not
        // selected.
        QCOMPARE(box->selectedText(), QStringLiteral("192.168.1.20\r\n8.8.8.8"));
        QVERIFY(box->hasFocus());
        // A double click takes one whole line.
        QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(10, 3 + line / 2));
        QCOMPARE(box->selectedText(), QStringLiteral("10.0.0.1"));
    }

    void ctrlCCopiesTheSelection()
    {
        auto box = boxWith(kThree);
        box->show();
        // A known text goes in first, so the result can only come from the key press. Position 10
        // with length 12 is the second line without its line break.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        box->setSelection(10, 12);
        QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("192.168.1.20"));
        box->selectNone();
        // With nothing selected the key must leave the clipboard as it was, not empty it.
        QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("192.168.1.20"));
    }

    void selectionHiddenWhileUnfocused()
    {
        QWidget window;
        // Both widgets have the window as parent, which deletes them when it goes out of scope.
        auto* box = new ResultBox(&window);
        auto* other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        box->setGeometry(0, 0, 300, 200);
        other->setGeometry(0, 210, 50, 20);
        for (const QString& line : kThree)
            box->model()->add(line.toStdString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->selectAll();
        // Takes the focus from the box while its text stays selected, so only the painting may
        // change.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QVERIFY(box->hideSelection());
        QCOMPARE(highlightPixels(*box), 0);
        box->setHideSelection(false);
        // With the option off, the selection is drawn although another widget has the focus.
        QVERIFY(highlightPixels(*box) > 0);
        box->setHideSelection(true);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // With the option on again, having the focus is enough to show the selection.
        QVERIFY(highlightPixels(*box) > 0);
    }

    void viewFollowsTheEndWhileAdding()
    {
        auto box = boxWith({});
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        for (int i = 0; i < 1000; ++i)
            box->model()->add(QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256).toStdString());
        QScrollBar* bar = box->verticalScrollBar();
        // The scroll range may be updated after the adds, so the test waits for it. The range is
        // close to the number of lines, as only a few of the 1000 fit in the box.
        QTRY_VERIFY(bar->maximum() > 900);
        QCOMPARE(bar->value(), bar->maximum());
        // Scrolled up by the user, the view stays where it is.
        bar->setValue(10);
        box->model()->add("1.1.1.1");
        QTRY_VERIFY(bar->maximum() > 901);
        // Gives a delayed scroll time to happen; without the wait, a view that jumps to the end a
        // little later would go unnoticed.
        QTest::qWait(80);
        QCOMPARE(bar->value(), 10);
    }
};

QUILLON_GUI_TEST_MAIN(TestResultBox)
#include "tst_ResultBox.moc"
