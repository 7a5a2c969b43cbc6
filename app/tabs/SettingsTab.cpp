/*
 * Builds the options page, stores changes as they happen and tells other code how the options
 * stand. The controls get their start values first and are connected to storage afterwards, so
 * building the page writes nothing. From then on a toggle or edit goes through the handler runner
 * to writeOption, also when setStoredOption or setSizeLimit caused it. The controls are the only
 * copy of the state here: the getters read them directly.
 */
#include "app/tabs/SettingsTab.h"

#include "app/tabs/TabLayout.h"
#include "app/widgets/FreeTypingSpinBox.h"
#include "app/widgets/PinnedPanel.h"
#include "settings/Options.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

SettingsTab::SettingsTab(const HandlerRunner& handle, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsTab"));
    makePageLayout(this);
    auto* panel = new PinnedPanel(this);
    pageLayout(this)->addWidget(panel, 1);
    // The box comes in as a reference to the member pointer, so the call fills the member. The box
    // sits one pixel above the given top: 53 places it at 52.
    const auto check = [panel](QCheckBox*& box, const char* name, const char* caption, bool checked, int top) {
        box = makeCheckBox(panel, name, QLatin1String(caption), checked);
        panel->placeLeft(box, 18, top - 1, 460, 19);
    };
    m_generalHeading = makeLabel(panel, "generalHeading", QStringLiteral("General Options"), true);
    panel->placeLeft(m_generalHeading, 18, 20, 400, 16);
    check(m_updateCheckBox, "updateCheckBox", "Notify me if there is a new version available", true, 53);
    check(m_finishMessageCheckBox, "finishMessageCheckBox", "Always show a message once scan has finished", true, 82);
    check(m_sendToCheckBox, "sendToCheckBox", "Add to SendTo Menu", false, 110);
    m_folderHeading = makeLabel(panel, "folderHeading", QStringLiteral("Scan Folders Options"), true);
    panel->placeLeft(m_folderHeading, 18, 149, 400, 16);
    check(m_recursiveCheckBox, "recursiveCheckBox", "Recursively scan sub-folders", true, 183);
    check(m_skipHiddenCheckBox, "skipHiddenCheckBox", "Skip files marked as hidden files", true, 210);
    check(m_skipSystemCheckBox, "skipSystemCheckBox", "Skip files marked as system files", true, 238);
    check(m_skipBigCheckBox, "skipBigCheckBox", "Skip files bigger than N MBs in size", true, 266);
    m_sizeLimitEdit =
        new FreeTypingSpinBox(kSizeLimitOption.minimum, kSizeLimitOption.maximum, kSizeLimitOption.defaultValue, panel);
    m_sizeLimitEdit->setObjectName(QStringLiteral("sizeLimitEdit"));
    m_sizeUnitLabel = makeLabel(panel, "sizeUnitLabel", QStringLiteral("MB(s)"));
    // placeSizeLimit positions through m_panel, so the member is set before that call.
    m_panel = panel;
    placeSizeLimit();

    // A change of state, by the user or by the program, is stored.
    const auto store = [this, handle](QCheckBox* box, const BoolOption& option) {
        // The slot keeps a reference to the option, so store must be given options that outlive
        // the tab, not temporaries. The runner is copied, since the constructor's reference may
        // end sooner.
        connect(box, &QCheckBox::toggled, this,
                [box, &option, handle]() { handle([&]() { writeOption(option, box->isChecked()); }); });
    };
    store(m_recursiveCheckBox, kRecursiveOption);
    // This box does not go through store, because its change must also run the effect set by
    // setSendToEffect.
    connect(m_sendToCheckBox, &QCheckBox::toggled, this, [this, handle]() { handle([this]() { onSendToToggled(); }); });
    store(m_updateCheckBox, kUpdateCheckOption);
    store(m_finishMessageCheckBox, kFinishMessageOption);
    store(m_skipBigCheckBox, kSkipBigOption);
    store(m_skipSystemCheckBox, kSkipSystemOption);
    store(m_skipHiddenCheckBox, kSkipHiddenOption);
    // The field announces each change of its text, so typing 120 stores 1, then 12, then 120.
    connect(m_sizeLimitEdit, &FreeTypingSpinBox::changed, this,
            [this, handle]() { handle([this]() { onSizeLimitEdited(); }); });
}

void SettingsTab::placeSizeLimit()
{
    // 57 wide as designed, or wider where the font and the arrows leave too
    // little room for 100000; the unit keeps its 7-pixel gap after the field.
    const int width = m_sizeLimitEdit->widthShowingEveryValue(57, 22);
    // At the least width of 57 the unit starts at 34 + 57 + 7 = 98; a field 63 wide moves it to
    // 104.
    m_panel->placeLeft(m_sizeLimitEdit, 34, 298, width, 22);
    m_panel->placeLeft(m_sizeUnitLabel, 34 + width + 7, 301, 100, 16);
}

void SettingsTab::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The tab takes the window's font only once it is placed in the window.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        placeSizeLimit();
}

bool SettingsTab::finishMessageWanted() const
{
    return m_finishMessageCheckBox->isChecked();
}

bool SettingsTab::updateCheckWanted() const
{
    return m_updateCheckBox->isChecked();
}

FolderScanOptions SettingsTab::folderScanOptions() const
{
    FolderScanOptions options;
    options.RecursiveScanFolders = m_recursiveCheckBox->isChecked();
    options.SkipFilesBiggerThan = m_skipBigCheckBox->isChecked();
    // The number is filled in even when the big-file box is off. While the field has the focus it
    // may lie outside the range, as clamping waits until the focus leaves.
    options.MBsValue = m_sizeLimitEdit->value();
    options.SkipHiddenFiles = m_skipHiddenCheckBox->isChecked();
    options.SkipSystemFiles = m_skipSystemCheckBox->isChecked();
    return options;
}

bool SettingsTab::setStoredOption(const BoolOption& option, bool checked)
{
    const struct
    {
        const BoolOption& option;
        QCheckBox* box;
    } boxes[] = {
        {kRecursiveOption, m_recursiveCheckBox},   {kSendToOption, m_sendToCheckBox},
        {kUpdateCheckOption, m_updateCheckBox},    {kFinishMessageOption, m_finishMessageCheckBox},
        {kSkipBigOption, m_skipBigCheckBox},       {kSkipSystemOption, m_skipSystemCheckBox},
        {kSkipHiddenOption, m_skipHiddenCheckBox},
    };
    for (const auto& entry : boxes) {
        // Options are matched by name, not by address, so a copy of an option finds its box too.
        if (option.name == entry.option.name) {
            // Qt emits toggled only when the state really changes, so a stored value equal to the
            // box's state causes no write. The result is true either way.
            entry.box->setChecked(checked);
            return true;
        }
    }
    return false;
}

void SettingsTab::setSizeLimit(int megabytes)
{
    // The field clamps the number and leaves an equal text alone, in which case nothing is
    // announced or stored.
    m_sizeLimitEdit->setValue(megabytes);
}

void SettingsTab::onSendToToggled()
{
    const bool checked = m_sendToCheckBox->isChecked();
    // Storing comes first: if writeOption throws, the effect does not run.
    writeOption(kSendToOption, checked);
    // The effect is empty until setSendToEffect is called, and calling an empty std::function
    // throws.
    if (m_sendToEffect)
        m_sendToEffect(checked);
}

void SettingsTab::onSizeLimitEdited()
{
    // An emptied field counts as the minimum, so that is what gets stored. A number out of range
    // is stored as typed, and again once leaving the field has corrected it.
    writeOption(kSizeLimitOption, m_sizeLimitEdit->value());
}
