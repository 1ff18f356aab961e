/*
 * Drives the machine with short named text commands that are flushed as soon as they are built, so
 * each jog, laser or speed call takes effect without waiting for a job. Most go through `Send`,
 * which adds to the pending text and flushes all of it, keeping earlier output in front. The laser
 * offset is the one exchange that waits for an answer: it is requested, polled for in small pieces
 * and parsed only when the polling ends.
 */
#include "drivers/dialect/DeviceKaspelCraft.h"

#include "cutters/CutterSettings.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <optional>

namespace {

/// Reads of the laser-offset reply, each after a short pause, and their size.
constexpr int kReplyReads = 10;
// With ten reads the pauses alone add up to 200 ms before a silent machine is given up.
constexpr std::int32_t kReplyPauseMs = 20;
constexpr std::uint32_t kReplyPiece = 32;
/// A reply longer than this is no laser offset.
constexpr std::size_t kReplyLimit = kReplyReads * kReplyPiece;

/// The number after `key` up to `end`, spaces dropped; none when either is missing.
std::optional<double> NumberAfter(const std::string& reply, std::string_view key, char end)
{
    const std::size_t at = reply.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t from = at + key.size();
    const std::size_t stop = reply.find(end, from);
    if (stop == std::string::npos)
        return std::nullopt;
    // Spaces go because `from_chars` would stop at them: "X= 12.5," yields "12.5". Other blanks,
    // such as a line break, stay in and make the parse fail.
    std::string digits;
    for (std::size_t i = from; i < stop; ++i)
        if (reply[i] != ' ')
            digits += reply[i];
    double value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be used up, so "1.5mm" is refused rather than read as 1.5.
    if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return value;
}

} // namespace

const HpglDialectRow& CQN_VeskDeviceKaspelCraft::KaspelCraftRow()
{
    // The Kaspel row as it stands, reaching the machine through this brand's holder.
    static const HpglDialectRow row = [] {
        // Works on a copy, so the shared Kaspel row stays untouched. The lookup result is
        // dereferenced unchecked, which relies on the dialect table holding a Kaspel row. The
        // static copy is built once and outlives the drivers that refer to it.
        HpglDialectRow r = *FindHpglDialect(DriverKind::Kaspel);
        r.className = "CQN_VeskDeviceKaspelCraft";
        r.kind = DriverKind::KaspelCraft;
        r.holder = &CQN_VeskUsb_KaspelCraft;
        r.chunkSize = 64;
        r.chunkDelay = 20;
        return r;
    }();
    return row;
}

CQN_VeskDeviceKaspelCraft::CQN_VeskDeviceKaspelCraft(CQN_VeskCutter& brand, CQN_Clock& c,
                                                     CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(KaspelCraftRow(), brand, c,
                                std::make_unique<CQN_VeskUsb_Brand>(*KaspelCraftRow().holder, transports))
{
}

void CQN_VeskDeviceKaspelCraft::Send(std::string_view command)
{
    text += command;
    FlushAll();
}

// The cutting speed is ignored. With up speed 10, force 80, mask 6 and holder 0 the text is
// "SETSPEED:10;SETLFORCE80;SETLFORCE80;", while mask 2 alone repeats the speed instead. A mask
// with neither bit adds nothing and just flushes what was pending.
void CQN_VeskDeviceKaspelCraft::SendSpeedForce(std::int32_t up, std::int32_t, std::int32_t cutForce,
                                               std::int32_t mask)
{
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !model->use_softsp)
        return;
    std::string last;
    if (mask & 2) {
        last = fmt::format("SETSPEED:{};", up);
        text += last;
    }
    if (mask & 4) {
        // Holder 0 is the left head; any other (or none chosen yet) the right.
        last = fmt::format("SET{}FORCE{};", lastTool == 0 ? 'L' : 'R', cutForce);
        text += last;
    }
    // The machine takes the last setting only when it comes twice.
    text += last;
    FlushAll();
}

// The step index is dropped and the text equals that of `StartJogLeft`, so no distance limits the
// move; the other three directions work the same way.
void CQN_VeskDeviceKaspelCraft::JogLeft(int)
{
    Send("THCH2;");
}
void CQN_VeskDeviceKaspelCraft::JogRight(int)
{
    Send("THCH1;");
}
void CQN_VeskDeviceKaspelCraft::JogUp(int)
{
    Send("THCH4;");
}
void CQN_VeskDeviceKaspelCraft::JogDown(int)
{
    Send("THCH3;");
}
bool CQN_VeskDeviceKaspelCraft::StartJogLeft()
{
    Send("THCH2;");
    return true;
}
bool CQN_VeskDeviceKaspelCraft::StartJogRight()
{
    Send("THCH1;");
    return true;
}
bool CQN_VeskDeviceKaspelCraft::StartJogUp()
{
    Send("THCH4;");
    return true;
}
bool CQN_VeskDeviceKaspelCraft::StartJogDown()
{
    Send("THCH3;");
    return true;
}
bool CQN_VeskDeviceKaspelCraft::StopJog()
{
    Send("@;");
    return true;
}

// Sends the bare character, without the semicolon that `StopJog` adds.
void CQN_VeskDeviceKaspelCraft::SendBrandCommand()
{
    Send("@");
}

void CQN_VeskDeviceKaspelCraft::SetLaserOffsetX(double x)
{
    Send(fmt::format("SETLASX:{:.1f};", x));
}

void CQN_VeskDeviceKaspelCraft::SetLaserOffsetY(double y)
{
    Send(fmt::format("SETLASY:{:.1f};", y));
}

// Both axes travel in one flush, and each value is rounded to one decimal, so 1.26 goes out as
// 1.3.
void CQN_VeskDeviceKaspelCraft::SetLaserOffset(const double& x, const double& y)
{
    Send(fmt::format("SETLASX:{:.1f};SETLASY:{:.1f};", x, y));
}

bool CQN_VeskDeviceKaspelCraft::GetLaserOffset(double& x, double& y)
{
    Send("GETLAS;");
    std::string reply;
    std::array<std::uint8_t, kReplyPiece> piece{};
    for (int i = 0; i < kReplyReads; ++i) {
        if (!Sleep(kReplyPauseMs))
            return false;
        std::uint32_t count = 0;
        if (!connection || !connection->Read(piece.data(), kReplyPiece, count))
            return false; // the link is gone
        // A reply may arrive split over several reads, so the pieces are joined before parsing; an
        // empty read simply uses up one of the ten tries.
        reply.append(reinterpret_cast<const char*>(piece.data()), count);
        if (reply.size() > kReplyLimit)
            return false;
        // Looking at the newest piece is enough, since a semicolon in an earlier one would have
        // ended the loop.
        if (std::string_view(reinterpret_cast<const char*>(piece.data()), count).find(';') != std::string_view::npos)
            break;
    }
    // "X=1.5,Y=-2.0;" gives 1.5 and -2.0. X must end in a comma and Y in a semicolon, so a reply
    // cut off before its semicolon fails here even though the loop has run out normally.
    const std::optional<double> rx = NumberAfter(reply, "X=", ',');
    const std::optional<double> ry = NumberAfter(reply, "Y=", ';');
    if (!rx || !ry)
        return false;
    x = *rx;
    y = *ry;
    return true;
}
