/*
 * Gives the simulated machine the responder of a protocol, which turns written bytes into queued
 * replies. The text protocols here gather bytes in a splitter, so a command may be spread over
 * several writes, while the binary ones look at each write by itself. For the mark sensor, a
 * parsed scan is intersected with the printed lines of a sheet to find the reply. A machine holds
 * one responder at a time, so installing another replaces it. A sheet or state passed by reference
 * is borrowed and must outlive the responder.
 */
#include "drivers/SimulatedProtocols.h"

#include "drivers/SimulatedLineMachines.h"

#include "drivers/SimulatedGpgl.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

namespace {

/// Collects written text and hands over each command up to its ';'.
class CommandSplitter
{
public:
    template <class Handle> void Feed(std::string_view bytes, Handle&& handle)
    {
        // The unfinished rest waits for the next write: "cx;c" hands over "cx" and keeps "c", and
        // a following "y;" completes "cy".
        pending_.append(bytes);
        std::size_t semicolon;
        while ((semicolon = pending_.find(';')) != std::string::npos) {
            std::string command = pending_.substr(0, semicolon);
            pending_.erase(0, semicolon + 1);
            // A command of spaces alone becomes empty, since the search then returns npos and
            // everything is erased.
            command.erase(0, command.find_first_not_of(' '));
            handle(command);
        }
    }

private:
    std::string pending_;
};

// Reads `count` integers separated by any run of spaces and commas. Too few make it fail, with
// those already read left in `out`; text after the last one wanted is ignored.
bool ParseInts(std::string_view text, int* out, int count)
{
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < count; ++i) {
        while (p < end && (*p == ' ' || *p == ','))
            ++p;
        const auto result = std::from_chars(p, end, out[i]);
        if (result.ec != std::errc())
            return false;
        p = result.ptr;
    }
    return true;
}

struct Arm
{
    bool alongU; ///< the arm runs along u at v = at, from `from` to `to`
    double at, from, to;
};

/// Where a scan from (ua, va) to (ub, vb) first crosses a printed line.
std::optional<std::pair<double, double>> FirstCrossing(const SimulatedMarkSheet& sheet, double ua, double va,
                                                       double ub, double vb)
{
    if (sheet.blank)
        return std::nullopt;
    const double A = sheet.spanU, B = sheet.spanV, L = sheet.arm;
    // Arms are listed by their centre lines, before the sheet's shift. With spanV 5000 and arm
    // 787, the arm along v at corner (0, B) runs from 4213 to 5000.
    const Arm arms[] = {
        {true, 0, 0, L},     {false, 0, 0, L},     // corner (0, 0)
        {true, B, 0, L},     {false, 0, B - L, B}, // corner (0, B)
        {true, B, A - L, A}, {false, A, B - L, B}, // corner (A, B)
        {true, 0, A - L, A}, {false, A, 0, L},     // corner (A, 0)
    };
    std::optional<std::pair<double, double>> best;
    double bestDistance = 0;
    const double half = sheet.line / 2;
    for (const Arm& arm : arms) {
        double cu = 0, cv = 0;
        // The equality is exact, so a scan must run parallel to an axis; a slanted one matches
        // neither branch and finds nothing. A scan also never meets the arms that run in its own
        // direction.
        if (arm.alongU && ua == ub) { // a scan along v across an arm along u
            const double at = arm.at + sheet.shiftV;
            const double lo = std::min(arm.from, arm.to) + sheet.shiftU - half;
            const double hi = std::max(arm.from, arm.to) + sheet.shiftU + half;
            if (ua < lo || ua > hi || at < std::min(va, vb) || at > std::max(va, vb))
                continue;
            cu = ua, cv = at;
        } else if (!arm.alongU && va == vb) { // a scan along u across an arm along v
            const double at = arm.at + sheet.shiftU;
            const double lo = std::min(arm.from, arm.to) + sheet.shiftV - half;
            const double hi = std::max(arm.from, arm.to) + sheet.shiftV + half;
            if (va < lo || va > hi || at < std::min(ua, ub) || at > std::max(ua, ub))
                continue;
            cu = at, cv = va;
        } else {
            continue;
        }
        // Nearest to the scan's start wins, so direction matters: a scan that passes the lines at
        // v = 0 and v = 5000 reports 0 going up and 5000 coming down.
        const double distance = std::hypot(cu - ua, cv - va);
        if (!best || distance < bestDistance)
            best = std::make_pair(cu, cv), bestDistance = distance;
    }
    return best;
}

} // namespace

void AnswerAsPazzles(CQN_SimulatedHpglMachine& machine, char first, char second)
{
    machine.respond = [first, second](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        // The length is given because the first byte is zero and would end a C string at once.
        if (bytes == std::string_view("\x00\x38", 2)) {
            const char reply[2] = {first, second};
            m.Reply(std::string_view(reply, 2));
        }
    };
}

void AnswerAsEcraft(CQN_SimulatedHpglMachine& machine, std::function<std::uint8_t(std::uint8_t)> statusFor)
{
    machine.respond = [statusFor](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        // The cast matters where char is signed: the byte 0xFE would then compare as -2 and never
        // match.
        if (bytes.size() < 7 || static_cast<std::uint8_t>(bytes[0]) != 0xFE)
            return;
        const auto code = static_cast<std::uint8_t>(bytes[4]);
        // Two acknowledgements of 8 bytes go out as one reply, so byte 5 of the second is at index
        // 13. Without statusFor the status is 0, which accepts the frame.
        std::string acks(16, '\0');
        acks[0] = acks[8] = '\x68';
        acks[8 + 5] = static_cast<char>(statusFor ? statusFor(code) : 0);
        m.Reply(acks);
    };
}

void AnswerAsMarkSensor(CQN_SimulatedHpglMachine& machine, SimulatedMarkSheet& sheet)
{
    // Shared, because a std::function can be copied and each copy of the responder must go on with
    // the same unfinished text.
    auto splitter = std::make_shared<CommandSplitter>();
    machine.respond = [splitter, &sheet](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        splitter->Feed(bytes, [&](const std::string& command) {
            // Other commands, such as the "MS" after each scan, pass without an answer.
            if (command.rfind("MK", 0) != 0)
                return;
            int v[5] = {};
            if (!ParseInts(std::string_view(command).substr(2), v, 5))
                return;
            ++sheet.scans;
            // The scan's points come with their two offsets exchanged: v, u.
            const auto hit = FirstCrossing(sheet, v[1], v[0], v[3], v[2]);
            // The reply exchanges the offsets back and rounds to whole steps. On a large unshifted
            // sheet "MK100,-50,100,900,0;" scans along u at v = 100, meets the arm at u = 0 and
            // gets "MROK 100,0;".
            if (!hit)
                m.Reply("MRNO;");
            else
                m.Reply(fmt::format("MROK {},{};", std::lround(hit->second), std::lround(hit->first)));
        });
    };
}

namespace {

// The responder works through `state`; `owned` is there just to keep that object alive and is null
// when the caller owns it.
void AnswerKnkForce(CQN_SimulatedHpglMachine& machine, std::shared_ptr<SimulatedKnkForce> owned,
                    SimulatedKnkForce* state)
{
    auto splitter = std::make_shared<CommandSplitter>();
    machine.respond = [splitter, owned, state](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        splitter->Feed(bytes, [&](const std::string& command) {
            if (command == "cx")
                m.Reply(fmt::format("cx={};", state->headX));
            else if (command == "cy")
                m.Reply(fmt::format("cy={};", state->headY));
            else if (command == "eye_progress")
                m.Reply(fmt::format("eye_progress={};", state->eyeProgress));
            else if (command == "mark_status") {
                // Statuses are used up from the front, so the caller's vector shrinks with each
                // query.
                int status = 4;
                if (!state->statuses.empty()) {
                    status = state->statuses.front();
                    state->statuses.erase(state->statuses.begin());
                }
                m.Reply(fmt::format("mark_status={};", status));
            } else if (command == "mark_x" || command == "mark_y") {
                const bool x = command == "mark_x";
                // Once the marks run out the last one is repeated; with no marks at all both
                // coordinates are 0.
                const std::size_t i =
                    std::min(state->nextMark, state->marks.empty() ? 0 : state->marks.size() - 1);
                const double value =
                    state->marks.empty() ? 0 : (x ? state->marks[i].first : state->marks[i].second);
                // Reading y moves on to the next mark, so x has to be asked first. With marks (10,
                // 20) and (30, 40), the order x, y, x gives 10, 20, 30.
                if (!x)
                    ++state->nextMark;
                m.Reply(fmt::format("{}={};", command, value));
            }
        });
    };
}

} // namespace

void AnswerAsKnkForce(CQN_SimulatedHpglMachine& machine, SimulatedKnkForce& state)
{
    AnswerKnkForce(machine, nullptr, &state);
}

// The reply is sent as it stands for each matching query, so it must bring its own terminator.
void AnswerMarkQuery(CQN_SimulatedHpglMachine& machine, std::string reply)
{
    auto splitter = std::make_shared<CommandSplitter>();
    machine.respond = [splitter, reply](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        splitter->Feed(bytes, [&](const std::string& command) {
            if (command == ":OZ" || command == "CO OZ")
                m.Reply(reply);
        });
    };
}

void AnswerAsMachineOf(CQN_SimulatedHpglMachine& machine, DriverKind kind)
{
    switch (kind) {
    case DriverKind::Pazzles:
    case DriverKind::PazzlesVue:
        AnswerAsPazzles(machine);
        break;
    case DriverKind::Ecraft:
        AnswerAsEcraft(machine);
        break;
    case DriverKind::Graphtec:
    case DriverKind::Silhouette:
    case DriverKind::SilhouetteCameo:
    case DriverKind::SilhouetteCameo3:
    case DriverKind::SilhouetteCameo4:
    case DriverKind::SilhouetteCameo5:
    case DriverKind::SilhouetteCurio:
    case DriverKind::SilhouettePortrait:
    case DriverKind::SilhouettePortrait2:
    case DriverKind::SilhouettePortrait3:
    case DriverKind::SilhouettePortrait4:
        AnswerAsGpgl(machine);
        break;
    case DriverKind::KnkForce: {
        // No caller holds this state, so the responder is given ownership along with the pointer;
        // without that the pointer would dangle after this block.
        auto state = std::make_shared<SimulatedKnkForce>();
        AnswerKnkForce(machine, state, state.get());
        break;
    }
    case DriverKind::Vimmer:
        AnswerAsVimmer(machine);
        break;
    case DriverKind::VevorSmart:
        AnswerAsVevorSmart(machine);
        break;
    case DriverKind::SkyCut:
    case DriverKind::Siser:
        AnswerAsSkyCut(machine);
        break;
    case DriverKind::Dorsk:
        AnswerAsDorsk(machine);
        break;
    // A kind without answers leaves the machine's present responder in place rather than clearing
    // it.
    default:
        break;
    }
}
