/*
 * Stands in for a receiver in tests. One background thread listens at the receiver's socket path,
 * serves one driver connection at a time, answers Hello, records command frames, acks them and
 * answers them by rules. It can also flood announcement-and-block pairs, paced by the driver's
 * data-read counts. Test-side methods change shared state under mutex_ and write the eventfd to
 * wake the thread out of poll. The thread polls with the mutex released and then acts on whatever
 * became ready. Waiters block on changed_, which is notified whenever state they watch changes.
 */
#include "driver/scripted/scripted_receiver.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>

#include "driver/socket_folder.h"

namespace plndev {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Long enough for a driver that reads at all to take what was sent before a
// disconnect; bounded so that a broken driver cannot stall the test.
constexpr int kFlushBeforeClosingMs = 2000;
// The driver sends small messages only: command frames and data-read counts.
constexpr size_t kReadStep = 4096;

// Reports the current errno, so it must follow the failing call directly, or follow errno being
// set by hand.
[[noreturn]] void throwSystemError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

platform::FileDescriptor makeListener(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        throwSystemError("receiver socket path");
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    platform::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.isOpen()) {
        throwSystemError("socket");
    }
    std::error_code ignored;
    // bind refuses a path where a file already exists.
    std::filesystem::remove(path, ignored); // a socket left behind by an earlier run
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd.get(), 4) != 0) {
        throwSystemError("bind");
    }
    return fd;
}

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> encodeAll(const Response& response) {
    std::vector<uint8_t> bytes;
    for (const auto& message : response.messages()) {
        append(bytes, encode(message));
    }
    return bytes;
}

} // namespace

// The thread starts last, so run sees the eventfd, the folder and the listener already in place. A
// failure before that point throws with no thread to join.
ScriptedReceiver::ScriptedReceiver(std::filesystem::path folder, int index, uint32_t identity)
    : path_(receiverSocketPath(folder, index)), identity_(identity),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (!wakeFd_.isOpen()) {
        throwSystemError("eventfd");
    }
    std::filesystem::create_directories(folder);
    listener_ = makeListener(path_);
    thread_ = std::thread([this] { run(); });
}

// Setting stopping_ alone would leave the thread asleep in poll, so wake follows. The path is
// removed only when the listener is open, since unplug has already removed it otherwise.
ScriptedReceiver::~ScriptedReceiver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
    if (listener_.isOpen()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

void ScriptedReceiver::whenLetter(char letter, Response response) {
    // The response is copied into the lambda, so every matching command gets the same messages.
    whenLetter(letter, [response](const std::string&) { return response; });
}

// answerLocked searches from the back, so the rule added last wins over earlier matches.
void ScriptedReceiver::whenLetter(char letter, Answer answer) {
    std::lock_guard lock(mutex_);
    rules_.push_back({letter, std::nullopt, std::move(answer)});
}

void ScriptedReceiver::whenText(std::string_view text, Response response) {
    std::lock_guard lock(mutex_);
    rules_.push_back(
        {std::nullopt, std::string(text), [response](const std::string&) { return response; }});
}

void ScriptedReceiver::clearRules() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

bool ScriptedReceiver::send(const Response& response) {
    std::lock_guard lock(mutex_);
    // While nothing is connected or the receiver is hung, nothing is queued, so a later connection
    // never sees these bytes.
    if (!greeted_ || hung_) {
        return false;
    }
    queueLocked(encodeAll(response), response.delay());
    wake();
    return true;
}

bool ScriptedReceiver::reply(std::string_view text) {
    return send(Response().reply(text));
}

bool ScriptedReceiver::sendRaw(std::span<const uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    if (!greeted_ || hung_) {
        return false;
    }
    queueLocked(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::chrono::milliseconds(0));
    wake();
    return true;
}

std::vector<Frame> ScriptedReceiver::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> ScriptedReceiver::commandTexts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& frame : commands_) {
        texts.push_back(frameText(frame));
    }
    return texts;
}

bool ScriptedReceiver::waitForCommands(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return commands_.size() >= count; });
}

bool ScriptedReceiver::waitForCommand(std::string_view text,
                                      std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return std::any_of(commands_.begin(), commands_.end(),
                           [&](const Frame& frame) { return frameText(frame) == text; });
    });
}

uint64_t ScriptedReceiver::dataReads() const {
    std::lock_guard lock(mutex_);
    return dataReads_;
}

bool ScriptedReceiver::waitForDataReads(uint64_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return dataReads_ >= count; });
}

bool ScriptedReceiver::isConnected() const {
    std::lock_guard lock(mutex_);
    return greeted_;
}

bool ScriptedReceiver::waitUntilSent(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout,
                             [&] { return outbound_.empty() && scheduled_.empty(); });
}

bool ScriptedReceiver::waitUntilConnected(bool connected, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return greeted_ == connected; });
}

void ScriptedReceiver::unplug() {
    endConnection(Ending::Unplug);
}

void ScriptedReceiver::plug() {
    std::lock_guard lock(mutex_);
    if (!listener_.isOpen()) {
        listener_ = makeListener(path_);
        wake();
    }
}

void ScriptedReceiver::disconnect() {
    endConnection(Ending::Disconnect);
}

// Waits until the serving thread has flushed, dropped the connection and reset ending_. Called on
// the serving thread itself, it would wait forever.
void ScriptedReceiver::endConnection(Ending ending) {
    std::unique_lock lock(mutex_);
    ending_ = ending;
    wake();
    changed_.wait(lock, [&] { return ending_ == Ending::None; });
}

// While hung, commands are still recorded but get no ack or answer. Hello goes unanswered, and
// sends are refused.
void ScriptedReceiver::hang() {
    std::lock_guard lock(mutex_);
    hung_ = true;
}

void ScriptedReceiver::resume() {
    std::lock_guard lock(mutex_);
    hung_ = false;
    wake();
}

// Each DataRead count adds back to the credit, so at most window pairs are ahead of the driver.
// With window 4, four pairs go out; when the driver reports 1 read, one more follows.
void ScriptedReceiver::flood(uint32_t window) {
    std::lock_guard lock(mutex_);
    floodWindow_ = window;
    floodCredit_ = window;
    wake();
}

void ScriptedReceiver::stopFlood() {
    std::lock_guard lock(mutex_);
    floodWindow_.reset();
    floodCredit_ = 0;
}

uint32_t ScriptedReceiver::floodBlocksSent() const {
    std::lock_guard lock(mutex_);
    return floodBlocksSent_;
}

// The eventfd adds to a counter, so several wakes before the thread drains it cost only one pass.
void ScriptedReceiver::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_.get(), &one, sizeof(one));
}

void ScriptedReceiver::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        serveLocked(lock);
    }
}

// The steps run in order: a requested ending, due scheduled bytes, flood, send, then poll.
void ScriptedReceiver::serveLocked(std::unique_lock<std::mutex>& lock) {
    if (ending_ != Ending::None) {
        flushBeforeClosingLocked();
        dropConnectionLocked();
        if (ending_ == Ending::Unplug && listener_.isOpen()) {
            listener_.reset();
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
        ending_ = Ending::None;
        changed_.notify_all();
    }
    const auto now = SteadyClock::now();
    // scheduled_ is kept sorted by due time, so the loop stops at the first entry not yet due.
    while (!scheduled_.empty() && scheduled_.front().due <= now) {
        // Bytes that fall due while nothing is connected, or while hung, are discarded.
        if (greeted_ && !hung_) {
            append(outbound_, scheduled_.front().bytes);
        }
        scheduled_.erase(scheduled_.begin());
    }
    floodLocked();
    sendLocked();

    std::array<pollfd, 3> fds{};
    fds[0] = {wakeFd_.get(), POLLIN, 0};
    fds[1] = {listener_.get(), POLLIN, 0}; // poll skips a negative descriptor
    // POLLOUT is asked for only while bytes remain, because a writable socket would otherwise make
    // poll return at once on every pass.
    const short writable = outboundSent_ < outbound_.size() ? POLLOUT : 0;
    fds[2] = {connection_.get(), static_cast<short>(POLLIN | writable), 0};
    const int timeout = pollTimeoutLocked();
    // The mutex is free during poll, so test methods can run. They end the wait through the
    // eventfd.
    lock.unlock();
    ::poll(fds.data(), fds.size(), timeout);
    lock.lock();
    if (fds[0].revents & POLLIN) {
        uint64_t count = 0;
        // Draining resets the counter, otherwise the eventfd stays readable and the loop spins.
        [[maybe_unused]] const auto drained = ::read(wakeFd_.get(), &count, sizeof(count));
    }
    // The descriptors may have changed while the lock was free; act only on the same ones.
    if ((fds[1].revents & POLLIN) && fds[1].fd == listener_.get()) {
        acceptLocked();
    }
    if ((fds[2].revents & (POLLIN | POLLHUP | POLLERR)) && fds[2].fd == connection_.get()) {
        receiveLocked();
    }
}

void ScriptedReceiver::acceptLocked() {
    platform::FileDescriptor fd(
        ::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd.isOpen()) {
        return;
    }
    // A driver that closes and reopens at once is already gone, as the simulator
    // judges it: its end of file waits to be read.
    while (connection_.isOpen() && receiveLocked()) {
    }
    if (connection_.isOpen()) {
        return; // a receiver serves one connection at a time: the second ends at once
    }
    // A fresh reader drops any partial message left from the previous connection, which
    // dropConnectionLocked does not clear.
    connection_ = std::move(fd);
    reader_ = MessageReader();
}

// Returns true only when bytes were read and every message was well formed. It returns false when
// nothing is waiting, and also on end of stream, an error or a bad message; in those three cases
// it drops the connection first.
bool ScriptedReceiver::receiveLocked() {
    std::array<uint8_t, kReadStep> chunk{};
    const ssize_t got = ::recv(connection_.get(), chunk.data(), chunk.size(), 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return false;
    }
    if (got > 0) {
        reader_.feed(std::span(chunk.data(), static_cast<size_t>(got)));
    }
    bool wellFormed = true;
    while (auto message = reader_.next()) {
        // After one bad message, the rest are still taken from the reader but no longer handled.
        wellFormed = wellFormed && handleLocked(*message);
    }
    if (got <= 0 || !wellFormed || reader_.broken()) {
        dropConnectionLocked();
        return false;
    }
    return true;
}

bool ScriptedReceiver::handleLocked(const Message& message) {
    switch (message.kind) {
    case Kind::Hello:
        // A second Hello, or a different version, ends the connection.
        if (greeted_ || readU32(message.payload, 0) != kProtocolVersion) {
            return false;
        }
        // When hung, Hello is accepted but not answered and greeted_ stays false, so the driver's
        // open runs into its timeout.
        if (!hung_) {
            append(outbound_, encode(hello(identity_)));
            greeted_ = true;
            floodCredit_ = floodWindow_.value_or(0);
            changed_.notify_all();
        }
        return true;
    case Kind::Command: {
        Frame frame{};
        std::memcpy(frame.data(), message.payload.data(), frame.size());
        commands_.push_back(frame);
        changed_.notify_all();
        if (!hung_) {
            // The ack goes into outbound_ before any immediate answer, so the driver sees it
            // first.
            append(outbound_, encode(ack()));
            answerLocked(frame);
        }
        return true;
    }
    case Kind::DataRead: {
        const uint32_t count = readU32(message.payload, 0);
        dataReads_ += count;
        if (floodWindow_) {
            floodCredit_ += count;
        }
        changed_.notify_all();
        return true;
    }
    case Kind::Reply:
    case Kind::Data:
    case Kind::Ack:
        break;
    }
    return false; // only receivers send these
}

// A text rule compares the whole text. A letter rule compares byte 1, the first character after
// 0x02.
void ScriptedReceiver::answerLocked(const Frame& frame) {
    const std::string text = frameText(frame);
    const auto rule = std::find_if(rules_.rbegin(), rules_.rend(), [&](const Rule& r) {
        return r.text ? *r.text == text : r.letter == static_cast<char>(frame[1]);
    });
    if (rule != rules_.rend()) {
        const Response response = rule->answer(text);
        queueLocked(encodeAll(response), response.delay());
    }
}

// A zero or negative delay appends at once. upper_bound places a new entry after others with the
// same due time, so those keep the order they were queued in.
void ScriptedReceiver::queueLocked(std::vector<uint8_t> bytes, std::chrono::milliseconds delay) {
    if (delay.count() <= 0) {
        append(outbound_, bytes);
        return;
    }
    const auto due = SteadyClock::now() + delay;
    const auto later = std::upper_bound(scheduled_.begin(), scheduled_.end(), due,
                                        [](auto time, const Scheduled& s) { return time < s.due; });
    scheduled_.insert(later, {due, std::move(bytes)});
}

// Each credit sends announcement "C000x" and a block numbered by a running count from 0.
void ScriptedReceiver::floodLocked() {
    if (!greeted_ || hung_) {
        return;
    }
    for (; floodCredit_ > 0; --floodCredit_) {
        append(outbound_, encode(frameMessage(Kind::Reply, textFrame(announcementText(0)))));
        append(outbound_, encode(frameMessage(Kind::Data, numberedBlock(floodBlocksSent_++))));
    }
}

// With the connection closed, the loop is skipped and outbound_ is cleared, so those bytes are
// dropped and waitUntilSent is woken.
void ScriptedReceiver::sendLocked() {
    while (connection_.isOpen() && outboundSent_ < outbound_.size()) {
        const ssize_t sent = ::send(connection_.get(), outbound_.data() + outboundSent_,
                                    outbound_.size() - outboundSent_, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && errno == EAGAIN) {
            return;
        }
        // A zero-byte send, or an error other than EAGAIN or EINTR, drops the connection.
        if (sent <= 0) {
            dropConnectionLocked();
            return;
        }
        outboundSent_ += static_cast<size_t>(sent);
    }
    outbound_.clear();
    outboundSent_ = 0;
    changed_.notify_all();
}

// Tries in 10 ms steps for up to 2000 ms, and stops early once everything is sent or the
// connection drops.
void ScriptedReceiver::flushBeforeClosingLocked() {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kFlushBeforeClosingMs);
    while (connection_.isOpen() && outboundSent_ < outbound_.size() &&
           SteadyClock::now() < deadline) {
        sendLocked();
        pollfd wanted{connection_.get(), POLLOUT, 0};
        ::poll(&wanted, connection_.isOpen() ? 1 : 0, 10);
    }
}

void ScriptedReceiver::dropConnectionLocked() {
    connection_.reset();
    greeted_ = false;
    outbound_.clear();
    outboundSent_ = 0;
    // Delayed responses belong to this connection only and must not reach the next one.
    scheduled_.clear();
    changed_.notify_all();
}

// -1 waits only for a descriptor or a wake. The time left is rounded up so poll does not return
// just before an entry is due: 2.3 ms left gives 3.
int ScriptedReceiver::pollTimeoutLocked() const {
    if (scheduled_.empty()) {
        return -1;
    }
    const auto left = scheduled_.front().due - SteadyClock::now();
    return static_cast<int>(
        std::max<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0));
}

} // namespace plndev
