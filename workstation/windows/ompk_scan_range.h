#pragma once

#include "common/scan_records.h"
#include "platform/ui/form.h"
#include "platform/ui/window_description.h"

#include <cstdint>

// The scan range window of one channel: the channel's range in five spin edits, written
// into the channel's record by "Записать", which then posts the change to the channel's
// window (wParam 1). GUI thread only.
namespace workstation {

class TScanRangeForm : public ui::Form {
public:
    static constexpr uintptr_t kRangeChanged = 1;

    explicit TScanRangeForm(ui::Component* owner);

    const ui::WindowControls& Controls() const { return FControls; }

    // Keeps the channel's range and shows it; a range not set yet first takes the
    // defaults. "Записать" is disabled until an editor changes.
    void AddScanRange(TScanRange* range);

    uint32_t MainForm() const { return FMainForm; }
    void SetMainForm(uint32_t window) { FMainForm = window; }
    uint32_t MainMessage() const { return FMainMessage; }
    void SetMainMessage(uint32_t message) { FMainMessage = message; }

private:
    void Write();

    ui::WindowControls FControls;
    TScanRange* FpScanRange = nullptr;
    uint32_t FMainForm = 0;
    uint32_t FMainMessage = 0;
};

} // namespace workstation
