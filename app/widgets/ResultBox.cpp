/*
 * Paints a growing list of lines and keeps a caret and a selection over it, both as offsets into
 * the model's text. Added lines update the cached width and start a timer, while clearing
 * refreshes at once; refresh() turns line count and width into scroll-bar ranges, and the repaint
 * draws the rows from the vertical bar's value down. Keys and mouse become a text position that
 * goes through setAnchorAndCaret() and, for most of them, on to ensureVisible(). m_followEnd,
 * rewritten at each scroll, decides whether refresh() moves the view to the end.
 */
#include "app/widgets/ResultBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kRefreshMs = 50;
constexpr int kMargin = 3;

} // namespace

// A model made here is a child of the box and goes with it; one passed in keeps the owner it has.
ResultBox::ResultBox(QWidget* parent, ResultModel* model)
    : QAbstractScrollArea(parent)
    , m_model(model ? model : new ResultModel(this))
{
    connect(m_model, &ResultModel::linesAdded, this, &ResultBox::noteAdded);
    connect(m_model, &ResultModel::cleared, this, &ResultBox::noteCleared);
    // With both bars shown permanently, a range change in refresh() cannot show or hide a bar and
    // so alter the viewport size the ranges were computed from.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(kRefreshMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ResultBox::refresh);
    refresh();
}

ResultBox::~ResultBox() = default;

void ResultBox::noteAdded(qsizetype first, qsizetype count)
{
    const ResultLines& all = lines();
    for (qsizetype line = first; line < first + count; ++line) {
        const qsizetype length = all.lineEnd(line) - all.lineStart(line);
        if (length > m_longestLength) {
            // Digits share one width in common fonts, so the longest line is
            // (nearly always) the widest; only a new longest line is measured.
            m_longestLength = length;
            // After lines of 9, 12 and 11 units only the first two are measured. qMax keeps the
            // width from shrinking when a longer line turns out narrower.
            m_widest = qMax(m_widest, fontMetrics().horizontalAdvance(all.line(line)));
        }
    }
    scheduleRefresh();
}

void ResultBox::noteCleared()
{
    m_longestLength = 0;
    m_widest = 0;
    // Read before the reset below; the signal waits until the offsets and the scroll bars fit the
    // empty model, so that a slot sees a consistent box.
    const bool hadSelection = m_anchor != m_caret;
    m_anchor = m_caret = 0;
    // Set before refresh(), which reads it: the next run's lines are followed again even if the
    // user had scrolled up.
    m_followEnd = true;
    m_refreshTimer.stop();
    refresh();
    if (hadSelection)
        emit selectionChanged();
}

QString ResultBox::selectedText() const
{
    return lines().mid(selStart(), selLength());
}

void ResultBox::setSelection(qsizetype start, qsizetype length)
{
    const qsizetype size = textLength();
    start = qBound<qsizetype>(0, start, size);
    // Bounded after start, because the room left depends on it: in a text of 20 units, start 15
    // and length 10 select the last 5.
    length = qBound<qsizetype>(0, length, size - start);
    setAnchorAndCaret(start, start + length);
    ensureVisible(m_caret);
}

void ResultBox::selectAll()
{
    // The anchor takes the end so that the caret can stay at 0. If the scrolling below moves the
    // view, scrollContentsBy() also stops following the end.
    setAnchorAndCaret(textLength(), 0);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void ResultBox::selectNone()
{
    setAnchorAndCaret(0, 0);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void ResultBox::copy() const
{
    // An empty selection leaves the clipboard as it was.
    if (selLength() > 0)
        QApplication::clipboard()->setText(selectedText());
}

void ResultBox::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    viewport()->update();
}

void ResultBox::setAnchorAndCaret(qsizetype anchor, qsizetype caret)
{
    if (anchor == m_anchor && caret == m_caret)
        return;
    // Computed while the members still hold the old values. Going from 5..10 to 10..5 moves the
    // caret but selects the same text, so nothing is signalled; moving a bare caret from 5 to 7
    // does signal, because the start differs.
    const bool selectionChanges = selStart() != qMin(anchor, caret) || selLength() != qAbs(caret - anchor);
    m_anchor = anchor;
    m_caret = caret;
    viewport()->update();
    if (selectionChanges)
        emit selectionChanged();
}

void ResultBox::scheduleRefresh()
{
    // A running timer is left alone: restarting it for each line would put the refresh off for as
    // long as lines keep arriving faster than the interval.
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void ResultBox::refresh()
{
    // Taken first, because a range change that moves the value runs scrollContentsBy(), which
    // rewrites m_followEnd.
    const bool follow = m_followEnd;
    QScrollBar* vertical = verticalScrollBar();
    const int visible = visibleLines();
    // Every line plus the empty one after the last line break.
    const qsizetype rows = lines().count() + 1;
    // With 100 lines and 20 visible there are 101 rows and the maximum is 81, which shows rows 81
    // to 100. The bar counts in int, hence the cap.
    vertical->setRange(0, int(qMin<qsizetype>(qMax<qsizetype>(0, rows - visible), INT_MAX)));
    vertical->setPageStep(qMax(1, visible));
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    // The extra blank leaves room for the band that paintEvent() draws for a selected line break.
    const int contentWidth = m_widest + 2 * kMargin + fontMetrics().horizontalAdvance(QLatin1Char(' '));
    horizontal->setRange(0, qMax(0, contentWidth - viewport()->width()));
    horizontal->setPageStep(qMax(1, viewport()->width()));
    horizontal->setSingleStep(qMax(1, fontMetrics().averageCharWidth()));
    if (follow)
        vertical->setValue(vertical->maximum());
    viewport()->update();
}

// Goes through every line, so its cost grows with the model; it is needed when the cached pixel
// width no longer fits the font.
void ResultBox::measureWidest()
{
    m_widest = 0;
    m_longestLength = 0;
    for (qsizetype i = 0; i < lines().count(); ++i) {
        const qsizetype length = lines().lineEnd(i) - lines().lineStart(i);
        if (length > m_longestLength) {
            m_longestLength = length;
            m_widest = qMax(m_widest, fontMetrics().horizontalAdvance(lines().line(i)));
        }
    }
}

int ResultBox::lineHeight() const
{
    return qMax(1, fontMetrics().lineSpacing());
}

int ResultBox::visibleLines() const
{
    // Counts whole rows only: a viewport 200 high with rows of 15 gives 13, though paintEvent()
    // also draws the cut-off row below them. At least 1, so that paging still moves in a tiny box.
    return qMax(1, (viewport()->height() - kMargin) / lineHeight());
}

// The result is in viewport coordinates, with the horizontal scroll taken off; ensureVisible()
// adds it back.
int ResultBox::xOf(qsizetype line, qsizetype column) const
{
    const QString text = lines().line(line);
    return kMargin - horizontalScrollBar()->value()
           + fontMetrics().horizontalAdvance(text.first(qMin(column, text.size())));
}

qsizetype ResultBox::hitTest(QPoint point) const
{
    const qsizetype first = verticalScrollBar()->value();
    qsizetype line = first + (point.y() - kMargin) / lineHeight();
    // Division rounds toward zero, so a point just above the margin would still hit the first row.
    // Taking the row before it lets a drag past the top edge scroll up.
    if (point.y() < kMargin)
        line = first - 1;
    // The upper bound is count(), not count() - 1: the empty row after the last line break can
    // hold the caret.
    line = qBound<qsizetype>(0, line, lines().count());
    const QString text = lines().line(line);
    const QFontMetrics metrics = fontMetrics();
    const int x = point.x() - kMargin + horizontalScrollBar()->value();
    qsizetype column = 0;
    int left = 0;
    while (column < text.size()) {
        const int right = metrics.horizontalAdvance(text.first(column + 1));
        // The caret goes to the nearer side of a character: with characters 8 wide, x 11 passes
        // the middle of the first (4) but not of the second (12), giving column 1.
        if (x < (left + right) / 2)
            break;
        left = right;
        ++column;
    }
    return lines().lineStart(line) + column;
}

void ResultBox::moveCaret(qsizetype position, bool extend)
{
    // Extending keeps the anchor and moves the caret alone; otherwise both meet at position and
    // the selection is empty.
    setAnchorAndCaret(extend ? m_anchor : position, position);
    ensureVisible(position);
}

void ResultBox::ensureVisible(qsizetype position)
{
    const qsizetype line = lines().lineOf(position);
    QScrollBar* vertical = verticalScrollBar();
    const int visible = visibleLines();
    if (line < vertical->value())
        vertical->setValue(int(line));
    else if (line >= vertical->value() + visible)
        vertical->setValue(int(line - visible + 1));
    QScrollBar* horizontal = horizontalScrollBar();
    // Measured from the left of the content, so it can be compared with the bar's value whatever
    // the current scroll.
    const int x = xOf(line, position - lines().lineStart(line)) + horizontal->value();
    if (x < horizontal->value() + kMargin)
        horizontal->setValue(x - kMargin);
    else if (x > horizontal->value() + viewport()->width() - kMargin)
        horizontal->setValue(x - viewport()->width() + kMargin);
}

qsizetype ResultBox::previousPosition(qsizetype position) const
{
    if (position <= 0)
        return 0;
    const qsizetype line = lines().lineOf(position);
    // If a line ends at 8 and the next starts at 10, going left from 10 gives 8, never 9 between
    // CR and LF.
    if (position <= lines().lineStart(line) && line > 0)
        return lines().lineEnd(line - 1); // over the line break as one step
    return position - 1;
}

qsizetype ResultBox::nextPosition(qsizetype position) const
{
    const qsizetype line = lines().lineOf(position);
    // The empty last row has no line break to cross, so it falls through to the bound at the
    // text's end.
    if (line < lines().count() && position >= lines().lineEnd(line))
        return lines().lineStart(line + 1);
    return qMin(position + 1, textLength());
}

// The column comes from the current position and is not remembered: from column 12, passing a line
// of 7 units leaves the caret at column 7 on longer lines after it.
qsizetype ResultBox::verticalMove(qsizetype position, qsizetype by) const
{
    const qsizetype line = lines().lineOf(position);
    const qsizetype column = position - lines().lineStart(line);
    const qsizetype target = qBound<qsizetype>(0, line + by, lines().count());
    return lines().lineStart(target) + qMin(column, lines().lineEnd(target) - lines().lineStart(target));
}

void ResultBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.brush(QPalette::Base));
    painter.setFont(font());

    const QFontMetrics metrics = fontMetrics();
    const int rowHeight = lineHeight();
    const int left = kMargin - horizontalScrollBar()->value();
    const qsizetype first = verticalScrollBar()->value();
    const bool showSelection = selLength() > 0 && (hasFocus() || !m_hideSelection);
    const qsizetype selectionStart = selStart();
    const qsizetype selEnd = selectionStart + selLength();
    const int height = viewport()->height();

    int top = kMargin;
    // Runs up to and including count(), the empty last row, and stops at the first row below the
    // viewport, so the cost does not depend on the number of lines.
    for (qsizetype line = first; line <= lines().count() && top < height; ++line, top += rowHeight) {
        const QString text = lines().line(line);
        const qsizetype start = lines().lineStart(line);
        const qsizetype end = lines().lineEnd(line);
        const int baseline = top + metrics.ascent();
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(left, baseline, text);
        // A selection that starts exactly at the line's end still passes, since it may cover the
        // line break.
        if (!showSelection || selEnd <= start || selectionStart > end)
            continue;
        // For a line from 10 to 18 and a selection from 15 to 25, columns 5 to 8 are marked, plus
        // a blank for the break.
        const qsizetype from = qMax(selectionStart, start) - start;
        const qsizetype to = qMin(selEnd, end) - start;
        const int x1 = left + metrics.horizontalAdvance(text.first(from));
        int x2 = left + metrics.horizontalAdvance(text.first(to));
        if (selEnd > end && line < lines().count())
            x2 += metrics.horizontalAdvance(QLatin1Char(' ')); // the selected line break
        if (x2 <= x1)
            continue;
        const QRect band(x1, top, x2 - x1, rowHeight);
        painter.fillRect(band, pal.brush(QPalette::Highlight));
        painter.save();
        // The whole line is drawn again, clipped to the band, so the selected characters stay
        // exactly where the first drawing put them.
        painter.setClipRect(band);
        painter.setPen(pal.color(QPalette::HighlightedText));
        painter.drawText(left, baseline, text);
        painter.restore();
    }

    if (hasFocus()) {
        const qsizetype line = lines().lineOf(m_caret);
        const qsizetype row = line - first;
        // Skips a caret above or below the view; the test also keeps row small enough for the cast
        // to int.
        if (row >= 0 && row * rowHeight < height) {
            const int x = xOf(line, m_caret - lines().lineStart(line));
            const int y = kMargin + int(row) * rowHeight;
            painter.fillRect(QRect(x, y, 1, rowHeight), pal.brush(QPalette::Text));
        }
    }
}

void ResultBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Done at once and not through the timer, since both ranges depend on the viewport's size.
    refresh();
}

void ResultBox::scrollContentsBy(int, int)
{
    QScrollBar* vertical = verticalScrollBar();
    // Scrolling up stops the following of new lines, and returning to the bottom resumes it.
    m_followEnd = vertical->value() >= vertical->maximum();
    viewport()->update();
}

void ResultBox::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        // Unlike selectAll(), this leaves the caret at the end and scrolls there.
        setAnchorAndCaret(0, textLength());
        ensureVisible(m_caret);
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    const qsizetype line = lines().lineOf(m_caret);
    // Each case below sets it and the default returns, so -1 does not reach moveCaret().
    qsizetype target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        target = previousPosition(m_caret);
        break;
    case Qt::Key_Right:
        target = nextPosition(m_caret);
        break;
    case Qt::Key_Up:
        target = verticalMove(m_caret, -1);
        break;
    case Qt::Key_Down:
        target = verticalMove(m_caret, 1);
        break;
    case Qt::Key_PageUp:
        target = verticalMove(m_caret, -visibleLines());
        break;
    case Qt::Key_PageDown:
        target = verticalMove(m_caret, visibleLines());
        break;
    case Qt::Key_Home:
        target = control ? 0 : lines().lineStart(line);
        break;
    case Qt::Key_End:
        target = control ? textLength() : lines().lineEnd(line);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    moveCaret(target, extend);
}

void ResultBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    moveCaret(hitTest(event->position().toPoint()), event->modifiers().testFlag(Qt::ShiftModifier));
    m_dragging = true;
}

void ResultBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    // The anchor stays where the press put it, or with Shift where it already was.
    moveCaret(hitTest(event->position().toPoint()), true);
}

void ResultBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        QClipboard* clipboard = QApplication::clipboard();
        // Only platforms with a separate mouse selection, such as X11, support this; the ordinary
        // clipboard is left alone.
        if (clipboard->supportsSelection() && selLength() > 0)
            clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void ResultBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A line is one address: a double click takes the whole of it.
    const qsizetype line = lines().lineOf(hitTest(event->position().toPoint()));
    // The line break is left out. The second press arrives as this event and not in
    // mousePressEvent(), so m_dragging stays false and a small move before the release keeps the
    // line selected.
    setAnchorAndCaret(lines().lineStart(line), lines().lineEnd(line));
}

void ResultBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret and, while hiding is on, the selection are painted by focus, so a change of focus
    // needs a repaint.
    viewport()->update();
}

void ResultBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ResultBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy"), this, &ResultBox::copy);
    copy->setEnabled(selLength() > 0);
    // Keeps the scroll position, unlike the keyboard command.
    QAction* all = menu.addAction(tr("Select All"), this, [this]() { setAnchorAndCaret(0, textLength()); });
    all->setEnabled(textLength() > 0);
    menu.exec(event->globalPos());
}

void ResultBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // The cached width is in the old font's pixels, and the row height changes too; measuring
    // comes first because refresh() uses the width.
    if (event->type() == QEvent::FontChange) {
        measureWidest();
        refresh();
    }
}
