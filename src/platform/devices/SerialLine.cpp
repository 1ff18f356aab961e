/*
 * Keeps one non-blocking tty descriptor and builds timed, cancellable transfers on top of it.
 * WriteAll and Read try the system call first and go to WaitForDescriptor only when the kernel has
 * no room or no data, so bytes that can move at once never pay for a wait. Open comes first, then
 * Configure, whose zero VMIN and VTIME together with isTerminal_ decide how Read understands a
 * result of 0. The transfers take their limits from timeouts_ at the start of each call. An fd_ of
 * -1 means closed, and Close returns to that state whether or not the drain succeeded.
 */
#include "platform/devices/SerialLine.h"

#include "platform/devices/Wait.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// As a read interval this value means no gap limit; together with particular multipliers and
// constants it selects the two special read modes in Read.
constexpr std::uint32_t kMaxWait = 0xFFFFFFFFu;
// Longest sleep between two write attempts on a real clock, for a wake-up that never comes.
constexpr Milliseconds kWriteRetry{50};

// The B constants are codes for termios and need not equal the rate, so rates are looked up here.
// A rate without an entry is refused, not rounded to a neighbour.
constexpr std::array<std::pair<std::uint32_t, speed_t>, 24> kSpeeds{{
    {50, B50},         {75, B75},         {110, B110},         {134, B134},         {150, B150},
    {200, B200},       {300, B300},       {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {2000000, B2000000},
}};

// Leaves `speed` untouched when the rate is not in the table, so callers must test the result.
bool SpeedOf(std::uint32_t baud, speed_t& speed)
{
    for (const auto& [rate, code] : kSpeeds) {
        if (rate == baud) {
            speed = code;
            return true;
        }
    }
    return false;
}

// Any count other than 5, 6 or 7 gives 8 bits. The caller must clear CSIZE first, because the
// result is only OR-ed into the flags.
tcflag_t CharacterSize(std::uint8_t bits)
{
    switch (bits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

void SetModemLine(int fd, int bit, bool on)
{
    // Lines without modem control (pseudo-terminals, some adapters) refuse
    // this; the setting then simply does not apply.
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit);
}

} // namespace

// Closes without draining; a caller that needs the queued bytes to leave must call Close first.
CQN_SerialLine::~CQN_SerialLine()
{
    if (fd_ >= 0)
        close(fd_);
}

bool CQN_SerialLine::Open(const std::string& node, int& error)
{
    error = 0;
    // Opening again drops the previous line at once, without a drain. fd_ is reset here so that a
    // failed open leaves the object closed, not holding a stale number.
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    // O_NONBLOCK keeps open from waiting for a carrier and makes later transfers return EAGAIN,
    // which the wait loops depend on. O_NOCTTY stops the line from becoming the controlling
    // terminal, where a hang-up could signal the program.
    const int fd = open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // One program at a time, as on a serial port of any system.
    if (isatty(fd) && ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
        error = errno;
        close(fd);
        return false;
    }
    fd_ = fd;
    // Remembered for Read: an idle terminal and the end of a plain file or pipe both read as 0
    // bytes, and only this flag tells them apart.
    isTerminal_ = isatty(fd) != 0;
    return true;
}

// Reads the current attributes, edits that copy and writes it back, so fields not mentioned here
// survive. The modem lines come last, once the speed has been confirmed.
bool CQN_SerialLine::Configure(const Settings& settings, std::string& error)
{
    // Stored before any early return, so the DSR wait applies even with keepState or after a
    // failure below.
    waitForDsr_ = settings.waitForDsr;
    if (fd_ < 0) {
        error = "not open";
        return false;
    }
    if (settings.keepState)
        return true;
    speed_t speed = 0;
    if (!SpeedOf(settings.baud, speed)) {
        error = "unsupported baud rate " + std::to_string(settings.baud);
        return false;
    }
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) {
        error = std::string("tcgetattr: ") + std::strerror(errno);
        return false;
    }
    // Saved before cfmakeraw and the masks below wipe them; the keep options put them back from
    // these copies.
    const tcflag_t keptInput = tio.c_iflag & (IXON | IXOFF | IXANY);
    const tcflag_t keptControl = tio.c_cflag & CRTSCTS;
    const cc_t keptStart = tio.c_cc[VSTART];
    const cc_t keptStop = tio.c_cc[VSTOP];

    cfmakeraw(&tio);
    // CharacterSize and the flow bits are OR-ed in afterwards, so their old values must go first.
    // The result has no parity and one stop bit.
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CREAD turns the receiver on; CLOCAL makes the driver ignore carrier, so a cable without that
    // signal does not hang up the line.
    tio.c_cflag |= CharacterSize(settings.dataBits) | CREAD | CLOCAL;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (settings.keepXonXoff)
        tio.c_iflag |= keptInput;
    else if (settings.xonXoff)
        tio.c_iflag |= IXON | IXOFF;
    if (settings.keepRtsCts)
        tio.c_cflag |= keptControl;
    else if (settings.rtsCts)
        tio.c_cflag |= CRTSCTS;
    tio.c_cc[VSTART] = settings.keepCharacters ? keptStart : settings.xonChar;
    tio.c_cc[VSTOP] = settings.keepCharacters ? keptStop : settings.xoffChar;
    // With both at 0 a read returns at once with whatever is there, possibly nothing. The
    // time-outs are counted in Read instead, where Cancel can interrupt them.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) {
        error = "unsupported baud rate " + std::to_string(settings.baud);
        return false;
    }
    // tcsetattr reports success when it could apply any part of the request, so the speed is read
    // back below.
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) {
        error = std::string("tcsetattr: ") + std::strerror(errno);
        return false;
    }
    // The driver may keep a speed other than the one asked for.
    termios check{};
    if (tcgetattr(fd_, &check) == 0 && cfgetospeed(&check) != speed) {
        error = "the line refused baud rate " + std::to_string(settings.baud);
        return false;
    }
    if (!settings.keepModemLines) {
        SetModemLine(fd_, TIOCM_DTR, settings.raiseDtr);
        // With hardware flow control the kernel drives RTS, and setting it by hand would
        // interfere. The test uses the final flags, so flow control retained through keepRtsCts
        // counts too.
        if (!(tio.c_cflag & CRTSCTS))
            SetModemLine(fd_, TIOCM_RTS, settings.raiseRts);
    }
    return true;
}

bool CQN_SerialLine::GetModemLines(int& bits) const
{
    return fd_ >= 0 && ioctl(fd_, TIOCMGET, &bits) == 0;
}

// One deadline covers the whole call, including DSR waits and partial writes. `written` advances
// after each accepted piece, so it is right on every failure path; accepted means queued in the
// kernel, not yet sent.
bool CQN_SerialLine::WriteAll(const std::uint8_t* data, std::size_t length, std::size_t& written,
                              CQN_Clock& clock, const CQN_CancelToken* cancel, std::string& error)
{
    written = 0;
    lastError_ = 0;
    if (fd_ < 0) {
        error = "not open";
        lastError_ = EBADF;
        return false;
    }
    std::optional<ClockTime> deadline;
    // Computed in 64 bits so that large multipliers do not wrap. Multiplier 2, constant 50 and 100
    // bytes give 2 x 100 + 50 = 250 ms; a result of 0 leaves the deadline unset, which means no
    // limit.
    const std::uint64_t limit =
        std::uint64_t{timeouts_.writeMultiplier} * length + std::uint64_t{timeouts_.writeConstant};
    if (limit != 0)
        deadline = clock.Now() + Milliseconds(static_cast<Milliseconds::rep>(limit));

    while (written < length) {
        // Checked again before each write call, so a far end that drops DSR midway holds back the
        // rest.
        if (waitForDsr_) {
            int bits = 0;
            // Where the line reports DSR, output waits until the far end is ready.
            while (GetModemLines(bits) && (bits & TIOCM_DSR) == 0) {
                if (deadline && clock.Now() >= *deadline) {
                    error = "timed out waiting for DSR";
                    return false;
                }
                if (!clock.SleepFor(Milliseconds(10), cancel)) {
                    error = "cancelled";
                    return false;
                }
            }
        }
        const ssize_t n = write(fd_, data + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        // A signal interrupted the call before anything was taken; the same bytes are offered
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            lastError_ = errno;
            error = std::strerror(errno);
            return false;
        }
        // A pseudo-terminal, and some USB serial bridges, can drop the wake-up
        // that says room came free while the far end still holds the line open;
        // so on a real clock the write is tried again now and then.
        std::optional<ClockTime> until = deadline;
        // `until` becomes the earlier of the deadline and the next retry. With 1000 ms left the
        // wait ends after 50 ms; with 20 ms left it ends at the deadline.
        if (!clock.IsManual()) {
            const ClockTime retry = clock.Now() + kWriteRetry;
            if (!until || retry < *until)
                until = retry;
        }
        short revents = 0;
        switch (WaitForDescriptor(fd_, POLLOUT, until, clock, cancel, &revents)) {
        case WaitResult::Ready:
            // A hang-up flag that comes with POLLOUT is let through, so that the next write call
            // reports the precise error.
            if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (revents & POLLOUT) == 0) {
                lastError_ = EIO;
                error = "the line hung up";
                return false;
            }
            break;
        case WaitResult::TimedOut:
            // Only the retry interval ran out, not the caller's limit: leave the switch and write
            // again.
            if (until != deadline && (!deadline || clock.Now() < *deadline))
                break;
            error = "write timed out";
            return false;
        case WaitResult::Cancelled:
            error = "cancelled";
            return false;
        case WaitResult::Failed:
            error = std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Takes everything already waiting before it looks at any time-out. Bytes received before a Cancel
// or an error stay in `buffer` and are counted in `count` although the result is false.
bool CQN_SerialLine::Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& count, CQN_Clock& clock,
                          const CQN_CancelToken* cancel, std::string& error)
{
    count = 0;
    if (fd_ < 0) {
        error = "not open";
        return false;
    }
    if (capacity == 0)
        return true;
    const Timeouts& t = timeouts_;
    const bool returnAtOnce = t.readInterval == kMaxWait && t.readMultiplier == 0 && t.readConstant == 0;
    // In this mode the call returns with the first bytes that arrive and waits for them no longer
    // than the constant.
    const bool firstByteOnly = t.readInterval == kMaxWait && t.readMultiplier == kMaxWait &&
                               t.readConstant != 0 && t.readConstant != kMaxWait;
    std::optional<ClockTime> total;
    if (!returnAtOnce) {
        // The huge multiplier is only a mode marker here and must not enter the sum: with a
        // constant of 200 the limit is 200 ms whatever the capacity.
        const std::uint64_t multiplier = firstByteOnly ? 0 : t.readMultiplier;
        const std::uint64_t limit = multiplier * capacity + t.readConstant;
        if (limit != 0)
            total = clock.Now() + Milliseconds(static_cast<Milliseconds::rep>(limit));
    }
    const bool useInterval = t.readInterval != 0 && t.readInterval != kMaxWait;
    bool hungUp = false;

    for (;;) {
        const ssize_t n = read(fd_, buffer + count, capacity - count);
        if (n > 0) {
            count += static_cast<std::size_t>(n);
            // One read may deliver several bytes, so the first-byte mode can return more than one.
            if (count == capacity || firstByteOnly)
                return true;
            continue;
        }
        // A terminal line reads 0 when nothing is waiting; anything else
        // reads 0 at its end.
        const bool nothingYet =
            (n == 0 && isTerminal_) || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        // After a hang-up is flagged, the loop still reads until nothing is left, so the last
        // bytes are delivered first. If some were read the call succeeds, and the next one reports
        // the hang-up.
        if ((nothingYet && hungUp) || (!nothingYet && (n == 0 || (n < 0 && errno == EIO)))) {
            // The far end went away.
            if (count > 0)
                return true;
            error = "the line hung up";
            return false;
        }
        if (!nothingYet && errno == EINTR)
            continue;
        if (!nothingYet) {
            error = std::strerror(errno);
            return false;
        }
        // The loop has already emptied the input, so `count` holds all that was waiting, possibly
        // 0.
        if (returnAtOnce)
            return true;
        std::optional<ClockTime> deadline = total;
        // The gap runs only once a byte has arrived, so a slow first answer is bounded by the
        // total alone. It restarts after each new piece: with interval 20 and 500 ms left the wait
        // is 20 ms, with 5 ms left it is 5 ms.
        if (useInterval && count > 0) {
            const ClockTime gap = clock.Now() + Milliseconds(t.readInterval);
            if (!deadline || gap < *deadline)
                deadline = gap;
        }
        short revents = 0;
        switch (WaitForDescriptor(fd_, POLLIN, deadline, clock, cancel, &revents)) {
        case WaitResult::Ready:
            hungUp = (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            break;
        case WaitResult::TimedOut:
            return true;
        case WaitResult::Cancelled:
            error = "cancelled";
            return false;
        case WaitResult::Failed:
            error = std::strerror(errno);
            return false;
        }
    }
}

// Works in real time and has no deadline: an empty queue, a hang-up or Cancel ends it. While the
// far end holds the flow, it keeps waiting.
bool CQN_SerialLine::Drain(CQN_Clock&, const CQN_CancelToken* cancel)
{
    unsent_ = 0;
    if (fd_ < 0)
        return true;
    for (;;) {
        // A line that has hung up cannot vouch for what it took: a
        // pseudo-terminal, for one, reports nothing queued while its far end
        // may have gone away without reading the last bytes.
        pollfd check{fd_, 0, 0};
        if (poll(&check, 1, 0) > 0 && (check.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            lastError_ = EIO;
            return false;
        }
        int queued = 0;
        // A descriptor that cannot report its queue counts as drained, since there is nothing to
        // watch.
        if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0)
            return true;
        unsent_ = static_cast<std::size_t>(queued);
        // The queue empties at the line's pace, or when the far end releases
        // the flow; look again shortly, waking at once on Cancel.
        if (cancel != nullptr && cancel->IsCancelled())
            return false;
        // poll ignores a descriptor of -1, so without a cancel token this is a plain 5 ms sleep.
        pollfd wake{cancel != nullptr ? cancel->WaitDescriptor() : -1, POLLIN, 0};
        poll(&wake, 1, 5);
    }
}

bool CQN_SerialLine::Close(CQN_Clock& clock, const CQN_CancelToken* cancel, bool drain)
{
    if (fd_ < 0)
        return true;
    const bool drained = !drain || Drain(clock, cancel);
    // On Linux the descriptor is released even when close reports EINTR; calling it again could
    // close a descriptor that another thread has just opened.
    const bool closed = close(fd_) == 0 || errno == EINTR;
    if (!closed)
        lastError_ = errno;
    // Cleared even after a failure, so the destructor does not close the same number twice.
    fd_ = -1;
    return drained && closed;
}
