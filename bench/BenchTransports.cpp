// Speed goals of the transports.
#include "BenchSuite.h"

#include "transports/LocalNetworkCommands.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

/// A cut job of about `size` bytes: a cut session whose data elements each
/// carry 1,536 bytes of machine commands.
std::string Message(std::size_t size)
{
    std::string document = "<xml version=\"1.0\" encoding=\"UTF-8\">\n<vesk_cut_session>\n"
                           "<cutter company=\"Example\" model=\"M\" >\n</cutter>\n";
    const std::string chunk = "<data c=\"" + std::string(2048, 'Q') + "\" />\n";
    while (document.size() + chunk.size() < size)
        document += chunk;
    document += "</vesk_cut_session>\n</xml>\n";
    return "cmd:cutjob;" + std::to_string(document.size()) + ";" + document;
}

/// Receives one message in blocks of 2,048 bytes, as the tablet server hands them on.
void ReceiveJob(const std::string& message)
{
    CQN_VeskLocalNetworkCommandReader reader;
    int completed = 0;
    reader.commandCallback = [&](std::unique_ptr<CQN_VeskLocalNetworkCommand>, void*) { ++completed; };
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
    for (std::size_t at = 0; at < message.size(); at += 2048)
        reader.Feed(bytes + at, std::min<std::size_t>(2048, message.size() - at));
    if (completed != 1)
        throw std::runtime_error("the job was not received");
}

} // namespace

void RegisterBench_Transports(BenchSuite& suite)
{
    suite.Add("transports: receiving a cut job in 2,048-byte blocks, 20 MB against 2 MB", 15.0, [] {
        const std::string small = Message(2u * 1024 * 1024);
        const std::string large = Message(20u * 1024 * 1024);
        ReceiveJob(small); // the first run pays for the program's first touch of this memory
        const double a = BenchSuite::Seconds([&] { ReceiveJob(small); }, 5);
        const double b = BenchSuite::Seconds([&] { ReceiveJob(large); }, 5);
        return BenchSuite::TimeRatio(b, "20 MB", a, "2 MB");
    });
}
