#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Whole lines from a descriptor that the caller polls: typed commands, a script or
// a pipe alike.
namespace console {

class LineReader {
public:
    // No command comes near this; a longer line means the input is no list of
    // commands, such as a device that never ends a line.
    static constexpr size_t kLongestLine = 1000;

    explicit LineReader(int fd) : fd_(fd) {}

    int fd() const { return fd_; }
    // One read of what the descriptor has; call when it is readable.
    void readAvailable();
    // The next whole line without its end; a last line without one comes once the
    // input has ended.
    std::optional<std::string> nextLine();
    // The input has ended and every line has been taken.
    bool finished() const { return ended_ && pending_.empty(); }
    bool ended() const { return ended_; }
    // Why the input ended early: a read that failed (on a folder, say) or a line
    // longer than kLongestLine; empty while the input reads well. Lines not taken
    // yet are dropped then.
    const std::string& fault() const { return fault_; }

private:
    void fail(std::string why);

    int fd_;
    std::string pending_;
    bool ended_ = false;
    std::string fault_;
};

} // namespace console
