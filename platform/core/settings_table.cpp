/*
 * Provides the two places a settings table reads and writes, one over a registry key and one over
 * an INI section, and the table that runs its rows. restore calls each row's restore in table
 * order. save gathers the rows that have a save, orders them by savePosition with a stable sort
 * and runs them. Registry writes go on after a failure, and only the first error is kept.
 */
#include "platform/core/settings_table.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

int32_t RegistrySettings::readNumber(std::string_view name, int32_t current) const {
    return key_.readInteger(name, current);
}

// A flag is stored as the integer 1 or 0, so the default goes in as 1 or 0 and any nonzero stored
// number reads true.
bool RegistrySettings::readFlag(std::string_view name, bool current) const {
    return key_.readInteger(name, current ? 1 : 0) != 0;
}

std::string RegistrySettings::readText(std::string_view name, std::string_view current) const {
    return key_.readString(name, current);
}

// Later failures never overwrite the first one, and a write that succeeds does not clear it.
void RegistrySettings::keep(std::error_code error) const {
    if (error && !firstFailure_) {
        firstFailure_ = error;
    }
}

// Numbers go through writeIntegerText, so they are stored as text values like the rest of the key.
void RegistrySettings::writeNumber(std::string_view name, int32_t value) const {
    keep(key_.writeIntegerText(name, value));
}

void RegistrySettings::writeFlag(std::string_view name, bool value) const {
    keep(key_.writeIntegerText(name, value ? 1 : 0));
}

void RegistrySettings::writeText(std::string_view name, std::string_view value) const {
    keep(key_.writeString(name, value));
}

// section_ goes with every call, so each read and write reaches only that section of the shared
// file.
int32_t IniSettings::readNumber(std::string_view name, int32_t current) const {
    return file_.readInteger(section_, name, current);
}

bool IniSettings::readFlag(std::string_view name, bool current) const {
    return file_.readBool(section_, name, current);
}

std::string IniSettings::readText(std::string_view name, std::string_view current) const {
    return file_.readString(section_, name, current);
}

void IniSettings::writeNumber(std::string_view name, int32_t value) const {
    file_.writeInteger(section_, name, value);
}

void IniSettings::writeFlag(std::string_view name, bool value) const {
    file_.writeBool(section_, name, value);
}

void IniSettings::writeText(std::string_view name, std::string_view value) const {
    file_.writeString(section_, name, value);
}

// Positions given are the whole save order: two rows at one place leave it open.
SettingsTable::SettingsTable(std::vector<SettingRow> rows) : rows_(std::move(rows)) {
    // Only nonzero positions are gathered; sorting puts any repeat next to its twin, e.g.
    // positions 3, 0, 1, 3 give 1, 3, 3, and the constructor throws.
    std::vector<int> given;
    for (const SettingRow& row : rows_) {
        if (row.savePosition != 0) {
            given.push_back(row.savePosition);
        }
    }
    std::sort(given.begin(), given.end());
    if (std::adjacent_find(given.begin(), given.end()) != given.end()) {
        throw std::logic_error("a settings table gives one save position to two rows");
    }
}

void SettingsTable::restore(const SettingsPlace& place) const {
    for (const SettingRow& row : rows_) {
        if (row.restore) {
            row.restore(place);
        }
    }
}

void SettingsTable::save(const SettingsPlace& place) const {
    std::vector<const SettingRow*> order;
    for (const SettingRow& row : rows_) {
        if (row.save) {
            order.push_back(&row);
        }
    }
    // The stable sort keeps table order among equal positions; with A at 0, B at 2, C at 1 and D
    // at 0 the save order is A, D, C, B, since 0 sorts ahead of every positive position.
    std::stable_sort(order.begin(), order.end(), [](const SettingRow* a, const SettingRow* b) {
        return a->savePosition < b->savePosition;
    });
    for (const SettingRow* row : order) {
        row->save(place);
    }
}

SettingRow restoreStep(std::function<void()> step) {
    // The row has no save, so save leaves it out while restore runs it at its place in the table.
    return SettingRow{[step = std::move(step)](const SettingsPlace&) { step(); }, nullptr};
}

SettingRow placeRow(std::function<StoredBounds()> current,
                    std::function<void(const StoredBounds&)> apply, bool sized) {
    // current is copied into both closures because each of them calls it; apply is needed only by
    // the restore and is moved there.
    auto restore = [current, apply = std::move(apply), sized](const SettingsPlace& place) {
        // The bounds of the moment give every default, so on a window that is not sized the width
        // and height reach apply unchanged.
        StoredBounds bounds = current();
        bounds.left = place.readNumber("Left", bounds.left);
        bounds.top = place.readNumber("Top", bounds.top);
        if (sized) {
            bounds.width = place.readNumber("Width", bounds.width);
            bounds.height = place.readNumber("Height", bounds.height);
        }
        apply(bounds);
    };
    auto save = [current, sized](const SettingsPlace& place) {
        const StoredBounds bounds = current();
        // Writes go Top, Left, Height, Width, an order unlike that of the reads.
        place.writeNumber("Top", bounds.top);
        place.writeNumber("Left", bounds.left);
        if (sized) {
            place.writeNumber("Height", bounds.height);
            place.writeNumber("Width", bounds.width);
        }
    };
    return SettingRow{restore, save};
}

} // namespace platform
