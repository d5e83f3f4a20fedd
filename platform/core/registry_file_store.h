#pragma once

#include "platform/core/registry_backend.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The registry as a text file under the user's configuration folder. Every
// operation reads the file afresh, so a change made by another process is seen at
// once; every change rewrites it atomically under a lock that other processes
// honour too, so neither a crash nor a second workstation loses a value.
namespace platform {

class RegistryHive;

// $XDG_CONFIG_HOME/sorventa/registry, or ~/.config/sorventa/registry.
std::filesystem::path defaultRegistryRoot();

class FileRegistryStore : public RegistryBackend {
public:
    explicit FileRegistryStore(std::filesystem::path root = defaultRegistryRoot());

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path filePath() const;
    // Where a damaged file is kept as it was read.
    std::filesystem::path damagedFilePath() const;

    std::error_code openKey(const RegistryPath& path, bool canCreate) override;
    bool keyExists(const RegistryPath& path) override;
    std::error_code deleteKey(const RegistryPath& path) override;
    std::vector<std::string> subkeyNames(const RegistryPath& path) override;
    std::vector<std::string> valueNames(const RegistryPath& path) override;
    std::optional<RegistryValue> readValue(const RegistryPath& path,
                                           std::string_view name) override;
    std::error_code writeValue(const RegistryPath& path, std::string_view name,
                               const RegistryValue& value) override;
    std::error_code deleteValue(const RegistryPath& path, std::string_view name) override;

private:
    // The hive as the file holds it now; a missing file is an empty hive.
    std::error_code load(RegistryHive& hive) const;
    // For a file that could not be read whole (`damage` says what was left out, empty
    // for none): the file as read kept beside it (one copy) and one report line, neither
    // repeated by the loads that meet the same damage again.
    void keepDamagedFile(const std::string& bytes, const std::string& damage) const;
    // Loads under the lock, lets `change` edit the hive and writes it back when the
    // change reports that it made one.
    std::error_code modify(const std::function<std::error_code(RegistryHive&, bool&)>& change);

    const std::filesystem::path root_;
    mutable std::mutex mutex_;
    mutable std::mutex reportMutex_;
    mutable std::string lastReport_; // the damage reported last
};

} // namespace platform
