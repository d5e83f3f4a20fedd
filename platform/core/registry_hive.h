#pragma once

#include "platform/core/registry_backend.h"

#include <string>
#include <string_view>
#include <vector>

// The current user's keys and values in memory, and their text form in the store's
// file: one block per key, headed by its path in brackets, with one line per value:
//
//     [\Software\Korvana\PellorME\Core\Канал 0]
//     "Frequency"="1000000"
//     "Count"=int:2
//
// Names and text are UTF-8; a backslash, a double quote and line breaks inside
// quotes are escaped with a backslash. Keys and values keep the order they were made in.
namespace platform {

// What a parse left out of the hive, by line number (from 1); the next write of the
// hive would lose it.
struct RegistryDamage {
    // Key headers without their closing bracket, each left out with the values under it.
    std::vector<std::size_t> brokenHeaders;
    // Lines that are neither blank, a comment, a header nor a value that could be kept: a
    // hand edit gone wrong, a value outside any key, a second value of one name.
    std::vector<std::size_t> unreadLines;
};

class RegistryHive {
public:
    // A line that does not parse is left out alone, rather than taking the rest of the
    // store with it; a key header that lacks its closing bracket is left out with the
    // values under it. What was left out goes to `damage` when given.
    static RegistryHive parse(std::string_view text, RegistryDamage* damage = nullptr);
    std::string format() const;

    bool keyExists(const RegistryPath& path) const;
    // Makes the key and its missing parents; true when anything was made.
    bool createKey(const RegistryPath& path);
    // False when there was no such key. The root cannot be removed.
    bool deleteKey(const RegistryPath& path);
    std::vector<std::string> subkeyNames(const RegistryPath& path) const;
    std::vector<std::string> valueNames(const RegistryPath& path) const;
    std::optional<RegistryValue> value(const RegistryPath& path, std::string_view name) const;

    enum class Change { Made, Unchanged, NoSuchKey, NoSuchValue };
    Change setValue(const RegistryPath& path, std::string_view name, const RegistryValue& value);
    Change deleteValue(const RegistryPath& path, std::string_view name);

private:
    struct Value {
        std::string name;
        std::string foldedName;
        RegistryValue data;
    };
    struct Key {
        std::string name;
        std::string foldedName;
        std::vector<Value> values;
        std::vector<Key> subkeys;
    };

    const Key* find(const RegistryPath& path) const;
    Key* find(const RegistryPath& path);
    Key& create(const RegistryPath& path);
    static void formatKey(const Key& key, const std::string& path, std::string& out);

    Key root_;
};

} // namespace platform
