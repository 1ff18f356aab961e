#pragma once
/// A simulated cutter that speaks GP-GL, as the Silhouette and Graphtec
/// machines do, for the driver tests, the probe and the benches. It records
/// every byte it receives and answers the status queries as the machines do:
/// ESC ENQ with "0" ETX when idle; during a Silhouette mark scan ("TB23," or
/// "TB123,") a few busy answers, then the scan result after a space; the
/// Graphtec queries ESC ".C1:" (busy "8", then ready "0") and ESC ".C11:"
/// ("2" once the marks were found). It can be unplugged, refuse to open,
/// take only part of each write, or fall silent.
///
/// The machine owns what it received; the transports the factory makes for
/// the connection holders borrow it, so it must outlive them.
#include "transports/GenericBase.h"
#include "transports/TransportFactory.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CQN_SimulatedGpglMachine final : public CQN_TransportFactory
{
public:
    /// Every byte received, in order, across every connection.
    std::string received;
    /// The sizes of the writes as they arrived.
    std::vector<std::size_t> writes;
    int opens = 0;
    int closes = 0;
    /// How many status queries arrived (ESC ENQ and the Graphtec ones).
    int queries = 0;

    bool present = true;
    bool opens_ok = true;
    /// Bytes taken from each write at most; 0 takes everything.
    std::size_t acceptPerWrite = 0;
    /// Bytes taken in total before the machine stops taking any; -1 none.
    std::int64_t stopAfter = -1;
    /// The machine never answers a query.
    bool silent = false;
    /// A mark scan finds the marks.
    bool marksFound = true;
    /// Busy answers before a scan reports its result.
    int scanBusyAnswers = 2;
    /// Bytes still to be read, in order.
    std::deque<char> replies;

    [[nodiscard]] std::unique_ptr<CQN_VeskDevice_GenericBase> Create(TransportPlace place,
                                                                     CQN_TransportOwner* owner) override;
    [[nodiscard]] bool ListNetworkServices(TransportPlace place, CQN_DevicePortList& list) override;

    /// Takes the bytes of one write and queues the answers they ask for.
    void Receive(const std::string& bytes);

private:
    void Answer(const std::string& text);
    /// A scan started and not yet reported: the busy answers left, -1 none.
    int scanBusyLeft_ = -1;
    bool graphtecScan_ = false;
    bool graphtecFound_ = false;
    std::size_t scanned_ = 0; ///< bytes of `received` already looked at for scan commands
};
