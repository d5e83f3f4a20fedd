#include "tools/reference_builder/outside_catalogue.h"

#include "tools/reference_builder/class_alphabet.h"
#include "tools/reference_builder/outside_programs.h"
#include "tools/reference_builder/transmissions.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

namespace reference_builder {

namespace {

// The texts of each part: the held-out ones share no message with the training ones.
struct Texts {
    std::vector<std::string> teletype;
    std::vector<std::string> packets; // monitor lines for the packet modem
    std::vector<std::string> morse;
    std::vector<std::string> speech;
    std::vector<std::string> voices; // the synthesiser's voices
};

const Texts& textsOf(OutsidePart part) {
    static const Texts training{
        {"RYRYRYRY CQ CQ CQ DE DL2TTY DL2TTY PSE K THE QUICK BROWN FOX 1234567890",
         "ZCZC WEATHER BULLETIN 0600 UTC WIND NW 5 TO 6 SEA MODERATE VIS GOOD NNNN",
         "QSL QSL TNX FER QSO 73 ES GUD DX SK SK DE OK1RTY AR 73 73 73"},
        {"DL2TTY>APRS,WIDE1-1:=5130.00N/01000.00E-packet station on hf, 73 de dl2tty "
         "listening on 30 m, qrv daily",
         "OK1RTY>CQ:the station is running a test of the packet link over the hf path, "
         "please report reception",
         "G4PKT>BEACON:>hf gateway active, node g4pkt-7, bbs g4pkt-1, all welcome, 2400 "
         "and 300 baud ports"},
        {"CQ CQ CQ DE DL2CW DL2CW K", "R TNX FER CALL UR RST 599 599 NAME HANS QTH BERLIN",
         "QRZ QRZ DE OK1CW AR"},
        {"Weather for shipping, issued at six hundred hours. Wind northwest, five to six.",
         "This is a test transmission on the forty metre band, please report reception.",
         "Station calling, you are five by nine, go ahead with your traffic."},
        {"en", "en-us", "de"},
    };
    static const Texts heldOut{
        {"RYRY NEWS FLASH GALE WARNING ISSUED FOR AREA SEVEN 0930 UTC FORCE 8 NNNN",
         "CQ TEST CQ TEST DE SP5RTY SP5RTY 599 001 001 BK THE LAZY DOG 0987654321"},
        {"SP5PKT>APRS,WIDE2-2:!5213.00N/02100.00E#digipeater on hf serving the region, "
         "reports welcome to the sysop",
         "F6PKT>ID:station f6pkt operating unattended packet node on 10147 khz, usb "
         "dial, mail for the team"},
        {"CQ DX CQ DX DE SP5CW SP5CW PSE K", "GM OM TNX RPRT UR 579 HR WX COLD ES SNOW"},
        {"Good evening, here is the news. The storm has moved east during the afternoon.",
         "Radio check, radio check, how do you read me, over."},
        {"en-gb-x-rp", "ru"},
    };
    return part == OutsidePart::Training ? training : heldOut;
}

Placement tonesPlacement(double centreHz, double bandwidthHz) {
    Placement p;
    p.sideband = Sideband::Upper;
    p.centreHz = centreHz;
    p.bandwidthHz = bandwidthHz;
    return p;
}

// The room either side of the tuned frequency that keeps the signal in the job's band,
// at most a kilohertz.
double roomFor(double bandwidthHz) {
    return std::min(1000.0, (kJobBandHz - bandwidthHz) / 2.0);
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Baudot teletype from the software modem, its two tones either side of 1500 Hz.
OutsideRecipe teletype(const ClassDefinition& c, double baud, const std::string& text) {
    const double shift = c.signal.shiftHz;
    OutsideRecipe r;
    r.label = c.name + " minimodem " + number(baud) + " Bd";
    r.expected = c.slot;
    r.program = {"minimodem",
                 "--tx",
                 "--baudot",
                 "--stopbits",
                 "1.5",
                 "-M",
                 number(1500 + shift / 2),
                 "-S",
                 number(1500 - shift / 2),
                 "-f",
                 "OUT.wav",
                 number(baud)};
    r.input = text;
    r.placement = tonesPlacement(1500, shift + baud);
    r.baud = baud;
    r.shiftHz = shift;
    r.widestOffsetHz = roomFor(shift + baud);
    return r;
}

// The software modem's own Bell modes, 8 bits a character.
OutsideRecipe bellModem(const ClassDefinition& c, const std::string& text) {
    const double baud = c.signal.speed;
    const double shift = c.signal.shiftHz;
    // Bell 103 originates on 1070 and 1270 Hz, Bell 202 keys 1200 and 2200 Hz.
    const double centre = baud < 1000 ? 1170 : 1700;
    OutsideRecipe r;
    r.label = c.name + " minimodem";
    r.expected = c.slot;
    r.program = {"minimodem", "--tx", "-f", "OUT.wav", number(baud)};
    r.input = text;
    r.placement = tonesPlacement(centre, shift + baud);
    r.baud = baud;
    r.shiftHz = shift;
    r.widestOffsetHz = roomFor(shift + baud);
    return r;
}

// The packet modem: 300 Bd on 1600/1800 Hz, 1200 Bd on 1200/2200 Hz, and at 2400 bit/s
// four-phase keying at 1200 Bd on an 1800 Hz carrier.
OutsideRecipe packetModem(const ClassDefinition& c, int bitsPerSecond, const std::string& text) {
    OutsideRecipe r;
    r.label = c.name + " gen_packets -B " + std::to_string(bitsPerSecond);
    r.expected = c.slot;
    const bool phase = bitsPerSecond == 2400;
    r.program = {"gen_packets", "-B",    std::to_string(bitsPerSecond), "-r", "44100", "-o",
                 "OUT.wav",     "IN.txt"};
    if (phase) {
        // The modem's own phase convention among the two it offers.
        r.program.insert(r.program.begin() + 3, "-j");
    }
    // Messages enough for a job at any of its rates.
    for (int copy = 0; copy < std::max(1, bitsPerSecond / 400); ++copy) {
        r.input += (copy == 0 ? "" : "\n") + text;
    }
    const double centre = phase ? 1800 : 1700;
    const double bandwidth = phase ? c.bandHz : c.signal.shiftHz + c.signal.speed;
    r.placement = tonesPlacement(centre, bandwidth);
    r.baud = phase ? 0 : c.signal.speed;
    r.shiftHz = phase ? 0 : c.signal.shiftHz;
    r.widestOffsetHz = roomFor(bandwidth);
    return r;
}

// Morse from text: at 120 words a minute its dots are 10 ms, on-off keying at 100 Bd.
// `edgeSamples` 0 keeps the program's own rise and fall (50 samples, 4.5 ms, made for
// a Morse key's speeds).
OutsideRecipe morse(const std::string& label, int32_t expected, int wpm, double toneHz,
                    const std::string& text, int edgeSamples = 0) {
    OutsideRecipe r;
    r.label = label;
    r.expected = expected;
    r.program = {"ebook2cw", "-w",           std::to_string(wpm),
                 "-f",       number(toneHz), "-s",
                 "11025",    "-b",           "64",
                 "-o",       "OUT",          "IN.txt"};
    if (edgeSamples > 0) {
        r.program.insert(r.program.end() - 1,
                         {"-R", std::to_string(edgeSamples), "-F", std::to_string(edgeSamples)});
    }
    r.input = text + " " + text + " " + text;
    const double bandwidth = 5.0 * wpm / 1.2;
    r.placement = tonesPlacement(toneHz, bandwidth);
    r.widestOffsetHz = roomFor(bandwidth);
    return r;
}

OutsideRecipe speech(const std::string& label, int32_t expected, Sideband sideband,
                     const std::string& voice, const std::string& text, int wordsPerMinute) {
    OutsideRecipe r;
    r.label = label + " espeak-ng " + voice;
    r.expected = expected;
    r.program = {"espeak-ng", "-v",      voice, "-s", std::to_string(wordsPerMinute),
                 "-w",        "OUT.wav", text};
    r.placement.sideband = sideband;
    r.placement.lowHz = 300;
    r.placement.highHz = 2700;
    r.placement.centreHz = 1500;
    r.placement.bandwidthHz = sideband == Sideband::WithCarrier ? 6000 : 2700;
    // AM is tuned near its carrier; sideband voice anywhere it is heard inside the IF.
    r.widestOffsetHz = sideband == Sideband::WithCarrier ? 600 : 900;
    return r;
}

const ClassDefinition& classNamed(const std::string& name) {
    const auto& classes = modelClasses();
    return *std::find_if(classes.begin(), classes.end(),
                         [&](const ClassDefinition& c) { return c.name == name; });
}

} // namespace

std::vector<OutsideRecipe> outsideRecipes(OutsidePart part) {
    const Texts& t = textsOf(part);
    const bool training = part == OutsidePart::Training;
    std::vector<OutsideRecipe> recipes;
    // Speeds within a percent of the class's, the held-out ones between the trained ones.
    const std::vector<double> speedFactors =
        training ? std::vector<double>{0.99, 1.0, 1.01} : std::vector<double>{0.995, 1.005};
    for (const ClassDefinition& c : modelClasses()) {
        if (c.signal.kind != band::StationKind::Fsk || c.signal.speed >= 300) {
            continue;
        }
        for (size_t k = 0; k < speedFactors.size(); ++k) {
            const double baud = std::round(c.signal.speed * speedFactors[k] * 100.0) / 100.0;
            recipes.push_back(teletype(c, baud, t.teletype[k % t.teletype.size()]));
        }
    }
    for (const char* name : {"FSK300_200", "FSK1200_1000"}) {
        const ClassDefinition& c = classNamed(name);
        recipes.push_back(bellModem(c, t.teletype[0] + " " + t.teletype[1]));
        recipes.push_back(
            packetModem(c, static_cast<int>(c.signal.speed), t.packets[training ? 0 : 1]));
    }
    recipes.push_back(packetModem(classNamed("QPSK1200"), 2400, t.packets[training ? 2 : 0]));
    // A data transmitter keys its 10 ms elements with edges of about a millisecond; the
    // Morse program's own 4.5 ms edges, added outside each element, would lengthen every
    // mark by half a symbol and shorten every space as much.
    constexpr int kDataKeyingEdgeSamples = 11;
    recipes.push_back(morse("OOK100 ebook2cw 120 wpm", classNamed("OOK100").slot, 120,
                            training ? 1000 : 800, t.morse[0], kDataKeyingEdgeSamples));
    const std::vector<int> wpms =
        training ? std::vector<int>{10, 16, 25, 35} : std::vector<int>{12, 20, 30};
    for (size_t k = 0; k < wpms.size(); ++k) {
        const double tone = training ? 600 + 100.0 * static_cast<double>(k) : 700;
        recipes.push_back(morse("CW ebook2cw " + std::to_string(wpms[k]) + " wpm", kBuiltIns.cw,
                                wpms[k], tone, t.morse[k % t.morse.size()]));
    }
    for (size_t k = 0; k < t.voices.size(); ++k) {
        const std::string& text = t.speech[k % t.speech.size()];
        const int speed = training ? 150 + 20 * static_cast<int>(k) : 165;
        recipes.push_back(
            speech("AM", kBuiltIns.am, Sideband::WithCarrier, t.voices[k], text, speed));
        recipes.push_back(speech("USB", kBuiltIns.ssb, Sideband::Upper, t.voices[k], text, speed));
        recipes.push_back(speech("LSB", kBuiltIns.ssb, Sideband::Lower, t.voices[k], text, speed));
    }
    OutsideRecipe carrier;
    carrier.label = "carrier sox";
    carrier.expected = kBuiltIns.non;
    const double toneHz = training ? 1000 : 1300;
    carrier.program = {"sox",     "-n",    "-r", "11025", "-c",          "1",
                       "OUT.wav", "synth", "3",  "sine",  number(toneHz)};
    carrier.placement = tonesPlacement(toneHz, 50);
    carrier.widestOffsetHz = 1000;
    recipes.push_back(carrier);
    OutsideRecipe noise;
    noise.label = "noise alone";
    noise.expected = kNoKeyedClass;
    recipes.push_back(noise);
    return recipes;
}

std::vector<OutsideJob> outsideJobs(OutsidePart part, const std::vector<double>& snrDb) {
    const bool training = part == OutsidePart::Training;
    // Where in its room each recipe is placed: the held-out part at other offsets.
    const std::vector<double> offsetFractions = training
                                                    ? std::vector<double>{-1.0, -0.3, 0.0, 0.5, 1.0}
                                                    : std::vector<double>{0.0, 0.6, -0.8};
    // The levels taken in turn, so that each recipe meets several.
    const std::vector<double> levelsDb =
        training ? std::vector<double>{0.0, -6.0, -12.0} : std::vector<double>{-3.0, -9.0};
    std::vector<OutsideJob> jobs;
    uint64_t seed = training ? 70000 : 90000;
    for (const OutsideRecipe& recipe : outsideRecipes(part)) {
        for (const double fraction : offsetFractions) {
            for (const double snr : snrDb) {
                const double level = levelsDb[jobs.size() % levelsDb.size()];
                jobs.push_back(
                    {recipe, std::round(fraction * recipe.widestOffsetHz), snr, level, ++seed});
            }
        }
    }
    return jobs;
}

OutsideAudio::OutsideAudio(std::filesystem::path scratch) : scratch_(std::move(scratch)) {}

const std::vector<float>& OutsideAudio::audioOf(const OutsideRecipe& recipe) {
    std::string key = recipe.input;
    for (const std::string& argument : recipe.program) {
        key += "\n" + argument;
    }
    if (const auto found = made_.find(key); found != made_.end()) {
        return found->second;
    }
    const std::filesystem::path folder = scratch_ / std::to_string(made_.size());
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "IN.txt") << recipe.input << "\n";
    std::string output;
    std::vector<std::string> arguments = recipe.program;
    for (std::string& argument : arguments) {
        if (argument.rfind("OUT", 0) == 0) {
            argument = (folder / argument).string();
            output = argument;
        } else if (argument == "IN.txt") {
            argument = (folder / argument).string();
        }
    }
    runProgram(arguments, folder, folder / "IN.txt");
    // The Morse program numbers its output files by chapter.
    if (recipe.program.front() == "ebook2cw") {
        output += "0000.mp3";
    }
    std::vector<float> audio = readAudio(output, folder);
    std::filesystem::remove_all(folder);
    return made_.emplace(key, std::move(audio)).first->second;
}

std::vector<recognition::TIQ> OutsideAudio::jobSamples(const OutsideJob& job) {
    if (job.recipe.program.empty()) {
        // Noise alone, as strong as a transmission is while on the air.
        const double level = kOutsideLevel * std::pow(10.0, job.levelDb / 20.0);
        ComplexSamples silence(static_cast<size_t>(jobSampleCount()), {level, 0.0});
        addNoise(silence, kAudioRate, 0.0, job.seed);
        for (auto& s : silence) {
            s -= level;
        }
        throughReceiverPassband(silence);
        return toJobSamples(silence);
    }
    ComplexSamples samples =
        placeAudio(audioOf(job.recipe), job.recipe.placement, job.offsetHz, job.levelDb);
    addNoise(samples, job.recipe.placement.bandwidthHz, job.snrDb, job.seed);
    throughReceiverPassband(samples);
    return toJobSamples(samples);
}

} // namespace reference_builder
