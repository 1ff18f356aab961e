// The Silhouette driver's status queries and its registration-mark scans.
// Every wait polls through the clock, reads the cancel request between polls
// and gives up on a link that fails or stays silent.
#include "drivers/gpgl/DeviceSilhouette.h"

#include "platform/time/Clock.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <iterator>
#include <string>

namespace {

/// A machine that sends nothing for this long is taken to be gone.
constexpr Milliseconds kSilenceLimit{30000};
/// No scan or status wait takes longer than this, however the machine answers.
constexpr Milliseconds kWaitLimit{300000};
/// The device variant whose CAMEO scans with "TB123,".
constexpr int kVariantTwo = 2;

/// The start points of the CAMEO's retries, added to (mark origin y, mark origin x).
constexpr std::array<std::array<std::int32_t, 2>, 6> kRetryStarts{
    {{100, 150}, {100, 200}, {150, 150}, {150, 200}, {100, 50}, {100, 0}}};

} // namespace

bool CQN_VeskDeviceSilhouette::Query()
{
    // ESC followed by ENQ only asks for the status; the answer has to be read by the caller.
    return WriteDirect("\x1b\x05");
}

// Asks once and reads once. Only a reply of exactly '0' and 0x03 counts, so two answers arriving
// together (four bytes) read as not ready. The scans below call this and drop the result: they go
// on either way.
bool CQN_VeskDeviceSilhouette::IsReady()
{
    if (!Query())
        return false;
    std::array<std::uint8_t, 32> reply{};
    std::uint32_t count = 0;
    return ReadBytes(reply.data(), reply.size(), count) && count == 2 && reply[0] == '0' && reply[1] == 0x03;
}

// Asks again until a '0' turns up anywhere in a reply; unlike IsReady it needs no closing 0x03. A
// reply without '0' is followed by the next query at once, an empty one by a short pause.
bool CQN_VeskDeviceSilhouette::WaitUntilReady()
{
    std::array<std::uint8_t, 2> reply{};
    // Kept outside the loop and handed to every poll, so that silence can add up across polls.
    Milliseconds silent{0};
    const ClockTime start = clock.Now();
    while (clock.Now() - start < kWaitLimit) {
        std::uint32_t count = 0;
        if (!Query() || !PollReply(0, reply.data(), reply.size(), count, silent, kSilenceLimit))
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            if (reply[i] == '0')
                return true;
        if (count == 0)
            Sleep(100); // nothing yet: give the machine a moment before asking again
    }
    return false;
}

bool CQN_VeskDeviceSilhouette::SendBufferAndWait()
{
    std::size_t sent = 0;
    int writes = 0;
    while (sent < buffer_.size()) {
        sent += WriteSome(std::string_view(buffer_).substr(sent));
        Sleep(100);
        // The test comes after the write: a seventh write that completes the buffer still passes,
        // one that leaves a rest fails. A write that takes nothing uses up a try as well. On
        // failure the buffer is not cleared.
        if (++writes >= 7 && sent < buffer_.size()) {
            Fail();
            return false;
        }
    }
    buffer_.clear();
    std::array<std::uint8_t, 32> reply{};
    Milliseconds silent{0};
    const ClockTime start = clock.Now();
    int zeros = 0;
    while (clock.Now() - start < kWaitLimit) {
        std::uint32_t count = 0;
        if (!Query() || !PollReply(300, reply.data(), reply.size(), count, silent, kSilenceLimit))
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (reply[i] == '0')
                ++zeros;
            else if (reply[i] == 0x03) {
                // The count outlives a single poll, so '0' in one reply and 0x03 in the next still
                // make a ready answer. "1\x03" keeps the loop asking.
                if (zeros > 0)
                    return true;
                zeros = 0;
            }
        }
    }
    return false;
}

// The loop shared by both scan waits. onByte sees each byte in order and returns nullopt to go on,
// or the result to stop; bytes after the deciding one are dropped. False stands for a failed scan
// as well as for a lost link, silence or the time limit.
bool CQN_VeskDeviceSilhouette::AwaitScanAnswer(const ScanByte& onByte)
{
    std::array<std::uint8_t, 32> reply{};
    Milliseconds silent{0};
    const ClockTime start = clock.Now();
    ScanAnswer answer;
    while (clock.Now() - start < kWaitLimit) {
        // Once the answer has begun, the machine sends the rest unasked.
        std::uint32_t count = 0;
        if (!answer.space && !Query())
            return false;
        if (!PollReply(200, reply.data(), reply.size(), count, silent, kSilenceLimit))
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            if (const std::optional<bool> found = onByte(reply[i], count, answer))
                return *found;
    }
    return false;
}

bool CQN_VeskDeviceSilhouette::WaitScanResult()
{
    if (row_.scan == SilhouetteScan::Cameo5)
        Sleep(500);
    const auto* brandHolder = dynamic_cast<const CQN_VeskUsb_Brand*>(connection);
    // The cast yields null for another kind of connection and for none, and the common rule below
    // then applies.
    if (row_.scan == SilhouetteScan::Cameo && brandHolder && brandHolder->GetRecordedProduct() == kVariantTwo)
        return WaitScanResultAt();
    return AwaitScanAnswer([](std::uint8_t b, std::uint32_t count, ScanAnswer& a) -> std::optional<bool> {
        if (b == '0')
            ++a.zeros;
        else if (b == ' ')
            a.space = true;
        else if (b == 0x03) {
            // A space marks the scan result, and the next 0x03 decides it. The reply ' ', '0',
            // 0x03 succeeds with one zero and a count of 3; count is the length of the reply
            // holding the 0x03, not of the whole answer.
            if (a.space)
                return a.zeros > 0 && count > 2;
            a.zeros = 0; // a status answer before the scan result
        }
        return std::nullopt;
    });
}

bool CQN_VeskDeviceSilhouette::WaitScanResultAt()
{
    return AwaitScanAnswer([](std::uint8_t b, std::uint32_t, ScanAnswer& a) -> std::optional<bool> {
        if (b == '0')
            ++a.zeros;
        else if (b == '1')
            ++a.ones;
        else if (b == ' ') {
            // Only what follows the last space counts: " 0\x03" succeeds, while " 0 1\x03" ends
            // with no zeros and fails.
            a.zeros = a.ones = 0;
            a.space = true;
        } else if (b == 0x03) {
            if (a.space)
                return a.zeros > 0;
            // Without a space the counts run on across status answers, since 0x03 does not clear
            // them here. Three '0' and four '1' in total, in any order, end the wait at the next
            // 0x03.
            if (a.zeros >= 3 && a.ones >= 4)
                return false; // the machine reports the scan as failed
        }
        return std::nullopt;
    });
}

// Sends the scan but does not wait: the caller tests writeFailed_ and then reads the answer. Bit 4
// of flags leaves out the two opening commands.
void CQN_VeskDeviceSilhouette::ScanRegMarksAt(std::int32_t flags)
{
    buffer_.clear();
    (void)IsReady();
    if (!(flags & 4))
        AppendText("FN0\x03" "TB50,0\x03");
    AppendText("TB99\x03" "TB52,2\x03" "TB51,400\x03" "TB53,20\x03" "TB55,1\x03");
    // Height goes before width and y before x. The start lies 100 before the mark origin each way:
    // an origin of y 500, x 300 gives "400,200".
    fmt::format_to(std::back_inserter(buffer_), "TB123,{},{},{},{}\x03", markAreaHeight, markAreaWidth,
                   markOriginY - 100, markOriginX - 100);
    AppendText("TB99\x03");
    Sleep(100);
    SendBuffer();
}

// Bit 1 of flags scans once without moving to a start point. Otherwise the scan starts near the
// mark origin, and bit 2 allows up to six more attempts from kRetryStarts.
bool CQN_VeskDeviceSilhouette::ScanCameo(std::int32_t flags)
{
    const std::string size = fmt::format("TB23,{},{}\x03", markAreaHeight, markAreaWidth);
    buffer_.clear();
    if (flags & 1) {
        AppendText("FN0\x03" "!10,0\x03" "TB99\x03" "TB51,400\x03" "TB52,2\x03" "TB53,10\x03" "TB54,0,0\x03"
                   "TB55,1\x03");
        AppendText(size);
        SendBuffer();
        return !writeFailed_ && WaitScanResult();
    }
    (void)IsReady();
    AppendText("FN0\x03" "!10,0\x03" "TB99\x03" "TB51,400\x03" "TB52,2\x03" "TB53,10\x03" "TB54,0,0\x03"
               "TB55,1\x03");
    AppendPoint("M", markOriginY + 100, markOriginX + 100, "\x03");
    AppendText(size);
    Sleep(100);
    SendBuffer();
    if (!writeFailed_ && WaitScanResult())
        return true;
    if (!(flags & 2))
        return false;
    for (const auto& [dy, dx] : kRetryStarts) {
        // A failed write ends the retries, because nothing in this loop clears the flag. The
        // cancel request is read before each attempt.
        if (writeFailed_ || Cancelled())
            return false;
        (void)IsReady();
        buffer_ = "FN0\x03" "TB99\x03" "TB51,400\x03" "TB52,2\x03" "TB53,10\x03" "TB54,0,0\x03" "TB55,1\x03";
        // With an origin of y 500, x 300 the first retry starts at 600,450 and the last at
        // 600,300.
        AppendPoint("M", markOriginY + dy, markOriginX + dx, "\x03");
        AppendText(size);
        Sleep(100);
        SendBuffer();
        if (!writeFailed_ && WaitScanResult())
            return true;
    }
    return false;
}

// Picks the command sequence by the scan kind of the row, sends it and waits for the result. Bit 1
// of flags leaves out the position derived from the mark origin in every branch except
// kVariantTwo's, which ignores that bit.
bool CQN_VeskDeviceSilhouette::ScanRegMarks(std::int32_t flags)
{
    // Every branch tests this flag before waiting, so a failure left from earlier work would
    // reject the new scan.
    writeFailed_ = false;
    const std::string area = fmt::format("{},{}\x03", markAreaHeight, markAreaWidth);
    const std::string wide = fmt::format("TB123,{},{},{},{}\x03", markAreaHeight, markAreaWidth, markOriginY - 100,
                                         markOriginX - 100);
    switch (row_.scan) {
    case SilhouetteScan::Sd:
    case SilhouetteScan::Curio:
        // The literals must stay split after \x03: a hex escape takes every hex digit that
        // follows, so "\x03FJ" would be read as \x03F and J.
        buffer_ = "!10,0\x03" "FJ\x03" "FN0\x03" "TB99\x03" "TB55,1\x03";
        if (!(flags & 1))
            AppendPoint("M", markOriginY + 100, markOriginX + 100, "\x03");
        AppendText("TB23,");
        AppendText(area);
        SendBuffer();
        return !writeFailed_ && WaitScanResult();
    case SilhouetteScan::Cameo: {
        const auto* brandHolder = dynamic_cast<const CQN_VeskUsb_Brand*>(connection);
        if (brandHolder && brandHolder->GetRecordedProduct() == kVariantTwo) {
            ScanRegMarksAt(flags);
            return !writeFailed_ && WaitScanResult();
        }
        return ScanCameo(flags);
    }
    case SilhouetteScan::Cameo3:
    case SilhouetteScan::Cameo5: {
        const bool five = row_.scan == SilhouetteScan::Cameo5;
        if (flags & 1) {
            buffer_ = "!10,0\x03" "FJ\x03" "FN0\x03" "TB99\x03" "TB52,2\x03" "TB51,400\x03" "TB53,10\x03"
                      "TB55,1\x03" "TB23,";
            AppendText(area);
            SendBuffer();
        } else {
            buffer_ = five ? "TG1\x03" "FN0\x03" "TB50,0\x03" "TR0,1\x03" "TB99\x03"
                           : "TG1\x03" "FN0\x03" "TB50,0\x03" "TB99\x03";
            SendBuffer();
            // Assigning replaces the buffer, so each of the three parts has to be sent before the
            // next is set.
            buffer_ = five ? "TB52,2\x03" "TB51,400\x03" "TB53,10\x03" "TB55,1\x03" "APS3,0\x03"
                           : "TB52,2\x03" "TB51,400\x03" "TB53,10\x03" "TB55,1\x03";
            SendBuffer();
            buffer_ = wide;
            if (five)
                AppendText("TB99\x03");
            SendBuffer();
        }
        // One test covers all the sends above, as nothing in between resets the flag.
        return !writeFailed_ && WaitScanResult();
    }
    }
    // Reached by a scan kind without a case: nothing was sent.
    return false;
}
