#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A fresh folder for one test (or one benchmark), removed with everything in it when
// the object goes, and the whole-file helpers that tests use to put bytes on disk and
// look at them. Every test of the tree that needs a folder of its own takes this one.
namespace platform::testing {

class ScratchFolder {
public:
    // `prefix` names the folder under the system's temporary folder, so that a folder
    // left by a killed test says whose it was.
    explicit ScratchFolder(std::string_view prefix = "sorventa-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void writeBytes(const std::filesystem::path& path, std::string_view bytes);
std::string readBytes(const std::filesystem::path& path);

} // namespace platform::testing
