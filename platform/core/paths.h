#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

// Where the post's files live. The post stores and builds Windows paths ("d:\data\Velenta\",
// "\Model\..."); they stay Windows paths as values and become Linux paths only when a file is
// touched. Every folder configured here is absolute: a relative one would make the meaning of a
// path depend on the current directory. Setters take precedence over the environment; an empty
// path given to a setter restores the environment or the default.
namespace platform {

// The folder of the running program, where it keeps its INI files and its libraries. Default:
// the folder of /proc/self/exe; SORVENTA_PROGRAM_DIR names another (an installed program folder
// such as /usr/bin is not writable). A relative SORVENTA_PROGRAM_DIR is ignored. Throws
// std::filesystem::filesystem_error when /proc/self/exe cannot be read.
std::filesystem::path programFolder();
// Throws std::invalid_argument for a relative folder.
void setProgramFolder(const std::filesystem::path& folder);

// A file beside the program: the program's folder joined with the name mapped by nativePath
// (so "Sub\\a.dat" is the file a.dat in the folder Sub; a full path stays as it is).
std::filesystem::path besideProgram(std::string_view name);

// The Linux path of a Windows path. Backslashes are separators (a Linux name that contains a
// backslash cannot be reached this way) and runs of separators count as one.
// - "X:\rest" and the drive-relative "X:rest" lie in the folder of drive X (letters in either
//   case).
// - "\rest", a path rooted without a drive, lies on drive C, the drive the original system ran
//   from. UNC names ("\\server\share") are not supported and are taken the same way.
// - A path that starts with "/" is already a Linux path; only its backslashes change, so that a
//   Linux folder joined with a Windows tail ("/srv/post" + "\Model\x.sps") works.
// - Anything else is relative and stays relative.
// A trailing separator is kept: "d:\data\" names a folder.
std::filesystem::path nativePath(std::string_view windowsPath);

// The Linux path of a name on a drive ("X:\rest", "X:rest", or "\rest" on drive C) when it
// stays inside that drive's folder, "." and ".." taken into account; nullopt for any other
// name (a Linux path, a relative one) and for one that leaves the folder, by its text or
// through a symbolic link along it (data kept on another disk is reached by naming that
// disk's folder as the drive's, not by a link inside the drive).
std::optional<std::filesystem::path> pathInsideDrive(std::string_view windowsPath);

// The name on drive `letter` of a Linux path inside that drive's folder, as the post writes
// names: "d:\sub\a.bmp" for <drive D's folder>/sub/a.bmp, "d:\" for the folder itself;
// nullopt for a path outside it. What a file dialog answers goes back to the post this way.
std::optional<std::string> nameOnDrive(const std::filesystem::path& path, char letter);

// The folder that drive `letter` stands for. Default: the user's home ($HOME, else the home
// of the password entry); SORVENTA_DRIVE_<LETTER> (e.g. SORVENTA_DRIVE_D) names another, a
// relative value is ignored. Both throw std::invalid_argument for a letter outside A to Z (either
// case) or, in the setter, a relative folder.
std::filesystem::path driveFolder(char letter);
void setDriveFolder(char letter, const std::filesystem::path& folder);

// A folder and a name joined as the system joins them: with a backslash unless the folder is
// empty or already ends in a separator.
std::string joinWindowsPath(std::string_view folder, std::string_view name);

// The folder part of a path: everything up to and including its last "\" or "/" (a file dialog
// answers Linux paths, the post stores Windows ones), or the drive of a drive-relative name
// ("d:x.bmp" gives "d:"); empty for a bare name.
std::string folderOfPath(std::string_view path);

// The user's runtime folder for sockets and locks: $XDG_RUNTIME_DIR when it is absolute, else a
// folder of our own, /tmp/sorventa-<uid>, made on demand by makePrivateFolder. Throws
// std::filesystem::filesystem_error when that folder cannot be had safely.
std::filesystem::path runtimeFolder();
// Throws std::invalid_argument for a relative folder.
void setRuntimeFolder(const std::filesystem::path& folder);

// A folder for this user alone in a place where every user may make names, such as /tmp, where
// whoever makes a name first owns it: made with mode 0700 when it is missing, and an existing one
// is taken only when it is a folder (not a symbolic link) owned by `owner` (by default our
// effective user) that its group and others cannot enter. Throws
// std::filesystem::filesystem_error, whose text says why, when the folder is refused or cannot
// be made.
void makePrivateFolder(const std::filesystem::path& folder);
void makePrivateFolder(const std::filesystem::path& folder, uid_t owner);

// The user's configuration folder: $XDG_CONFIG_HOME when it is absolute, else ~/.config. It is
// not created here; whoever writes into it does that.
std::filesystem::path configFolder();
// Throws std::invalid_argument for a relative folder.
void setConfigFolder(const std::filesystem::path& folder);

} // namespace platform
