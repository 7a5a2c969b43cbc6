#pragma once
// What the three tabs that scan a named path share (Scan File, Scan Folders,
// Scan URLs): a band with the path's label, its box, its chooser ("..."),
// Scan and Stop, with the box stretching up to a column of fixed width at the
// right edge; below it the activity bar and the result panel.

#include "app/tabs/ScanTab.h"
#include "app/tabs/TabLayout.h"
#include "app/widgets/PinnedPanel.h"
#include "app/widgets/ResultPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

template <typename View>
class PathScanTab : public ScanTab<View>
{
public:
    // The path box takes path (a command-line argument, a drop).
    void setPath(const QString& path) { m_pathEdit->setText(path); }
    // The path box takes the focus (the window's first control).
    void focusPathBox() { m_pathEdit->setFocus(Qt::OtherFocusReason); }

protected:
    // Where the band's controls go: the right column's width, and each
    // control's distance from the column's left edge (the stretched path box
    // ends there) and from the band's top.
    struct BandLayout
    {
        QString label;
        int labelWidth;
        int column;
        int browseLeft;
        int scanLeft;
        int stopLeft;
        int buttonsTop;
    };

    PathScanTab(const TabContext& context, QWidget* parent)
        : ScanTab<View>(context, parent)
    {
    }

    // The page's band with the path controls, Scan and Stop; returned so a tab
    // may place controls of its own in the column.
    PinnedPanel* makePathBand(const BandLayout& layout)
    {
        makePageLayout(this);
        PinnedPanel* band = addFixedBand(this, 89);
        m_pathLabel = makeLabel(band, "pathLabel", layout.label);
        band->placeLeft(m_pathLabel, 16, 20, layout.labelWidth, 16);
        m_pathEdit = makeEdit(band, "pathEdit", 26);
        band->placeStretched(m_pathEdit, 15, layout.column + 3, 44, 26);
        m_browseButton = makeButton(band, "browseButton", QStringLiteral("..."));
        band->placeRight(m_browseButton, layout.column - layout.browseLeft - kBrowseWidth, layout.buttonsTop,
                         kBrowseWidth, kButtonHeight);
        this->m_scanButton = makeButton(band, "scanButton", QStringLiteral("Scan"), true);
        band->placeRight(this->m_scanButton, layout.column - layout.scanLeft - kButtonWidth, layout.buttonsTop,
                         kButtonWidth, kButtonHeight);
        this->m_stopButton = makeButton(band, "stopButton", QStringLiteral("Stop"), false, false);
        band->placeRight(this->m_stopButton, layout.column - layout.stopLeft - kButtonWidth, layout.buttonsTop,
                         kButtonWidth, kButtonHeight);
        return band;
    }

    // Below the band: the activity bar and the result panel.
    void makeResultArea()
    {
        this->m_activityBar = makeActivityBar(this, "activityBar");
        addActivityBand(this, this->m_activityBar);
        this->m_resultPanel = new ResultPanel(this->m_context.exportDialog, this->m_context.handle, this);
        pageLayout(this)->addWidget(this->m_resultPanel, 1);
    }

    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_browseButton = nullptr;
};
