#pragma once
// Pieces the program's small windows (About, new version) are built from.

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Tahoma where it exists; fontconfig picks its nearest substitute elsewhere.
QFont tahomaFont(int pixelSize, bool bold = false);

// A label at left,top sized to its caption. Plain text only: a caption is
// never read as markup (the new-version heading carries text from a server).
QLabel* makePlainLabel(QWidget* parent, const char* name, const QString& caption, int left, int top);
