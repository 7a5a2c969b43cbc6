#pragma once
// The file chooser of the Scan File tab: a name may be typed for a file that
// does not exist, but its folder must exist.

#include <QFileDialog>

class OpenFileDialog : public QFileDialog
{
public:
    OpenFileDialog(QWidget* owner, const QString& title);

    void accept() override;
};
