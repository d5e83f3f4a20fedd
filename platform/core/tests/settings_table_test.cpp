// A settings table over a registry key and an INI section: what a save stores, what a
// restore makes of it, missing and malformed values, and the orders of both.
#include "platform/core/settings_table.h"

#include "platform/core/registry_file_store.h"

#include "platform/core/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::IniFile;
using platform::IniSettings;
using platform::Registry;
using platform::RegistryKey;
using platform::RegistrySettings;
using platform::SettingsTable;
using platform::StoredBounds;
using platform::testing::ScratchFolder;

// A window's settings as a form keeps them; each setter notes that it was called.
struct Settings {
    int32_t level = 66;
    bool shown = true;
    std::string folder = "d:\\";
    StoredBounds place{100, 20, 300, 200};
    std::vector<std::string> applied;

    void SetLevel(int32_t value) {
        level = value;
        applied.push_back("level");
    }
    void SetShown(bool value) {
        shown = value;
        applied.push_back("shown");
    }

    SettingsTable table() {
        return SettingsTable({
            platform::fieldRow("Level", *this, &Settings::level, &Settings::SetLevel),
            platform::fieldRow("Shown", *this, &Settings::shown, &Settings::SetShown),
            platform::valueRow(
                "Folder", [this] { return folder; },
                [this](const std::string& value) { folder = value; }),
            platform::placeRow([this] { return place; },
                               [this](const StoredBounds& stored) { place = stored; }, true),
        });
    }
};

class SettingsTableTest : public ::testing::Test {
protected:
    RegistryKey openKey() const {
        auto key = registry.openKey("\\Software\\Korvana\\PellorME\\Core\\Канал 0", true);
        EXPECT_TRUE(key);
        return *key;
    }

    ScratchFolder folder;
    Registry registry{std::make_shared<platform::FileRegistryStore>(folder.path())};
};

TEST_F(SettingsTableTest, ASavedSetComesBackAndIsStoredAsText) {
    Settings saved;
    saved.level = -12;
    saved.shown = false;
    saved.folder = "e:\\Записи";
    saved.place = StoredBounds{-5, 7, 640, 480};
    const RegistryKey key = openKey();
    saved.table().save(RegistrySettings(key));

    EXPECT_EQ(key.readString("Level", ""), "-12");
    EXPECT_EQ(key.readString("Shown", ""), "0");
    EXPECT_FALSE(key.readString("Top", "").empty());

    Settings restored;
    restored.table().restore(RegistrySettings(key));
    EXPECT_EQ(restored.level, -12);
    EXPECT_FALSE(restored.shown);
    EXPECT_EQ(restored.folder, "e:\\Записи");
    EXPECT_EQ(restored.place.left, -5);
    EXPECT_EQ(restored.place.top, 7);
    EXPECT_EQ(restored.place.width, 640);
    EXPECT_EQ(restored.place.height, 480);
}

// A value that is missing or not a decimal integer keeps the field as it is, and still goes
// through the setter; a flag is true for any integer but 0.
TEST_F(SettingsTableTest, MissingAndMalformedValuesKeepTheCurrentOne) {
    struct Case {
        const char* stored; // nullptr: not stored at all
        int32_t level;
        bool shown;
    };
    const std::vector<Case> cases = {
        {nullptr, 66, true}, {"", 66, true}, {"abc", 66, true}, {"12x", 66, true},
        {"0", 0, false},     {"5", 5, true}, {"-1", -1, true},  {"99999999999", 66, true},
    };
    for (const Case& c : cases) {
        const RegistryKey key = openKey();
        (void)key.deleteValue("Level");
        (void)key.deleteValue("Shown");
        if (c.stored != nullptr) {
            (void)key.writeString("Level", c.stored);
            (void)key.writeString("Shown", c.stored);
        }
        Settings settings;
        settings.table().restore(RegistrySettings(key));
        const std::string label = c.stored ? c.stored : "(none)";
        EXPECT_EQ(settings.level, c.level) << label;
        EXPECT_EQ(settings.shown, c.shown) << label;
        EXPECT_EQ(settings.applied, (std::vector<std::string>{"level", "shown"})) << label;
        EXPECT_EQ(settings.place.left, 100) << label;
        EXPECT_EQ(settings.place.height, 200) << label;
    }
}

// Rows are restored in table order, each default read after the rows before it applied;
// the save follows the save positions, rows left at 0 first, and skips the steps.
TEST_F(SettingsTableTest, RestoreKeepsTableOrderAndSaveTheSavePositions) {
    int32_t first = 1;
    int32_t second = 2;
    std::vector<std::string> steps;
    const SettingsTable table({
        platform::valueRow(
            "First", [&] { return first; },
            [&](int32_t value) {
                first = value;
                second = value * 10; // the next row's default
                steps.push_back("first");
            })
            .savedAt(2),
        platform::restoreStep([&] { steps.push_back("step"); }),
        platform::valueRow(
            "Second", [&] { return second; },
            [&](int32_t value) {
                second = value;
                steps.push_back("second");
            })
            .savedAt(1),
        platform::savedOnlyRow("Kept", [] { return true; }),
    });
    const RegistryKey key = openKey();
    (void)key.writeString("First", "3");
    (void)key.writeString("Kept", "0");
    table.restore(RegistrySettings(key));
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "step", "second"}));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 30) << "missing, so the value the first row left";

    const RegistryKey fresh = *registry.openKey("\\Fresh", true);
    table.save(RegistrySettings(fresh));
    EXPECT_EQ(fresh.valueNames(), (std::vector<std::string>{"Kept", "Second", "First"}));
    EXPECT_EQ(fresh.readString("Kept", ""), "1");

    // Two rows at one place would leave their order to the table's.
    EXPECT_THROW(SettingsTable({platform::savedOnlyRow("A", [] { return 1; }).savedAt(3),
                                platform::savedOnlyRow("B", [] { return 2; }).savedAt(3)}),
                 std::logic_error);
}

// A window's place is written top first, as the stored keys were first made.
TEST_F(SettingsTableTest, APlaceIsSavedTopLeftHeightWidth) {
    Settings settings;
    const RegistryKey key = *registry.openKey("\\Place", true);
    SettingsTable(
        {platform::placeRow([&] { return settings.place; }, [](const StoredBounds&) {}, true)})
        .save(RegistrySettings(key));
    EXPECT_EQ(key.valueNames(), (std::vector<std::string>{"Top", "Left", "Height", "Width"}));

    const RegistryKey unsized = *registry.openKey("\\Unsized", true);
    SettingsTable({platform::placeRow([&] { return settings.place; }, [](const StoredBounds&) {})})
        .save(RegistrySettings(unsized));
    EXPECT_EQ(unsized.valueNames(), (std::vector<std::string>{"Top", "Left"}));
}

TEST_F(SettingsTableTest, AnIniSectionKeepsTheSameValues) {
    const auto path = folder / "Настройки.ini";
    {
        Settings saved;
        saved.level = 80;
        saved.shown = false;
        IniFile ini(path);
        saved.table().save(IniSettings(ini, "Канал 1"));
        EXPECT_EQ(ini.readString("Канал 1", "Level", ""), "80");
        EXPECT_EQ(ini.readString("Канал 1", "Shown", ""), "0");
        ASSERT_TRUE(ini.save().ok());
    }
    IniFile ini(path);
    ini.writeString("Канал 1", "Folder", "c:\\");
    Settings restored;
    restored.table().restore(IniSettings(ini, "Канал 1"));
    EXPECT_EQ(restored.level, 80);
    EXPECT_FALSE(restored.shown);
    EXPECT_EQ(restored.folder, "c:\\");

    Settings other;
    other.table().restore(IniSettings(ini, "Канал 0"));
    EXPECT_EQ(other.level, 66) << "another section holds nothing";
    EXPECT_TRUE(other.shown);
}

} // namespace
