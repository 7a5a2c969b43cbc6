#pragma once
// The read-only result box of a scan tab: a view of a ResultModel. It paints
// only the lines in view, so a run that appends a million addresses to the
// model costs little more than the appends: repaints and scroll-bar
// updates are gathered and made at most every 50 ms. Like a read-only text
// box it has a caret, a selection counted in UTF-16 units over its text
// (every line followed by CR LF), mouse and keyboard selection and Ctrl+C;
// its selection is hidden while it has no focus until that hiding is turned off.

#include "app/models/ResultModel.h"

#include <QAbstractScrollArea>
#include <QTimer>

#include <memory>

class ResultBox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // model: what the box shows; none: a model of its own.
    explicit ResultBox(QWidget* parent = nullptr, ResultModel* model = nullptr);
    ~ResultBox() override;

    ResultModel* model() const { return m_model; }
    qsizetype count() const { return lines().count(); }

    // Every line followed by CR LF; made once and shared until the lines change.
    const QString& text() const { return lines().text(); }
    // The text's length in UTF-16 units (without making the text).
    qsizetype textLength() const { return lines().size(); }
    QString line(qsizetype line) const { return lines().line(line); }

    qsizetype selStart() const { return qMin(m_anchor, m_caret); }
    qsizetype selLength() const { return qAbs(m_caret - m_anchor); }
    qsizetype caretPosition() const { return m_caret; }
    QString selectedText() const;
    // Selects length units from start; the caret goes to the selection's end.
    void setSelection(qsizetype start, qsizetype length);
    // The whole text selected with the caret at 0, and the view at the top.
    void selectAll();
    // Nothing selected, the caret at 0, and the view at the top.
    void selectNone();
    // The box's copy command: the selection to the clipboard as Unicode text.
    void copy() const;

    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool hide);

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
    const ResultLines& lines() const { return m_model->lines(); }
    // A line of length units was added last.
    void noteAdded(qsizetype first, qsizetype count);
    // The model lost every line: no selection, the view at the top.
    void noteCleared();
    void scheduleRefresh();
    void refresh();
    void measureWidest();
    int lineHeight() const;
    int visibleLines() const;
    int xOf(qsizetype line, qsizetype column) const;
    qsizetype hitTest(QPoint point) const;
    void moveCaret(qsizetype position, bool extend);
    void setAnchorAndCaret(qsizetype anchor, qsizetype caret);
    void ensureVisible(qsizetype position);
    qsizetype previousPosition(qsizetype position) const;
    qsizetype nextPosition(qsizetype position) const;
    qsizetype verticalMove(qsizetype position, qsizetype by) const;

    ResultModel* m_model;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    bool m_hideSelection = true;
    bool m_followEnd = true;
    bool m_dragging = false;
    qsizetype m_longestLength = 0;
    int m_widest = 0;
    QTimer m_refreshTimer;
};
