#pragma once

#include "platform/core/ini_file.h"
#include "platform/core/registry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

// A set of settings kept between runs, declared once as a table of rows: each row names
// its stored value, reads it with the field's value at that moment as the default and
// hands it to the field's setter, and writes the field's value back. The restore goes
// through the rows in table order, since setters act as they go and a later default may
// depend on an earlier row; the save may follow another order, the one a set's values
// were first created in, so that a new store reads as it always did.
namespace platform {

// Where a table's values are kept: the values of a registry key or one INI section.
// Numbers are decimal text and flags "1" or "0"; a flag reads true for any integer but 0,
// and a value that is missing or cannot be read gives the default.
class SettingsPlace {
public:
    virtual ~SettingsPlace() = default;
    virtual int32_t readNumber(std::string_view name, int32_t current) const = 0;
    virtual bool readFlag(std::string_view name, bool current) const = 0;
    virtual std::string readText(std::string_view name, std::string_view current) const = 0;
    virtual void writeNumber(std::string_view name, int32_t value) const = 0;
    virtual void writeFlag(std::string_view name, bool value) const = 0;
    virtual void writeText(std::string_view name, std::string_view value) const = 0;
};

// Every value of the key is a text value, numbers included, as the post has always kept
// them. A value that cannot be written is left as it was, and the save goes on with the
// next; the first failure is kept for whoever reports the save.
class RegistrySettings final : public SettingsPlace {
public:
    explicit RegistrySettings(const RegistryKey& key) : key_(key) {}
    // Why the first write that failed failed; empty while every write went through.
    std::error_code firstFailure() const { return firstFailure_; }
    int32_t readNumber(std::string_view name, int32_t current) const override;
    bool readFlag(std::string_view name, bool current) const override;
    std::string readText(std::string_view name, std::string_view current) const override;
    void writeNumber(std::string_view name, int32_t value) const override;
    void writeFlag(std::string_view name, bool value) const override;
    void writeText(std::string_view name, std::string_view value) const override;

private:
    void keep(std::error_code error) const;

    const RegistryKey& key_;
    mutable std::error_code firstFailure_;
};

// One section of an INI file held in memory; whoever opened the file saves it.
class IniSettings final : public SettingsPlace {
public:
    IniSettings(IniFile& file, std::string section) : file_(file), section_(std::move(section)) {}
    int32_t readNumber(std::string_view name, int32_t current) const override;
    bool readFlag(std::string_view name, bool current) const override;
    std::string readText(std::string_view name, std::string_view current) const override;
    void writeNumber(std::string_view name, int32_t value) const override;
    void writeFlag(std::string_view name, bool value) const override;
    void writeText(std::string_view name, std::string_view value) const override;

private:
    IniFile& file_;
    std::string section_;
};

struct SettingRow {
    // Reads the row's values and applies them; empty for a value that is saved only.
    std::function<void(const SettingsPlace&)> restore;
    // Writes the row's values; empty for a step of the restore that stores nothing.
    std::function<void(const SettingsPlace&)> save;
    // Rows are saved by ascending position, rows left at 0 in table order; a position
    // other than 0 belongs to one row of its table.
    int savePosition = 0;

    SettingRow savedAt(int position) && {
        savePosition = position;
        return std::move(*this);
    }
};

class SettingsTable {
public:
    // Throws std::logic_error when two rows are given the same save position.
    explicit SettingsTable(std::vector<SettingRow> rows);
    void restore(const SettingsPlace& place) const;
    void save(const SettingsPlace& place) const;

private:
    std::vector<SettingRow> rows_;
};

// Each kind of value through its own calls of the place.
inline bool readSetting(const SettingsPlace& place, std::string_view name, bool current) {
    return place.readFlag(name, current);
}
inline int32_t readSetting(const SettingsPlace& place, std::string_view name, int32_t current) {
    return place.readNumber(name, current);
}
inline std::string readSetting(const SettingsPlace& place, std::string_view name,
                               const std::string& current) {
    return place.readText(name, current);
}
inline void writeSetting(const SettingsPlace& place, std::string_view name, bool value) {
    place.writeFlag(name, value);
}
inline void writeSetting(const SettingsPlace& place, std::string_view name, int32_t value) {
    place.writeNumber(name, value);
}
inline void writeSetting(const SettingsPlace& place, std::string_view name,
                         const std::string& value) {
    place.writeText(name, value);
}

// A value that is written for whoever reads the store but never applied on a restore. Its
// kind follows the type `current` returns: int32_t a number, bool a flag, std::string a text.
template <class Current>
SettingRow savedOnlyRow(std::string name, Current current) {
    using Value = std::invoke_result_t<Current&>;
    static_assert(std::is_same_v<Value, bool> || std::is_same_v<Value, int32_t> ||
                      std::is_same_v<Value, std::string>,
                  "a setting is a number, a flag or a text");
    return SettingRow{nullptr, [name, current](const SettingsPlace& place) {
                          writeSetting(place, name, current());
                      }};
}

// One stored value, read with `current()` as its default and handed to `apply`.
template <class Current, class Apply>
SettingRow valueRow(std::string name, Current current, Apply apply) {
    SettingRow row = savedOnlyRow(name, current);
    row.restore = [name, current, apply](const SettingsPlace& place) {
        apply(readSetting(place, name, current()));
    };
    return row;
}

// A field of `owner` kept as it is and applied through its setter.
template <class Owner, class Value>
SettingRow fieldRow(std::string name, Owner& owner, Value Owner::*field,
                    void (Owner::*set)(Value)) {
    return valueRow(
        std::move(name), [&owner, field] { return owner.*field; },
        [&owner, set](Value value) { (owner.*set)(value); });
}

// Something the restore does at its place among the rows, storing nothing.
SettingRow restoreStep(std::function<void()> step);

// A window's place as stored: "Left" and "Top", and for a window the operator sizes also
// "Width" and "Height".
struct StoredBounds {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The window's place read with its bounds of the moment as the defaults and handed to
// `apply`, which keeps the window on the screen; saved as "Top", "Left" and, when sized,
// "Height" and "Width" in that order.
SettingRow placeRow(std::function<StoredBounds()> current,
                    std::function<void(const StoredBounds&)> apply, bool sized = false);

} // namespace platform
