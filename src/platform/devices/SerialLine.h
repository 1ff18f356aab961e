#pragma once
/// One open serial line (a tty device node: a UART, a USB-serial bridge, a
/// CDC device, a Bluetooth RFCOMM port or a pseudo-terminal), with the line
/// settings that cutters need and transfers that honour flow control, obey
/// the five time-outs of a cutter model and give up at once on Cancel.
///
/// Owned by the transport that opened it; used by one thread at a time.

#include "platform/time/Clock.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CQN_SerialLine
{
public:
    /// How the line is programmed. With keepState the line is left exactly
    /// as the system had it.
    struct Settings
    {
        bool keepState = false;
        std::uint32_t baud = 9600;
        std::uint8_t dataBits = 8;
        bool rtsCts = false;  ///< output waits for CTS (RTS driven by the kernel)
        bool xonXoff = false; ///< XON/XOFF in both directions
        std::uint8_t xonChar = 0x11;
        std::uint8_t xoffChar = 0x13;
        bool raiseDtr = false;   ///< DTR held on; otherwise dropped
        bool raiseRts = false;   ///< RTS held on; otherwise dropped (ignored with rtsCts)
        bool waitForDsr = false; ///< each write waits for DSR, where the line reports it
        // Parts of the line's own state to keep instead of the values above.
        bool keepXonXoff = false;    ///< XON/XOFF on or off as the line has it
        bool keepRtsCts = false;     ///< CTS flow on or off as the line has it
        bool keepCharacters = false; ///< the XON and XOFF characters as the line has them
        bool keepModemLines = false; ///< DTR and RTS as they are
    };

    /// Time-outs in milliseconds, with the meaning cutter models store: a read
    /// waits at most constant + multiplier x capacity in all and at most
    /// interval between two bytes; all zero waits until the buffer is full;
    /// interval 0xFFFFFFFF with both read totals 0 returns at once. A write
    /// may take constant + multiplier x length; both zero means no limit.
    struct Timeouts
    {
        std::uint32_t readInterval = 0;
        std::uint32_t readMultiplier = 0;
        std::uint32_t readConstant = 0;
        std::uint32_t writeMultiplier = 0;
        std::uint32_t writeConstant = 0;
    };

    CQN_SerialLine() = default;
    CQN_SerialLine(const CQN_SerialLine&) = delete;
    CQN_SerialLine& operator=(const CQN_SerialLine&) = delete;
    ~CQN_SerialLine();

    /// Opens the node for exclusive use. On failure `error` holds errno.
    [[nodiscard]] bool Open(const std::string& node, int& error);
    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
    [[nodiscard]] int Descriptor() const { return fd_; }

    /// Programs the line. False with a reason when the system refused the
    /// settings, in particular a speed the line cannot run at.
    [[nodiscard]] bool Configure(const Settings& settings, std::string& error);
    void SetTimeouts(const Timeouts& timeouts) { timeouts_ = timeouts; }
    [[nodiscard]] const Timeouts& GetTimeouts() const { return timeouts_; }
    void SetWaitForDsr(bool wait) { waitForDsr_ = wait; }

    /// Writes every byte, waiting while the far end holds the flow. False
    /// when the line hung up or failed, the write time-out passed or the job
    /// was cancelled; `written` tells how far it came.
    [[nodiscard]] bool WriteAll(const std::uint8_t* data, std::size_t length, std::size_t& written,
                                CQN_Clock& clock, const CQN_CancelToken* cancel, std::string& error);
    /// Reads under the read time-outs. True when the read ended normally,
    /// also with 0 bytes after a time-out; false on a failure, a hang-up with
    /// nothing read, or Cancel.
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& count, CQN_Clock& clock,
                            const CQN_CancelToken* cancel, std::string& error);
    /// Waits until the line has sent what is queued; false when cancelled or
    /// hung up first, with `Unsent` telling how many bytes were still queued.
    bool Drain(CQN_Clock& clock, const CQN_CancelToken* cancel);
    /// Drains (unless told not to) and closes; false when the drain or the
    /// close failed, so bytes that were written may never have left.
    [[nodiscard]] bool Close(CQN_Clock& clock, const CQN_CancelToken* cancel, bool drain = true);
    /// The bytes still queued when the last drain failed.
    [[nodiscard]] std::size_t Unsent() const { return unsent_; }

    /// The system error of the last failed transfer (0 for a time-out or Cancel).
    [[nodiscard]] int LastError() const { return lastError_; }

    /// The modem lines as TIOCM bits, false where the line does not report them.
    [[nodiscard]] bool GetModemLines(int& bits) const;

private:
    int fd_ = -1;
    Timeouts timeouts_;
    bool waitForDsr_ = false;
    bool isTerminal_ = false;
    int lastError_ = 0;
    std::size_t unsent_ = 0;
};
