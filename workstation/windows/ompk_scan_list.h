#pragma once

#include "common/scan_records.h"
#include "platform/ui/form.h"
#include "platform/ui/window_description.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace ui {
class PopupMenu;
} // namespace ui

// The scan list window of one channel: the channel's list in a grid, edited in place
// through the modal entry editor; the channel hears of each change by a message posted to
// its window (wParam 1 changed, 2 load from the file named, 3 save to it; the name travels
// as the message's own copy). GUI thread only.
namespace workstation {

class TSLEditForm;

class TScanListForm : public ui::Form {
public:
    static constexpr int kRowHeight = 16;
    static constexpr uintptr_t kListChanged = 1;
    static constexpr uintptr_t kLoadFromFile = 2;
    static constexpr uintptr_t kSaveToFile = 3;

    explicit TScanListForm(ui::Component* owner);
    ~TScanListForm() override;

    const ui::WindowControls& Controls() const { return FControls; }
    ui::PopupMenu& Menu() const { return *FrxpuMenu; }

    // Keeps the channel's list and shows it.
    void AddScanList(TScanList* list);
    void RefreshScanList();

    uint32_t MainForm() const { return FMainForm; }
    void SetMainForm(uint32_t window) { FMainForm = window; }
    uint32_t MainMessage() const { return FMainMessage; }
    void SetMainMessage(uint32_t message) { FMainMessage = message; }
    // The last file name chosen.
    const QString& FileList() const { return FsFileList; }

    // The popup menu's commands.
    void AddEntry();
    void ChangeEntry();
    void DeleteEntry();
    void SaveToFile();
    void LoadFromFile();

private:
    void FormCreate();
    void makeMenu();
    // Runs the entry editor placed under the selected row; true on OK.
    bool runEditor(const QString& caption, const TScanChannel* preset);
    void takeFromEditor(TScanChannel& entry) const;
    void chooseFile(bool save);
    void postChanged();
    // The selected row's entry, or nullptr for a row that holds none.
    TScanChannel* selectedEntry() const;

    ui::WindowControls FControls;
    ui::PopupMenu* FrxpuMenu = nullptr; // owned as a component
    TScanList* FpScanList = nullptr;
    uint32_t FMainForm = 0;
    uint32_t FMainMessage = 0;
    TSLEditForm* FSLEditForm = nullptr;
    QString FsFileList;
};

} // namespace workstation
