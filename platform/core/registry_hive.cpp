/*
 * Turns the registry's text form into a tree of keys and values and back, and answers lookups and
 * edits on that tree. Parsing goes through the text line by line. Each header opens or reuses a
 * key, and quoted values are appended to the key opened last. Formatting walks the tree depth
 * first and writes one block per key, with keys and values in the order they were made. Every
 * lookup by name compares case-folded names through findNamed, while the spelling as given is kept
 * for output and name lists. Edits report whether they changed anything, so a caller can tell a
 * real change from a no-op.
 */
#include "platform/core/registry_hive.h"

#include "platform/core/text.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kIntegerPrefix = "int:";
constexpr std::string_view kFileNote =
    "; The current user's registry of the workstation. UTF-8; one block per key.\n";

// Escapes only the four characters that takeQuoted turns back, so a name or text holding a quote
// or a line break stays on one line and reads back unchanged; every other byte, UTF-8 included, is
// copied as it is.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

// Reads a quoted text at the start of `line` and moves past it; nullopt when the
// quotes are not closed.
std::optional<std::string> takeQuoted(std::string_view& line) {
    if (!line.starts_with('"')) {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            line.remove_prefix(i + 1);
            return text;
        }
        if (c == '\\' && i + 1 < line.size()) {
            const char escaped = line[++i];
            text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        } else {
            text += c;
        }
    }
    return std::nullopt;
}

// Splits on backslashes and drops empty parts, so "\Software\A" and "Software\\A" both give
// {"Software", "A"}, and a lone "\" gives the empty path, which is the root.
RegistryPath splitHeader(std::string_view header) {
    RegistryPath path;
    while (!header.empty()) {
        const std::size_t separator = header.find('\\');
        if (separator != 0) {
            path.emplace_back(header.substr(0, separator));
        }
        if (separator == std::string_view::npos) {
            break;
        }
        header.remove_prefix(separator + 1);
    }
    return path;
}

// Works for keys and values alike, const or not.
template <typename Items>
auto findNamed(Items& items, std::string_view name) {
    // The name is folded once here, while each item keeps the folded form of its own name from
    // when it was made, so "COUNT" finds a value named "Count" by plain comparison.
    const std::string folded = foldCase(name);
    return std::find_if(items.begin(), items.end(),
                        [&](const auto& item) { return item.foldedName == folded; });
}

} // namespace

RegistryHive RegistryHive::parse(std::string_view text, RegistryDamage* damage) {
    RegistryDamage found;
    RegistryHive hive;
    Key* current = nullptr;
    bool underBrokenHeader = false;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with('[')) {
            // A broken header's values belong to no key that is known; read into the
            // key before it, they would be saved there by the next write.
            underBrokenHeader = !line.ends_with(']');
            // A well-formed header goes through create, so a key headed twice has both blocks
            // merged into one key, and "[]" names the root just as "[\]" does.
            current = underBrokenHeader
                          ? nullptr
                          : &hive.create(splitHeader(line.substr(1, line.size() - 2)));
            if (underBrokenHeader) {
                found.brokenHeaders.push_back(lineNumber);
            }
            continue;
        }
        // Blank lines and comments are skipped without a report, and so is every line under a
        // broken header, whose header line alone is recorded.
        if (trimBlanks(line).empty() || line.starts_with(';') || underBrokenHeader) {
            continue;
        }
        // A value line is a quoted name, '=' and either int: with a decimal number or a quoted
        // text; int: followed by anything that does not parse as a number is not read as text but
        // counted as unread.
        auto name = takeQuoted(line);
        std::optional<RegistryValue> data;
        if (name && line.starts_with('=')) {
            line.remove_prefix(1);
            if (line.starts_with(kIntegerPrefix)) {
                if (const auto number = parseDecimalInt32(line.substr(kIntegerPrefix.size()))) {
                    data = *number;
                }
            } else if (auto quoted = takeQuoted(line)) {
                data = std::move(*quoted);
            }
        }
        // When the name is missing, data is missing too, so the check on data comes before *name
        // is used. A second value whose folded name matches one already in the key is counted as
        // unread, and the first is kept.
        if (!current || !data || findNamed(current->values, *name) != current->values.end()) {
            found.unreadLines.push_back(lineNumber);
            continue;
        }
        const std::string folded = foldCase(*name);
        current->values.push_back({std::move(*name), folded, std::move(*data)});
    }
    if (damage) {
        *damage = std::move(found);
    }
    return hive;
}

void RegistryHive::formatKey(const Key& key, const std::string& path, std::string& out) {
    // The root gets a block only for values of its own; every other key gets one
    // even when empty, so that an empty key survives.
    if (!path.empty() || !key.values.empty()) {
        // The root's header is a lone backslash, which splitHeader reads back as the empty path.
        out += "[" + (path.empty() ? std::string("\\") : path) + "]\n";
        for (const Value& value : key.values) {
            appendQuoted(out, value.name);
            out += '=';
            if (const auto* number = std::get_if<int32_t>(&value.data)) {
                out += kIntegerPrefix;
                out += std::to_string(*number);
            } else {
                appendQuoted(out, std::get<std::string>(value.data));
            }
            out += '\n';
        }
    }
    for (const Key& subkey : key.subkeys) {
        // A child's path is its parent's path with "\" and its name appended, so a child of the
        // root gets "\Software" and its child "\Software\A".
        formatKey(subkey, path + "\\" + subkey.name, out);
    }
}

std::string RegistryHive::format() const {
    // The note line starts with ';', which parse skips, so it is written afresh by every format
    // and never turns into a value.
    std::string out(kFileNote);
    formatKey(root_, {}, out);
    return out;
}

const RegistryHive::Key* RegistryHive::find(const RegistryPath& path) const {
    const Key* key = &root_;
    for (const std::string& name : path) {
        const auto found = findNamed(key->subkeys, name);
        if (found == key->subkeys.end()) {
            return nullptr;
        }
        key = &*found;
    }
    return key;
}

RegistryHive::Key* RegistryHive::find(const RegistryPath& path) {
    // Shares the const lookup; the cast removes only the const that as_const added, and this
    // object is itself not const.
    return const_cast<Key*>(std::as_const(*this).find(path));
}

// Each missing key is appended at the end of its parent's subkeys, so new keys keep the order they
// were made in; an empty path returns the root.
RegistryHive::Key& RegistryHive::create(const RegistryPath& path) {
    Key* key = &root_;
    for (const std::string& name : path) {
        auto found = findNamed(key->subkeys, name);
        if (found == key->subkeys.end()) {
            key->subkeys.push_back({name, foldCase(name), {}, {}});
            found = key->subkeys.end() - 1;
        }
        key = &*found;
    }
    return *key;
}

bool RegistryHive::keyExists(const RegistryPath& path) const {
    return find(path) != nullptr;
}

bool RegistryHive::createKey(const RegistryPath& path) {
    // An existing key, the root included, leaves the tree as it was and gives false.
    if (keyExists(path)) {
        return false;
    }
    create(path);
    return true;
}

bool RegistryHive::deleteKey(const RegistryPath& path) {
    if (path.empty()) {
        return false;
    }
    // Finds the parent, then erases the named child with its whole subtree; a missing parent or
    // child gives false.
    Key* parent = find(RegistryPath(path.begin(), path.end() - 1));
    if (!parent) {
        return false;
    }
    const auto found = findNamed(parent->subkeys, path.back());
    if (found == parent->subkeys.end()) {
        return false;
    }
    parent->subkeys.erase(found);
    return true;
}

std::vector<std::string> RegistryHive::subkeyNames(const RegistryPath& path) const {
    std::vector<std::string> names;
    // A missing key and a key without subkeys both give an empty list; names come back in their
    // stored spelling and in creation order.
    if (const Key* key = find(path)) {
        for (const Key& subkey : key->subkeys) {
            names.push_back(subkey.name);
        }
    }
    return names;
}

std::vector<std::string> RegistryHive::valueNames(const RegistryPath& path) const {
    std::vector<std::string> names;
    if (const Key* key = find(path)) {
        for (const Value& value : key->values) {
            names.push_back(value.name);
        }
    }
    return names;
}

std::optional<RegistryValue> RegistryHive::value(const RegistryPath& path,
                                                 std::string_view name) const {
    const Key* key = find(path);
    if (!key) {
        return std::nullopt;
    }
    const auto found = findNamed(key->values, name);
    if (found == key->values.end()) {
        return std::nullopt;
    }
    return found->data;
}

RegistryHive::Change RegistryHive::setValue(const RegistryPath& path, std::string_view name,
                                            const RegistryValue& data) {
    Key* key = find(path);
    if (!key) {
        return Change::NoSuchKey;
    }
    const auto found = findNamed(key->values, name);
    // A new name is stored as spelled here; an existing one keeps its first spelling, so setting
    // "COUNT" on "Count" changes the data but not the name.
    if (found == key->values.end()) {
        key->values.push_back({std::string(name), foldCase(name), data});
        return Change::Made;
    }
    // Writing equal data reports Unchanged, so a caller that saves only on Made leaves its storage
    // untouched.
    if (found->data == data) {
        return Change::Unchanged;
    }
    found->data = data;
    return Change::Made;
}

RegistryHive::Change RegistryHive::deleteValue(const RegistryPath& path, std::string_view name) {
    Key* key = find(path);
    if (!key) {
        return Change::NoSuchKey;
    }
    const auto found = findNamed(key->values, name);
    if (found == key->values.end()) {
        return Change::NoSuchValue;
    }
    key->values.erase(found);
    return Change::Made;
}

} // namespace platform
