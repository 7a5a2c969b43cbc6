#pragma once
// The About window: the product's name and version, the legal notice, and
// four links (the maker's home page, the licence text Eula.txt,
// the maker's Twitter and Facebook pages). Created hidden at start-up as a
// child of the main window, shown modally from the menu item "About"; Esc
// and the close box close it.

#include <QDialog>

class LinkLabel;
class PictureBox;
class QFrame;
class QKeyEvent;
class QLabel;

class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // Shows the window modally, centred over owner (the main window) at
    // every showing; does nothing while it is showing already.
    void ShowCentredOver(QWidget* owner);

    void FormCreate();
    void FormKeyPress(QKeyEvent* event);
    void Label3Click();
    void Label4Click();
    void imgTweetClick();
    void imgFacebookLikeClick();

    QFrame* Bevel1 = nullptr;
    QWidget* Panel1 = nullptr;
    PictureBox* Image1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label2 = nullptr;
    LinkLabel* Label3 = nullptr;
    LinkLabel* Label4 = nullptr;
    PictureBox* imgFacebookLike = nullptr;
    PictureBox* imgTweet = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
