// The analyzer's two menus: the antennas and the last frequencies tuned.
#include "workstation/analyzer/analyzer_form.h"

#include "common/receiver_ranges.h"
#include "platform/ui/format.h"
#include "platform/ui/popup_menu.h"

#include <algorithm>

namespace workstation {

// The antenna menu holds one radio item per antenna, tagged with its index. The last-frequencies
// menu holds a Sort item, a separator, then kLastFreqsMax blank rows tagged 0 and up, so row n is
// item n + 2, as FillLastFreqsMenu expects.
void TAnalyzerForm::makeMenus() {
    FrxpmAnt = new ui::PopupMenu(this);
    for (int antenna = 0; antenna < kAntennaCount; ++antenna) {
        ui::MenuItem& item = FrxpmAnt->Add(ui::Format("Антенна %d", {antenna + 1}), antenna);
        item.SetRadioItem(true);
        item.OnClick = [this](ui::MenuItem& chosen) {
            // The click only sends the command. The check mark moves when SetClientAK_Antenna
            // runs.
            raise(ChannelCommand::Antenna, chosen.Tag());
        };
        FAntsMI[size_t(antenna)] = &item;
    }
    FpmLastFreqs = new ui::PopupMenu(this);
    FpmLastFreqs->Add(QStringLiteral("Сортировать")).OnClick = [this](ui::MenuItem&) {
        SortLastFreqs();
    };
    FpmLastFreqs->Add(ui::MenuItem::kSeparator);
    for (int row = 0; row < kLastFreqsMax; ++row) {
        FpmLastFreqs->Add(QString(), row).OnClick = [this](ui::MenuItem& chosen) {
            const int entry = chosen.Tag();
            // Rows past the end of the list have nothing to tune, and a click on them does
            // nothing.
            if (entry >= int(FlsLastFreqs.size())) {
                return;
            }
            const int frequency = FlsLastFreqs[size_t(entry)];
            // A stored frequency outside the receiver's range is not sent.
            if (plrm1::kFrequencyRange.contains(frequency)) {
                raise(ChannelCommand::FrequencyAndStart, frequency);
            }
        };
    }
    // The menus pop up where the right button went down.
    control<ui::Control>("btxAnt").OnMouseDown = [this](ui::Control* sender, ui::MouseButton button,
                                                        ui::ShiftState, int x, int y) {
        if (button == ui::mbRight) {
            // Screen position is the form's corner, plus the button's place in the form, plus the
            // click point.
            FrxpmAnt->Popup(Left() + sender->Left() + x, Top() + sender->Top() + y);
        }
    };
    control<ui::Control>("btxFreq").OnMouseDown =
        [this](ui::Control* sender, ui::MouseButton button, ui::ShiftState, int x, int y) {
            if (button == ui::mbRight) {
                // Captions are refreshed before each popup, so they show the list as it is now.
                FillLastFreqsMenu();
                FpmLastFreqs->Popup(Left() + sender->Left() + x, Top() + sender->Top() + y);
            }
        };
}

void TAnalyzerForm::FillLastFreqsMenu() {
    // Only the rows that have an entry get a caption: 12345678 Hz shows as 12345.7 kHz with
    // "%9.1n".
    for (int entry = 0; entry < int(FlsLastFreqs.size()); ++entry) {
        FpmLastFreqs->Items(entry + 2).SetCaption(
            ui::Format("%9.1n кГц", {FlsLastFreqs[size_t(entry)] / 1000.0}));
    }
    // Item 0 is Sort, disabled while the list is empty.
    FpmLastFreqs->Items(0).SetEnabled(!FlsLastFreqs.empty());
}

// Last frequencies: newest first, one entry per 100 Hz.
void TAnalyzerForm::rememberFrequency() {
    // Entries match by integer division by 100: 7001230 and 7001299 both give 70012, so the second
    // is not added.
    const bool known = std::any_of(FlsLastFreqs.begin(), FlsLastFreqs.end(),
                                   [this](int kept) { return kept / 100 == FFrequency / 100; });
    if (known) {
        return;
    }
    FlsLastFreqs.insert(FlsLastFreqs.begin(), FFrequency);
    // Past the limit, the oldest entry at the back is dropped.
    if (int(FlsLastFreqs.size()) > kLastFreqsMax) {
        FlsLastFreqs.pop_back();
    }
}

void TAnalyzerForm::SortLastFreqs() {
    // Sorting is ascending, so the list is no longer newest first; later entries still go in at
    // the front.
    std::sort(FlsLastFreqs.begin(), FlsLastFreqs.end());
}

} // namespace workstation
