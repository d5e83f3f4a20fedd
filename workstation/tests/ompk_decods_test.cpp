/*
 * Checks TDecodForm, the decoder window, by logging every command it sends through
 * OnCommand2Parent and by driving its controls through their names. Presets come from
 * DecodParams.dat in a scratch program folder, written in code page 1251 with CR LF line ends. The
 * input-query interceptor answers preset-name prompts with typedName. make() has to run after any
 * preset file is written, because the window reads its presets when it is built. ApplyDecodParams
 * commands are logged with the mode they carried, so command lists can be compared by value.
 */
#include "workstation/windows/ompk_decods.h"

#include "workstation/tests/channel_windows_fixture.h"

#include "display/bi_state.h"
#include "platform/core/cp1251.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/input_query.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/track_bar.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>

namespace workstation::test {
namespace {

// One command of the decoder window; ApplyDecodParams with a copy of the settings it
// addressed.
struct DecodCommand {
    ChannelCommand code{};
    intptr_t argument = 0;
    // Set only for ApplyDecodParams, whose argument is a pointer that differs on every call.
    std::optional<int32_t> regim;
    // Defaulted equality lets whole command lists be compared in one expectation.
    bool operator==(const DecodCommand&) const = default;
};

DecodCommand apply(int32_t regim) {
    return {ChannelCommand::ApplyDecodParams, 0, regim};
}

// Copies at most the size of Data, so longer text is cut. Count is set separately and may disagree
// with the bytes, which the tests use on purpose.
TDecodData record(int32_t count, std::string_view bytes) {
    TDecodData data{};
    data.Count = count;
    std::memcpy(data.Data, bytes.data(), std::min(bytes.size(), sizeof data.Data));
    return data;
}

std::string cp1251(std::string_view utf8) {
    // Dereferences the conversion result, so every text passed in must be representable in code
    // page 1251.
    return *platform::utf8ToCp1251(utf8);
}

// Two presets as an operator's file holds them: code page 1251, CR LF.
std::string presetFile() {
    // Three sections. The last sets only the frequency spacing, which shows what a preset with
    // missing keys changes.
    return cp1251("[Тлг50]\r\n"
                  "Режим, 0- откл, 1- асинхронный, 3- Морзе=1\r\n"
                  "Вид кода, 0- МТК-5, 1- ASCII=1\r\n"
                  "Инверсия тлг=1\r\n"
                  "Разнос частот, Гц=500\r\n"
                  "Скорость, Бод=50\r\n"
                  "[Морзе]\r\n"
                  "Режим, 0- откл, 1- асинхронный, 3- Морзе=2\r\n"
                  "Разнос частот, Гц=1200\r\n"
                  "Скорость, Бод=2400\r\n"
                  "[Только МТК]\r\n"
                  "Разнос частот, Гц=100\r\n");
}

class DecodFormTest : public ::testing::Test {
protected:
    DecodFormTest() {
        // Each preset-name prompt returns typedName instead of opening a dialog; an empty optional
        // stands for no answer.
        ui::setInputQueryInterceptor([this](const auto&) { return typedName; });
    }
    // Clearing the interceptor keeps it from outliving this fixture.
    ~DecodFormTest() override { ui::setInputQueryInterceptor({}); }

    void make() {
        form = std::make_unique<TDecodForm>(nullptr);
        form->OnCommand2Parent = [this](int32_t code, intptr_t argument) {
            DecodCommand command{channelCommand(code), argument, std::nullopt};
            if (command.code == ChannelCommand::ApplyDecodParams) {
                // The record is packed: its field is read by value.
                const int32_t regim = reinterpret_cast<const TDecodParams*>(argument)->Regim;
                command.regim = regim;
                // The pointer is zeroed after its mode is read, so commands compare by mode alone.
                command.argument = 0;
            }
            commands.push_back(command);
        };
        // Showing the form and waiting for it to be exposed lets mouse and key events reach its
        // controls.
        form->Show();
        (void)QTest::qWaitForWindowExposed(form.get());
    }
    template <typename ControlType>
    ControlType& control(std::string_view name) {
        // Looks up a child control by its name and type.
        return form->Controls().get<ControlType>(name);
    }
    ui::Memo& text() { return control<ui::Memo>("rrEdit"); }
    std::filesystem::path presetPath() { return program.folder / "DecodParams.dat"; }
    void choosePreset(int item) {
        // Clears the log first so only commands caused by this choice are compared.
        commands.clear();
        control<ui::ComboBox>("cbDecodType").chooseItem(item);
    }

    ui::ApplicationScope application;
    ProgramFolderScope program;
    std::optional<QString> typedName;
    std::unique_ptr<TDecodForm> form;
    std::vector<DecodCommand> commands;
};

TEST_F(DecodFormTest, ARecordShowsAtMostSixteenCharactersUpToAZero) {
    make();
    const struct {
        TDecodData data;
        QString shown;
    } cases[] = {
        {record(5, "ABCDE"), "ABCDE"},
        {record(20, "0123456789abcdefXYZ"), "0123456789abcdef"},
        {record(5, std::string_view("AB\0CD", 5)), "AB"},
        {record(0, "ABC"), ""},
        {record(-1, "ABC"), ""},
        {record(INT_MIN, "ABC"), ""},
        {record(2, "\xC0\xC1"), "АБ"},
    };
    for (const auto& test : cases) {
        text().Clear();
        form->AddDecodData(test.data);
        // The count is printed to identify a failing case.
        EXPECT_EQ(text().Text(), test.shown) << test.data.Count;
    }
}

TEST_F(DecodFormTest, TheTextKeepsItsNewestHundredLinesWhateverOneRecordBrings) {
    make();
    // Records carry "101" to "201", each ending in a newline. Keeping the newest hundred drops
    // "101", so "102" comes first.
    for (int line = 1; line <= 101; ++line) {
        form->AddDecodData(record(4, std::to_string(100 + line) + "\n"));
    }
    EXPECT_EQ(text().LineCount(), TDecodForm::kMaxLines);
    EXPECT_EQ(text().Line(0), "102");

    // Sixteen empty lines push sixteen more out, so the first line moves from 102 to 118.
    form->AddDecodData(record(16, std::string(16, '\n')));
    EXPECT_EQ(text().LineCount(), TDecodForm::kMaxLines);
    EXPECT_EQ(text().Line(0), "118");
}

TEST_F(DecodFormTest, TheOperatorEditsTheTextButReturnBreaksNoLine) {
    make();
    // The newline in the record starts a second line before any typing.
    form->AddDecodData(record(4, "CQ\nD"));
    auto* edit = text().findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "E");
    // Return and Enter add no line break, so "F" follows "DE" on the same line.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);
    QTest::keyClicks(edit, "F");
    EXPECT_EQ(text().Text(), "CQ\nDEF");
}

TEST_F(DecodFormTest, PresetsAreListedInFileOrderAndAppliedAsTheyDiffer) {
    platform::testing::writeBytes(presetPath(), presetFile());
    make();
    // "Отключить" always comes first, followed by the section names in file order.
    EXPECT_EQ(control<ui::ComboBox>("cbDecodType").Items(),
              (QStringList{"Отключить", "Тлг50", "Морзе", "Только МТК"}));
    EXPECT_EQ(control<ui::ComboBox>("cbDecodType").ItemIndex(), 0);
    // Written back as it was read.
    EXPECT_EQ(platform::testing::readBytes(presetPath()), presetFile());

    choosePreset(1);
    // Choosing Тлг50 sends speed 50 and spacing 500, then the conditioner state, and last an apply
    // with mode 1.
    EXPECT_EQ(commands, (std::vector<DecodCommand>{{ChannelCommand::Vtlg, 50, {}},
                                                   {ChannelCommand::Stlg, 500, {}},
                                                   {ChannelCommand::CWSignalConditioner, 1, {}},
                                                   apply(1)}));
    EXPECT_TRUE(text().Text().startsWith("-------------------------------------------\n"));
    EXPECT_TRUE(form->DecodOn());
    EXPECT_TRUE(control<ui::BitmapLamp>("biDecodOn").On());
    // The apply button is disabled because the window matches what was just applied.
    EXPECT_FALSE(control<display::TBiState>("bsApply").Enabled());

    choosePreset(1); // the same settings again: no group changes, so nothing is applied
    EXPECT_EQ(commands, (std::vector<DecodCommand>{{ChannelCommand::CWSignalConditioner, 1, {}}}));

    // With the mode set to off first, the spacing-only preset moves neither the bar nor the lamp.
    control<ui::RadioGroup>("rgRegim").SetItemIndex(0);
    choosePreset(3); // mode "Откл.": the bars and the lamp stay
    EXPECT_EQ(control<ui::TrackBar>("tbStlg").Position(), 500);
    EXPECT_TRUE(control<ui::BitmapLamp>("biCWSignalConditioner").On());
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(control<display::TBiState>("bsApply").Enabled())
        << "the code group went back to МТК-5";
}

TEST_F(DecodFormTest, ApplyingMorseSendsThreeAndItsPresetStoresTwo) {
    make();
    commands.clear();
    // Mode item 2 is applied as mode 3, while the preset file stores it as 2.
    control<ui::RadioGroup>("rgRegim").clickItem(2);
    control<ui::RadioGroup>("rgAlphabet").clickItem(1);
    clickOn(control<display::TBiState>("bsApply"));
    // Spaces around the name are trimmed before it becomes a section name.
    typedName = QStringLiteral("  Морзе лат  ");
    clickOn(control<display::TBiState>("bsSave"));
    EXPECT_EQ(commands, (std::vector<DecodCommand>{
                            apply(3), apply(3), {ChannelCommand::DecodPresetSaved, 0, {}}}));

    const std::string saved = platform::testing::readBytes(presetPath());
    EXPECT_NE(saved.find(cp1251("[Морзе лат]")), std::string::npos);
    EXPECT_NE(saved.find("\xD0\xE5\xE6\xE8\xEC"), std::string::npos) << "Режим in code page 1251";
    EXPECT_NE(saved.find(cp1251("Режим, 0- откл, 1- асинхронный, 3- Морзе=2")), std::string::npos);
    EXPECT_NE(saved.find(cp1251("Алфавит, 0- Рус, 1- Лат=1")), std::string::npos);
    EXPECT_EQ(saved.find("\xD0\xA0"), std::string::npos) << "no UTF-8";

    // Saved again under the same name: the file keeps one section, the list a second entry.
    control<ui::RadioGroup>("rgAlphabet").clickItem(0);
    clickOn(control<display::TBiState>("bsSave"));
    EXPECT_EQ(control<ui::ComboBox>("cbDecodType").Items(),
              (QStringList{"Отключить", "Морзе лат", "Морзе лат"}));
    ASSERT_EQ(form->Presets().size(), 2u);
    EXPECT_EQ(form->Presets()[0].Alphabet, 1);
    EXPECT_EQ(form->Presets()[1].Alphabet, 0);
    const std::string resaved = platform::testing::readBytes(presetPath());
    // When find and rfind agree, the section name occurs only once.
    EXPECT_EQ(resaved.find(cp1251("[Морзе лат]")), resaved.rfind(cp1251("[Морзе лат]")));
}

TEST_F(DecodFormTest, ANameTheFileCannotHoldIsRefusedAndNothingIsSaved) {
    make();
    // The names contain brackets, a tab, and characters that code page 1251 cannot represent.
    const QString refused[] = {"[Тлг", "Тлг]", "Тлг\t50", "電報"};
    for (const QString& name : refused) {
        commands.clear();
        application.boxes.clear();
        typedName = name;
        clickOn(control<display::TBiState>("bsSave"));
        EXPECT_TRUE(commands.empty()) << name.toStdString();
        // Each refused name brings exactly one message box and sends no command.
        EXPECT_EQ(application.boxes.size(), 1u) << name.toStdString();
    }
    // A blank name or no answer saves nothing and shows no message.
    for (const std::optional<QString>& nothing :
         {std::optional<QString>("   "), std::optional<QString>()}) {
        application.boxes.clear();
        typedName = nothing;
        clickOn(control<display::TBiState>("bsSave"));
        EXPECT_TRUE(application.boxes.empty());
    }
    EXPECT_EQ(platform::testing::readBytes(presetPath()), "");
    EXPECT_EQ(control<ui::ComboBox>("cbDecodType").Items(), QStringList{"Отключить"});
}

TEST_F(DecodFormTest, AnUnwritablePresetFileIsReportedOnceAndTheWindowIsWhole) {
    // A plain file takes the place of the program folder, so the preset file cannot be created.
    const std::filesystem::path notAFolder = program.folder / "program";
    platform::testing::writeBytes(notAFolder, "a file where the program folder should be");
    ProgramFolderScope inFile(notAFolder);
    make();
    // One box names the file, and the window is still built with its lists and pictures.
    ASSERT_EQ(application.boxes.size(), 1u);
    EXPECT_TRUE(application.boxes[0].text.contains("DecodParams.dat"));
    EXPECT_EQ(control<ui::ComboBox>("cbDecodType").ItemIndex(), 0);
    EXPECT_FALSE(control<display::TBiState>("bsClose").Picture1().Empty());
}

TEST_F(DecodFormTest, ClosingSwitchesTheDecoderOffAndHides) {
    make();
    control<ui::RadioGroup>("rgRegim").clickItem(1);
    commands.clear();
    // The close button switches the decoder off by applying mode 0, and then hides the window.
    clickOn(control<display::TBiState>("bsClose"));
    EXPECT_EQ(commands, std::vector<DecodCommand>{apply(0)});
    EXPECT_FALSE(form->Visible());
    form->Show();
    commands.clear();
    form->Close(); // the system menu, with the decoder already off
    // The apply with mode 0 is sent again even though the decoder is already off.
    EXPECT_EQ(commands, std::vector<DecodCommand>{apply(0)});
}

TEST_F(DecodFormTest, TheWheelStepsOnlyTheBarUnderThePointer) {
    make();
    form->SetStlg(600);
    commands.clear();
    auto& shift = control<ui::TrackBar>("tbStlg");
    // One notch up over the bar steps +1 to 601. With Shift, one notch down steps -10 to 591. Over
    // the text, nothing is sent.
    EXPECT_TRUE(wheelOver(*form, shift, 120));
    EXPECT_TRUE(wheelOver(*form, shift, -120, Qt::ShiftModifier));
    EXPECT_TRUE(wheelOver(*form, text(), 120));
    EXPECT_EQ(commands, (std::vector<DecodCommand>{{ChannelCommand::Stlg, 601, {}},
                                                   {ChannelCommand::Stlg, 591, {}}}));
    // The label still shows 600, because wheel steps only send commands and do not update it.
    EXPECT_EQ(control<ui::Label>("laStlg").Caption(), "600");
}

TEST_F(DecodFormTest, TheChannelsSettingsShowAndAChangedModeApplies) {
    make();
    commands.clear();
    // Mode 3 in the channel's settings shows as item 2 and, being a change, is applied.
    form->AddDecodParams(TDecodParams{3, 2, 1, 1, 2, 0, 1});
    EXPECT_EQ(control<ui::RadioGroup>("rgRegim").ItemIndex(), 2);
    EXPECT_EQ(control<ui::RadioGroup>("rgSizeSign").ItemIndex(), 2);
    EXPECT_EQ(control<ui::RadioGroup>("rgControl").ItemIndex(), 2);
    EXPECT_EQ(commands, std::vector<DecodCommand>{apply(3)});
    // Alphabet is read by value into an int32_t, because the record is packed.
    EXPECT_EQ(int32_t{form->DecodParams().Alphabet}, 1);

    form->SetFullSize(true);
    EXPECT_EQ(form->Height(), TDecodForm::kFullHeight);
    // Clicking the size lamp while at full height switches the window to short height.
    clickOn(control<ui::BitmapLamp>("biFullSize"));
    EXPECT_EQ(form->Height(), TDecodForm::kShortHeight);
}

} // namespace
} // namespace workstation::test
