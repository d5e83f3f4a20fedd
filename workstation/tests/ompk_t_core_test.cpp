// The coordinator with the fake receiver library and a fake channel: the order of the
// post's start and end, routing of notifications and keys, the close request, the
// link state, the data folder and the folders of the day.
#include "workstation/post/ompk_t_core.h"

#include "common/receiver_message.h"
#include "platform/core/clock.h"
#include "platform/core/ini_file.h"
#include "platform/core/library.h"
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/testing/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/channel/instance_km1.h"
#include "workstation/post/bar_commands.h"
#include "workstation/post/basis_post.h"
#include "workstation/post/coordinator_requests.h"
#include "workstation/post/sp2pta_data.h"
#include "workstation/program/post_composition.h"
#include "workstation/tests/fake_library_scope.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace workstation {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Journal = std::vector<std::string>;

// Records the calls of the coordinator in the journal the test shares with it.
class FakeChannel : public CoordinatedChannel {
public:
    // onDestroy runs from the destructor, so the fixture can record when the coordinator frees the
    // channel and what had happened by then.
    FakeChannel(int32_t index, Journal& journal, std::function<void()> onDestroy)
        : index_(index), journal_(journal), onDestroy_(std::move(onDestroy)) {}
    // Calling an empty std::function throws, so the callback must hold a target; the fixture
    // always passes one.
    ~FakeChannel() override { onDestroy_(); }

    // The setters from here down to the paths only store what the coordinator hands over, so the
    // cases can read it back afterwards.
    void SetRpuM1(TPlrM1Core* binding) override { rpu = binding; }
    void SetOnMsgDebug(const TOnMsgDebug& handler) override { onMsgDebug = handler; }
    void SetOnCommandsTo(const TOnCommandsTo& handler) override { onCommandsTo = handler; }
    void SetMyIP(uint32_t ip) override { myIP = ip; }
    void SetMyNetName(const QString& name) override { myNetName = name; }
    void SetOnSend2PTA(const TSend2PTA& sender) override { onSend2PTA = sender; }
    void SetPathIFS(const QString& path) override { pathIFS = path; }
    void SetPathPTA(const QString& path) override { pathPTA = path; }
    void SetPathDecod(const QString& path) override { pathDecod = path; }
    // These calls go into the shared journal instead, so their order against library calls and
    // sleeps can be checked.
    void SetUseResetKC(bool use) override { record("UseResetKC " + std::to_string(use)); }
    void SetCPUSpeed(int32_t kHz) override { record("CPUSpeed " + std::to_string(kHz)); }
    void SetStart(bool start) override { record("Start " + std::to_string(start)); }
    bool AnalyzerVisible() const override { return visible; }
    void SetAnalyzerVisible(bool show) override { visible = show; }
    void Init() override { record("Init"); }
    void DataFromRpu(int32_t ACmd, intptr_t AParam) override {
        record("DataFromRpu " + std::to_string(ACmd) + " " + std::to_string(AParam));
    }
    // Records the key code and answers with handles, so a case decides whether the channel takes
    // the key.
    void MessageHandler(platform::Message& Msg, bool& Handled) override {
        record("key " + std::to_string(Msg.wParam));
        Handled = handles;
    }

    TPlrM1Core* rpu = nullptr;
    TOnMsgDebug onMsgDebug;
    TOnCommandsTo onCommandsTo;
    uint32_t myIP = 0;
    QString myNetName;
    TSend2PTA onSend2PTA;
    QString pathIFS, pathPTA, pathDecod;
    bool visible = false;
    bool handles = false;

private:
    // The channel prefix keeps entries apart in the one journal that the fixture's own entries
    // share.
    void record(const std::string& what) {
        journal_.push_back("channel " + std::to_string(index_) + " " + what);
    }

    int32_t index_;
    // The fixture's journal must outlive the channel; the fixture's destructor frees the core, and
    // with it the channel, before its members go.
    Journal& journal_;
    std::function<void()> onDestroy_;
};

constexpr uint32_t kHostAddress = 0x0700A8C0; // 192.168.0.7 in network order

// The program folder with the fake receiver library in it, drive D in the scratch
// folder, the clock at 13 December 2026, fake timers and the host's address.
class Coordinator : public ::testing::Test {
protected:
    // Copies the fake receiver library into the scratch program folder, then maps drive d into the
    // scratch folder and installs the fake clock for the coordinator.
    Coordinator() {
        fs::copy_file(fs::path(FAKE_RECEIVER_LINK_DIR) / "libUSBPellorM1.so",
                      programFolder() / "libUSBPellorM1.so");
        fake = std::make_unique<testing::FakeLibraryScope>(programFolder());
        platform::setDriveFolder('d', driveD());
        platform::setClock(&clock);
    }
    // Frees the core first, so its shutdown (saving settings, stopping the receivers, freeing the
    // channel) still finds the clock, drive d, fake library and journal in place.
    ~Coordinator() override {
        core.reset();
        platform::setClock(nullptr);
        platform::setDriveFolder('d', {});
        fake.reset();
    }

    fs::path programFolder() const { return scratch.path(); }
    // Not created here; Init makes the folders below it, and one case puts a file here instead.
    fs::path driveD() const { return scratch / "drive-d"; }
    fs::path settingsFile() const { return programFolder() / "Настройки.ini"; }

    // Replaces the host lookup with a fixed name and address, and replaces sleeping with a journal
    // entry giving the milliseconds and the library calls made so far, which shows where in the
    // start the wait falls.
    TompkCoreSeams seams() {
        TompkCoreSeams s;
        s.localIP = [](QString& name) {
            name = QStringLiteral("post7.local");
            return kHostAddress;
        };
        s.sleep = [this](uint32_t ms) {
            journal.push_back("sleep " + std::to_string(ms) + " after " +
                              std::to_string(fake->calls().size()) + " library calls");
        };
        return s;
    }

    // Without a channel the factory stays empty, and the coordinator runs with no channel.
    void build(bool withChannel = true) {
        ChannelFactory factory;
        if (withChannel) {
            factory = [this](TompkCore&, int32_t index) {
                journal.push_back("make channel " + std::to_string(index));
                auto made = std::make_unique<FakeChannel>(index, journal, [this] {
                    journal.push_back("channel freed with " + std::to_string(fake->calls().size()) +
                                      " library calls" +
                                      (fs::exists(settingsFile()) ? ", settings saved" : ""));
                });
                // Raw pointer to a channel the core owns; it is valid only while core lives.
                channel = made.get();
                return made;
            };
        }
        // The channel is made and handed the binding, address and host name during construction,
        // before Init.
        core = std::make_unique<TompkCore>(nullptr, factory, seams());
        core->SetOnMsgDebug([this](const QString& line) { log.push_back(line.toStdString()); });
    }

    // A notification from the library to the binding's window, dispatched at once.
    void notify(int32_t rpu, int32_t event, intptr_t lParam) {
        // An ASSERT here ends only this helper; the draining loop below makes the notification
        // handled before the helper returns.
        ASSERT_TRUE(platform::postMessage(core->PellorM1()->Handle(), WM_PLRM1,
                                          plrm1::packWParam(rpu, event), lParam));
        platform::Message message;
        while (platform::peekMessage(message, platform::PeekMode::Remove)) {
            platform::dispatchMessage(message);
        }
    }

    platform::testing::ScratchFolder scratch;
    std::unique_ptr<testing::FakeLibraryScope> fake;
    platform::FakeClock clock{{2026, 12, 0, 13, 7, 30, 5, 42}};
    Journal journal;
    std::vector<std::string> log;
    std::unique_ptr<TompkCore> core;
    FakeChannel* channel = nullptr;
};

TEST_F(Coordinator, StartsTheReceiversWaitsThenTheChannelsThenMakesTheFoldersOfTheDay) {
    // Building makes channel 0; Init then makes one library call, sleeps 500 ms, and only
    // afterwards initialises the channel.
    build();
    EXPECT_EQ(channel->rpu, core->PellorM1());
    EXPECT_EQ(channel->myIP, kHostAddress);
    EXPECT_EQ(channel->myNetName, "post7.local");
    core->Init();
    EXPECT_THAT(journal,
                ElementsAre("make channel 0", "sleep 500 after 1 library calls", "channel 0 Init"));
    EXPECT_THAT(log, ElementsAre("KM1 инициализация ОК !"));
    EXPECT_EQ(core->PathBDMain(), "d:\\data\\Velenta\\");
    // The three folders of the day sit below the data folder, in a folder named from the fake
    // clock's day.
    EXPECT_EQ(channel->pathIFS, "d:\\data\\Velenta\\2026-12-13\\IFS\\");
    EXPECT_EQ(channel->pathPTA, "d:\\data\\Velenta\\2026-12-13\\PTA\\");
    EXPECT_EQ(channel->pathDecod, "d:\\data\\Velenta\\2026-12-13\\Decod\\");
    for (const char* folder : {"IFS", "PTA", "Decod"}) {
        EXPECT_TRUE(fs::is_directory(driveD() / "data" / "Velenta" / "2026-12-13" / folder))
            << folder;
    }
    EXPECT_EQ(core->CurrentDate(), 46369); // 2026-12-13 as a day count from 1899-12-30
}

TEST_F(Coordinator, SavesItsSettingsThenFreesTheChannelThenStopsTheReceivers) {
    build();
    core->Init();
    // Removing the file after Init means that finding it when the channel is freed proves the
    // settings were saved first.
    fs::remove(settingsFile());
    journal.clear();
    core.reset();
    // At the channel's freeing only the start call had reached the library; the stop call, with
    // command 0, comes after it.
    EXPECT_THAT(journal, ElementsAre("channel freed with 1 library calls, settings saved"));
    const auto calls = fake->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.back().cmd, 0);
    const std::string settings = platform::testing::readBytes(settingsFile());
    // Code page 1251, as the program has always written it.
    EXPECT_THAT(settings,
                HasSubstr("\xCF\xF3\xF2\xFC \xEA \xC1\xE0\xE7\xE5 \xC4\xE0\xED\xED\xFB\xF5"
                          "=d:\\data\\Velenta\\\r\n"));
    EXPECT_THAT(settings, HasSubstr("\xCE\xCF\xD3=1\r\n"));
}

TEST_F(Coordinator, TakesTheDataFolderFromTheSettingsAndWritesItBackNormalised) {
    // The data folder is written without a trailing separator and drive e is mapped into the
    // scratch folder.
    platform::IniFile ini(settingsFile());
    ini.writeString("Общие", "Путь к Базе Данных", "e:\\store");
    ini.writeBool("Общие", "При переключении панелей Анализаторов переключать ОПУ", false);
    ASSERT_TRUE(ini.save().ok());
    platform::setDriveFolder('e', scratch / "drive-e");
    build();
    core->Init();
    EXPECT_EQ(channel->pathIFS, "e:\\store\\2026-12-13\\IFS\\");
    EXPECT_TRUE(fs::is_directory(scratch / "drive-e" / "store" / "2026-12-13" / "Decod"));
    // The switch is read from the settings, where it was written false.
    EXPECT_FALSE(core->SwitchOpuByActivateAnalyzer());
    core.reset();
    platform::setDriveFolder('e', {});
    const platform::IniFile saved(settingsFile());
    // The folder is saved back with the separator that was added on reading.
    EXPECT_EQ(saved.readString("Общие", "Путь к Базе Данных", ""), "e:\\store\\");
    EXPECT_FALSE(
        saved.readBool("Общие", "При переключении панелей Анализаторов переключать ОПУ", true));
}

TEST_F(Coordinator, TheDataFolderAlwaysEndsInASeparator) {
    build(false);
    // An empty or blank folder falls back to the default, and the separator added follows the
    // path's style: a backslash for "e:\store", a slash for "/srv/data".
    const std::pair<const char*, const char*> cases[] = {
        {"", "d:\\data\\Velenta\\"},  {"   ", "d:\\data\\Velenta\\"},
        {"e:\\store", "e:\\store\\"}, {"e:\\store\\", "e:\\store\\"},
        {"/srv/data", "/srv/data/"},  {"/srv/data/", "/srv/data/"},
    };
    for (const auto& [given, kept] : cases) {
        core->SetPathBDMain(QString::fromUtf8(given));
        EXPECT_EQ(core->PathBDMain(), QString::fromUtf8(kept)) << '"' << given << '"';
    }
}

TEST_F(Coordinator, EachFolderThatCannotBeMadeIsLogged) {
    // Drive D is a file: nothing can be made below it.
    platform::testing::writeBytes(driveD(), "not a folder");
    build();
    core->Init();
    // Four lines: the initialisation line, then one per folder that failed, IFS, PTA and Decod in
    // that order.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_THAT(log[1], HasSubstr("can't create folder d:\\data\\Velenta\\2026-12-13\\IFS\\"));
    EXPECT_THAT(log[3], HasSubstr("Decod"));
}

// Settings that cannot be written are said once at the save, with the file and why.
TEST_F(Coordinator, SettingsThatCannotBeSavedAreLoggedOnce) {
    build(false);
    core->Init();
    fs::remove(settingsFile());
    // A folder in place of the file makes the save at the coordinator's end fail.
    fs::create_directory(settingsFile());
    // Clears the start's lines, so only what the save says is compared.
    log.clear();
    core.reset();
    EXPECT_THAT(log,
                ElementsAre("can't save " + settingsFile().string() + " : \"Is a directory\""));
}

// Settings that cannot be read are said once in the log, not only replaced by defaults.
TEST_F(Coordinator, UnreadableSettingsAreLoggedOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"a folder", "Is a directory"},
        {"garbage", "Invalid or incomplete multibyte"},
    };
    for (const auto& [what, reason] : cases) {
        if (std::string_view(what) == "a folder") {
            fs::create_directory(settingsFile());
        } else {
            // The length argument keeps the embedded NUL and the bytes after it, which a plain
            // literal would cut off.
            platform::testing::writeBytes(settingsFile(), std::string("[S]\r\nk=\0\r\n", 10));
        }
        log.clear();
        // Each round builds a new core, so the file is read again and the single line can be
        // counted.
        build();
        core->Init();
        core.reset();
        const auto said = std::count_if(log.begin(), log.end(), [](const std::string& line) {
            return line.find("can't read") != std::string::npos;
        });
        ASSERT_EQ(said, 1) << what;
        const auto line = std::find_if(log.begin(), log.end(), [](const std::string& l) {
            return l.find("can't read") != std::string::npos;
        });
        EXPECT_THAT(*line, HasSubstr("Настройки.ini")) << what;
        EXPECT_THAT(*line, HasSubstr(reason)) << what;
        // remove_all also removes the folder made in the first round.
        fs::remove_all(settingsFile());
    }
}

// A section header that lost its bracket still gives the post its own data folder, and
// the operator learns of it once.
TEST_F(Coordinator, AHeaderWithoutItsBracketIsReadAndLoggedOnce) {
    // The header has no closing bracket, yet the data folder under it is still taken.
    platform::testing::writeBytes(settingsFile(), "[\xCE\xE1\xF9\xE8\xE5\r\n" // [Общие
                                                  "\xCF\xF3\xF2\xFC \xEA \xC1\xE0\xE7\xE5 "
                                                  "\xC4\xE0\xED\xED\xFB\xF5=e:\\store\r\n");
    platform::setDriveFolder('e', scratch / "drive-e");
    build();
    core->Init();
    EXPECT_EQ(channel->pathIFS, "e:\\store\\2026-12-13\\IFS\\");
    core.reset();
    platform::setDriveFolder('e', {});
    const auto said = std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Настройки.ini : line 1: section header \"[Общие\"") != std::string::npos;
    });
    EXPECT_EQ(said, 1) << ::testing::PrintToString(log);
}

TEST_F(Coordinator, RoutesNotificationsToTheChannelOfTheirReceiverAndDropsTheRest) {
    build();
    core->Init();
    // Indexes outside the channels, such as -3 and 7, still answer channel 0.
    EXPECT_EQ(core->GetInstance(-3), channel);
    EXPECT_EQ(core->GetInstance(7), channel);
    journal.clear();
    // Only receiver 0's notifications reach channel 0, with events mapped to its codes (data
    // becomes 13, frequency becomes 10) and lParam passed unchanged, so 0x5000 arrives as 20480;
    // receiver 1's notification is dropped.
    notify(0, EV_DATA, 0x5000);
    notify(1, EV_DATA, 0x6000);
    notify(0, EV_FREQUENCY, 7000000);
    EXPECT_THAT(journal,
                ElementsAre("channel 0 DataFromRpu 13 20480", "channel 0 DataFromRpu 10 7000000"));
}

TEST_F(Coordinator, WithoutAChannelThePostRunsAndDropsEveryNotification) {
    build(false);
    core->Init();
    // Without a channel the notification and the key are dropped without failing, the key is left
    // unhandled, and only the start's sleep is journaled.
    EXPECT_EQ(core->GetInstance(0), nullptr);
    notify(0, EV_CONNECT, 1);
    platform::Message key{0, ui::WM_KEYDOWN, '7', 0};
    bool handled = false;
    core->MessageHandler(key, handled);
    EXPECT_FALSE(handled);
    EXPECT_THAT(journal, ElementsAre("sleep 500 after 1 library calls"));
}

TEST_F(Coordinator, TakesTabF5AndF8AndOffersEveryOtherMessageToTheChannel) {
    build();
    struct Case {
        uint32_t message;
        uintptr_t key;
        bool taken;
    };
    // Key-downs of Tab, F5 and F8 are taken by the coordinator and never reach the channel; other
    // key-downs, key-ups and system key-downs are offered to the channel, which leaves them
    // unhandled while handles is false.
    const Case cases[] = {
        {ui::WM_KEYDOWN, ui::VK_TAB, true},        {ui::WM_KEYDOWN, ui::VK_F1 + 4, true},
        {ui::WM_KEYDOWN, ui::VK_F1 + 7, true},     {ui::WM_KEYDOWN, '7', false},
        {ui::WM_KEYDOWN, ui::VK_F1 + 5, false},    {ui::WM_KEYUP, ui::VK_F1 + 4, false},
        {ui::WM_SYSKEYDOWN, ui::VK_F1 + 3, false},
    };
    for (const Case& c : cases) {
        journal.clear();
        platform::Message message{0, c.message, c.key, 0};
        bool handled = false;
        core->MessageHandler(message, handled);
        EXPECT_EQ(handled, c.taken) << c.message << " " << c.key;
        EXPECT_EQ(journal.empty(), c.taken) << c.message << " " << c.key;
    }
    // Once the channel takes keys, the coordinator passes on its answer.
    channel->handles = true;
    platform::Message digit{0, ui::WM_KEYDOWN, '5', 0};
    bool handled = false;
    core->MessageHandler(digit, handled);
    EXPECT_TRUE(handled);
}

// The application's main form, which counts the closes asked of it and stays open.
struct ClosedMainForm {
    // Keeps the form open by setting caNone in OnClose and counts each close asked of it; it is
    // registered as the main form until destroyed, so it must go before the application scope.
    explicit ClosedMainForm(ui::ApplicationScope& application) : application(application) {
        form.OnClose = [this](ui::Control*, ui::CloseAction& action) {
            ++closes;
            action = ui::caNone;
        };
        application->SetMainForm(&form);
    }
    ~ClosedMainForm() { application->SetMainForm(nullptr); }

    ui::ApplicationScope& application;
    ui::Form form{nullptr};
    int closes = 0;
};

TEST_F(Coordinator, AChannelsCloseRequestClosesTheMainFormHalfASecondLater) {
    ui::ApplicationScope application;
    ui::FakeTimersScope timers;
    ClosedMainForm mainForm(application);
    build();
    // Queue and record-state requests close nothing, even two seconds on.
    channel->onCommandsTo(requestCode(CoordinatorRequest::QueueRequest), 0);
    channel->onCommandsTo(requestCode(CoordinatorRequest::RecordState), 1);
    timers.timers.advance(2000);
    EXPECT_EQ(mainForm.closes, 0);
    // The end request closes the main form after exactly 500 ms, and only once.
    channel->onCommandsTo(requestCode(CoordinatorRequest::EndProgram), 0);
    timers.timers.advance(499);
    EXPECT_EQ(mainForm.closes, 0);
    timers.timers.advance(1);
    EXPECT_EQ(mainForm.closes, 1);
    timers.timers.advance(2000);
    EXPECT_EQ(mainForm.closes, 1);
}

TEST_F(Coordinator, TheLinkStateReachesEveryChannelAndTheMainBarsLamp) {
    build();
    std::vector<std::pair<int32_t, intptr_t>> toMainBar;
    core->SetOnCommand2Parent(
        [&](int32_t cmd, intptr_t value) { toMainBar.emplace_back(cmd, value); });
    int32_t sentSize = 0;
    const TSend2PTA sender = [&](int32_t, const void*, int32_t size) { return sentSize = size; };
    // Link state 1 hands the sender on to the channel, whose onSend2PTA returns what the sender
    // returns.
    core->ClientPTAChangeState(TClientPTA::kLinkState, 1, sender);
    ASSERT_TRUE(channel->onSend2PTA);
    EXPECT_EQ(channel->onSend2PTA(1, nullptr, 274), 274);
    EXPECT_EQ(sentSize, 274);
    // Any other code leaves the channel's sender alone and reaches no lamp.
    core->ClientPTAChangeState(TClientPTA::kLinkState + 1, 0, sender);
    EXPECT_TRUE(channel->onSend2PTA);
    // Link state 0 takes the sender away and turns the main bar's lamp off.
    core->ClientPTAChangeState(TClientPTA::kLinkState, 0, sender);
    EXPECT_FALSE(channel->onSend2PTA);
    constexpr int32_t kLamp = barCode(BarCommand::ConnectPTA);
    EXPECT_THAT(toMainBar, ElementsAre(std::pair<int32_t, intptr_t>{kLamp, 1},
                                       std::pair<int32_t, intptr_t>{kLamp, 0}));
}

TEST_F(Coordinator, OpensTheLinkToTheServerOfTheSettingsAndHandsItToTheChannels) {
    ui::FakeTimersScope timers;
    // The server listens on a free local port, which goes into the settings; fake timers hold the
    // reconnect until the case advances them.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    platform::IniFile ini(settingsFile());
    ini.writeString("Общие", "Адрес поста анализа", "127.0.0.1");
    ini.writeInteger("Общие", "Порт поста анализа", server.serverPort());
    ASSERT_TRUE(ini.save().ok());
    build();
    std::vector<std::pair<int32_t, intptr_t>> toMainBar;
    core->SetOnCommand2Parent(
        [&](int32_t cmd, intptr_t value) { toMainBar.emplace_back(cmd, value); });
    core->SetPostNumber(7);
    core->Init();
    // Waits up to five seconds for both the server's connection and the sender handed to the
    // channel.
    const auto linked = [&] {
        return QTest::qWaitFor(
            [&] { return server.hasPendingConnections() && channel->onSend2PTA; }, 5000);
    };
    ASSERT_TRUE(linked());
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    TSP2PTAData data{};
    data.Freq = 7000000;
    EXPECT_EQ(channel->onSend2PTA(1, &data, sizeof data), 274);
    QByteArray packet;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (packet += peer->readAll()).size() >= 326; }, 5000));
    EXPECT_EQ(packet.left(4), "ATP2");
    // The host's address as kHostAddress lies in memory, followed by the host name padded with a
    // NUL.
    EXPECT_EQ(packet.mid(4, 4), QByteArray("\xC0\xA8\x00\x07", 4));
    EXPECT_EQ(packet.mid(8, 12), QByteArray("post7.local\0", 12));
    // The post number 7 set before Init, in four bytes with the lowest first.
    EXPECT_EQ(packet.mid(40, 4), QByteArray("\x07\0\0\0", 4));
    EXPECT_EQ(packet.mid(52, 4), QByteArray("\xC0\xCF\x6A\x00", 4));

    // Down, the channels lose the sender; five seconds later the link is back.
    peer->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !channel->onSend2PTA; }, 5000));
    timers.timers.advance(TClientPTA::kReconnectMs);
    ASSERT_TRUE(linked());
    // The post's end drops the link without a word to the channels or the main bar.
    core.reset();
    constexpr int32_t kLamp = barCode(BarCommand::ConnectPTA);
    // The lamp shows up, down, up again; freeing the core adds no entry.
    EXPECT_THAT(toMainBar, ElementsAre(std::pair<int32_t, intptr_t>{kLamp, 1},
                                       std::pair<int32_t, intptr_t>{kLamp, 0},
                                       std::pair<int32_t, intptr_t>{kLamp, 1}));
}

TEST_F(Coordinator, WithoutAServerInTheSettingsTheLinkIsNeverTried) {
    ui::FakeTimersScope timers;
    build();
    core->Init();
    // With no address in the settings the client keeps kNoAdress and never arms its reconnect
    // timer.
    EXPECT_EQ(core->ClientPTA()->Adress(), TClientPTA::kNoAdress);
    EXPECT_FALSE(timers.timers.isSet(*core->ClientPTA(), TClientPTA::kReconnectTimer));
    core.reset();
}

TEST_F(Coordinator, HandsItsSettingsOnToEveryChannel) {
    build();
    journal.clear();
    // Each setting goes on to the channel in order, DoStoping as Start 0; the post number is only
    // kept by the coordinator and journals nothing.
    core->SetCPUSpeed(2400000);
    core->SetUseResetKC(true);
    core->DoStoping();
    core->SetPostNumber(7);
    EXPECT_EQ(core->PostNumber(), 7);
    EXPECT_THAT(journal, ElementsAre("channel 0 CPUSpeed 2400000", "channel 0 UseResetKC 1",
                                     "channel 0 Start 0"));
    ASSERT_TRUE(channel->onMsgDebug);
    channel->onMsgDebug(QStringLiteral("from the channel"));
    EXPECT_THAT(log, ElementsAre("from the channel"));
    // Index 5 toggles channel 0, making it visible; toggling 0 hides it again.
    core->ToggleChannelVisible(5);
    EXPECT_TRUE(core->ChannelVisible(0));
    core->ToggleChannelVisible(0);
    EXPECT_FALSE(channel->visible);
}

// The channel controller as the program makes it: what the coordinator hands it, its
// analyzer shown at start and toggled by the main bar while the channel's own window
// stays hidden, and the analyzer of channel 0 closed ending the program.
TEST_F(Coordinator, BuildsTheRealChannelWhoseClosedAnalyzerEndsTheProgram) {
    ui::ApplicationScope application;
    ui::FakeTimersScope timers;
    // Registry writes of the real channel go into the scratch folder; the backend is removed at
    // the end.
    platform::setRegistryRoot(scratch / "registry");
    // Held to the end of the program: the library keeps its plans until it is unloaded.
    [[maybe_unused]] static const platform::ModuleHandle keptFFT =
        platform::loadLibrary(JFFT_LIBRARY);
    // The link lets the real channel find the FFT library in the program folder.
    fs::create_symlink(JFFT_LIBRARY, programFolder() / "libjFFT.so");
    ClosedMainForm mainForm(application);
    // MakeChannel builds the real channel, whose analyzer stays hidden until Init.
    core = std::make_unique<TompkCore>(nullptr, MakeChannel, seams());
    auto& real = dynamic_cast<TInstanceKM1&>(*core->GetInstance(0));
    EXPECT_FALSE(real.AnlzrForm().Visible());
    core->Init();
    // A start without any message box.
    EXPECT_TRUE(application.boxes.empty());
    EXPECT_EQ(real.MyIP(), kHostAddress);
    EXPECT_EQ(real.MyNetName(), "post7.local");
    EXPECT_EQ(real.PathIFS(), "d:\\data\\Velenta\\2026-12-13\\IFS\\");
    EXPECT_EQ(real.PathPTA(), "d:\\data\\Velenta\\2026-12-13\\PTA\\");
    EXPECT_EQ(real.PathDecod(), "d:\\data\\Velenta\\2026-12-13\\Decod\\");

    EXPECT_TRUE(real.AnlzrForm().Visible());
    EXPECT_TRUE(core->ChannelVisible(0));
    // Toggling shows and hides only the analyzer; the channel's own window never shows.
    core->ToggleChannelVisible(0);
    EXPECT_FALSE(real.AnlzrForm().Visible());
    const ui::Control& window = real;
    EXPECT_FALSE(window.Visible());
    core->ToggleChannelVisible(0);
    EXPECT_TRUE(real.AnlzrForm().Visible());
    EXPECT_FALSE(window.Visible());

    // The link state reaches both the real channel and its analyzer.
    core->ClientPTAChangeState(TClientPTA::kLinkState, 1,
                               [](int32_t, const void*, int32_t size) { return size; });
    EXPECT_TRUE(real.PTAConnected());
    EXPECT_TRUE(real.AnlzrForm().PTAConnected());
    core->ClientPTAChangeState(TClientPTA::kLinkState, 0, {});
    EXPECT_FALSE(real.AnlzrForm().PTAConnected());

    // Closing channel 0's analyzer hides it and asks the main form to close 500 ms later.
    real.AnlzrForm().Close();
    EXPECT_FALSE(real.AnlzrForm().Visible());
    timers.timers.advance(499);
    EXPECT_EQ(mainForm.closes, 0);
    timers.timers.advance(1);
    EXPECT_EQ(mainForm.closes, 1);
    core.reset();
    platform::installRegistryBackend(nullptr);
}

} // namespace
} // namespace workstation
