/*
 * Simulates a GP-GL machine behind a device link. The link checks that it is open, limits how much
 * of a write is taken and passes those bytes to the machine, which keeps them and queues its
 * answers. Reading then drains that queue. The counters and limits live in the machine, so they
 * carry over from one link to the next.
 */
#include "drivers/SimulatedGpglMachine.h"

#include <algorithm>

namespace {

/// One connection to the simulated machine.
class SimulatedGpglLink final : public CQN_VeskDevice_GenericBase
{
public:
    SimulatedGpglLink(CQN_TransportOwner* owner, CQN_SimulatedGpglMachine& machine)
        : CQN_VeskDevice_GenericBase(owner), machine_(machine)
    {
    }
    bool Find(std::uint32_t, std::int32_t, const CQN_WideString&) override { return machine_.present; }
    bool Open(const CQN_CommSettings&) override
    {
        // Counts attempts, including those that fail.
        ++machine_.opens;
        open_ = machine_.present && machine_.opens_ok;
        return open_;
    }
    bool Close() override
    {
        // Closing a link that isn't open succeeds as well but isn't counted.
        if (open_)
            ++machine_.closes;
        open_ = false;
        return true;
    }
    bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
    {
        written = 0;
        if (!open_)
            return false;
        std::size_t take = length;
        if (machine_.acceptPerWrite > 0)
            take = std::min(take, machine_.acceptPerWrite);
        // A negative `stopAfter` means no limit. With a limit of 100 and 95 bytes received, a
        // write of 10 takes 5; the maximum with 0 keeps the remainder from wrapping round when
        // converted to unsigned.
        if (machine_.stopAfter >= 0) {
            const auto left = static_cast<std::size_t>(std::max<std::int64_t>(
                0, machine_.stopAfter - static_cast<std::int64_t>(machine_.received.size())));
            take = std::min(take, left);
        }
        machine_.writes.push_back(take);
        machine_.Receive(std::string(reinterpret_cast<const char*>(data), take));
        written = static_cast<std::uint32_t>(take);
        // A partly taken write succeeds and reports the shorter count in `written`. It fails when
        // nothing of a non-empty write was taken.
        return take > 0 || length == 0;
    }
    bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override
    {
        count = 0;
        if (!open_)
            return false;
        // An empty queue gives success with a count of 0, so having no answer yet differs from a
        // closed link.
        while (count < capacity && !machine_.replies.empty()) {
            buffer[count++] = static_cast<std::uint8_t>(machine_.replies.front());
            machine_.replies.pop_front();
        }
        return true;
    }

private:
    CQN_SimulatedGpglMachine& machine_;
    bool open_ = false;
};

} // namespace

std::unique_ptr<CQN_VeskDevice_GenericBase> CQN_SimulatedGpglMachine::Create(TransportPlace,
                                                                             CQN_TransportOwner* owner)
{
    return std::make_unique<SimulatedGpglLink>(owner, *this);
}

bool CQN_SimulatedGpglMachine::ListNetworkServices(TransportPlace, CQN_DevicePortList&)
{
    return false;
}

void CQN_SimulatedGpglMachine::Answer(const std::string& text)
{
    if (!silent)
        replies.insert(replies.end(), text.begin(), text.end());
}

void CQN_SimulatedGpglMachine::Receive(const std::string& bytes)
{
    received += bytes;
    // A scan command starts a scan; the queries that follow report it.
    const std::size_t from = scanned_ > 8 ? scanned_ - 8 : 0;
    // The search reaches up to 8 bytes back into what was received earlier, so a command split
    // between two writes is found.
    for (const char* command : {"TB23,", "TB123,"})
        if (received.find(command, from) != std::string::npos)
            scanBusyLeft_ = scanBusyAnswers, graphtecScan_ = false;
    for (const char* command : {"TB24,", "TB124,"})
        if (received.find(command, from) != std::string::npos)
            scanBusyLeft_ = scanBusyAnswers, graphtecScan_ = true, graphtecFound_ = false;
    scanned_ = received.size();

    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '\x1b')
            continue;
        if (bytes[i + 1] == '\x05') {
            ++queries;
            // Plain scans are reported here: busy answers until the countdown reaches 0, then the
            // result once, then "0" for idle. After a Graphtec scan this query answers "0" and
            // leaves the countdown alone.
            if (scanBusyLeft_ > 0 && !graphtecScan_) {
                --scanBusyLeft_;
                Answer("2\x03");
            } else if (scanBusyLeft_ == 0 && !graphtecScan_) {
                scanBusyLeft_ = -1;
                Answer(marksFound ? " 0\x03" : " 1\x03");
            } else {
                Answer("0\x03");
            }
        } else if (bytes.compare(i + 1, 5, ".C11:") == 0) {
            ++queries;
            // The countdown is run down by the ".C1:" queries below, so asking for the result too
            // early answers " 0". Once set, the found flag stays until the next Graphtec scan
            // command.
            if (graphtecScan_ && marksFound && scanBusyLeft_ == 0)
                graphtecFound_ = true;
            Answer(graphtecFound_ ? " 2\x03" : " 0\x03");
        } else if (bytes.compare(i + 1, 4, ".C1:") == 0) {
            ++queries;
            if (graphtecScan_ && scanBusyLeft_ > 0) {
                --scanBusyLeft_;
                Answer(" 8\x03");
            } else {
                Answer(" 0\x03");
            }
        }
    }
}
