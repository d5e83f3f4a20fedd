// The analyzer's settings in the registry under its channel's key, and the antenna names
// from the INI file beside the program.
#include "workstation/analyzer/analyzer_form.h"

#include "workstation/analyzer/analyzer_placement.h"

#include "display/j_spectrum.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/ui/popup_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace workstation {
namespace {

constexpr std::string_view kFormKey = "\\AnlzrForm";
constexpr std::string_view kAntennaFile = "Antennas.dat";
constexpr std::string_view kAntennaSection = "Названия антенн";

std::string text(const QString& value) {
    return value.toStdString();
}

QString qtext(const std::string& value) {
    return QString::fromStdString(value);
}

// Every value is stored as text, numbers and Booleans alike.
void writeNumber(const platform::RegistryKey& key, std::string_view name, int value) {
    key.writeIntegerText(name, value);
}

void writeBool(const platform::RegistryKey& key, std::string_view name, bool value) {
    key.writeIntegerText(name, value ? 1 : 0);
}

bool readBool(const platform::RegistryKey& key, std::string_view name, bool current) {
    return key.readInteger(name, current ? 1 : 0) != 0;
}

std::optional<platform::RegistryKey> openFormKey(const QString& channelKey) {
    return platform::Registry().openKey(text(channelKey) + std::string(kFormKey), true);
}

} // namespace

void TAnalyzerForm::SaveParams(const QString& channelKey) const {
    const auto key = openFormKey(channelKey);
    if (!key) {
        return;
    }
    writeNumber(*key, "Top", Top());
    writeNumber(*key, "Left", Left());
    writeBool(*key, "Visible", VisibleEx());
    writeBool(*key, "IsMaxSpectr", FIsMaxSpectr);
    writeNumber(*key, "ContrastACF", FContrastACF);
    writeNumber(*key, "AverageACF", FAverageACF);
    writeBool(*key, "IsSpectrAverage", FIsSpectrAverage);
    writeNumber(*key, "SpectrCountAverage", FSpectrCountAverage);
    writeNumber(*key, "CRTKind", int(FCRT->Kind()));
    writeNumber(*key, "CRTPenColor", int(FCRT->PenColor().value));
    writeNumber(*key, "CRTPorog", FCRT_Porog);
    // Hundredths of a dB, whatever the names say.
    writeNumber(*key, "CRT Level Marker dB x10", FCRT_LevelMarker_dBx100);
    writeNumber(*key, "CRT Level Marker Base dB x10", FCRT_LevelMarkerBase_dBx100);
    writeBool(*key, "ShowDeltaLevel", FShowDeltaLevel);

    if (const auto last = key->openSubkey("LastFreqs", true)) {
        const int count = int(FlsLastFreqs.size());
        writeNumber(*last, "Count", count);
        for (int i = 0; i < count; ++i) {
            writeNumber(*last, std::to_string(count - 1 - i), FlsLastFreqs[size_t(i)]);
        }
    }
    if (const auto print = key->openSubkey("PrintForm", true)) {
        writeNumber(*print, "Top", FSaveBmpFormTop);
        writeNumber(*print, "Left", FSaveBmpFormLeft);
        print->writeString("SaveFilePath", text(FSaveFilePath));
        print->writeString("OperatorName", text(FOperatorName));
        print->writeString("SaveFileComment", text(FSaveFileComment));
    }
}

void TAnalyzerForm::RestoreParams(const QString& channelKey) {
    if (const auto key = openFormKey(channelKey)) {
        const QPoint place = placeOnScreen(QRect(key->readInteger("Left", Left()),
                                                 key->readInteger("Top", Top()), Width(), Height()),
                                           QPoint(100, 100));
        SetTop(place.y());
        SetLeft(place.x());
        Show();
        SetIsMaxSpectr(readBool(*key, "IsMaxSpectr", FIsMaxSpectr));
        SetContrastACF(key->readInteger("ContrastACF", FContrastACF));
        SetAverageACF(key->readInteger("AverageACF", FAverageACF));
        SetIsSpectrAverage(readBool(*key, "IsSpectrAverage", FIsSpectrAverage));
        SetSpectrCountAverage(key->readInteger("SpectrCountAverage", FSpectrCountAverage));
        const int kind = key->readInteger("CRTKind", int(FCRT->Kind()));
        if (kind >= display::skWave && kind <= display::skWaterFall) {
            FCRT->SetKind(display::TCRTScreenKind(kind));
        }
        FCRT->SetPenColor(
            ui::TColor(uint32_t(key->readInteger("CRTPenColor", int(FCRT->PenColor().value)))));
        SetCRT_Porog(key->readInteger("CRTPorog", FCRT_Porog));
        SetCRT_LevelMarker_dB(
            float(key->readInteger("CRT Level Marker dB x10", FCRT_LevelMarker_dBx100)) / 100.0f);
        SetCRT_LevelMarkerBase_dB(
            float(key->readInteger("CRT Level Marker Base dB x10", FCRT_LevelMarkerBase_dBx100)) /
            100.0f);
        SetShowDeltaLevel(readBool(*key, "ShowDeltaLevel", FShowDeltaLevel));
        if (const auto last = key->openSubkey("LastFreqs", true)) {
            restoreLastFreqs(*last);
        }
        if (const auto print = key->openSubkey("PrintForm", true)) {
            FSaveBmpFormTop = print->readInteger("Top", FSaveBmpFormTop);
            FSaveBmpFormLeft = print->readInteger("Left", FSaveBmpFormLeft);
            FSaveFilePath = qtext(print->readString("SaveFilePath", text(FSaveFilePath)));
            FOperatorName = qtext(print->readString("OperatorName", text(FOperatorName)));
            FSaveFileComment = qtext(print->readString("SaveFileComment", text(FSaveFileComment)));
        }
    }
    readAntennaNames();
    SetClientAK_Antenna(FClientAK_Antenna);
}

// "0" is the oldest entry; each read goes to the front. A count beyond what the list
// holds (a damaged or edited value) reads only the newest ten.
void TAnalyzerForm::restoreLastFreqs(const platform::RegistryKey& key) {
    const int count = key.readInteger("Count", 0);
    for (int name = std::max(count - kLastFreqsMax, 0); name < count; ++name) {
        FlsLastFreqs.insert(FlsLastFreqs.begin(), key.readInteger(std::to_string(name), 0));
        if (int(FlsLastFreqs.size()) > kLastFreqsMax) {
            FlsLastFreqs.pop_back();
        }
    }
}

void TAnalyzerForm::readAntennaNames() {
    const platform::IniFile names(platform::besideProgram(kAntennaFile));
    for (int antenna = 1; antenna <= kAntennaCount; ++antenna) {
        const std::string name = "Антенна №" + std::to_string(antenna);
        FAntsMI[size_t(antenna - 1)]->SetCaption(
            qtext(names.readString(kAntennaSection, name, name)));
    }
}

} // namespace workstation
