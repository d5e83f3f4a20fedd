#pragma once

#include "platform/ui/form.h"
#include "platform/ui/window_description.h"

#include <string_view>

// The modal editor of one scan-list entry: frequency in kHz, band, the two attenuations,
// dwell time and threshold, each a spin edit that limits what it is given.
namespace workstation {

class TSLEditForm : public ui::Form {
public:
    explicit TSLEditForm(ui::Component* owner);

    const ui::WindowControls& Controls() const { return FControls; }

    // seFreq in Hz: reads kHz × 1000; a write is rounded to whole kHz, halves to even.
    int FreqHz() const;
    void SetFreqHz(int value);
    int FreqkHz() const { return value("seFreq"); }
    void SetFreqkHz(int value) { setValue("seFreq", value); }
    int Band() const { return value("seBand"); }
    void SetBand(int value) { setValue("seBand", value); }
    int AttHF() const { return value("seAttHF"); }
    void SetAttHF(int value) { setValue("seAttHF", value); }
    int AmplIF() const { return value("seAmplIF"); }
    void SetAmplIF(int value) { setValue("seAmplIF", value); }
    int TimeStop() const { return value("seTimeStop"); }
    void SetTimeStop(int value) { setValue("seTimeStop", value); }
    int ThrStop() const { return value("seThrStop"); }
    void SetThrStop(int value) { setValue("seThrStop", value); }

private:
    int value(std::string_view name) const;
    void setValue(std::string_view name, int value);

    ui::WindowControls FControls;
};

} // namespace workstation
