#pragma once

#include <optional>
#include <string>

// Whole lines from a descriptor that the caller polls: typed commands, a script or
// a pipe alike.
namespace console {

class LineReader {
public:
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

private:
    int fd_;
    std::string pending_;
    bool ended_ = false;
};

} // namespace console
