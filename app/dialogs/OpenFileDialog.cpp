/*
 * Checks the chosen name before the dialog may close: a file that does not exist passes, but one
 * in a folder that does not exist brings a warning.
 */
#include "app/dialogs/OpenFileDialog.h"

#include <QFileInfo>
#include <QMessageBox>

OpenFileDialog::OpenFileDialog(QWidget* owner, const QString& title)
    : QFileDialog(owner, title)
{
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
}

void OpenFileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        const QFileInfo chosen(files.first());
        if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
            QMessageBox::warning(this, windowTitle(),
                                 chosen.absolutePath()
                                     + QStringLiteral("\nThe path does not exist.\n"
                                                      "Check the path and try again."));
            // Leaving without the base accept() keeps the dialog open for another try.
            return;
        }
    }
    QFileDialog::accept();
}
