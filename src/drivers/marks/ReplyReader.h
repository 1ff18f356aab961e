#pragma once
/// Reads a machine's answers for the drivers that talk back and forth with
/// their machines (status queries, acknowledgements, mark readings). A reply
/// loop never waits forever: it gives up when the user cancels, when the link
/// keeps reporting failure (a dead link) or when nothing arrives for a while
/// (a silent link) or, where the exchange has one, when its whole answer is
/// overdue (a line that trickles). Every pause between two reads goes
/// through the clock, and so do the measures of silence and of the answer.
///
/// Made on the stack by the driver for one exchange, right after its query
/// went out; borrows the connection, the clock and the progress interface
/// (which may be null).
#include "platform/time/Clock.h"

#include <cstdint>
#include <optional>
#include <string>

class CQN_VeskProgress;
class CQN_VeskUsb_Base;

/// How a wait for the machine ended.
enum class ReplyStatus { Data, Cancelled, Dead, Silent };

struct ReplyLimits
{
    /// Failed reads in a row after which the link counts as dead.
    int failedReads = 5;
    /// Time without a byte after which the link counts as silent.
    Milliseconds silence{10000};
    /// Pause after a read that delivered nothing.
    Milliseconds poll{10};
    /// Whether a cancel request ends the wait.
    bool honourCancel = true;
    /// Time the whole answer may take, counted from the reader's creation
    /// however its bytes trickle in; none: only silence ends the wait.
    std::optional<Milliseconds> answer{};
};

class CQN_VeskReplyReader
{
public:
    CQN_VeskReplyReader(CQN_VeskUsb_Base& connection, CQN_Clock& clock, const CQN_VeskProgress* progress,
                        ReplyLimits limits = {});

    /// Reads until at least one byte arrived (Data, with the count) or the
    /// wait ends otherwise; count is 0 then.
    [[nodiscard]] ReplyStatus ReadSome(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count);
    /// Collects text up to and including the first `terminator`, at most
    /// `limit` bytes; Data only for a complete reply. A reply that grows past
    /// the limit without its terminator is refused (Dead). Bytes after the
    /// terminator in the same piece are dropped.
    [[nodiscard]] ReplyStatus ReadUntil(char terminator, std::size_t limit, std::string& reply);

private:
    CQN_VeskUsb_Base& connection_;
    CQN_Clock& clock_;
    const CQN_VeskProgress* progress_;
    ReplyLimits limits_;
    ClockTime created_;
};

/// True for the wait results that did not bring an answer.
[[nodiscard]] inline bool ReplyFailed(ReplyStatus status)
{
    return status != ReplyStatus::Data;
}
