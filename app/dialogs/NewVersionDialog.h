#pragma once
// The new-version window: offers to open the product page when the update
// check finds another version. Created once with the main window, hidden
// until a new version is offered, shown modally; "Yes" (the download
// button) accepts, "No", Esc and the close box reject.

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;

class NewVersionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewVersionDialog(QWidget* parent = nullptr);

    // Replaces the heading ("New Version Available: v...") and fits the label
    // to it; a heading of several lines moves the rest down and makes the
    // window taller, a wider one makes it wider.
    void setHeading(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_headingLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_questionLabel = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPushButton* m_dismissButton = nullptr;
    int m_oneLineHeadingHeight = 0;
};
