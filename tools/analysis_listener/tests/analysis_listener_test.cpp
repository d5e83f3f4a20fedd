// The listener's reading of the link from packets made by hand, its check of the files
// they name, and the listener run as a program against the post's client.
#include "tools/analysis_listener/extract_check.h"
#include "tools/analysis_listener/packet_reader.h"

#include "platform/core/paths.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/testing/ui_test_support.h"
#include "workstation/post/sp2pta_data.h"
#include "workstation/post/vlt_t_client_pta.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace listener {
namespace {

using platform::testing::ScratchFolder;
using ::testing::HasSubstr;

// Writes value little-endian, lowest byte first, the mirror of the reader's int32At; the four
// bytes at `at` must already exist.
void putInt32(std::string& bytes, size_t at, int32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

// A packet as the format describes it, field by field.
std::string packet(int32_t cmd = 1, int32_t size = 274, const std::string& fileName = "d:\\x.ifs",
                   int32_t freq = 7000000) {
    // A negative size still gets a bare 52-byte header, so a packet claiming size -1 can be sent;
    // the data bytes stay zero unless the announcement is filled in below.
    std::string bytes(52 + static_cast<size_t>(std::max(size, 0)), '\0');
    std::memcpy(bytes.data(), "ATP2\xC0\xA8\x01\x0A", 8);
    // The rest of the 32-byte name field stays zero, so the reader finds the terminator with only
    // zeros after it.
    std::memcpy(bytes.data() + 8, "post7", 5);
    putInt32(bytes, 40, 7);
    putInt32(bytes, 44, cmd);
    putInt32(bytes, 48, size);
    // Record fields sit at 52 plus their offset in the record: freq 52, band 56, demod 60 (low
    // byte only), time 62, file name 70. A 256-character name fills 70..325, the packet's last
    // byte, and leaves no terminator.
    if (cmd == 1 && size == 274) {
        putInt32(bytes, 52, freq);
        putInt32(bytes, 56, 3000);
        bytes[60] = 2;
        const double time = 45356.58829861111;
        std::memcpy(bytes.data() + 62, &time, 8);
        std::memcpy(bytes.data() + 70, fileName.data(), fileName.size());
    }
    return bytes;
}

TEST(PacketReader, ReadsPacketsWhateverPiecesTheyArriveIn) {
    const std::string stream = packet() + packet(1, 274, "d:\\y.ifs", 5000000);
    // The stream is 652 bytes, two packets of 326. Pieces of 1 byte, of 51 (one short of a header,
    // so headers span pieces) and of 327 (one past a packet, so the second starts in the first
    // piece) must all give the same two packets.
    for (const size_t piece : {stream.size(), size_t{1}, size_t{51}, size_t{327}}) {
        PacketReader reader;
        std::vector<Packet> packets;
        // substr clips the last piece, so a size that does not divide 652 still delivers every
        // byte.
        for (size_t at = 0; at < stream.size(); at += piece) {
            for (Packet& p : reader.feed(std::string_view(stream).substr(at, piece))) {
                packets.push_back(std::move(p));
            }
        }
        ASSERT_EQ(packets.size(), 2u) << piece;
        EXPECT_EQ(packets[0].post, 7);
        EXPECT_EQ(packets[0].name, "post7");
        EXPECT_EQ(packets[0].ip[0], 0xC0);
        EXPECT_EQ(packets[0].ip[3], 0x0A);
        EXPECT_EQ(packets[0].announcement.freq, 7000000);
        EXPECT_EQ(packets[0].announcement.band, 3000);
        EXPECT_EQ(packets[0].announcement.demod, 2);
        EXPECT_DOUBLE_EQ(packets[0].announcement.time, 45356.58829861111);
        EXPECT_EQ(packets[0].announcement.fileName, "d:\\x.ifs");
        EXPECT_TRUE(packets[0].faults.empty());
        EXPECT_EQ(packets[1].announcement.fileName, "d:\\y.ifs");
        EXPECT_FALSE(reader.broken());
    }
}

TEST(PacketReader, AHeaderThatIsNoneLosesTheFramingForGood) {
    std::string wrongId = packet();
    wrongId[0] = 'X';
    struct Case {
        std::string stream;
        const char* why;
    };
    // In the half-packet case the first header asks for 274 bytes, which the second packet
    // supplies. The reader then stands at byte 326 of 426, inside the second packet's zeroed data,
    // with 100 bytes left, enough to be read as a header.
    const Case cases[] = {
        {wrongId, "no \"ATP2\""},
        {packet(1, 275), "data size 275"},
        {packet(1, -1), "data size -1"},
        // A half packet followed by a whole one: the second header lands in the data.
        {packet().substr(0, 100) + packet(), "no \"ATP2\""},
    };
    for (const Case& c : cases) {
        PacketReader reader;
        reader.feed(c.stream);
        EXPECT_TRUE(reader.broken()) << c.why;
        EXPECT_THAT(reader.framingError(), HasSubstr(c.why));
        // Once broken, even a correct packet yields nothing.
        EXPECT_TRUE(reader.feed(packet()).empty());
    }
}

TEST(PacketReader, SaysWhatIsWrongWithAWellFramedPacket) {
    std::string unterminated = packet(1, 274, std::string(256, 'a'));
    std::string trailing = packet(1, 274, std::string("d:\\x.ifs\0junk", 13));
    struct Case {
        std::string stream;
        const char* fault;
    };
    // Only faults[0] is checked, so each expected fault must be the first one pushed: the
    // unterminated name also gives "no file name", but after it.
    const Case cases[] = {
        {packet(2, 0), "command 2 with 0 bytes"},
        {packet(1, 10), "command 1 with 10 bytes"},
        {unterminated, "file name has no terminating zero"},
        {trailing, "file name has bytes after its end"},
        {packet(1, 274, "d:\\x.ifs", 999999), "frequency 999999 Hz"},
        {packet(1, 274, ""), "no file name"},
    };
    for (const Case& c : cases) {
        PacketReader reader;
        const std::vector<Packet> packets = reader.feed(c.stream);
        // Each of these is framed correctly, so exactly one packet comes out and the reader stays
        // usable.
        ASSERT_EQ(packets.size(), 1u) << c.fault;
        ASSERT_FALSE(packets[0].faults.empty()) << c.fault;
        EXPECT_THAT(packets[0].faults[0], HasSubstr(c.fault));
        EXPECT_FALSE(reader.broken());
    }
}

// A recording file: the 32-byte header by hand, then the samples.
std::string recording(int32_t samples, float rate = 11031.539f, const char* magic = "IFSR",
                      int32_t written = -1) {
    // Fields written here: magic at 0, sample count at 4, rate as a float at 8 and 7000000 at 24;
    // the body is four zero bytes per sample.
    std::string bytes(32, '\0');
    std::memcpy(bytes.data(), magic, 4);
    putInt32(bytes, 4, samples);
    std::memcpy(bytes.data() + 8, &rate, 4);
    bytes[12] = 4;
    bytes[14] = static_cast<char>(215);
    putInt32(bytes, 24, 7000000);
    // A non-negative written gives a body that disagrees with the header's count: in the cut case
    // 110250 are counted and only 1000 samples, 4000 bytes, are present.
    bytes.append(4 * static_cast<size_t>(written < 0 ? samples : written), '\0');
    return bytes;
}

class Extracts : public ::testing::Test {
protected:
    // Each test sees drive d: as its scratch folder; the destructor clears the mapping so no later
    // test inherits it.
    Extracts() { platform::setDriveFolder('d', scratch.path()); }
    ~Extracts() override { platform::setDriveFolder('d', {}); }

    ScratchFolder scratch;
};

TEST_F(Extracts, AreFoundAsThePostFindsThemAndReadAsTenSecondRecordings) {
    std::filesystem::create_directories(scratch / "PTA");
    struct Case {
        const char* name;
        std::string bytes; // empty: no file
        bool ok;
        const char* verdict;
    };
    // The expected durations are count over rate: 110250 / 11031.539 gives 9.994 s, accepted as
    // about ten seconds, while 50000 gives 4.532 s.
    const Case cases[] = {
        {"ten.ifs", recording(110250), true, "110250 samples at 11031.539 Hz, 9.994 s, 7000000 Hz"},
        {"missing.ifs", "", false, "missing"},
        {"short.ifs", recording(50000), false, "4.532 s, 7000000 Hz: not about ten seconds"},
        {"cut.ifs", recording(110250, 11031.539f, "IFSR", 1000), false,
         "header counts 110250 samples, the file holds 1000"},
        {"other.ifs", recording(110250, 11031.539f, "RIFF"), false, "no recording header"},
        {"stub.ifs", "IFSR", false, "shorter than a recording's header"},
    };
    for (const Case& c : cases) {
        // An empty byte string writes no file, which is the missing case.
        if (!c.bytes.empty()) {
            platform::testing::writeBytes(scratch / "PTA" / c.name, c.bytes);
        }
        // The name is given as the post sends it, with drive letter and backslashes; check.file
        // must be the matching path under the scratch folder.
        const ExtractCheck check = checkExtract(std::string("d:\\PTA\\") + c.name);
        EXPECT_EQ(check.file, scratch / "PTA" / c.name);
        EXPECT_EQ(check.ok, c.ok) << c.name;
        EXPECT_THAT(check.verdict, HasSubstr(c.verdict)) << c.name;
    }
    // The post's Cyrillic names arrive in code page 1251 and are UTF-8 on disk.
    platform::testing::writeBytes(scratch / "PTA" / "14ч07м09с_07000кГц.ifs", recording(110250));
    // The name is passed as code page 1251 bytes and must still reach the UTF-8 file written just
    // above.
    EXPECT_TRUE(checkExtract("d:\\PTA\\14\xF7"
                             "07\xEC"
                             "09\xF1_07000\xEA\xC3\xF6.ifs")
                    .ok);
}

// Names that would lead outside the drive's folder are not followed, even to a sound file.
TEST_F(Extracts, NamesLeavingTheDrivesFolderAreRefused) {
    // Drive d: now maps to a subfolder, so scratch itself and outside.ifs lie outside the drive.
    platform::setDriveFolder('d', scratch / "d");
    std::filesystem::create_directories(scratch / "d" / "PTA");
    platform::testing::writeBytes(scratch / "outside.ifs", recording(110250));
    // Links inside the drive's folder count by where they lead.
    std::filesystem::create_symlink(scratch / "outside.ifs", scratch / "d" / "PTA" / "link.ifs");
    std::filesystem::create_symlink(scratch.path(), scratch / "d" / "up");
    // Each name reaches outside.ifs another way: dot-dot from the drive's root, dot-dot from a
    // subfolder, a host path, a linked file and a linked folder.
    const std::vector<std::string> names = {"d:\\..\\outside.ifs", "d:\\PTA\\..\\..\\outside.ifs",
                                            (scratch / "outside.ifs").string(), "d:\\PTA\\link.ifs",
                                            "d:\\up\\outside.ifs"};
    for (const std::string& name : names) {
        const ExtractCheck check = checkExtract(name);
        EXPECT_FALSE(check.ok) << name;
        EXPECT_THAT(check.verdict, HasSubstr("refused")) << name;
    }
}

// The port a started listener says it listens on, its output so far in `output`; 0 when it
// says none within ten seconds.
int listeningPort(QProcess& listener, QString& output) {
    // Output is gathered across polls, as the line may arrive in parts; the match is then run
    // again on the whole text to take the port number.
    const QRegularExpression listening(QStringLiteral("listening on port (\\d+)"));
    const bool said = ui::spinUntil(
        [&] {
            output += QString::fromUtf8(listener.readAllStandardOutput());
            return listening.match(output).hasMatch();
        },
        10000);
    return said ? listening.match(output).captured(1).toInt() : 0;
}

// Starts the listener on a free port, to end after one packet; its port as listeningPort
// gives it.
int startForOnePacket(QProcess& listener, QString& output) {
    // Port 0 leaves the choice of port to the listener, which reports it; --count 1 has it end
    // after one packet.
    listener.start(QStringLiteral(ANALYSIS_LISTENER),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--count"),
                    QStringLiteral("1")});
    return listeningPort(listener, output);
}

// A connection to the listener on this machine.
int connectTo(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // EXPECT rather than ASSERT, as gtest's fatal assertions need a function returning void; on
    // failure the socket is returned all the same.
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

TEST(Listener, ChecksWhatThePostsClientAnnounces) {
    ScratchFolder drive("analysis-listener");
    std::filesystem::create_directories(drive / "data" / "PTA");
    platform::testing::writeBytes(drive / "data" / "PTA" / "2024_03_05_14ч07м09с_07000кГц.ifs",
                                  recording(110250));
    QProcess listener;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Maps drive D for the listener process to this scratch folder, so d:\data\PTA names resolve
    // under drive/data/PTA.
    environment.insert(QStringLiteral("SORVENTA_DRIVE_D"), QString::fromStdString(drive.string()));
    listener.setProcessEnvironment(environment);
    // --count 2: the listener ends after the two announcements sent below.
    listener.start(QStringLiteral(ANALYSIS_LISTENER),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--count"),
                    QStringLiteral("2")});
    QString output;
    const int port = listeningPort(listener, output);
    ASSERT_GT(port, 0) << output.toStdString();

    // The post's own client writes these packets, so the listener is checked against the real
    // sender and not only against the hand-made bytes above.
    workstation::TClientPTA client(nullptr);
    client.SetMyIP(0x0A01A8C0);
    client.SetMyNetName(QStringLiteral("post7"));
    client.SetnPost(7);
    client.SetPort(port);
    client.SetAdress(static_cast<int32_t>(htonl(INADDR_LOOPBACK)));
    client.KeepConnected();
    ASSERT_TRUE(ui::spinUntil([&] { return client.Connect(); }));
    workstation::TSP2PTAData data{};
    data.Freq = 7000000;
    data.Band = 3000;
    data.Demod = 1;
    data.Time = 45356.58829861111;
    // One name exists on the drive and one does not, giving an ok verdict and a missing one;
    // encodePtaText writes each name into data.FileName.
    for (const char* name : {"2024_03_05_14ч07м09с_07000кГц.ifs", "gone.ifs"}) {
        ASSERT_TRUE(workstation::encodePtaText(
            QStringLiteral("d:\\data\\PTA\\") + QString::fromUtf8(name), data.FileName, false));
        // The send must report 274 bytes, the data size the reader requires for an announcement.
        ASSERT_EQ(client.SendBuffData(1, &data, sizeof data), 274);
    }
    ASSERT_TRUE(ui::spinUntil([&] { return listener.state() == QProcess::NotRunning; }, 10000));
    output += QString::fromUtf8(listener.readAllStandardOutput());
    // The expected exit code is 1 for this run, in which one of the two named files is missing.
    EXPECT_EQ(listener.exitCode(), 1) << output.toStdString();
    const std::string text = output.toStdString();
    EXPECT_THAT(text, HasSubstr("post 7 \"post7\" 192.168.1.10: extract 7000000 Hz, band 3000 Hz, "
                                "CW, 2024-03-05 14:07:09, "
                                "d:\\data\\PTA\\2024_03_05_14ч07м09с_07000кГц.ifs\n"));
    EXPECT_THAT(text, HasSubstr("/data/PTA/2024_03_05_14ч07м09с_07000кГц.ifs: 110250 samples at "
                                "11031.539 Hz, 9.994 s, 7000000 Hz: ok\n"));
    EXPECT_THAT(text, HasSubstr("/data/PTA/gone.ifs: missing"));
}

// What a peer sends is printed with its control bytes escaped: a name cannot ring the
// terminal, move its cursor or forge a line of the listener's own.
TEST(Listener, ShowsAPeersControlBytesEscaped) {
    QProcess listener;
    QString output;
    const int port = startForOnePacket(listener, output);
    ASSERT_GT(port, 0) << output.toStdString();
    const int fd = connectTo(port);
    // The file name carries BEL, an escape sequence and a newline followed by text that would read
    // as a line of its own.
    std::string bytes = packet(1, 274, "d:\\\x07x\x1b[2J\nforged.ifs");
    // Six bytes with no zero overwrite "post7" and the zero after it; byte 14 is still zero, so
    // the name is exactly these six bytes, DEL and CR among them.
    std::memcpy(bytes.data() + 8, "p \x7fst\r", 6);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_TRUE(ui::spinUntil([&] { return listener.state() == QProcess::NotRunning; }, 10000));
    output += QString::fromUtf8(listener.readAllStandardOutput());
    close(fd);
    const std::string text = output.toStdString();
    EXPECT_THAT(text, HasSubstr("\"p \\x7fst\\x0d\""));
    EXPECT_THAT(text, HasSubstr("d:\\\\x07x\\x1b[2J\\x0aforged.ifs\n"));
    EXPECT_THAT(text, HasSubstr("/\\x07x\\x1b[2J\\x0aforged.ifs: missing"));
    // Any control byte left raw in the output fails the test, except the newline that ends a line;
    // DEL fails too.
    const bool raw = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n') || byte == 0x7f;
    });
    EXPECT_FALSE(raw) << text;
}

// A client that connects and says nothing does not hold back the next post's packets.
TEST(Listener, ASilentClientHoldsBackNoOtherPost) {
    QProcess listener;
    QString output;
    const int port = startForOnePacket(listener, output);
    ASSERT_GT(port, 0) << output.toStdString();
    const int silent = connectTo(port);
    // Waits until the listener has reported the silent connection, so it is accepted before the
    // second client connects.
    ASSERT_TRUE(ui::spinUntil([&] {
        output += QString::fromUtf8(listener.readAllStandardOutput());
        return output.contains(QStringLiteral("connected:"));
    }));
    const int post = connectTo(port);
    const std::string bytes = packet();
    ASSERT_EQ(write(post, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // With --count 1 the listener can end only by reading the second client's packet while the
    // silent one stays open.
    EXPECT_TRUE(ui::spinUntil([&] { return listener.state() == QProcess::NotRunning; }, 10000))
        << "the listener still waits on the silent client";
    output += QString::fromUtf8(listener.readAllStandardOutput());
    EXPECT_THAT(output.toStdString(), HasSubstr("extract 7000000 Hz"));
    close(silent);
    close(post);
}

} // namespace
} // namespace listener
