#pragma once

#include "platform/core/registry_backend.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The current user's registry: per-channel settings and window positions under
// keys such as "\Software\Korvana\PellorME\Core\Канал 0". Paths are separated by
// backslashes, a leading one allowed; key and value names match without case.
// Safe to use from several threads.
namespace platform {

// The backend that Registry objects made from now on use, for the whole process;
// nullptr restores the file store at its default root.
void installRegistryBackend(std::shared_ptr<RegistryBackend> backend);
std::shared_ptr<RegistryBackend> installedRegistryBackend();
// Installs a file store kept in `root` (tests, a second workstation on one account).
void setRegistryRoot(const std::filesystem::path& root);

// Where the file store's reports of a damaged file go, one line each, from whichever
// thread met the damage: standard error until a program sets a handler (empty restores it).
using RegistryReportHandler = std::function<void(const std::string& line)>;
void setRegistryReportHandler(RegistryReportHandler handler);

class RegistryKey;

// What the installed registry keeps its keys in, to name in a report: the file store's
// file, or a word for a registry of another kind.
std::string registryStoreName();

class Registry {
public:
    // Uses the backend installed for the process at this moment.
    Registry();
    explicit Registry(std::shared_ptr<RegistryBackend> backend);

    // Fails (with the reason in `error`, when given) if the key is absent and
    // canCreate is false, if the path is malformed, or if the store fails.
    std::optional<RegistryKey> openKey(std::string_view path, bool canCreate,
                                       std::error_code* error = nullptr) const;
    bool keyExists(std::string_view path) const;
    // Removes the key with all its subkeys.
    std::error_code deleteKey(std::string_view path) const;

private:
    std::shared_ptr<RegistryBackend> backend_;
};

// An open key. Reads of a value that is missing or of the wrong form give the
// default; writes report failure as an error code.
class RegistryKey {
public:
    // The key's path from the root, with a leading backslash.
    const std::string& path() const { return path_; }

    std::optional<RegistryKey> openSubkey(std::string_view relativePath, bool canCreate,
                                          std::error_code* error = nullptr) const;
    std::vector<std::string> subkeyNames() const;
    std::vector<std::string> valueNames() const;
    bool valueExists(std::string_view name) const;

    // An integer value reads as its decimal text.
    std::string readString(std::string_view name, std::string_view defaultValue) const;
    // A text value reads as an integer when it holds a decimal integer (the
    // workstation stores every number as text).
    int32_t readInteger(std::string_view name, int32_t defaultValue) const;

    std::error_code writeString(std::string_view name, std::string_view value) const;
    std::error_code writeInteger(std::string_view name, int32_t value) const;
    // Stores the number as its decimal text, the form the workstation keeps every number
    // in; readInteger reads it back.
    std::error_code writeIntegerText(std::string_view name, int32_t value) const;
    std::error_code deleteValue(std::string_view name) const;

private:
    friend class Registry;
    RegistryKey(std::shared_ptr<RegistryBackend> backend, RegistryPath components);
    static std::optional<RegistryKey> open(const std::shared_ptr<RegistryBackend>& backend,
                                           RegistryPath components, std::string_view relativePath,
                                           bool canCreate, std::error_code* error);

    std::shared_ptr<RegistryBackend> backend_;
    RegistryPath components_;
    std::string path_;
};

} // namespace platform
