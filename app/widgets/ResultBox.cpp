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

ResultBox::ResultBox(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(kRefreshMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ResultBox::Refresh);
    Refresh();
}

ResultBox::~ResultBox() = default;

qsizetype ResultBox::IndexOf(std::string_view value)
{
    return m_lines.IndexOf(value);
}

void ResultBox::Add(std::string_view value)
{
    const qsizetype length = m_lines.Add(value);
    if (length > m_longestLength) {
        // Digits share one width in common fonts, so the longest line is
        // (nearly always) the widest; only a new longest line is measured.
        m_longestLength = length;
        m_widest = qMax(m_widest, fontMetrics().horizontalAdvance(m_lines.Line(m_lines.Count() - 1)));
    }
    ScheduleRefresh();
}

void ResultBox::Clear()
{
    m_lines.Clear();
    NoteCleared();
    m_longestLength = 0;
    m_widest = 0;
    const bool hadSelection = m_anchor != m_caret;
    m_anchor = m_caret = 0;
    m_followEnd = true;
    m_refreshTimer.stop();
    Refresh();
    if (hadSelection)
        emit selectionChanged();
}

qsizetype ResultBox::Count() const
{
    return m_lines.Count();
}

QString ResultBox::SelectedText() const
{
    return m_lines.Mid(SelStart(), SelLength());
}

void ResultBox::SetSelection(qsizetype start, qsizetype length)
{
    const qsizetype size = TextLength();
    start = qBound<qsizetype>(0, start, size);
    length = qBound<qsizetype>(0, length, size - start);
    SetAnchorAndCaret(start, start + length);
    EnsureVisible(m_caret);
}

void ResultBox::SelectAll()
{
    SetAnchorAndCaret(TextLength(), 0);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void ResultBox::SelectNone()
{
    SetAnchorAndCaret(0, 0);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void ResultBox::Copy() const
{
    if (SelLength() > 0)
        QApplication::clipboard()->setText(SelectedText());
}

void ResultBox::SetHideSelection(bool hide)
{
    m_hideSelection = hide;
    viewport()->update();
}

void ResultBox::SetAnchorAndCaret(qsizetype anchor, qsizetype caret)
{
    if (anchor == m_anchor && caret == m_caret)
        return;
    const bool selectionChanges = SelStart() != qMin(anchor, caret) || SelLength() != qAbs(caret - anchor);
    m_anchor = anchor;
    m_caret = caret;
    viewport()->update();
    if (selectionChanges)
        emit selectionChanged();
}

void ResultBox::ScheduleRefresh()
{
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void ResultBox::Refresh()
{
    const bool follow = m_followEnd;
    QScrollBar* vertical = verticalScrollBar();
    const int visible = VisibleLines();
    // Every line plus the empty one after the last line break.
    const qsizetype lines = m_lines.Count() + 1;
    vertical->setRange(0, int(qMin<qsizetype>(qMax<qsizetype>(0, lines - visible), INT_MAX)));
    vertical->setPageStep(qMax(1, visible));
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    const int contentWidth = m_widest + 2 * kMargin + fontMetrics().horizontalAdvance(QLatin1Char(' '));
    horizontal->setRange(0, qMax(0, contentWidth - viewport()->width()));
    horizontal->setPageStep(qMax(1, viewport()->width()));
    horizontal->setSingleStep(qMax(1, fontMetrics().averageCharWidth()));
    if (follow)
        vertical->setValue(vertical->maximum());
    viewport()->update();
}

void ResultBox::MeasureWidest()
{
    m_widest = 0;
    m_longestLength = 0;
    for (qsizetype i = 0; i < m_lines.Count(); ++i) {
        const qsizetype length = m_lines.LineEnd(i) - m_lines.LineStart(i);
        if (length > m_longestLength) {
            m_longestLength = length;
            m_widest = qMax(m_widest, fontMetrics().horizontalAdvance(m_lines.Line(i)));
        }
    }
}

int ResultBox::LineHeight() const
{
    return qMax(1, fontMetrics().lineSpacing());
}

int ResultBox::VisibleLines() const
{
    return qMax(1, (viewport()->height() - kMargin) / LineHeight());
}

int ResultBox::XOf(qsizetype line, qsizetype column) const
{
    const QString text = m_lines.Line(line);
    return kMargin - horizontalScrollBar()->value()
           + fontMetrics().horizontalAdvance(text.first(qMin(column, text.size())));
}

qsizetype ResultBox::HitTest(QPoint point) const
{
    const qsizetype first = verticalScrollBar()->value();
    qsizetype line = first + (point.y() - kMargin) / LineHeight();
    if (point.y() < kMargin)
        line = first - 1;
    line = qBound<qsizetype>(0, line, m_lines.Count());
    const QString text = m_lines.Line(line);
    const QFontMetrics metrics = fontMetrics();
    const int x = point.x() - kMargin + horizontalScrollBar()->value();
    qsizetype column = 0;
    int left = 0;
    while (column < text.size()) {
        const int right = metrics.horizontalAdvance(text.first(column + 1));
        if (x < (left + right) / 2)
            break;
        left = right;
        ++column;
    }
    return m_lines.LineStart(line) + column;
}

void ResultBox::MoveCaret(qsizetype position, bool extend)
{
    SetAnchorAndCaret(extend ? m_anchor : position, position);
    EnsureVisible(position);
}

void ResultBox::EnsureVisible(qsizetype position)
{
    const qsizetype line = m_lines.LineOf(position);
    QScrollBar* vertical = verticalScrollBar();
    const int visible = VisibleLines();
    if (line < vertical->value())
        vertical->setValue(int(line));
    else if (line >= vertical->value() + visible)
        vertical->setValue(int(line - visible + 1));
    QScrollBar* horizontal = horizontalScrollBar();
    const int x = XOf(line, position - m_lines.LineStart(line)) + horizontal->value();
    if (x < horizontal->value() + kMargin)
        horizontal->setValue(x - kMargin);
    else if (x > horizontal->value() + viewport()->width() - kMargin)
        horizontal->setValue(x - viewport()->width() + kMargin);
}

qsizetype ResultBox::PreviousPosition(qsizetype position) const
{
    if (position <= 0)
        return 0;
    const qsizetype line = m_lines.LineOf(position);
    if (position <= m_lines.LineStart(line) && line > 0)
        return m_lines.LineEnd(line - 1); // over the line break as one step
    return position - 1;
}

qsizetype ResultBox::NextPosition(qsizetype position) const
{
    const qsizetype line = m_lines.LineOf(position);
    if (line < m_lines.Count() && position >= m_lines.LineEnd(line))
        return m_lines.LineStart(line + 1);
    return qMin(position + 1, TextLength());
}

qsizetype ResultBox::VerticalMove(qsizetype position, qsizetype lines) const
{
    const qsizetype line = m_lines.LineOf(position);
    const qsizetype column = position - m_lines.LineStart(line);
    const qsizetype target = qBound<qsizetype>(0, line + lines, m_lines.Count());
    return m_lines.LineStart(target) + qMin(column, m_lines.LineEnd(target) - m_lines.LineStart(target));
}

void ResultBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.brush(QPalette::Base));
    painter.setFont(font());

    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = LineHeight();
    const int left = kMargin - horizontalScrollBar()->value();
    const qsizetype first = verticalScrollBar()->value();
    const bool showSelection = SelLength() > 0 && (hasFocus() || !m_hideSelection);
    const qsizetype selStart = SelStart();
    const qsizetype selEnd = selStart + SelLength();
    const int height = viewport()->height();

    int top = kMargin;
    for (qsizetype line = first; line <= m_lines.Count() && top < height; ++line, top += lineHeight) {
        const QString text = m_lines.Line(line);
        const qsizetype start = m_lines.LineStart(line);
        const qsizetype end = m_lines.LineEnd(line);
        const int baseline = top + metrics.ascent();
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(left, baseline, text);
        if (!showSelection || selEnd <= start || selStart > end)
            continue;
        const qsizetype from = qMax(selStart, start) - start;
        const qsizetype to = qMin(selEnd, end) - start;
        const int x1 = left + metrics.horizontalAdvance(text.first(from));
        int x2 = left + metrics.horizontalAdvance(text.first(to));
        if (selEnd > end && line < m_lines.Count())
            x2 += metrics.horizontalAdvance(QLatin1Char(' ')); // the selected line break
        if (x2 <= x1)
            continue;
        const QRect band(x1, top, x2 - x1, lineHeight);
        painter.fillRect(band, pal.brush(QPalette::Highlight));
        painter.save();
        painter.setClipRect(band);
        painter.setPen(pal.color(QPalette::HighlightedText));
        painter.drawText(left, baseline, text);
        painter.restore();
    }

    if (hasFocus()) {
        const qsizetype line = m_lines.LineOf(m_caret);
        const qsizetype row = line - first;
        if (row >= 0 && row * lineHeight < height) {
            const int x = XOf(line, m_caret - m_lines.LineStart(line));
            const int y = kMargin + int(row) * lineHeight;
            painter.fillRect(QRect(x, y, 1, lineHeight), pal.brush(QPalette::Text));
        }
    }
}

void ResultBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Refresh();
}

void ResultBox::scrollContentsBy(int, int)
{
    QScrollBar* vertical = verticalScrollBar();
    m_followEnd = vertical->value() >= vertical->maximum();
    viewport()->update();
}

void ResultBox::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
        Copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        SetAnchorAndCaret(0, TextLength());
        EnsureVisible(m_caret);
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    const qsizetype line = m_lines.LineOf(m_caret);
    qsizetype target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        target = PreviousPosition(m_caret);
        break;
    case Qt::Key_Right:
        target = NextPosition(m_caret);
        break;
    case Qt::Key_Up:
        target = VerticalMove(m_caret, -1);
        break;
    case Qt::Key_Down:
        target = VerticalMove(m_caret, 1);
        break;
    case Qt::Key_PageUp:
        target = VerticalMove(m_caret, -VisibleLines());
        break;
    case Qt::Key_PageDown:
        target = VerticalMove(m_caret, VisibleLines());
        break;
    case Qt::Key_Home:
        target = control ? 0 : m_lines.LineStart(line);
        break;
    case Qt::Key_End:
        target = control ? TextLength() : m_lines.LineEnd(line);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    MoveCaret(target, extend);
}

void ResultBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    MoveCaret(HitTest(event->position().toPoint()), event->modifiers().testFlag(Qt::ShiftModifier));
    m_dragging = true;
}

void ResultBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    MoveCaret(HitTest(event->position().toPoint()), true);
}

void ResultBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        QClipboard* clipboard = QApplication::clipboard();
        if (clipboard->supportsSelection() && SelLength() > 0)
            clipboard->setText(SelectedText(), QClipboard::Selection);
    }
}

void ResultBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A line is one address: a double click takes the whole of it.
    const qsizetype line = m_lines.LineOf(HitTest(event->position().toPoint()));
    SetAnchorAndCaret(m_lines.LineStart(line), m_lines.LineEnd(line));
}

void ResultBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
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
    QAction* copy = menu.addAction(tr("Copy"), this, &ResultBox::Copy);
    copy->setEnabled(SelLength() > 0);
    QAction* all = menu.addAction(tr("Select All"), this, [this]() { SetAnchorAndCaret(0, TextLength()); });
    all->setEnabled(TextLength() > 0);
    menu.exec(event->globalPos());
}

void ResultBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        MeasureWidest();
        Refresh();
    }
}
