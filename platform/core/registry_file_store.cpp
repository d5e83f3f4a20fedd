/*
 * Keeps the registry in one text file, current_user.reg, under a root folder. The file is parsed
 * into a RegistryHive on every call and written back whole. Reads load the file without locking
 * and answer from the parsed hive. Each change goes through modify, which takes the store's mutex
 * and an flock on a lock file beside it, reloads the file, applies the change and writes it
 * atomically, only when something changed. Loading decodes a file saved as UTF-16 or with a
 * byte-order mark. When decoding or parsing left something out, the original bytes are copied
 * beside the file and one report line is sent.
 */
#include "platform/core/registry_file_store.h"

#include "platform/core/file_descriptor.h"
#include "platform/core/ini_encoding.h"
#include "platform/core/registry.h"
#include "platform/core/registry_hive.h"
#include "platform/core/whole_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// All three names are taken inside the store's root folder.
constexpr const char* kFileName = "current_user.reg";
constexpr const char* kLockFileName = ".lock";
constexpr const char* kDamagedFileName = "current_user.reg.damaged";

std::mutex reportHandlerMutex;
// The handler lives in a function-local static and is guarded by reportHandlerMutex.
RegistryReportHandler& reportHandler() {
    static RegistryReportHandler handler;
    return handler;
}

// Standard error until a program says where its reports go.
void reportRegistryDamage(const std::string& line) {
    RegistryReportHandler handler;
    {
        std::lock_guard guard(reportHandlerMutex);
        // The handler is copied under the lock and called outside it, so a handler that sets a new
        // handler does not block on the mutex.
        handler = reportHandler();
    }
    if (handler) {
        handler(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::filesystem::path homeFolder() {
    // HOME counts only when set and non-empty; otherwise the password entry is used, and "." when
    // there is none.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return ".";
}

// Held while a change is read, made and written, so that two processes that share
// the store take turns instead of overwriting each other's change.
std::error_code lockExclusively(const std::filesystem::path& lockFile, FileDescriptor& lock) {
    // The lock file is created with mode 0600 when missing and is never removed; the lock lasts as
    // long as this descriptor stays open.
    lock = FileDescriptor(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.isOpen()) {
        return {errno, std::generic_category()};
    }
    while (::flock(lock.get(), LOCK_EX) != 0) {
        // A wait cut short by a signal is retried; any other failure is returned.
        if (errno != EINTR) {
            return {errno, std::generic_category()};
        }
    }
    return {};
}

// The file's text, and the encoding whose text some of its bytes were not (they could not
// be carried over), or nullptr.
struct RegistryText {
    std::string text;
    const char* undecodableAs = nullptr;
};

// The store writes UTF-8 without a mark; a file saved by hand in an editor may come back
// as UTF-16 or with a mark, and reads as the same text.
RegistryText registryText(const std::string& bytes) {
    const std::optional<IniEncoding> encoding = detectIniEncoding(bytes);
    // Cp1251, UTF-8 and an undetected encoding pass through as the bytes themselves.
    if (!encoding || encoding == IniEncoding::Cp1251 || encoding == IniEncoding::Utf8) {
        return {bytes};
    }
    const std::string_view body = std::string_view(bytes).substr(byteOrderMark(*encoding).size());
    RegistryText read{decodeIniText(body, *encoding)};
    // If re-encoding the decoded text does not give the body back, some bytes were not text in
    // that encoding. The report names UTF-8 for Utf8WithBom and UTF-16 for any other encoding that
    // gets here.
    if (encodeIniText(read.text, *encoding) != body) {
        read.undecodableAs = encoding == IniEncoding::Utf8WithBom ? "UTF-8" : "UTF-16";
    }
    return read;
}

// "lines 3, 7 and 12 more", at most a handful of numbers however damaged the file is.
std::string lineList(const std::vector<std::size_t>& lines) {
    constexpr std::size_t kShown = 5;
    std::string text = lines.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < std::min(lines.size(), kShown); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    }
    if (lines.size() > kShown) {
        text += " and " + std::to_string(lines.size() - kShown) + " more";
    }
    return text;
}

// What was left out of the file, in one line; empty when nothing was.
std::string damageReport(const RegistryDamage& damage, const char* undecodableAs) {
    std::vector<std::string> parts;
    if (undecodableAs) {
        parts.push_back(std::string("bytes that are not ") + undecodableAs +
                        " text, each read as U+FFFD");
    }
    if (!damage.brokenHeaders.empty()) {
        parts.push_back(lineList(damage.brokenHeaders) +
                        ": key header without its closing ']', the key and its values are "
                        "ignored");
    }
    if (!damage.unreadLines.empty()) {
        parts.push_back(lineList(damage.unreadLines) + ": not a value that can be read, ignored");
    }
    std::string report;
    for (const std::string& part : parts) {
        report += (report.empty() ? "" : "; ") + part;
    }
    return report;
}

} // namespace

void setRegistryReportHandler(RegistryReportHandler handler) {
    std::lock_guard guard(reportHandlerMutex);
    reportHandler() = std::move(handler);
}

// An absolute XDG_CONFIG_HOME of "/home/u/.config" gives "/home/u/.config/sorventa/registry".
std::filesystem::path defaultRegistryRoot() {
    // The base directory rules ask to ignore a relative XDG_CONFIG_HOME.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path base = configHome && std::filesystem::path(configHome).is_absolute()
                                           ? std::filesystem::path(configHome)
                                           : homeFolder() / ".config";
    return base / "sorventa" / "registry";
}

FileRegistryStore::FileRegistryStore(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path FileRegistryStore::filePath() const {
    return root_ / kFileName;
}

std::error_code FileRegistryStore::load(RegistryHive& hive) const {
    std::string bytes;
    if (const auto error = readWholeFile(filePath(), bytes)) {
        // A missing file is an empty hive, not an error: reads on a new store answer empty and the
        // first change creates the file. Any other read error is returned.
        if (error == std::errc::no_such_file_or_directory) {
            hive = {};
            return {};
        }
        return error;
    }
    const RegistryText read = registryText(bytes);
    RegistryDamage damage;
    hive = RegistryHive::parse(read.text, &damage);
    // Called on every load, including a clean one, whose empty report resets lastReport_.
    keepDamagedFile(bytes, damageReport(damage, read.undecodableAs));
    return {};
}

std::filesystem::path FileRegistryStore::damagedFilePath() const {
    return root_ / kDamagedFileName;
}

void FileRegistryStore::keepDamagedFile(const std::string& bytes, const std::string& damage) const {
    {
        std::lock_guard guard(reportMutex_);
        // The same damage met on repeated loads is copied and reported once. A clean load clears
        // lastReport_, so the same damage returning later is reported again.
        const bool known = damage == lastReport_;
        lastReport_ = damage;
        if (damage.empty() || known) {
            return;
        }
    }
    // The next change writes the file without what could not be read: the file as it was
    // is kept beside it, in one copy, for whoever mends it by hand. Reported outside the
    // lock, so that a handler may read the registry.
    const std::error_code kept = writeWholeFileAtomically(damagedFilePath(), bytes);
    const std::string where = kept ? "could not be kept (" + kept.message() + ")"
                                   : "is kept as " + damagedFilePath().string();
    reportRegistryDamage("registry " + filePath().string() + ": " + damage +
                         "; the file as it was " + where);
}

std::error_code
FileRegistryStore::modify(const std::function<std::error_code(RegistryHive&, bool&)>& change) {
    std::lock_guard guard(mutex_);
    std::error_code error;
    // The root is made first because the lock file lives in it.
    std::filesystem::create_directories(root_, error);
    if (error) {
        return error;
    }
    FileDescriptor lock;
    // The mutex orders this process's threads and the flock orders processes; the file is loaded
    // only after both are held, so the change is applied to the latest saved hive.
    if ((error = lockExclusively(root_ / kLockFileName, lock))) {
        return error;
    }
    RegistryHive hive;
    if ((error = load(hive))) {
        return error;
    }
    bool changed = false;
    // With no change nothing is written, and the change's error (possibly success) is returned as
    // it is.
    if ((error = change(hive, changed)) || !changed) {
        return error;
    }
    return writeWholeFileAtomically(filePath(), hive.format());
}

std::error_code FileRegistryStore::openKey(const RegistryPath& path, bool canCreate) {
    RegistryHive hive;
    if (const auto error = load(hive)) {
        return error;
    }
    // The first check reads without locking. Only creation goes through modify, where createKey
    // reports whether it added anything, so a key that another process made in the meantime is not
    // written again.
    if (hive.keyExists(path)) {
        return {};
    }
    if (!canCreate) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    return modify([&](RegistryHive& current, bool& changed) {
        changed = current.createKey(path);
        return std::error_code{};
    });
}

bool FileRegistryStore::keyExists(const RegistryPath& path) {
    // An empty code from openKey without creation means the key exists; any load error counts as
    // absent.
    return !openKey(path, false);
}

std::error_code FileRegistryStore::deleteKey(const RegistryPath& path) {
    // The root cannot be deleted.
    if (path.empty()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    return modify([&](RegistryHive& hive, bool& changed) {
        changed = hive.deleteKey(path);
        return changed ? std::error_code{}
                       : std::make_error_code(std::errc::no_such_file_or_directory);
    });
}

std::vector<std::string> FileRegistryStore::subkeyNames(const RegistryPath& path) {
    RegistryHive hive;
    // A file that cannot be loaded answers an empty list.
    return load(hive) ? std::vector<std::string>{} : hive.subkeyNames(path);
}

std::vector<std::string> FileRegistryStore::valueNames(const RegistryPath& path) {
    RegistryHive hive;
    return load(hive) ? std::vector<std::string>{} : hive.valueNames(path);
}

std::optional<RegistryValue> FileRegistryStore::readValue(const RegistryPath& path,
                                                          std::string_view name) {
    RegistryHive hive;
    return load(hive) ? std::nullopt : hive.value(path, name);
}

std::error_code FileRegistryStore::writeValue(const RegistryPath& path, std::string_view name,
                                              const RegistryValue& value) {
    return modify([&](RegistryHive& hive, bool& changed) {
        const auto result = hive.setValue(path, name, value);
        // Made writes the file; NoSuchKey fails as no_such_file_or_directory; any other result
        // succeeds without writing.
        changed = result == RegistryHive::Change::Made;
        return result == RegistryHive::Change::NoSuchKey
                   ? std::make_error_code(std::errc::no_such_file_or_directory)
                   : std::error_code{};
    });
}

std::error_code FileRegistryStore::deleteValue(const RegistryPath& path, std::string_view name) {
    return modify([&](RegistryHive& hive, bool& changed) {
        const auto result = hive.deleteValue(path, name);
        changed = result == RegistryHive::Change::Made;
        // Any result other than Made fails as no_such_file_or_directory, so an absent value and an
        // absent key are both errors.
        return changed ? std::error_code{}
                       : std::make_error_code(std::errc::no_such_file_or_directory);
    });
}

} // namespace platform
