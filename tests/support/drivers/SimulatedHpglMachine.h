#pragma once
/// A simulated cutter of the HPGL and DMPL family, for the driver tests, the
/// probe and the benches: it answers every search of a connection holder as
/// the machine that is plugged in, and records every byte it receives. It
/// can also be unplugged, refuse to open, or take only part of each write.
/// No device and no network is touched.
///
/// The machine owns what it received; the transports the factory makes for
/// the holders borrow the machine, which must outlive them.
#include "transports/GenericBase.h"
#include "transports/TransportFactory.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CQN_SimulatedHpglMachine final : public CQN_TransportFactory
{
public:
    /// Every byte received, in order, across every connection.
    std::string received;
    /// Where set, the bytes go on to it as they arrive instead of into
    /// `received`, so that a large cut is never held whole; `passedOn`
    /// counts them.
    std::function<void(std::string_view bytes)> passOn;
    std::size_t passedOn = 0;
    /// The sizes of the writes as they arrived; not kept while the bytes pass
    /// on, since a large cut makes millions of them.
    std::vector<std::size_t> writes;
    int opens = 0;
    int closes = 0;
    /// The line settings of the last open.
    CQN_CommSettings openedWith;
    /// The line settings handed to an open connection since, in order.
    std::vector<CQN_CommSettings> applied;

    /// Plugged in: every search finds the machine.
    bool present = true;
    bool opens_ok = true;
    /// Bytes taken from each write at most; 0 takes everything.
    std::size_t acceptPerWrite = 0;
    /// Bytes taken in total before the machine stops taking any; -1 none.
    std::int64_t stopAfter = -1;
    /// The one place where a search finds the machine; none: every place.
    std::optional<TransportPlace> onlyAt;

    /// A machine that answers: called with the bytes of every write it took;
    /// what it wants to say goes to Reply. Unset: the machine never answers.
    std::function<void(std::string_view bytes, CQN_SimulatedHpglMachine& machine)> respond;
    /// Queues bytes that the next reads deliver.
    void Reply(std::string_view bytes) { pendingReply.append(bytes); }
    /// Queues bytes that come once everything answered so far has been read
    /// and one more read found nothing (a machine that answers at once, then
    /// again when its motion is done).
    void ReplyLater(std::string_view bytes) { laterReply.append(bytes); }
    std::string laterReply;
    /// Called as every read begins: a machine whose answer comes with time
    /// rather than in reply to a write.
    std::function<void(CQN_SimulatedHpglMachine& machine)> beforeRead;
    /// Bytes answered and not yet read.
    std::string pendingReply;
    /// Bytes one read delivers at most; 0: as many as asked for.
    std::size_t replyPiece = 0;
    /// Reads report failure (a broken link).
    bool readsFail = false;
    /// Closing an open connection fails: the last bytes never left the port.
    bool closeFails = false;
    int reads = 0;

    [[nodiscard]] std::unique_ptr<CQN_VeskDevice_GenericBase> Create(TransportPlace place,
                                                                     CQN_TransportOwner* owner) override;
    [[nodiscard]] bool ListNetworkServices(TransportPlace place, CQN_DevicePortList& list) override;
};
