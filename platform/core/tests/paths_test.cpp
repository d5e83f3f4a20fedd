/*
 * Tests how Windows-style names map to native Linux paths and back, and how the program, runtime
 * and config folders are chosen. A drive letter's folder comes from its setter, else an
 * environment variable, else the home folder. Names given by others are kept inside their drive's
 * folder, with symbolic links followed. Native paths are named back on their drive so that the
 * name leads to the same file. A private folder is made or taken only when it is closed to others.
 * The setters are process-wide, so the fixture clears each of them after every test and pins the
 * environment so that results do not depend on the machine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/paths.h"
#include "platform/core/testing/scratch_environment.h"
#include "platform/core/testing/scratch_folder.h"

using namespace platform;
using platform::testing::ScopedEnvironment;
using platform::testing::ScratchFolder;
using platform::testing::writeBytes;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

// Every test starts from the defaults: no setter in force and a known home.
class PathsTest : public ::testing::Test {
protected:
    // The setters hold their values for the whole process, so each one is cleared here or a later
    // test would inherit it. Any letter may have been set, so all of A to Z are cleared. An empty
    // value removes the override: the drive test shows that `setDriveFolder('e', {})` falls back
    // to the environment.
    void TearDown() override {
        setProgramFolder({});
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            setDriveFolder(letter, {});
        }
        setRuntimeFolder({});
        setConfigFolder({});
    }

    // HOME is pinned so that letters without a folder, and rooted names, resolve under
    // /home/operator. The other scopes hold their variables unset for the fixture's life, so only
    // what a test sets is in force.
    ScopedEnvironment home_{"HOME", "/home/operator"};
    ScopedEnvironment driveC_{"SORVENTA_DRIVE_C", std::nullopt};
    ScopedEnvironment driveD_{"SORVENTA_DRIVE_D", std::nullopt};
    ScopedEnvironment driveE_{"SORVENTA_DRIVE_E", std::nullopt};
    ScopedEnvironment programDir_{"SORVENTA_PROGRAM_DIR", std::nullopt};
    ScopedEnvironment runtimeDir_{"XDG_RUNTIME_DIR", std::nullopt};
    ScopedEnvironment configHome_{"XDG_CONFIG_HOME", std::nullopt};
};

// The three folders differ in their separators: none, a trailing one, and the root itself. The
// cases show a single separator after joining, as in "f:\\x" giving "/mnt/f/x" and "g:\\x" giving
// "/x". Letters match without case: 'd' is set and "D:" is read, 'F' is set and "f:" is read.
TEST_F(PathsTest, WindowsPathsMapToTheirDrivesFolders) {
    setDriveFolder('d', "/srv/post-d");
    setDriveFolder('F', "/mnt/f/");
    setDriveFolder('g', "/");
    struct Case {
        const char* windows;
        const char* native;
    };
    // Backslashes and forward slashes may be mixed, and doubled separators become one. A trailing
    // separator is kept. "d:data" is read from the drive's folder. Names with no drive and no root
    // stay relative, and empty stays empty.
    const Case cases[] = {
        {"d:\\data\\Velenta\\2026-12-13\\IFS\\x.ifs",
         "/srv/post-d/data/Velenta/2026-12-13/IFS/x.ifs"},
        {"D:\\data\\Velenta", "/srv/post-d/data/Velenta"},
        {"d:\\data\\Velenta\\", "/srv/post-d/data/Velenta/"},
        {"d:\\", "/srv/post-d/"},
        {"d:", "/srv/post-d"},
        {"d:data\\x.dat", "/srv/post-d/data/x.dat"},
        {"d:/data\\mixed/x.dat", "/srv/post-d/data/mixed/x.dat"},
        {"d:\\\\data\\\\x.dat", "/srv/post-d/data/x.dat"},
        {"f:\\x", "/mnt/f/x"},
        {"g:\\x", "/x"},
        {"g:\\", "/"},
        // Letters without a folder of their own are the home folder.
        {"e:\\x", "/home/operator/x"},
        // Rooted without a drive: on drive C.
        {"\\Model\\a100_AM.sps", "/home/operator/Model/a100_AM.sps"},
        // A Linux folder with a Windows tail, as the recognition library builds its names.
        {"/var/lib/post\\Model\\Etl_AM.esp", "/var/lib/post/Model/Etl_AM.esp"},
        {"/var/lib/post/x.ini", "/var/lib/post/x.ini"},
        {"IFS\\x.ifs", "IFS/x.ifs"},
        {"x.ifs", "x.ifs"},
        {"", ""},
    };
    // The Windows name is streamed so that a failure shows which case broke.
    for (const Case& c : cases) {
        EXPECT_EQ(nativePath(c.windows).string(), c.native) << c.windows;
    }
}

// Names announced by a peer or typed by the operator reach only their drive's folder.
TEST_F(PathsTest, ANameInsideItsDriveIsFoundAndOneLeavingItIsRefused) {
    setDriveFolder('d', "/srv/post-d/");
    struct Case {
        const char* windows;
        std::optional<const char*> native;
    };
    // Accepted names are normalised first: "data\\..\\PTA\\.\\x.ifs" ends at
    // "/srv/post-d/PTA/x.ifs". A name is refused if it climbs above the folder, names the folder
    // itself, is a native path, is relative without a drive, or is empty. A rooted name is on
    // drive C, which here falls back to home.
    const Case cases[] = {
        {"d:\\data\\PTA\\x.ifs", "/srv/post-d/data/PTA/x.ifs"},
        {"d:\\data\\..\\PTA\\.\\x.ifs", "/srv/post-d/PTA/x.ifs"},
        {"d:x.bmp", "/srv/post-d/x.bmp"},
        {"\\Model\\x", "/home/operator/Model/x"},
        {"d:\\..\\etc\\passwd", std::nullopt},
        {"d:\\data\\..\\..\\post-d2\\x", std::nullopt},
        {"d:..\\x", std::nullopt},
        {"d:\\", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"x.ifs", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto path = pathInsideDrive(c.windows);
        if (c.native) {
            ASSERT_TRUE(path) << c.windows;
            EXPECT_EQ(path->string(), *c.native) << c.windows;
        } else {
            // The expectation can only fail when a path came back, so its text shows what was
            // wrongly accepted.
            EXPECT_FALSE(path) << c.windows << " gave " << path->string();
        }
    }
}

// A symbolic link inside the drive's folder does not lead a name out of it: what counts is
// where the name ends up, links followed, the drive's own folder a link or not.
TEST_F(PathsTest, ANameThatALinkLeadsOutOfItsDriveIsRefused) {
    // Links leading out of "d" are built in several ways: an absolute link to a file, a link to a
    // folder, a relative climb, and a dangling target outside. "folder-in" is a link that stays
    // inside, "d-link" is a link to the drive folder itself, and loop-a and loop-b point at each
    // other.
    const ScratchFolder scratch("paths-links");
    fs::create_directories(scratch / "d" / "PTA");
    writeBytes(scratch / "outside.ifs", "secret");
    fs::create_symlink(scratch / "outside.ifs", scratch / "d" / "file-out.ifs");
    fs::create_symlink(scratch.path(), scratch / "d" / "folder-out");
    fs::create_symlink("../../outside.ifs", scratch / "d" / "PTA" / "relative-out.ifs");
    fs::create_symlink(scratch / "nowhere" / "new.bmp", scratch / "d" / "dangling-out.bmp");
    fs::create_symlink("PTA", scratch / "d" / "folder-in");
    fs::create_symlink(scratch / "d", scratch / "d-link");
    fs::create_symlink("loop-b", scratch / "d" / "loop-a");
    fs::create_symlink("loop-a", scratch / "d" / "loop-b");
    struct Case {
        const char* folder;
        const char* windows;
        std::optional<const char*> inside; // below the drive's folder
    };
    // Names whose ends do not exist yet, such as "PTA\\new\\x.bmp", are accepted when the part
    // that exists stays inside. A link loop is refused. With "d-link" as the drive's folder, names
    // inside it pass, but file-out is still refused.
    const Case cases[] = {
        {"d", "d:\\file-out.ifs", std::nullopt},
        {"d", "d:\\folder-out\\outside.ifs", std::nullopt},
        {"d", "d:\\PTA\\relative-out.ifs", std::nullopt},
        {"d", "d:\\dangling-out.bmp", std::nullopt},
        {"d", "d:\\loop-a\\x.ifs", std::nullopt},
        {"d", "d:\\folder-in\\..\\x.ifs", "x.ifs"},
        {"d", "d:\\folder-in\\x.ifs", "folder-in/x.ifs"},
        {"d", "d:\\PTA\\new\\x.bmp", "PTA/new/x.bmp"},
        {"d-link", "d:\\PTA\\x.ifs", "PTA/x.ifs"},
        {"d-link", "d:\\file-out.ifs", std::nullopt},
    };
    for (const Case& c : cases) {
        // The folder is set anew in each case because cases use different folders. The expected
        // path is built on the folder as given, so the result keeps the link's spelling
        // ("folder-in", "d-link") rather than its target.
        setDriveFolder('d', scratch / c.folder);
        const auto path = pathInsideDrive(c.windows);
        if (c.inside) {
            ASSERT_TRUE(path) << c.windows;
            EXPECT_EQ(*path, scratch / c.folder / *c.inside) << c.windows;
        } else {
            EXPECT_FALSE(path) << c.windows << " gave " << path->string();
        }
    }
}

// What a file dialog answers goes back to the post as a name on its drive, and that name
// leads to the same file.
TEST_F(PathsTest, APathInsideADrivesFolderIsNamedOnThatDrive) {
    setDriveFolder('d', "/srv/post-d/");
    struct Case {
        const char* native;
        std::optional<const char*> windows;
    };
    // The same place whether or not its name ends in a separator.
    const auto folderless = [](const std::filesystem::path& path) {
        // After lexical normalisation, trailing separators are dropped so "/srv/post-d" and
        // "/srv/post-d/" compare equal. The loop stops at one character so the root "/" survives.
        std::string text = path.lexically_normal().string();
        while (text.size() > 1 && text.back() == '/') {
            text.pop_back();
        }
        return text;
    };
    // The native path is normalised before it is checked, so "data/../x.bmp" becomes "d:\\x.bmp".
    // The folder itself is "d:\\" with or without its slash. "/srv/post-d2" shares the folder's
    // text as a prefix but is refused, so the check is made by path component. Climbing out and
    // relative paths are refused.
    const Case cases[] = {
        {"/srv/post-d/pictures/2026-12-13.bmp", "d:\\pictures\\2026-12-13.bmp"},
        {"/srv/post-d/data/../x.bmp", "d:\\x.bmp"},
        {"/srv/post-d", "d:\\"},
        {"/srv/post-d/", "d:\\"},
        {"/srv/post-d2/x.bmp", std::nullopt},
        {"/srv/post-d/../x.bmp", std::nullopt},
        {"/tmp/x.bmp", std::nullopt},
        {"post-d/x.bmp", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto name = nameOnDrive(c.native, 'd');
        if (c.windows) {
            ASSERT_TRUE(name) << c.native;
            EXPECT_EQ(*name, *c.windows) << c.native;
            // Round trip: mapping the name back reaches the same place as the native path it came
            // from.
            EXPECT_EQ(folderless(nativePath(*name)), folderless(c.native)) << c.native;
        } else {
            EXPECT_FALSE(name) << c.native << " gave " << *name;
        }
    }
}

TEST_F(PathsTest, DriveFolderComesFromSetterThenEnvironmentThenHome) {
    // With neither a setter nor a variable in force, the drive falls back to HOME.
    EXPECT_EQ(driveFolder('e'), "/home/operator");
    {
        // A relative value in the variable is ignored rather than used.
        ScopedEnvironment relative("SORVENTA_DRIVE_E", "mnt/e");
        EXPECT_EQ(driveFolder('e'), "/home/operator");
    }
    ScopedEnvironment fromEnvironment("SORVENTA_DRIVE_E", "/mnt/e");
    EXPECT_EQ(nativePath("e:\\x"), "/mnt/e/x");
    EXPECT_EQ(driveFolder('E'), "/mnt/e");
    // The setter beats the environment, and clearing it returns to the variable.
    setDriveFolder('E', "/srv/e");
    EXPECT_EQ(nativePath("e:\\x"), "/srv/e/x");
    setDriveFolder('e', {});
    EXPECT_EQ(nativePath("e:\\x"), "/mnt/e/x");

    // Relative folders and non-letter drives throw, both when setting and when reading.
    EXPECT_THROW(setDriveFolder('e', "relative"), std::invalid_argument);
    EXPECT_THROW(setDriveFolder('1', "/x"), std::invalid_argument);
    EXPECT_THROW(driveFolder('@'), std::invalid_argument);
}

TEST_F(PathsTest, RootedPathsFollowDriveC) {
    ScopedEnvironment driveC("SORVENTA_DRIVE_C", "/srv/c");
    // Rooted names follow drive C wherever C comes from, here the environment.
    EXPECT_EQ(nativePath("\\DBG_Pose.ini"), "/srv/c/DBG_Pose.ini");
}

TEST_F(PathsTest, JoiningTheWindowsWay) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    // A backslash is added only when the folder lacks a trailing separator of either kind. An
    // empty folder gives the name alone, and a forward-slash folder keeps its own slash.
    const Case cases[] = {
        {"d:\\data\\Velenta", "2026-12-13", "d:\\data\\Velenta\\2026-12-13"},
        {"d:\\data\\Velenta\\", "2026-12-13", "d:\\data\\Velenta\\2026-12-13"},
        {"d:/data/", "x.dat", "d:/data/x.dat"},
        {"", "x.dat", "x.dat"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joinWindowsPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
}

TEST_F(PathsTest, FolderPartKeepsTheLastSeparatorOfEitherKind) {
    struct Case {
        const char* path;
        const char* folder;
    };
    // A drive with no separator, as in "d:x.bmp", yields "d:". A name with no folder yields an
    // empty string.
    const Case cases[] = {
        {"d:\\2026-12-13_08ч09м07с_5000,0кГц.bmp", "d:\\"},
        {"d:\\data\\x.bmp", "d:\\data\\"},
        {"/home/op/pictures/x.bmp", "/home/op/pictures/"},
        {"/home/op\\mixed/sub\\x.bmp", "/home/op\\mixed/sub\\"},
        {"d:\\data\\", "d:\\data\\"},
        {"d:x.bmp", "d:"},
        {"x.bmp", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderOfPath(c.path), c.folder) << c.path;
    }
}

TEST_F(PathsTest, ProgramFolderIsTheExecutablesFolderUnlessOverridden) {
    // The test binary is named core_process_tests, so finding it in the folder shows the default
    // is the executable's folder.
    EXPECT_TRUE(fs::is_regular_file(programFolder() / "core_process_tests"));
    {
        // A relative variable is ignored, as in the other folder lookups.
        ScopedEnvironment relative("SORVENTA_PROGRAM_DIR", "opt/post");
        EXPECT_TRUE(fs::is_regular_file(programFolder() / "core_process_tests"));
    }
    ScopedEnvironment fromEnvironment("SORVENTA_PROGRAM_DIR", "/opt/post");
    EXPECT_EQ(programFolder(), "/opt/post");
    setProgramFolder("/srv/post");
    EXPECT_EQ(programFolder(), "/srv/post");
    EXPECT_EQ(besideProgram("Настройки.ini"), "/srv/post/Настройки.ini");
    // besideProgram turns Windows separators in its argument into native ones.
    EXPECT_EQ(besideProgram("Lists\\ScanList0.dat"), "/srv/post/Lists/ScanList0.dat");
    EXPECT_THROW(setProgramFolder("post"), std::invalid_argument);
}

TEST_F(PathsTest, RuntimeFolderIsXdgRuntimeDirElseAPrivateFolderOfOurOwn) {
    {
        ScopedEnvironment xdg("XDG_RUNTIME_DIR", "/run/user/4242");
        // An absolute XDG_RUNTIME_DIR is used as given, and the setter overrides it. The override
        // is cleared inside the scope so the next loop sees only the variable.
        EXPECT_EQ(runtimeFolder(), "/run/user/4242");
        setRuntimeFolder("/tmp/runtime-under-test");
        EXPECT_EQ(runtimeFolder(), "/tmp/runtime-under-test");
        setRuntimeFolder({});
    }
    // When the variable is unset or relative, a folder in /tmp named by the effective uid is used
    // and made on demand. lstat checks that it is a real directory owned by that uid with mode
    // 0700.
    const std::optional<std::string> unusableValues[] = {std::nullopt, "run/relative"};
    for (const auto& xdg : unusableValues) {
        ScopedEnvironment variable("XDG_RUNTIME_DIR", xdg);
        const fs::path folder = runtimeFolder();
        EXPECT_EQ(folder, "/tmp/sorventa-" + std::to_string(geteuid()));
        struct stat status {};
        ASSERT_EQ(lstat(folder.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_uid, geteuid());
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
    EXPECT_THROW(setRuntimeFolder("runtime"), std::invalid_argument);
}

// Tried on folders of the test's own: the real /tmp/sorventa-<uid> serves other programs
// meanwhile. A stranger's folder is stood in for by naming another owner.
TEST_F(PathsTest, APrivateFolderIsMadeOrTakenOnlyWhenItIsOursAndClosedToOthers) {
    const ScratchFolder scratch("paths-test");
    const fs::path made = scratch / "made";
    // The second call finds the folder already in place and accepts it without error. The mask
    // 07777 includes the setuid, setgid and sticky bits, so those must be clear too.
    makePrivateFolder(made);
    makePrivateFolder(made); // taken as it is the second time
    struct stat status {};
    ASSERT_EQ(lstat(made.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_EQ(status.st_mode & 07777, 0700u);

    const auto folderWithMode = [&](const char* name, mode_t mode) {
        const fs::path folder = scratch / name;
        // Modes are set by chmod after mkdir so that the umask cannot narrow them.
        EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
        EXPECT_EQ(chmod(folder.c_str(), mode), 0);
        return folder;
    };
    const fs::path link = scratch / "link";
    ASSERT_EQ(symlink(made.c_str(), link.c_str()), 0);
    const fs::path dangling = scratch / "dangling";
    ASSERT_EQ(symlink((scratch / "nowhere").c_str(), dangling.c_str()), 0);
    const fs::path file = scratch / "file";
    writeBytes(file, "");
    // Refused: any access for group or others, including a sticky shared folder. Also refused are
    // a symbolic link even to a good folder, a dangling link, and a plain file. A foreign owner is
    // tested by passing euid + 1 as the expected owner, since another user's folder cannot be
    // made.
    const struct {
        fs::path folder;
        uid_t owner;
        const char* why;
    } refused[] = {
        {folderWithMode("open-to-all", 0755), geteuid(), "mode 0755"},
        {folderWithMode("open-to-group", 0750), geteuid(), "mode 0750"},
        {folderWithMode("others-may-pass", 0701), geteuid(), "mode 0701"},
        {folderWithMode("shared", 01777), geteuid(), "mode 1777"},
        {made, geteuid() + 1, "belongs to user"},
        {link, geteuid(), "symbolic link"},
        {dangling, geteuid(), "symbolic link"},
        {file, geteuid(), "not a folder"},
    };
    for (const auto& c : refused) {
        struct stat before {};
        // lstat describes the entry itself, not a link's target, so the comparison below covers
        // links as well.
        ASSERT_EQ(lstat(c.folder.c_str(), &before), 0);
        try {
            makePrivateFolder(c.folder, c.owner);
            // Reaching this line means no exception was thrown, which is the failure.
            ADD_FAILURE() << c.folder << " was taken";
        } catch (const fs::filesystem_error& error) {
            // The error must give both the reason and the path it concerns.
            EXPECT_THAT(error.what(), HasSubstr(c.why));
            EXPECT_THAT(error.what(), HasSubstr(c.folder.string()));
        }
        // Refused, not repaired: what is there was left as it was.
        struct stat after {};
        ASSERT_EQ(lstat(c.folder.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << c.folder;
    }
}

TEST_F(PathsTest, ConfigFolderIsXdgConfigHomeElseDotConfig) {
    // With no variable set, the folder falls back to HOME/.config, and a relative variable is
    // ignored.
    EXPECT_EQ(configFolder(), "/home/operator/.config");
    {
        ScopedEnvironment relative("XDG_CONFIG_HOME", "config");
        EXPECT_EQ(configFolder(), "/home/operator/.config");
    }
    ScopedEnvironment xdg("XDG_CONFIG_HOME", "/etc/xdg-user");
    EXPECT_EQ(configFolder(), "/etc/xdg-user");
    // The setter beats an absolute XDG_CONFIG_HOME, and a relative setter throws.
    setConfigFolder("/tmp/config-under-test");
    EXPECT_EQ(configFolder(), "/tmp/config-under-test");
    EXPECT_THROW(setConfigFolder("config"), std::invalid_argument);
}

} // namespace
