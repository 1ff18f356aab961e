// The Graphtec driver's machine operations: the registration-mark reading
// with the machine's sensor and its status wait, the origin of a
// print-and-cut job, jogs and the immediate speed and force commands.
// Every wait polls through the clock, reads the cancel request between
// polls and gives up on a link that fails or stays silent.
#include "drivers/gpgl/DeviceGraphtec.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "options/MatOrientation.h"
#include "regmarks/MarkSetBase.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <iterator>

namespace {

/// A machine that sends nothing for this long is taken to be gone.
constexpr Milliseconds kSilenceLimit{30000};
/// No wait takes longer than this, however the machine answers.
constexpr Milliseconds kWaitLimit{300000};
/// The divisor of the mark size and thickness; the machine's own, not 25.4.
constexpr double kMarkDivisor = 20.54;

} // namespace

// The passed set is not read: the sequence works from the cutter's current model marks.
bool CQN_VeskDeviceGraphtec::ReadRegMarks(CQN_VeskRegMarksBase&)
{
    return SendMarkCommands(0);
}

bool CQN_VeskDeviceGraphtec::SendMarkCommands(std::int32_t)
{
    // Text still waiting from an earlier job is dropped here, so the sequence goes out alone.
    // Without a cutter or a mark set nothing is written and the call fails.
    text_.clear();
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    if (!marks)
        return false;
    const double r = Resolution();
    const MarkRect& area = marks->GetMarkArea();
    const std::int32_t dx = TruncateToStep((area.right - area.left) * r);
    const std::int32_t dy = TruncateToStep((area.bottom - area.top) * r);
    // Size and thickness go through the machine's divisor, the area above does not. With a
    // resolution of 400, a size of 10.27 gives 10.27 / 20.54 * 400 = 200 steps.
    const std::int32_t size = TruncateToStep(marks->GetSize() / kMarkDivisor * r);
    const std::int32_t thick = TruncateToStep(marks->GetThickness() / kMarkDivisor * r);
    const bool vertical = context && context->orientation == static_cast<std::int32_t>(MatOrientation::Vertical);
    // The area command takes the height first on a vertical mat and the width first otherwise; a
    // missing context counts as not vertical.
    const std::int32_t a = vertical ? dy : dx;
    const std::int32_t b = vertical ? dx : dy;
    switch (Dialect()) {
    case GraphtecDialect::Hpgl:
        fmt::format_to(std::back_inserter(text_),
                       "TB99;TB57,1,1;TB59,0,0;TB50,0;TB51,{};TB52,2;TB53,{};TB54,0,0;TB55,1;TB24,{},{};TB99;", size,
                       thick, a, b);
        // This dialect is not polled, so success means only that the text was written.
        FlushText();
        return !writeFailed_;
    case GraphtecDialect::GpglStatus:
        fmt::format_to(std::back_inserter(text_),
                       "\x1b.C10:TB99\x03TB57,1,1\x03TB59,0,0\x03TB50,0\x03TB51,{}\x03TB52,2\x03TB53,{}\x03"
                       "TB54,0,0\x03TB55,1\x03TB124,{},{}\x03TB99\x03",
                       size, thick, a, b);
        FlushText();
        // A cut to file cannot ask the machine: the file carries the sequence.
        if (file_)
            return !writeFailed_;
        return !writeFailed_ && WaitMarkScan();
    // Plain GP-GL has no sequence here: nothing is sent and the result is true.
    case GraphtecDialect::Gpgl:
        break;
    }
    return true;
}

// Asks two questions in turn. The first tells whether the machine is busy (8) or done (0), the
// second whether the marks were found (2). For example the replies 8, 2, 0 set busySeen, set
// success and then end the wait with true; 8 and 0 with no 2 between them end it with false.
bool CQN_VeskDeviceGraphtec::WaitMarkScan()
{
    static constexpr std::string_view kQ1{"\x1b.C1:", 5};
    static constexpr std::string_view kQ11{"\x1b.C11:", 6};
    int success = 0;
    bool askQ1 = true;
    bool busySeen = false;
    bool inside = false;
    int zeros = 0, twos = 0, eights = 0;
    std::array<std::uint8_t, 16> reply{};
    Milliseconds silent{0};
    const ClockTime start = clock.Now();
    while (clock.Now() - start < kWaitLimit) {
        // A reply may arrive over several reads, so no new question goes out until its ETX has
        // come.
        if (!inside) {
            // Once the marks are found only the first question matters, so the alternation stops
            // and the wait runs until the machine is done.
            if (success == 1)
                askQ1 = true;
            if (!WriteBytes(askQ1 ? kQ1 : kQ11))
                return false;
        }
        std::uint32_t count = 0;
        if (!PollReply(300, reply.data(), reply.size(), count, silent, kSilenceLimit))
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t c = reply[i];
            // A space opens a reply and clears the counts, so stray digits before it are not taken
            // as an answer.
            if (c == ' ') {
                zeros = twos = eights = 0;
                inside = true;
            } else if (c == '0') {
                ++zeros;
            } else if (c == '2') {
                ++twos;
            } else if (c == '8') {
                ++eights;
            } else if (c == 0x03 && inside) {
                if (askQ1) {
                    // A 0 counts only after an 8 in an earlier reply; otherwise a machine that has
                    // not started scanning yet would look finished.
                    if (busySeen && zeros > 0)
                        return success == 1;
                    if (eights > 0)
                        busySeen = true;
                } else if (twos > 0) {
                    success = 1;
                }
                zeros = twos = eights = 0;
                inside = false;
                askQ1 = !askQ1;
                break; // the rest of this read is dropped
            }
        }
    }
    return false;
}

bool CQN_VeskDeviceGraphtec::WaitReady()
{
    std::array<std::uint8_t, 2> reply{};
    Milliseconds silent{0};
    const ClockTime start = clock.Now();
    while (clock.Now() - start < kWaitLimit) {
        // The question is repeated on each round; a reply without a 0 just leads to the next one,
        // until a limit ends the wait.
        if (!WriteBytes({"\x1b\x05", 2}))
            return false;
        std::uint32_t count = 0;
        if (!PollReply(100, reply.data(), reply.size(), count, silent, kSilenceLimit))
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            if (reply[i] == '0')
                return true;
    }
    return false;
}

// Uses rect[2] and rect[3] on a vertical mat, rect[1] and rect[2] otherwise, and a 12 by 12 mat
// without a context. With resolution 400, rect[1] = -100, rect[2] = 5000 and margin 0.5, the
// horizontal case gives 100 and 200, then 300 and 400 with the margin.
void CQN_VeskDeviceGraphtec::ComputeMarksOrigin(const double rect[4])
{
    const double r = Resolution();
    const double width = context ? context->matWidth : 12.0;
    const double height = context ? context->matHeight : 12.0;
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    const double margin = marks ? marks->GetMargin() : 0.0;
    if (context && context->orientation == static_cast<std::int32_t>(MatOrientation::Vertical)) {
        originX = TruncateToStep(rect[2] - height * r);
        originY = TruncateToStep(rect[3] - width * r);
    } else {
        originX = TruncateToStep(-rect[1]);
        originY = TruncateToStep(rect[2] - width * r);
    }
    originX = TruncateToStep(originX + margin * r);
    originY = TruncateToStep(originY + margin * r);
}

bool CQN_VeskDeviceGraphtec::SendSpeedForceNow()
{
    if (!connected)
        return false;
    // The chain stops at the first failed write, so the later commands are not sent after a gap.
    return WriteBytes(fmt::format("!{},0\x03", speed)) && WriteBytes(fmt::format("FX{},0\x03", force)) &&
           WriteBytes("FH\x03");
}

void CQN_VeskDeviceGraphtec::JogLeft(int)
{
    // This jog passes through the shared text buffer, so text already waiting there leaves with
    // it.
    AppendText("L0\x03" "M500,0\x03");
    FlushText();
}

namespace {

// The lengths are given because the second byte is zero; without them the view would end after the
// first byte.
constexpr std::string_view kJogRight{"\x1b\x00\x04", 3};
constexpr std::string_view kJogUp{"\x1b\x00\x02", 3};
constexpr std::string_view kJogDown{"\x1b\x00\x01", 3};
constexpr std::string_view kJogStop{"\x1b\x00\x00", 3};

} // namespace

void CQN_VeskDeviceGraphtec::JogRight(int)
{
    (void)(WriteBytes(kJogRight) && WriteBytes({"\x1b\x05", 2}) && WriteBytes("FG\x03"));
}

void CQN_VeskDeviceGraphtec::JogUp(int)
{
    (void)(WriteBytes(kJogUp) && WriteBytes({"\x1b\x05", 2}) && WriteBytes("FG\x03"));
}

void CQN_VeskDeviceGraphtec::JogDown(int)
{
    (void)(WriteBytes(kJogDown) && WriteBytes({"\x1b\x05", 2}) && WriteBytes("FG\x03"));
}

bool CQN_VeskDeviceGraphtec::StopJog()
{
    // The same three writes as a jog start, but with a zero direction byte.
    return WriteBytes(kJogStop) && WriteBytes({"\x1b\x05", 2}) && WriteBytes("FG\x03");
}
