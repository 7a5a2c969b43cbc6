#pragma once
// The new-version window: offers to open the product page when the update
// check finds another version. Created once with the main window, hidden
// until a new version is offered, shown modally; "Yes" accepts, "No", Esc
// and the close box reject.

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;

class NewVersionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewVersionDialog(QWidget* parent = nullptr);

    // Replaces the heading (Label3) and fits the label to it.
    void SetHeading(const QString& text);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormKeyPress(QKeyEvent* event);
    void Button1Click();
    void Button2Click();
};
