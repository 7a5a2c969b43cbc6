#pragma once
// The About window: the product's name and version, the legal notice, and
// four links (the maker's home page, the licence text Eula.txt,
// the maker's Twitter and Facebook pages). Created hidden at start-up as a
// child of the main window, shown modally from the menu item "About"; Esc
// and the close box close it.

#include <QDialog>

class LinkLabel;
class ImageLabel;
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
    void showCentredOver(QWidget* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openHomepage();
    void openEula();
    void openTwitter();
    void openFacebook();

    // The white strip at the top, between two etched rules, with the logo.
    QFrame* m_upperRule = nullptr;
    QWidget* m_logoStrip = nullptr;
    ImageLabel* m_logoImage = nullptr;
    QFrame* m_lowerRule = nullptr;
    QLabel* m_productLabel = nullptr;   // "Lumbrake Quillon"
    QLabel* m_versionLabel = nullptr;   // "Version 1.0.0.0 (...)"
    QLabel* m_copyrightLabel = nullptr; // "Copyright (c) Lumbrake. All rights reserved."
    LinkLabel* m_homepageLink = nullptr;
    LinkLabel* m_eulaLink = nullptr; // "End User License Agreement"
    ImageLabel* m_facebookIcon = nullptr;
    ImageLabel* m_twitterIcon = nullptr;
};
