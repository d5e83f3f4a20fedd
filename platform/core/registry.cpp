/*
 * Turns backslash-separated key paths into lists of names and passes every query and change to a
 * RegistryBackend, which Registry and RegistryKey share through a shared_ptr. The process-wide
 * backend is kept behind a mutex and is made on first use as a FileRegistryStore at its default
 * root. A Registry keeps whichever backend was installed when it was built, so a later install
 * does not reach existing Registry or RegistryKey objects. Registry parses a path and has the
 * backend open or create the key. The RegistryKey it returns holds those names and sends its reads
 * and writes to the same backend, converting between text and integer on reading.
 */
#include "platform/core/registry.h"

#include "platform/core/registry_file_store.h"
#include "platform/core/text.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// Starts empty and is filled by installedRegistryBackend on first use; installing nullptr empties
// it again, so the next call builds a fresh file store at the default root.
std::mutex installedMutex;
std::shared_ptr<RegistryBackend> installed;

// Appends the names of a backslash-separated path, which may begin and end with a
// backslash; false for an empty name inside it or a control character, which no
// key name may hold.
bool appendPath(RegistryPath& path, std::string_view text) {
    // Only one leading backslash is dropped. For "\\a" the remaining text is "\a", whose first
    // name is empty, so the path is refused. An empty text or a lone "\" appends nothing and names
    // the key the path already held.
    if (text.starts_with('\\')) {
        text.remove_prefix(1);
    }
    // A trailing backslash ends the loop: for "a\" the name "a" is taken and the text left is
    // empty.
    while (!text.empty()) {
        const std::size_t separator = text.find('\\');
        const std::string_view name = text.substr(0, separator);
        if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20;
            })) {
            return false;
        }
        // The names are appended to what `path` already holds, which is how RegistryKey::open
        // extends a key's own names with a relative path.
        path.emplace_back(name);
        if (separator == std::string_view::npos) {
            break;
        }
        text.remove_prefix(separator + 1);
    }
    return true;
}

std::string joinPath(const RegistryPath& path) {
    std::string text;
    for (const std::string& name : path) {
        text += '\\';
        text += name;
    }
    // The root, with no names, is written as a single backslash; {"Software", "X"} gives
    // "\Software\X".
    return text.empty() ? std::string("\\") : text;
}

// The error pointer is optional, so every caller may pass nullptr.
void report(std::error_code* out, std::error_code error) {
    if (out) {
        *out = error;
    }
}

} // namespace

void installRegistryBackend(std::shared_ptr<RegistryBackend> backend) {
    std::lock_guard lock(installedMutex);
    installed = std::move(backend);
}

std::shared_ptr<RegistryBackend> installedRegistryBackend() {
    std::lock_guard lock(installedMutex);
    // The check and the creation happen under the lock, so two threads that arrive first together
    // still share one store.
    if (!installed) {
        installed = std::make_shared<FileRegistryStore>();
    }
    return installed;
}

void setRegistryRoot(const std::filesystem::path& root) {
    installRegistryBackend(std::make_shared<FileRegistryStore>(root));
}

std::string registryStoreName() {
    const auto backend = installedRegistryBackend();
    // Any backend other than the file store, FailingRegistryBackend for instance, is named by the
    // word "registry".
    if (const auto* store = dynamic_cast<const FileRegistryStore*>(backend.get())) {
        return store->filePath().string();
    }
    return "registry";
}

Registry::Registry() : backend_(installedRegistryBackend()) {}

Registry::Registry(std::shared_ptr<RegistryBackend> backend) : backend_(std::move(backend)) {}

std::optional<RegistryKey> Registry::openKey(std::string_view path, bool canCreate,
                                             std::error_code* error) const {
    return RegistryKey::open(backend_, {}, path, canCreate, error);
}

bool Registry::keyExists(std::string_view path) const {
    RegistryPath components;
    // A malformed path answers false without asking the backend.
    return appendPath(components, path) && backend_->keyExists(components);
}

std::error_code Registry::deleteKey(std::string_view path) const {
    RegistryPath components;
    // An empty path names the root, which is refused like a malformed path, so the root is never
    // deleted through here.
    if (!appendPath(components, path) || components.empty()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    return backend_->deleteKey(components);
}

RegistryKey::RegistryKey(std::shared_ptr<RegistryBackend> backend, RegistryPath components)
    : backend_(std::move(backend)), components_(std::move(components)),
      path_(joinPath(components_)) {}

// The parent's names come in by value and are extended here. On failure no key is built. On
// success `error` is set to the empty code, so one error_code can be reused across calls.
std::optional<RegistryKey> RegistryKey::open(const std::shared_ptr<RegistryBackend>& backend,
                                             RegistryPath components, std::string_view relativePath,
                                             bool canCreate, std::error_code* error) {
    if (!appendPath(components, relativePath)) {
        report(error, std::make_error_code(std::errc::invalid_argument));
        return std::nullopt;
    }
    if (const auto failure = backend->openKey(components, canCreate)) {
        report(error, failure);
        return std::nullopt;
    }
    report(error, {});
    return RegistryKey(backend, std::move(components));
}

std::optional<RegistryKey> RegistryKey::openSubkey(std::string_view relativePath, bool canCreate,
                                                   std::error_code* error) const {
    return open(backend_, components_, relativePath, canCreate, error);
}

std::vector<std::string> RegistryKey::subkeyNames() const {
    return backend_->subkeyNames(components_);
}

std::vector<std::string> RegistryKey::valueNames() const {
    return backend_->valueNames(components_);
}

bool RegistryKey::valueExists(std::string_view name) const {
    // A value exists when the backend can read it, whatever its form.
    return backend_->readValue(components_, name).has_value();
}

std::string RegistryKey::readString(std::string_view name, std::string_view defaultValue) const {
    const auto value = backend_->readValue(components_, name);
    if (!value) {
        return std::string(defaultValue);
    }
    // An integer value reads as its decimal text: -5 gives "-5".
    if (const auto* number = std::get_if<int32_t>(&*value)) {
        return std::to_string(*number);
    }
    return std::get<std::string>(*value);
}

int32_t RegistryKey::readInteger(std::string_view name, int32_t defaultValue) const {
    const auto value = backend_->readValue(components_, name);
    if (!value) {
        return defaultValue;
    }
    if (const auto* number = std::get_if<int32_t>(&*value)) {
        return *number;
    }
    // The variant holds only text or an integer, so the value is text here. When parseDecimalInt32
    // yields no number, "abc" for instance, the default is returned.
    return parseDecimalInt32(std::get<std::string>(*value)).value_or(defaultValue);
}

std::error_code RegistryKey::writeString(std::string_view name, std::string_view value) const {
    return backend_->writeValue(components_, name, std::string(value));
}

std::error_code RegistryKey::writeInteger(std::string_view name, int32_t value) const {
    return backend_->writeValue(components_, name, value);
}

// 42 is stored as the text "42". readInteger parses it back to 42, and readString gives "42" for
// either form.
std::error_code RegistryKey::writeIntegerText(std::string_view name, int32_t value) const {
    return writeString(name, std::to_string(value));
}

std::error_code RegistryKey::deleteValue(std::string_view name) const {
    return backend_->deleteValue(components_, name);
}

} // namespace platform
