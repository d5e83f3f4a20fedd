#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

// Where the current user's registry keeps its keys. The file store is the one in
// use; tests install others (one that fails every change, for instance) to see how
// the post behaves when the registry lets it down.
namespace platform {

// A key's names from the root down, without separators; empty for the root.
using RegistryPath = std::vector<std::string>;

// A value is either text or a 32-bit integer.
using RegistryValue = std::variant<std::string, int32_t>;

// Key and value names match without case, Cyrillic included. Queries on a key that
// does not exist answer empty; changes to it fail with no_such_file_or_directory.
class RegistryBackend {
public:
    virtual ~RegistryBackend() = default;

    // Succeeds when the key exists, or, with canCreate, once it and its missing
    // parents are made.
    virtual std::error_code openKey(const RegistryPath& path, bool canCreate) = 0;
    virtual bool keyExists(const RegistryPath& path) = 0;
    // Removes the key with everything under it.
    virtual std::error_code deleteKey(const RegistryPath& path) = 0;
    virtual std::vector<std::string> subkeyNames(const RegistryPath& path) = 0;
    virtual std::vector<std::string> valueNames(const RegistryPath& path) = 0;
    virtual std::optional<RegistryValue> readValue(const RegistryPath& path,
                                                   std::string_view name) = 0;
    virtual std::error_code writeValue(const RegistryPath& path, std::string_view name,
                                       const RegistryValue& value) = 0;
    virtual std::error_code deleteValue(const RegistryPath& path, std::string_view name) = 0;
};

// A registry that is there but refuses everything: no key opens, no change is
// made, every read gives its default.
class FailingRegistryBackend : public RegistryBackend {
public:
    explicit FailingRegistryBackend(
        std::error_code error = std::make_error_code(std::errc::permission_denied))
        : error_(error) {}

    std::error_code openKey(const RegistryPath&, bool) override { return error_; }
    bool keyExists(const RegistryPath&) override { return false; }
    std::error_code deleteKey(const RegistryPath&) override { return error_; }
    std::vector<std::string> subkeyNames(const RegistryPath&) override { return {}; }
    std::vector<std::string> valueNames(const RegistryPath&) override { return {}; }
    std::optional<RegistryValue> readValue(const RegistryPath&, std::string_view) override {
        return std::nullopt;
    }
    std::error_code writeValue(const RegistryPath&, std::string_view,
                               const RegistryValue&) override {
        return error_;
    }
    std::error_code deleteValue(const RegistryPath&, std::string_view) override { return error_; }

private:
    std::error_code error_;
};

} // namespace platform
