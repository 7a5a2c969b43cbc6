#pragma once
// The Settings tab: the general options and the Scan Folders options. Each
// change, by the user or by the program, is stored at once.

#include "app/tabs/TabContext.h"
#include "core/walk/FolderScanOptions.h"
#include "settings/Options.h"

#include <QWidget>

#include <functional>

class PinnedPanel;
class QCheckBox;
class QEvent;
class QLabel;
class FreeTypingSpinBox;

class SettingsTab : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsTab(const HandlerRunner& handle, QWidget* parent = nullptr);

    // "Always show a message once scan has finished".
    bool finishMessageWanted() const;
    // "Notify me if there is a new version available".
    bool updateCheckWanted() const;
    // The Scan Folders options as they stand, without folder and mask.
    FolderScanOptions folderScanOptions() const;

    // A stored option into its box; false for an option this tab does not
    // hold. The box's handler runs when it changes.
    bool setStoredOption(const BoolOption& option, bool checked);
    // The stored size limit into its field; its handler runs when it changes.
    void setSizeLimit(int megabytes);
    // What else a change of "Add to SendTo Menu" does, after it was stored.
    void setSendToEffect(std::function<void(bool)> effect) { m_sendToEffect = std::move(effect); }

protected:
    void changeEvent(QEvent* event) override;

private:
    // The size-limit field wide enough for its widest value, and its unit after it.
    void placeSizeLimit();
    void onSendToToggled();
    void onSizeLimitEdited();

    PinnedPanel* m_panel = nullptr;
    QLabel* m_generalHeading = nullptr;
    QCheckBox* m_updateCheckBox = nullptr;
    QCheckBox* m_finishMessageCheckBox = nullptr;
    QCheckBox* m_sendToCheckBox = nullptr;
    QLabel* m_folderHeading = nullptr;
    QCheckBox* m_recursiveCheckBox = nullptr;
    QCheckBox* m_skipHiddenCheckBox = nullptr;
    QCheckBox* m_skipSystemCheckBox = nullptr;
    QCheckBox* m_skipBigCheckBox = nullptr;
    FreeTypingSpinBox* m_sizeLimitEdit = nullptr;
    QLabel* m_sizeUnitLabel = nullptr;
    std::function<void(bool)> m_sendToEffect;
};
