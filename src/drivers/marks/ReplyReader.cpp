#include "drivers/marks/ReplyReader.h"

#include "document/Progress.h"
#include "transports/VeskUsb_Base.h"

CQN_VeskReplyReader::CQN_VeskReplyReader(CQN_VeskUsb_Base& connection, CQN_Clock& clock,
                                         const CQN_VeskProgress* progress, ReplyLimits limits)
    : connection_(connection), clock_(clock), progress_(progress), limits_(limits), created_(clock.Now())
{
}

ReplyStatus CQN_VeskReplyReader::ReadSome(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    int failures = 0;
    // Silence is the time since the wait began, read from the clock: a read
    // that blocks for its own time-out (a network link) counts as well as
    // the pauses between reads.
    const ClockTime start = clock_.Now();
    for (;;) {
        if (limits_.honourCancel && progress_ && progress_->cancel_requested.load())
            return ReplyStatus::Cancelled;
        // Checked before every read, so that a link whose reads each block
        // and then bring a byte cannot stretch the answer either.
        if (limits_.answer && clock_.Now() - created_ >= *limits_.answer)
            return ReplyStatus::Silent;
        std::uint32_t got = 0;
        if (!connection_.Read(buffer, capacity, got)) {
            if (++failures >= limits_.failedReads)
                return ReplyStatus::Dead;
        } else if (got > 0) {
            // A transport never delivers more than it was asked for; one that
            // claims to has already broken the buffer's bounds.
            if (got > capacity)
                return ReplyStatus::Dead;
            count = got;
            return ReplyStatus::Data;
        } else {
            failures = 0;
        }
        if (clock_.Now() - start >= limits_.silence)
            return ReplyStatus::Silent;
        clock_.SleepFor(limits_.poll);
    }
}

ReplyStatus CQN_VeskReplyReader::ReadUntil(char terminator, std::size_t limit, std::string& reply)
{
    reply.clear();
    std::uint8_t piece[64];
    for (;;) {
        std::uint32_t got = 0;
        const ReplyStatus status = ReadSome(piece, sizeof piece, got);
        if (status != ReplyStatus::Data)
            return status;
        for (std::uint32_t i = 0; i < got; ++i) {
            reply.push_back(static_cast<char>(piece[i]));
            if (static_cast<char>(piece[i]) == terminator)
                return ReplyStatus::Data;
            if (reply.size() >= limit)
                return ReplyStatus::Dead;
        }
    }
}
