/*
 * Tests how loadLibrary turns a Windows library name into a shared object and where it searches
 * for it. A name is tried as lib<X>.so and then <X>.so in the program folder, and through absolute
 * LD_LIBRARY_PATH entries, but never in the current directory, whether by a relative path or by an
 * empty or relative search entry. getProcAddress finds only the library's own exports, and loads
 * are counted so that the library detaches on the last free. LD_LIBRARY_PATH cases run the probe
 * program in a child started by runProbe.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/errors.h"
#include "platform/core/library.h"
#include "platform/core/paths.h"
#include "platform/core/testing/scratch_environment.h"

using namespace platform;
using platform::testing::ScopedCurrentDirectory;
using platform::testing::ScratchFolder;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace fs = std::filesystem;

namespace {

// Path of the built test library, given by the build as CORE_TEST_PLUGIN_FILE; copies of it are
// loaded under other names.
const fs::path kPluginFile = CORE_TEST_PLUGIN_FILE;

class LibraryTest : public ::testing::Test {
protected:
    // Tests that point the program folder at a scratch folder would otherwise leave it set for the
    // next test, so an empty path is written back after each one.
    void TearDown() override { setProgramFolder({}); }

    // A copy of the test library under another name, a library the build does not know.
    static fs::path copyPlugin(const ScratchFolder& folder, const std::string& fileName) {
        const fs::path copy = folder / fileName;
        fs::copy_file(kPluginFile, copy);
        return copy;
    }
};

TEST_F(LibraryTest, WindowsNamesFindTheLibraryBesideTheProgram) {
    // A lower-case extension, an upper-case extension, no extension and the full file path must
    // all end at the same file.
    const std::string names[] = {"CoreTestPlugin.dll", "CoreTestPlugin.DLL", "CoreTestPlugin",
                                 kPluginFile.string()};
    for (const std::string& name : names) {
        const ModuleHandle module = loadLibrary(name);
        ASSERT_TRUE(module) << name << ": " << loaderMessage();
        EXPECT_TRUE(fs::equivalent(moduleFileName(module), kPluginFile)) << name;
        EXPECT_TRUE(freeLibrary(module));
    }
}

TEST_F(LibraryTest, ProgramFolderOffersLibXBeforeX) {
    ScratchFolder folder;
    const fs::path prefixed = copyPlugin(folder, "libTwin.so");
    const fs::path plain = copyPlugin(folder, "Twin.so");
    setProgramFolder(folder.path());

    // With both copies present, Twin.dll resolves to libTwin.so; once that file is removed, the
    // same name falls back to Twin.so.
    ModuleHandle module = loadLibrary("Twin.dll");
    ASSERT_TRUE(module) << loaderMessage();
    EXPECT_EQ(moduleFileName(module), prefixed);
    freeLibrary(module);

    fs::remove(prefixed);
    module = loadLibrary("Twin.dll");
    ASSERT_TRUE(module) << loaderMessage();
    EXPECT_EQ(moduleFileName(module), plain);
    freeLibrary(module);
}

TEST_F(LibraryTest, MissingLibraryFailsWithModNotFoundAndTheLoadersText) {
    setLastError(kErrorSuccess);
    EXPECT_FALSE(loadLibrary("NoSuchLibrary.dll"));
    EXPECT_EQ(lastError(), kErrorModNotFound);
    EXPECT_THAT(loaderMessage(), HasSubstr("libNoSuchLibrary.so"));
    EXPECT_THAT(libraryErrorLine("NoSuchLibrary.dll"),
                StartsWith("NoSuchLibrary.dll: [126] The specified module could not be found. ("));
}

TEST_F(LibraryTest, BrokenLibraryBesideTheProgramIsReportedAsItIs) {
    ScratchFolder folder;
    // A text file under the right name still fails as a missing module, but the loader's message
    // names that file, so the real cause stays visible.
    std::ofstream(folder / "libBroken.so") << "not a library\n";
    setProgramFolder(folder.path());

    EXPECT_FALSE(loadLibrary("Broken.dll"));
    EXPECT_EQ(lastError(), kErrorModNotFound);
    EXPECT_THAT(loaderMessage(), HasSubstr((folder / "libBroken.so").string()));
}

TEST_F(LibraryTest, CurrentDirectoryIsNeverSearched) {
    ScratchFolder folder;
    const fs::path planted = copyPlugin(folder, "libPlanted.so");
    ScopedCurrentDirectory inFolder(folder.path());

    EXPECT_FALSE(loadLibrary("Planted.dll"));
    EXPECT_EQ(lastError(), kErrorModNotFound);
    // Paths that lead into the current directory are refused, not just missed.
    for (const char* name : {"./libPlanted.so", "libPlanted.so/../libPlanted.so", ".\\Planted.dll",
                             "d:\\Planted.dll"}) {
        // The error is reset each round, so each refusal must set it again rather than inherit the
        // one before.
        setLastError(kErrorSuccess);
        EXPECT_FALSE(loadLibrary(name)) << name;
        EXPECT_EQ(lastError(), kErrorModNotFound) << name;
    }
    // The copy itself loads, so the refusals above are not a broken file.
    const ModuleHandle module = loadLibrary(planted.string());
    ASSERT_TRUE(module) << loaderMessage();
    freeLibrary(module);
}

TEST_F(LibraryTest, ProceduresAreTheLibrarysOwnExports) {
    const ModuleHandle module = loadLibrary("CoreTestPlugin.dll");
    ASSERT_TRUE(module) << loaderMessage();

    const auto add = getProcAddress<int (*)(int, int)>(module, "CoreTestPluginAdd");
    ASSERT_NE(add, nullptr) << loaderMessage();
    EXPECT_EQ(add(2, 3), 5);

    EXPECT_EQ(getProcAddress(module, "NoSuchProcedure"), nullptr);
    EXPECT_EQ(lastError(), kErrorProcNotFound);
    EXPECT_THAT(loaderMessage(), HasSubstr("NoSuchProcedure"));

    // The C library that the test library depends on exports malloc; the test library does not.
    setLastError(kErrorSuccess);
    // A symbol reachable only through a dependency is refused, so lookups stay within the module's
    // own exports.
    EXPECT_EQ(getProcAddress(module, "malloc"), nullptr);
    EXPECT_EQ(lastError(), kErrorProcNotFound);

    EXPECT_TRUE(freeLibrary(module));
}

TEST_F(LibraryTest, EmptyHandleIsInvalid) {
    // A default-constructed handle refers to no module: lookups and frees fail with
    // kErrorInvalidHandle, and moduleFileName gives an empty path.
    EXPECT_EQ(getProcAddress(ModuleHandle(), "CoreTestPluginAdd"), nullptr);
    EXPECT_EQ(lastError(), kErrorInvalidHandle);
    setLastError(kErrorSuccess);
    EXPECT_FALSE(freeLibrary(ModuleHandle()));
    EXPECT_EQ(lastError(), kErrorInvalidHandle);
    EXPECT_EQ(moduleFileName(ModuleHandle()), fs::path());
}

TEST_F(LibraryTest, LoadAttachesAndTheLastFreeDetaches) {
    const ModuleHandle module = loadLibrary("CoreTestPlugin.dll");
    ASSERT_TRUE(module) << loaderMessage();
    const auto attachCount = getProcAddress<int (*)()>(module, "CoreTestPluginAttachCount");
    const auto watchDetach = getProcAddress<void (*)(int*)>(module, "CoreTestPluginWatchDetach");
    ASSERT_NE(attachCount, nullptr);
    ASSERT_NE(watchDetach, nullptr);
    EXPECT_EQ(attachCount(), 1);
    int detaches = 0;
    // The library writes to this int when it detaches; the int lives until the end of the test,
    // past the last free.
    watchDetach(&detaches);

    // A second load is another reference to the same library, not another attach.
    const ModuleHandle again = loadLibrary("CoreTestPlugin.dll");
    // The second load returns the very same handle. Freeing it leaves the first reference holding
    // the library, so detaches stays 0.
    EXPECT_EQ(again, module);
    EXPECT_EQ(attachCount(), 1);
    freeLibrary(again);
    EXPECT_EQ(detaches, 0);

    freeLibrary(module);
    EXPECT_EQ(detaches, 1);

    // Loaded anew, the library starts from scratch.
    const ModuleHandle reloaded = loadLibrary("CoreTestPlugin.dll");
    ASSERT_TRUE(reloaded) << loaderMessage();
    EXPECT_EQ(getProcAddress<int (*)()>(reloaded, "CoreTestPluginAttachCount")(), 1);
    freeLibrary(reloaded);
}

// The loader reads LD_LIBRARY_PATH when a process starts, so the system search is tested in a
// child process (the probe program) started with the environment and current directory under
// test.
struct ProbeResult {
    int exitCode = -1;
    std::string output;
};

// Runs the probe program with LD_LIBRARY_PATH set to libraryPath, in the given current directory.
// Returns its exit code and everything it wrote to standard output; the parent's other environment
// variables pass through unchanged.
ProbeResult runProbe(const fs::path& currentDirectory, const std::string& libraryPath,
                     const std::vector<std::string>& arguments) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with("LD_LIBRARY_PATH=")) {
            environment.emplace_back(*variable);
        }
    }
    environment.push_back("LD_LIBRARY_PATH=" + libraryPath);
    std::vector<std::string> argumentList{CORE_LOADER_PROBE};
    argumentList.insert(argumentList.end(), arguments.begin(), arguments.end());

    // Everything the child needs is made before the fork; it only redirects, changes folder and
    // executes.
    auto pointers = [](std::vector<std::string>& strings) {
        // These point into the strings' own buffers and stay valid while the vectors live; the
        // trailing null ends the list, as execve requires.
        std::vector<char*> result;
        for (std::string& s : strings) {
            result.push_back(s.data());
        }
        result.push_back(nullptr);
        return result;
    };
    std::vector<char*> argv = pointers(argumentList);
    std::vector<char*> envp = pointers(environment);
    const std::string folder = currentDirectory.string();

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        // Standard output now goes into the pipe. Both original ends are closed so that the write
        // end stays open only through stdout.
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (chdir(folder.c_str()) == 0) {
            execve(argv[0], argv.data(), envp.data());
        }
        // Reached only if chdir or execve fails; _exit leaves without running the parent's exit
        // handlers in the child.
        _exit(127);
    }
    // The parent must close its write end, or read would never see end of file and the loop below
    // would block after the child exits.
    close(pipeEnds[1]);
    ProbeResult result;
    char buffer[512];
    ssize_t count = 0;
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<size_t>(count));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST_F(LibraryTest, SystemSearchFollowsAbsoluteLibraryPathEntries) {
    ScratchFolder folder;
    const fs::path searched = copyPlugin(folder, "libSearched.so");

    const ProbeResult result =
        runProbe("/", "/nonexistent:" + folder.path().string(), {"Searched.dll"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "loaded " + searched.string() + "\n");
}

TEST_F(LibraryTest, RelativeLibraryPathEntriesNeverReachTheCurrentDirectory) {
    ScratchFolder folder;
    copyPlugin(folder, "libPlanted.so");

    // Each value has an empty or dot entry. The system loader alone does reach the current
    // directory for every one of them, so each case shows a real difference.
    for (const std::string libraryPath :
         {":", ".", "/nonexistent;", "/nonexistent::/nonexistent-too"}) {
        // The system's loader alone takes the planted copy from the current directory...
        const ProbeResult loaderAlone =
            runProbe(folder.path(), libraryPath, {"--dlopen", "libPlanted.so"});
        EXPECT_THAT(loaderAlone.output, StartsWith("loaded ")) << libraryPath;

        // ...but a load by Windows name does not.
        const ProbeResult ours = runProbe(folder.path(), libraryPath, {"Planted.dll"});
        // The probe reports failure with exit 1 and its "failed" line, and the loader's words
        // point at LD_LIBRARY_PATH.
        EXPECT_EQ(ours.exitCode, 1) << libraryPath;
        EXPECT_THAT(ours.output, StartsWith("failed 126: ")) << libraryPath;
        EXPECT_THAT(ours.output, HasSubstr("LD_LIBRARY_PATH")) << libraryPath;
    }
}

} // namespace
