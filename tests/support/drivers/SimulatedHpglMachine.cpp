/*
 * Plays the far end of a connection for a simulated cutter. Create makes a link for one place that
 * borrows the machine, so all links share its switches, queues and records, while being open or
 * closed is kept per link. Write trims the bytes to the machine's limits, records them or passes
 * them on, and then lets the responder queue an answer. Read hands out what is queued. Both fail
 * until Open has succeeded.
 */
#include "drivers/SimulatedHpglMachine.h"

#include <algorithm>

namespace {

/// One connection to the simulated machine.
class SimulatedLink final : public CQN_VeskDevice_GenericBase
{
public:
    SimulatedLink(CQN_TransportOwner* owner, CQN_SimulatedHpglMachine& machine, TransportPlace place)
        : CQN_VeskDevice_GenericBase(owner), machine_(machine), place_(place)
    {
    }
    bool Find(std::uint32_t, std::int32_t, const CQN_WideString&) override
    {
        return machine_.present && (!machine_.onlyAt || *machine_.onlyAt == place_);
    }
    bool Open(const CQN_CommSettings& settings) override
    {
        // Attempts are counted and their settings kept even when the open is refused.
        ++machine_.opens;
        machine_.openedWith = settings;
        open_ = machine_.present && machine_.opens_ok;
        return open_;
    }
    bool SetCommSettings(const CQN_CommSettings& settings) override
    {
        machine_.applied.push_back(settings);
        return true;
    }
    bool Close() override
    {
        // A link that is already closed neither counts nor fails. With closeFails set the link is
        // closed all the same, so a second Close succeeds.
        const bool wasOpen = open_;
        if (open_)
            ++machine_.closes;
        open_ = false;
        return !(wasOpen && machine_.closeFails);
    }
    bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
    {
        written = 0;
        if (!open_)
            return false;
        std::size_t take = length;
        if (machine_.acceptPerWrite > 0)
            take = std::min(take, machine_.acceptPerWrite);
        if (machine_.stopAfter >= 0) {
            // With stopAfter 10 and 8 bytes taken, a write of 5 is cut to 2 and the next one takes
            // none. The clamp at 0 keeps a limit below the total from wrapping round to a huge
            // unsigned size.
            const auto left = static_cast<std::size_t>(
                std::max<std::int64_t>(0, machine_.stopAfter - static_cast<std::int64_t>(Taken())));
            take = std::min(take, left);
        }
        if (machine_.passOn) {
            machine_.passOn(std::string_view(reinterpret_cast<const char*>(data), take));
            machine_.passedOn += take;
        } else {
            machine_.received.append(reinterpret_cast<const char*>(data), take);
            machine_.writes.push_back(take);
        }
        written = static_cast<std::uint32_t>(take);
        // The responder sees just the bytes taken, not the whole write, and its answer is queued
        // before Write returns.
        if (machine_.respond && take > 0)
            machine_.respond(std::string_view(reinterpret_cast<const char*>(data), take), machine_);
        return take > 0 || length == 0;
    }
    [[nodiscard]] std::size_t Taken() const
    {
        return machine_.passOn ? machine_.passedOn : machine_.received.size();
    }
    bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override
    {
        count = 0;
        ++machine_.reads;
        if (!open_ || machine_.readsFail)
            return false;
        // Runs before the queue is looked at, so bytes it queues can be delivered by this same
        // read.
        if (machine_.beforeRead)
            machine_.beforeRead(machine_);
        if (machine_.pendingReply.empty() && !machine_.laterReply.empty()) {
            machine_.pendingReply.swap(machine_.laterReply);
            return true; // nothing this time; the later answer is next
        }
        std::size_t n = std::min<std::size_t>(capacity, machine_.pendingReply.size());
        if (machine_.replyPiece > 0)
            n = std::min(n, machine_.replyPiece);
        std::copy_n(machine_.pendingReply.data(), n, buffer);
        machine_.pendingReply.erase(0, n);
        count = static_cast<std::uint32_t>(n);
        return true;
    }

private:
    CQN_SimulatedHpglMachine& machine_;
    TransportPlace place_;
    bool open_ = false;
};

} // namespace

std::unique_ptr<CQN_VeskDevice_GenericBase> CQN_SimulatedHpglMachine::Create(TransportPlace place,
                                                                             CQN_TransportOwner* owner)
{
    return std::make_unique<SimulatedLink>(owner, *this, place);
}

bool CQN_SimulatedHpglMachine::ListNetworkServices(TransportPlace, CQN_DevicePortList&)
{
    return false;
}
