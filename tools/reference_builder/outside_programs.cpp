/*
 * Runs outside programs through posix_spawnp with their argument vector, inside a scratch folder
 * that becomes both their working directory and their HOME, and turns their failures into
 * exceptions. runProgram builds the child's file actions and environment from the helpers here,
 * waits for the child, and on failure reads the last nonblank line of errors.txt for the message.
 * readAudio uses runProgram to have sox convert an audio file into raw mono floats at 11025 Hz,
 * then loads those bytes into memory.
 */
#include "tools/reference_builder/outside_programs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace reference_builder {

namespace {

// The Debian package each program comes in, for the message when it is missing.
std::string packageOf(const std::string& program) {
    // A program not in the table falls back to its own name as the package the message names.
    static const std::map<std::string, std::string> packages = {{"minimodem", "minimodem"},
                                                                {"gen_packets", "direwolf"},
                                                                {"ebook2cw", "ebook2cw"},
                                                                {"espeak-ng", "espeak-ng"},
                                                                {"sox", "sox and libsox-fmt-all"}};
    const auto found = packages.find(program);
    return found == packages.end() ? program : found->second;
}

// The last line with words in it, without the colour codes some programs write.
std::string lastLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        std::string plain;
        for (size_t k = 0; k < line.size(); ++k) {
            if (line[k] == '\x1b') {
                // An escape sequence runs up to its 'm'; when no 'm' follows, k lands on the end
                // and the rest of the line is dropped.
                k = std::min(line.find('m', k), line.size());
            } else {
                plain += line[k];
            }
        }
        // Lines of only blanks, tabs or carriage returns do not replace the last line kept.
        if (plain.find_first_not_of(" \t\r") != std::string::npos) {
            last = plain;
        }
    }
    return last;
}

// The environment with HOME pointing at `folder`.
std::vector<std::string> environmentWithHome(const std::filesystem::path& folder) {
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v) {
        // Every inherited HOME entry is dropped so that the one appended below is the only one the
        // child sees.
        if (std::strncmp(*v, "HOME=", 5) != 0) {
            variables.emplace_back(*v);
        }
    }
    variables.push_back("HOME=" + folder.string());
    return variables;
}

// The pointers point into the strings' own buffers, so the strings must stay alive and unchanged
// until the spawn call returns; the trailing null ends the list as exec-style calls require.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

// Owns the file actions for one spawn; copying is deleted so the destroy in the destructor runs
// once per init.
class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    // The path is copied by the call.
    void open(int descriptor, const std::string& path, int flags) {
        // Mode 0644 matters only when O_CREAT makes a new file.
        posix_spawn_file_actions_addopen(&actions_, descriptor, path.c_str(), flags, 0644);
    }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

} // namespace

void runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& where,
                const std::filesystem::path& input) {
    const std::filesystem::path folder = std::filesystem::absolute(where);
    const std::string& program = arguments.front();
    const std::filesystem::path errors = folder / "errors.txt";
    FileActions actions;
    // With no input file the child reads /dev/null, so a program that reads standard input sees
    // its end at once.
    actions.open(0, input.empty() ? "/dev/null" : std::filesystem::absolute(input).string(),
                 O_RDONLY);
    actions.open(1, (folder / "output.txt").string(), O_WRONLY | O_CREAT | O_TRUNC);
    actions.open(2, errors.string(), O_WRONLY | O_CREAT | O_TRUNC);
    // The change of folder happens in the child before exec, so the relative files a program
    // writes land in the folder.
    posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
    // The copies give mutable buffers for the char* argument list that posix_spawnp takes.
    std::vector<std::string> argumentCopy = arguments;
    std::vector<std::string> environment = environmentWithHome(folder);
    pid_t child = 0;
    const int started = posix_spawnp(&child, program.c_str(), actions.get(), nullptr,
                                     pointers(argumentCopy).data(), pointers(environment).data());
    // posix_spawnp returns the error number rather than setting errno; ENOENT means no such
    // program was found on PATH.
    if (started == ENOENT) {
        throw MissingProgram(program + " is not installed: install the Debian package " +
                             packageOf(program) + " (scripts/install-deps)");
    }
    if (started != 0) {
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(started));
    }
    int status = 0;
    // Retried while a signal interrupts the wait, so the status read below is the child's.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A death by signal counts as failure just as a nonzero exit does.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(program + " failed: " + lastLine(errors));
    }
}

std::vector<float> readAudio(const std::filesystem::path& file,
                             const std::filesystem::path& folder) {
    const std::filesystem::path raw = folder / "audio.f32";
    runProgram({"sox", std::filesystem::absolute(file).string(), "-t", "raw", "-e",
                "floating-point", "-b", "32", "-c", "1", "-r", "11025", raw.string()},
               folder);
    std::ifstream in(raw, std::ios::binary);
    // The sample count is the byte size over four, e.g. 44100 bytes give 11025 samples, one second
    // at this rate.
    std::vector<float> samples(std::filesystem::file_size(raw) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
}

} // namespace reference_builder
