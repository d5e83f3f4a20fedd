/*
 * Tests a registry kept in a file named current_user.reg inside a store folder. Keys are opened by
 * backslash paths, and names match without case. Values are written and read as text or integers,
 * and subkeys are listed and deleted with everything under them. Most tests use a fixture whose
 * Registry writes into a scratch folder. Several first write damaged or UTF-16 files and check
 * that loading keeps what it can, reports the damage in one line, and copies the file aside before
 * the next save. Other tests cover a failing backend, the process-wide root, a replace cut short
 * by killing a forked child, and concurrent writers through two stores.
 */
#include "platform/core/registry.h"
#include "platform/core/registry_file_store.h"
#include "platform/core/unicode.h"
#include "platform/core/whole_file.h"

#include "platform/core/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::testing::readBytes;
using platform::testing::ScratchFolder;
using platform::testing::writeBytes;

using platform::FileRegistryStore;
using platform::Registry;
using platform::RegistryKey;

// A rooted path several levels deep whose last part is not ASCII. Tests use it to check that
// parents are created and that names match without case beyond ASCII.
const std::string kChannelKey = "\\Software\\Korvana\\PellorME\\Core\\Канал 0";

class RegistryTest : public ::testing::Test {
protected:
    // installRegistryBackend affects the whole process, so it is reset here; otherwise a failing
    // backend would reach later tests.
    void TearDown() override { platform::installRegistryBackend(nullptr); }

    // Each call makes a new store over the same folder. Two stores share only the file, which is
    // how persistence, crash recovery and concurrency are tested.
    std::shared_ptr<FileRegistryStore> newStore() const {
        return std::make_shared<FileRegistryStore>(folder.path());
    }

    // Opens the channel key, creating it if missing. A failure's message goes into the test
    // output.
    RegistryKey openChannel(const Registry& registry) const {
        std::error_code error;
        auto key = registry.openKey(kChannelKey, true, &error);
        EXPECT_TRUE(key) << error.message();
        return *key;
    }

    // Declared before registry so that the folder is constructed first, and newStore can use its
    // path in registry's initialiser.
    ScratchFolder folder;
    Registry registry{newStore()};
};

TEST_F(RegistryTest, OpenFailsForAMissingKeyUnlessItMayBeCreated) {
    std::error_code error;
    // A missing key opened without create fails with no_such_file_or_directory.
    EXPECT_FALSE(registry.openKey(kChannelKey, false, &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);

    const auto key = registry.openKey(kChannelKey, true, &error);
    ASSERT_TRUE(key) << error.message();
    EXPECT_EQ(key->path(), kChannelKey);
    EXPECT_TRUE(registry.openKey(kChannelKey, false));
    // The leading backslash is optional and a trailing one is accepted, both naming the same key.
    EXPECT_TRUE(registry.keyExists("Software\\Korvana\\PellorME")); // parents made too
    EXPECT_TRUE(registry.keyExists(kChannelKey + "\\"));
    EXPECT_FALSE(registry.keyExists("\\Software\\Other"));
}

TEST_F(RegistryTest, MalformedPathsAreRefused) {
    // An empty part from doubled backslashes, a newline inside a name, and a path of separators
    // only are all refused with invalid_argument. The root cannot be deleted either.
    for (const std::string path : {"\\Software\\\\Korvana", "A\\B\nC", "\\\\"}) {
        std::error_code error;
        EXPECT_FALSE(registry.openKey(path, true, &error)) << path;
        EXPECT_EQ(error, std::errc::invalid_argument) << path;
    }
    EXPECT_EQ(registry.deleteKey("\\"), std::errc::invalid_argument);
}

TEST_F(RegistryTest, ValuesAreWrittenReadAndDeleted) {
    const RegistryKey key = openChannel(registry);
    // Writes return an error_code whose false value means success.
    EXPECT_FALSE(key.writeString("Frequency", "1000000"));
    EXPECT_FALSE(key.writeInteger("TimeAGC", 3));
    EXPECT_FALSE(key.writeString("SaveFilePath", "d:\\data\\\"Velenta\"\nline two"));

    // An integer read as a string comes back as its decimal text. A string that is not a number,
    // read as an integer, yields the given default.
    EXPECT_EQ(key.readInteger("Frequency", 0), 1000000);
    EXPECT_EQ(key.readString("Frequency", ""), "1000000");
    EXPECT_EQ(key.readInteger("TimeAGC", 0), 3);
    EXPECT_EQ(key.readString("TimeAGC", ""), "3");
    EXPECT_EQ(key.readString("SaveFilePath", ""), "d:\\data\\\"Velenta\"\nline two");
    EXPECT_EQ(key.readInteger("SaveFilePath", -5), -5);
    EXPECT_EQ(key.readInteger("Missing", 77), 77);
    // Names come back in the order they were first written.
    EXPECT_EQ(key.valueNames(), (std::vector<std::string>{"Frequency", "TimeAGC", "SaveFilePath"}));

    EXPECT_FALSE(key.writeInteger("TimeAGC", 5));
    EXPECT_EQ(key.readInteger("TimeAGC", 0), 5);
    EXPECT_FALSE(key.deleteValue("TimeAGC"));
    EXPECT_FALSE(key.valueExists("TimeAGC"));
    // Deleting a value that is already gone reports no_such_file_or_directory.
    EXPECT_EQ(key.deleteValue("TimeAGC"), std::errc::no_such_file_or_directory);
}

TEST_F(RegistryTest, TextValuesReadAsIntegersOnlyWhenDecimal) {
    const RegistryKey key = openChannel(registry);
    // Text is read as a decimal int32, and surrounding blanks are allowed. "2147483648" is
    // INT32_MAX + 1 and is out of range. Out-of-range values, hex, trailing characters and empty
    // text all give the default -1.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"1850", 1850}, {" -12 ", -12}, {"0", 0}, {"2147483648", -1},
        {"0x10", -1},   {"12abc", -1},  {"", -1}, {"1", 1},
    };
    for (const auto& [text, expected] : cases) {
        ASSERT_FALSE(key.writeString("Value", text));
        EXPECT_EQ(key.readInteger("Value", -1), expected) << '"' << text << '"';
    }
}

// The workstation keeps its numbers as text; the ends of the 32-bit range come back whole.
TEST_F(RegistryTest, NumbersWrittenAsTextReadBackAsTheSameNumbers) {
    const RegistryKey key = openChannel(registry);
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "0"},
        {-12, "-12"},
        {1000000, "1000000"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& [number, text] : cases) {
        // writeIntegerText stores the number as text, so it reads back both as that text and as
        // the number.
        ASSERT_FALSE(key.writeIntegerText("Value", number));
        EXPECT_EQ(key.readString("Value", ""), text);
        EXPECT_EQ(key.readInteger("Value", 7), number) << text;
    }
    // On disk the value is a quoted string, not an "int:" entry.
    EXPECT_NE(readBytes(folder / "current_user.reg").find("\"Value\"=\"-2147483648\"\n"),
              std::string::npos);
}

TEST_F(RegistryTest, SubkeysAreListedAndDeletedWithEverythingUnderThem) {
    const RegistryKey channel = openChannel(registry);
    const auto analyzer = channel.openSubkey("AnlzrForm", true);
    ASSERT_TRUE(analyzer);
    const auto lastFreqs = analyzer->openSubkey("LastFreqs", true);
    ASSERT_TRUE(lastFreqs);
    EXPECT_EQ(lastFreqs->path(), kChannelKey + "\\AnlzrForm\\LastFreqs");
    ASSERT_FALSE(lastFreqs->writeInteger("Count", 2));
    ASSERT_TRUE(channel.openSubkey("DecodParams", true));
    // PrintForm is created through a full path from the registry, yet it is listed beside
    // LastFreqs made through the handle.
    ASSERT_TRUE(registry.openKey(kChannelKey + "\\AnlzrForm\\PrintForm", true));

    EXPECT_EQ(channel.subkeyNames(), (std::vector<std::string>{"AnlzrForm", "DecodParams"}));
    EXPECT_EQ(analyzer->subkeyNames(), (std::vector<std::string>{"LastFreqs", "PrintForm"}));

    // Deleting AnlzrForm takes both of its subkeys with it.
    EXPECT_FALSE(registry.deleteKey(kChannelKey + "\\AnlzrForm"));
    EXPECT_FALSE(registry.keyExists(kChannelKey + "\\AnlzrForm\\LastFreqs"));
    EXPECT_EQ(channel.subkeyNames(), (std::vector<std::string>{"DecodParams"}));
    // The handle held from before now reads defaults, and writing through it fails rather than
    // making the key again.
    EXPECT_EQ(lastFreqs->readInteger("Count", -1), -1);
    EXPECT_EQ(lastFreqs->writeInteger("Count", 1), std::errc::no_such_file_or_directory);
    EXPECT_EQ(registry.deleteKey(kChannelKey + "\\AnlzrForm"),
              std::errc::no_such_file_or_directory);
}

TEST_F(RegistryTest, KeyAndValueNamesMatchWithoutCase) {
    const RegistryKey key = openChannel(registry);
    const std::string reduction = "Коэфф. уменьшения спектра дБ, кратно 6";
    ASSERT_FALSE(key.writeInteger(reduction, 24));
    ASSERT_FALSE(key.writeString("Frequency", "1000000"));

    // Both key and value names match across case for Cyrillic as well as Latin letters.
    const auto same = registry.openKey("software\\KORVANA\\pellorme\\core\\КАНАЛ 0", false);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->readInteger("КОЭФФ. УМЕНЬШЕНИЯ СПЕКТРА ДБ, КРАТНО 6", 0), 24);
    EXPECT_EQ(same->readInteger("frequency", 0), 1000000);

    // Writing under another spelling updates the existing value, and the first spelling is kept in
    // valueNames.
    ASSERT_FALSE(same->writeString("FREQUENCY", "2000000"));
    EXPECT_EQ(key.valueNames(), (std::vector<std::string>{reduction, "Frequency"}));
    EXPECT_EQ(key.readInteger("Frequency", 0), 2000000);

    // Opening with create under another spelling makes no second parent; the parent lists one
    // child under its first spelling.
    ASSERT_TRUE(
        registry.openKey("\\SOFTWARE\\korvana\\PellorME\\Core\\канал 0\\DecodParams", true));
    EXPECT_EQ(registry.openKey("\\Software\\Korvana\\PellorME\\Core", false)->subkeyNames(),
              (std::vector<std::string>{"Канал 0"}));
}

TEST_F(RegistryTest, ValuesPersistAcrossStoreObjectsInAReadableFile) {
    {
        const RegistryKey key = openChannel(registry);
        ASSERT_FALSE(key.writeString("Frequency", "1000000"));
        ASSERT_FALSE(key.writeInteger("Count", -2));
        ASSERT_FALSE(key.writeString("Comment", "a \"quoted\" d:\\path\r\nnext"));
        ASSERT_TRUE(key.openSubkey("Empty", true));
    }
    // A second Registry over a new store sees what the first one wrote, including an empty subkey.
    const Registry other(newStore());
    const auto key = other.openKey(kChannelKey, false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readString("Frequency", ""), "1000000");
    EXPECT_EQ(key->readInteger("Count", 0), -2);
    EXPECT_EQ(key->readString("Comment", ""), "a \"quoted\" d:\\path\r\nnext");
    EXPECT_TRUE(other.keyExists(kChannelKey + "\\Empty"));

    const std::string text = readBytes(folder / "current_user.reg");
    // The file format is a bracketed key path, then one line per value: "name"="text" or
    // "name"=int:N.
    EXPECT_NE(
        text.find("[\\Software\\Korvana\\PellorME\\Core\\Канал 0]\n\"Frequency\"=\"1000000\"\n"
                  "\"Count\"=int:-2\n"),
        std::string::npos)
        << text;
}

TEST_F(RegistryTest, KeyHeaderWithoutItsBracketIsDroppedWithItsValuesAndSaidOnce) {
    const std::string previous = "[\\A]\n\"kept\"=int:1\n";
    const std::string next = "[\\C]\n\"after\"=int:3\n";
    // Each header is damaged differently: its bracket is missing, followed by text, followed by a
    // blank, or the header is only the opening bracket.
    const std::vector<std::pair<std::string, std::string>> brokenHeaders = {
        {"no bracket", "[\\A\\B"},
        {"bracket inside", "[\\A\\B]x"},
        {"bracket before a blank", "[\\A\\B] "},
        {"only the opening bracket", "["},
    };
    for (const auto& [name, header] : brokenHeaders) {
        const std::filesystem::path file = folder / "current_user.reg";
        // The broken header is the file's third line, after the two lines of previous. Its value
        // "lost" must vanish with it, while [\A] before it and [\C] after it load intact.
        writeBytes(file, previous + header + "\n\"lost\"=int:2\n" + next);
        ::testing::internal::CaptureStderr();
        const Registry store(newStore());
        const auto a = store.openKey("\\A", false);
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->valueNames(), std::vector<std::string>{"kept"}) << name;
        EXPECT_EQ(a->subkeyNames(), std::vector<std::string>{}) << name;
        EXPECT_FALSE(store.keyExists("\\A\\B")) << name;
        const auto c = store.openKey("\\C", false);
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->readInteger("after", 0), 3) << name;

        // The next write saves the file without the broken block, and the load
        // that met it reported it in one line, however often it was read.
        ASSERT_FALSE(c->writeInteger("after", 4)) << name;
        const std::string reported = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << name << reported;
        EXPECT_NE(reported.find("line 3"), std::string::npos) << name << reported;
        // What the broken key held is kept beside the file, in one copy.
        const std::filesystem::path damaged = folder / "current_user.reg.damaged";
        EXPECT_NE(reported.find(damaged.string()), std::string::npos) << name << reported;
        // The copy holds the file exactly as it was before the save. Each round's copy matches
        // that round's bytes, so a later damage replaces the earlier copy.
        EXPECT_EQ(readBytes(damaged), previous + header + "\n\"lost\"=int:2\n" + next) << name;
        const std::string text = readBytes(file);
        EXPECT_NE(text.find(previous + "[\\C]\n\"after\"=int:4\n"), std::string::npos)
            << name << text;
        // The rewritten file keeps A and C, and has no trace of the broken block.
        EXPECT_EQ(text.find("lost"), std::string::npos) << name << text;
        // Only the file is removed; the damaged copy stays across rounds, and the count below
        // checks that just one was ever kept.
        std::filesystem::remove(file);
    }
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        kept.push_back(entry.path().filename());
    }
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "current_user.reg.damaged"), 1);
}

// A file that an editor saved as UTF-16 reads as the text it is: no value is lost to
// the encoding, and the next change writes the store's own form.
TEST_F(RegistryTest, Utf16FilesWithAMarkReadAsText) {
    const std::string text = "[\\Software\\Korvana\\PellorME\\Core\\Канал 0]\r\n"
                             "\"Frequency\"=\"7040000\"\r\n\"Count\"=int:2\r\n";
    // The sample uses CRLF line ends, which must load as plainly as LF.
    const std::string littleEndian = platform::utf8ToUtf16Le(text);
    std::string bigEndian = littleEndian;
    // Swapping each byte pair turns the little-endian UTF-16 into big-endian.
    for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2) {
        std::swap(bigEndian[i], bigEndian[i + 1]);
    }
    // Each form starts with its byte order mark: FF FE for little-endian, FE FF for big-endian, EF
    // BB BF for UTF-8.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"UTF-16LE", "\xFF\xFE" + littleEndian},
        {"UTF-16BE", "\xFE\xFF" + bigEndian},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + text},
    };
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path file = folder / "current_user.reg";
        writeBytes(file, bytes);
        ::testing::internal::CaptureStderr();
        const Registry store(newStore());
        const auto key = store.openKey(kChannelKey, false);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(key->readInteger("Frequency", 1000000), 7040000) << name;
        ASSERT_FALSE(key->writeInteger("Count", 3)) << name;
        // A marked encoding is no damage, so nothing is reported and no copy is made. The save
        // writes UTF-8 with LF line ends.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << name;
        const std::string written = readBytes(file);
        EXPECT_NE(written.find("\"Frequency\"=\"7040000\"\n\"Count\"=int:3\n"), std::string::npos)
            << name << written;
        EXPECT_FALSE(std::filesystem::exists(folder / "current_user.reg.damaged")) << name;
        std::filesystem::remove(file);
    }
}

// Whatever the damage, the next change would write the file without what could not be
// read: the file as it was is kept beside it first, and said once.
TEST_F(RegistryTest, AnyDamageKeepsTheFileOnceAndIsSaidOnce) {
    const std::string head = "[\\A]\n\"kept\"=int:1\n";
    // The fixed seed gives the same noise on every run.
    std::mt19937 random(34);
    std::string noise(4096, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    };
    // The "said" column is text the report must contain. At most five line numbers are listed:
    // seven bad lines give "3, 4, 5, 6, 7 and 2 more", and five end the list with ": ". "KEPT" is
    // a second value for "kept", since names match without case. UTF-16 with a trailing odd byte
    // is reported as "not UTF-16".
    const Case cases[] = {
        {"random bytes", noise, "lines 1, 2"},
        {"a line that is no value", head + "\"lost\"=int\n\"after\"=int:3\n", "line 3"},
        {"a value without its '='", head + "\"lost\" \"7040000\"\n", "line 3"},
        {"five lines", head + "x\nx\nx\nx\nx\n", "lines 3, 4, 5, 6, 7: "},
        {"many lines", head + "x\nx\nx\nx\nx\nx\nx\n", "lines 3, 4, 5, 6, 7 and 2 more"},
        {"a number that is none", head + "\"lost\"=int:12x\n\"after\"=int:3\n", "line 3"},
        {"unclosed quotes", head + "\"lost\"=\"7040000\n\"after\"=int:3\n", "line 3"},
        {"a value before any key", "\"lost\"=int:2\n" + head + "\"after\"=int:3\n", "line 1"},
        {"a second value of a name", head + "\"KEPT\"=int:2\n\"after\"=int:3\n", "line 3"},
        {"UTF-16 with an odd byte", "\xFF\xFE" + platform::utf8ToUtf16Le(head) + "x", "not UTF-16"},
    };
    const std::filesystem::path file = folder / "current_user.reg";
    const std::filesystem::path damaged = folder / "current_user.reg.damaged";
    for (const Case& c : cases) {
        writeBytes(file, c.bytes);
        ::testing::internal::CaptureStderr();
        const Registry store(newStore());
        // The key is opened with create because the damage, as with the random bytes, may leave \A
        // missing. The write must still succeed.
        const auto a = store.openKey("\\A", true);
        ASSERT_TRUE(a) << c.name;
        ASSERT_FALSE(a->writeInteger("new", 5)) << c.name;
        EXPECT_EQ(a->readInteger("new", 0), 5) << c.name;
        const std::string reported = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << c.name << reported;
        EXPECT_NE(reported.find(c.said), std::string::npos) << c.name << reported;
        EXPECT_NE(reported.find(damaged.string()), std::string::npos) << c.name << reported;
        EXPECT_EQ(readBytes(damaged), c.bytes) << c.name;
        // Both files are removed so that each case starts without a file or a copy.
        std::filesystem::remove(file);
        std::filesystem::remove(damaged);
    }
}

// A program that has a place for such lines gets them there, and nothing on standard error.
TEST_F(RegistryTest, DamageIsReportedWhereTheProgramSays) {
    std::vector<std::string> lines;
    // With a handler installed, report lines go to it instead of to standard error.
    platform::setRegistryReportHandler([&](const std::string& line) { lines.push_back(line); });
    writeBytes(folder / "current_user.reg", "[\\A\n\"lost\"=int:2\n");
    ::testing::internal::CaptureStderr();
    const Registry store(newStore());
    EXPECT_FALSE(store.keyExists("\\A"));
    // The damaged file is read twice, but the handler still gets one line.
    EXPECT_FALSE(store.keyExists("\\A"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The handler is cleared so later tests report to standard error again.
    platform::setRegistryReportHandler({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("line 1"), std::string::npos) << lines[0];
}

TEST_F(RegistryTest, FailingBackendRefusesEveryOpenAndWrite) {
    // A Registry built without a store uses the installed backend, so every open and delete
    // returns its io_error, and keyExists is false.
    platform::installRegistryBackend(std::make_shared<platform::FailingRegistryBackend>(
        std::make_error_code(std::errc::io_error)));
    const Registry failing;
    std::error_code error;
    EXPECT_FALSE(failing.openKey(kChannelKey, true, &error));
    EXPECT_EQ(error, std::errc::io_error);
    EXPECT_FALSE(failing.openKey(kChannelKey, false, &error));
    EXPECT_EQ(error, std::errc::io_error);
    EXPECT_FALSE(failing.keyExists("\\Software"));
    EXPECT_EQ(failing.deleteKey(kChannelKey), std::errc::io_error);

    // Value writes are refused too, and reads find nothing, for whoever holds it.
    platform::FailingRegistryBackend backend;
    // A default-built FailingRegistryBackend refuses writes with permission_denied and finds no
    // values.
    EXPECT_EQ(backend.writeValue({"A"}, "v", std::string("x")), std::errc::permission_denied);
    EXPECT_FALSE(backend.readValue({"A"}, "v"));
}

TEST_F(RegistryTest, RegistryRootCanBeSetForTheProcess) {
    // The root applies to Registry objects built without a store. The fixture's registry keeps its
    // own folder and does not see the key.
    platform::setRegistryRoot(folder / "second");
    const Registry installed;
    ASSERT_TRUE(installed.openKey("\\Software\\Korvana\\PellorME\\Shell", true));
    EXPECT_TRUE(std::filesystem::exists(folder / "second" / "current_user.reg"));
    EXPECT_FALSE(registry.keyExists("\\Software\\Korvana\\PellorME\\Shell"));
}

TEST(RegistryRootTest, LivesUnderTheUsersConfigurationFolder) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = savedConfig ? savedConfig : "";
    const char* home = std::getenv("HOME");

    ::setenv("XDG_CONFIG_HOME", "/tmp/config-here", 1);
    // An absolute XDG_CONFIG_HOME is used as the base. A relative value, or none, falls back to
    // HOME/.config.
    EXPECT_EQ(platform::defaultRegistryRoot(), "/tmp/config-here/sorventa/registry");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    if (home) {
        EXPECT_EQ(platform::defaultRegistryRoot(),
                  std::filesystem::path(home) / ".config/sorventa/registry");
    }
    ::unsetenv("XDG_CONFIG_HOME");
    if (home) {
        EXPECT_EQ(platform::defaultRegistryRoot(),
                  std::filesystem::path(home) / ".config/sorventa/registry");
    }
    // The variable is restored only if it was set at the start; otherwise it stays unset, as it
    // was.
    if (savedConfig) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    }
}

// The child's write stops here, with the new file complete beside the old one, and
// tells the parent, which then kills it as a crash or a power cut would.
int crashSignalFd = -1;

// Runs in the child just before the new file replaces the old one. It tells the parent by one byte
// on the pipe, then blocks until it is killed. If the byte cannot be sent, _exit(3) stops the
// child before any replace.
void announceAndWaitForTheKill(const std::filesystem::path&) {
    const char ready = 'R';
    if (::write(crashSignalFd, &ready, 1) != 1) {
        ::_exit(3);
    }
    for (;;) {
        ::pause();
    }
}

TEST_F(RegistryTest, WriteInterruptedByACrashLeavesTheOldFile) {
    ASSERT_FALSE(openChannel(registry).writeString("Frequency", "1000000"));
    const std::filesystem::path file = folder / "current_user.reg";
    const std::string before = readBytes(file);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The child ends with _exit so that the copy of the test process runs no exit handlers or
    // destructors.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(pipeFds[0]);
        crashSignalFd = pipeFds[1];
        // The hook is set only in the child, so the parent's writes replace the file normally.
        platform::setBeforeReplaceHookForTesting(announceAndWaitForTheKill);
        const Registry childRegistry(newStore());
        const auto key = childRegistry.openKey(kChannelKey, false);
        if (key) {
            key->writeString("Frequency", "2000000");
        }
        ::_exit(2); // only reached if the write never came to the hook
    }
    ::close(pipeFds[1]);
    pollfd ready{pipeFds[0], POLLIN, 0};
    // Sixty seconds is the longest the parent waits for the child to reach the hook.
    ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "the child never reached the replace";
    char signal = 0;
    ASSERT_EQ(::read(pipeFds[0], &signal, 1), 1);
    ::close(pipeFds[0]);
    // SIGKILL cannot be caught, so the child dies at the hook with the replace not done.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ(readBytes(file), before);
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        // The new file is written beside the old one under this prefix. Exactly one such file,
        // holding the new value, shows the write had finished before the kill.
        if (entry.path().filename().string().starts_with(".current_user.reg.tmp")) {
            leftovers.push_back(readBytes(entry.path()));
        }
    }
    ASSERT_EQ(leftovers.size(), 1u); // the child had written its whole new file
    EXPECT_NE(leftovers[0].find("\"2000000\""), std::string::npos);

    // A fresh store ignores the leftover and reads the old value. Its next write succeeds and is
    // seen through the fixture's registry.
    const Registry afterCrash(newStore());
    const auto key = afterCrash.openKey(kChannelKey, false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readString("Frequency", ""), "1000000");
    EXPECT_FALSE(key->writeString("Frequency", "3000000"));
    EXPECT_EQ(registry.openKey(kChannelKey, false)->readString("Frequency", ""), "3000000");
}

TEST_F(RegistryTest, ConcurrentWritersThroughTwoStoresLoseNothing) {
    const Registry second(newStore());
    ASSERT_TRUE(registry.openKey(kChannelKey, true));
    constexpr int kThreads = 4;
    constexpr int kValuesPerThread = 15;
    std::vector<std::thread> threads;
    // Even threads write through the fixture's registry and odd threads through the second one,
    // each with names of its own. For example, thread 3's value 7 is named "v3_7" and holds 307.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const Registry& through = t % 2 == 0 ? registry : second;
            const auto key = through.openKey(kChannelKey, false);
            for (int i = 0; key && i < kValuesPerThread; ++i) {
                key->writeInteger("v" + std::to_string(t) + "_" + std::to_string(i), t * 100 + i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // A fresh store must find all 60 names with their values, so no store's save may drop
    // another's writes.
    const auto key = Registry(newStore()).openKey(kChannelKey, false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->valueNames().size(), static_cast<std::size_t>(kThreads * kValuesPerThread));
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kValuesPerThread; ++i) {
            EXPECT_EQ(key->readInteger("v" + std::to_string(t) + "_" + std::to_string(i), -1),
                      t * 100 + i);
        }
    }
}

} // namespace
