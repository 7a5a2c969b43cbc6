#pragma once
// The read-only result box of a scan tab. It holds its lines in a compact
// store and paints only the lines in view, so a run that appends a million
// addresses costs little more than the appends: repaints and scroll-bar
// updates are gathered and made at most every 50 ms. Like a read-only text
// box it has a caret, a selection counted in UTF-16 units over its text
// (every line followed by CR LF), mouse and keyboard selection and Ctrl+C;
// its selection is hidden while it has no focus until that hiding is turned off.

#include "app/widgets/ResultLines.h"
#include "core/ResultList.h"

#include <QAbstractScrollArea>
#include <QTimer>

#include <memory>

class ResultBox : public QAbstractScrollArea, public ResultList
{
    Q_OBJECT

public:
    explicit ResultBox(QWidget* parent = nullptr);
    ~ResultBox() override;

    // ResultList, for the UI thread.
    qsizetype IndexOf(std::string_view value) override;
    void Add(std::string_view value) override;
    void Clear() override;
    qsizetype Count() const override;

    // Every line followed by CR LF; made once and shared until the lines change.
    const QString& Text() const { return m_lines.Text(); }
    // The text's length in UTF-16 units (without making the text).
    qsizetype TextLength() const { return m_lines.Size(); }
    QString Line(qsizetype line) const { return m_lines.Line(line); }

    qsizetype SelStart() const { return qMin(m_anchor, m_caret); }
    qsizetype SelLength() const { return qAbs(m_caret - m_anchor); }
    qsizetype CaretPosition() const { return m_caret; }
    QString SelectedText() const;
    // Selects length units from start; the caret goes to the selection's end.
    void SetSelection(qsizetype start, qsizetype length);
    // The whole text selected with the caret at 0, and the view at the top.
    void SelectAll();
    // Nothing selected, the caret at 0, and the view at the top.
    void SelectNone();
    // The box's copy command: the selection to the clipboard as Unicode text.
    void Copy() const;

    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool hide);

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ScheduleRefresh();
    void Refresh();
    void MeasureWidest();
    int LineHeight() const;
    int VisibleLines() const;
    int XOf(qsizetype line, qsizetype column) const;
    qsizetype HitTest(QPoint point) const;
    void MoveCaret(qsizetype position, bool extend);
    void SetAnchorAndCaret(qsizetype anchor, qsizetype caret);
    void EnsureVisible(qsizetype position);
    qsizetype PreviousPosition(qsizetype position) const;
    qsizetype NextPosition(qsizetype position) const;
    qsizetype VerticalMove(qsizetype position, qsizetype lines) const;

    ResultLines m_lines;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    bool m_hideSelection = true;
    bool m_followEnd = true;
    bool m_dragging = false;
    qsizetype m_longestLength = 0;
    int m_widest = 0;
    QTimer m_refreshTimer;
};
