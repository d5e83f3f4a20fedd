// The analyzer's settings in the registry under its channel's key, and the antenna names
// from the INI file beside the program.
#include "workstation/analyzer/analyzer_form.h"

#include "display/j_spectrum.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/settings_table.h"
#include "platform/ui/keep_on_screen.h"
#include "platform/ui/popup_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace workstation {
namespace {

// Appended straight to the channel's key, so each channel keeps its own analyzer settings under
// its own key.
constexpr std::string_view kFormKey = "\\AnlzrForm";
constexpr std::string_view kAntennaFile = "Antennas.dat";
// The INI section from which readAntennaNames takes each antenna's caption.
constexpr std::string_view kAntennaSection = "Названия антенн";

std::string text(const QString& value) {
    return value.toStdString();
}

QString qtext(const std::string& value) {
    return QString::fromStdString(value);
}

// "0" is the oldest entry and the highest name the newest.
void saveLastFreqs(const platform::RegistryKey& key, const std::vector<int32_t>& freqs) {
    const platform::RegistrySettings values(key);
    const int count = int(freqs.size());
    values.writeNumber("Count", count);
    for (int i = 0; i < count; ++i) {
        values.writeNumber(std::to_string(count - 1 - i), freqs[size_t(i)]);
    }
}

// Returns nothing when the key cannot be opened. SaveParams then writes nothing, and RestoreParams
// only reads the antenna names.
std::optional<platform::RegistryKey> openFormKey(const QString& channelKey) {
    return platform::Registry().openKey(text(channelKey) + std::string(kFormKey), true);
}

} // namespace

// Every value goes through its property, so that each has its full effect; the place
// comes first, then the window is always shown, whatever "Visible" says.
platform::SettingsTable TAnalyzerForm::formTable() {
    using platform::fieldRow;
    using platform::valueRow;
    // fieldRow takes the form by reference, so the rows read and write the live fields of this
    // form.
    auto& self = *this;
    // Hundredths of a dB, whatever the names say.
    auto levelMarker = [this](const char* name, int TAnalyzerForm::*hundredths,
                              void (TAnalyzerForm::*set)(float)) {
        // The field is read directly, but a restored value goes through the float setter. For
        // example, a stored -2350 calls the setter with -23.5.
        return valueRow(
            name, [this, hundredths] { return int32_t{this->*hundredths}; },
            [this, set](int32_t value) { (this->*set)(float(value) / 100.0f); });
    };
    return platform::SettingsTable({
        platform::placeRow(
            [this] {
                // Width and height are saved. On restore they serve only to judge whether the
                // place is on screen; the window keeps its current size.
                return platform::StoredBounds{Left(), Top(), Width(), Height()};
            },
            [this](const platform::StoredBounds& stored) {
                // (100, 100) is the place used when ui::placeOnScreen rejects the stored one.
                const QPoint place = ui::placeOnScreen(stored.left, stored.top, stored.width,
                                                       stored.height, QPoint(100, 100));
                SetTop(place.y());
                SetLeft(place.x());
            }),
        platform::savedOnlyRow("Visible", [this] { return VisibleEx(); }),
        platform::restoreStep([this] { Show(); }),
        fieldRow("IsMaxSpectr", self, &TAnalyzerForm::FIsMaxSpectr, &TAnalyzerForm::SetIsMaxSpectr),
        fieldRow("ContrastACF", self, &TAnalyzerForm::FContrastACF, &TAnalyzerForm::SetContrastACF),
        fieldRow("AverageACF", self, &TAnalyzerForm::FAverageACF, &TAnalyzerForm::SetAverageACF),
        fieldRow("IsSpectrAverage", self, &TAnalyzerForm::FIsSpectrAverage,
                 &TAnalyzerForm::SetIsSpectrAverage),
        fieldRow("SpectrCountAverage", self, &TAnalyzerForm::FSpectrCountAverage,
                 &TAnalyzerForm::SetSpectrCountAverage),
        valueRow(
            "CRTKind", [this] { return int32_t(FCRT->Kind()); },
            [this](int32_t kind) {
                // A kind outside skWave..skWaterFall, such as one from a damaged value, is ignored
                // and the screen keeps its current kind. This relies on the kinds being contiguous
                // between those two.
                if (kind >= display::skWave && kind <= display::skWaterFall) {
                    FCRT->SetKind(display::TCRTScreenKind(kind));
                }
            }),
        valueRow(
            "CRTPenColor", [this] { return int32_t(FCRT->PenColor().value); },
            [this](int32_t color) { FCRT->SetPenColor(ui::TColor(uint32_t(color))); }),
        fieldRow("CRTPorog", self, &TAnalyzerForm::FCRT_Porog, &TAnalyzerForm::SetCRT_Porog),
        levelMarker("CRT Level Marker dB x10", &TAnalyzerForm::FCRT_LevelMarker_dBx100,
                    &TAnalyzerForm::SetCRT_LevelMarker_dB),
        levelMarker("CRT Level Marker Base dB x10", &TAnalyzerForm::FCRT_LevelMarkerBase_dBx100,
                    &TAnalyzerForm::SetCRT_LevelMarkerBase_dB),
        fieldRow("ShowDeltaLevel", self, &TAnalyzerForm::FShowDeltaLevel,
                 &TAnalyzerForm::SetShowDeltaLevel),
    });
}

// The picture window's defaults, kept as they are.
platform::SettingsTable TAnalyzerForm::printFormTable() {
    // These rows write straight into the referenced fields, with no setter. Restoring therefore
    // changes only the stored values, nothing on screen.
    auto numberValue = [](const char* name, int& field) {
        return platform::valueRow(
            name, [&field] { return int32_t{field}; }, [&field](int32_t value) { field = value; });
    };
    auto textValue = [](const char* name, QString& field) {
        return platform::valueRow(
            name, [&field] { return field.toStdString(); },
            [&field](const std::string& value) { field = QString::fromStdString(value); });
    };
    // These values are kept in the PrintForm subkey, apart from the form key's own names.
    return platform::SettingsTable({
        numberValue("Top", FSaveBmpFormTop),
        numberValue("Left", FSaveBmpFormLeft),
        textValue("SaveFilePath", FSaveFilePath),
        textValue("OperatorName", FOperatorName),
        textValue("SaveFileComment", FSaveFileComment),
    });
}

// Failing to open the form key skips everything. Failing to open a subkey skips only that subkey's
// part.
void TAnalyzerForm::SaveParams(const QString& channelKey) {
    const auto key = openFormKey(channelKey);
    if (!key) {
        return;
    }
    formTable().save(platform::RegistrySettings(*key));
    if (const auto last = key->openSubkey("LastFreqs", true)) {
        saveLastFreqs(*last, FlsLastFreqs);
    }
    if (const auto print = key->openSubkey("PrintForm", true)) {
        printFormTable().save(platform::RegistrySettings(*print));
    }
}

// The antenna names are read even when the channel's key cannot be opened. The current antenna is
// then applied again once its menu items carry their captions.
void TAnalyzerForm::RestoreParams(const QString& channelKey) {
    if (const auto key = openFormKey(channelKey)) {
        formTable().restore(platform::RegistrySettings(*key));
        if (const auto last = key->openSubkey("LastFreqs", true)) {
            restoreLastFreqs(*last);
        }
        if (const auto print = key->openSubkey("PrintForm", true)) {
            printFormTable().restore(platform::RegistrySettings(*print));
        }
    }
    readAntennaNames();
    SetClientAK_Antenna(FClientAK_Antenna);
}

// "0" is the oldest entry; each read goes to the front. A count beyond what the list
// holds (a damaged or edited value) reads only the newest ten.
void TAnalyzerForm::restoreLastFreqs(const platform::RegistryKey& key) {
    // A missing Count reads as 0, so nothing is read. For example, Count 15 reads names 5 to 14;
    // each read name that is missing gives 0.
    const int count = key.readInteger("Count", 0);
    for (int name = std::max(count - kLastFreqsMax, 0); name < count; ++name) {
        // The list is not cleared first. Entries already in it are pushed back, and those past the
        // maximum drop off the end.
        FlsLastFreqs.insert(FlsLastFreqs.begin(), key.readInteger(std::to_string(name), 0));
        if (int(FlsLastFreqs.size()) > kLastFreqsMax) {
            FlsLastFreqs.pop_back();
        }
    }
}

// Antenna N's caption goes to FAntsMI[N-1]. When the file or key is missing, the key's own name,
// "Антенна №N", serves as the caption.
void TAnalyzerForm::readAntennaNames() {
    const platform::IniFile names(platform::besideProgram(kAntennaFile));
    for (int antenna = 1; antenna <= kAntennaCount; ++antenna) {
        const std::string name = "Антенна №" + std::to_string(antenna);
        FAntsMI[size_t(antenna - 1)]->SetCaption(
            qtext(names.readString(kAntennaSection, name, name)));
    }
}

} // namespace workstation
