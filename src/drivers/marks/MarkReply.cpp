/*
 * Builds the scan command, parses the machine's text reply and turns the positions in it into the
 * measured corners of a mark set. SendScan has to go out first; ReadResult then asks for the
 * outcome and feeds each piece it reads into one ReplyParser until that stops. The corners are
 * stored one by one, and StoreMarkReading has the last word on whether the reading is usable.
 * Without a context both functions take orientation 1.
 */
#include "drivers/marks/MarkReply.h"

#include "cutters/Cutter.h"
#include "drivers/hpgl/DeviceHpgl.h"
#include "drivers/marks/MarkSearch.h"
#include "drivers/marks/ReplyReader.h"
#include "regmarks/MarkSetBase.h"

#include <fmt/format.h>

namespace markreply {

// Orientation 1 swaps the two distances. Marks 4000 apart in x and 6000 in y give
// "!2:6000,0;!3:0,4000;!4:6000,4000;" there, and the two numbers change places for any other
// orientation.
std::string ScanCommand(const CQN_VeskRegMarksBase& marks, std::int32_t orientation, bool coForm)
{
    const auto& m = marks.ExpectedCorners();
    const auto dx = static_cast<std::int32_t>(m[1].x - m[0].x);
    const auto dy = static_cast<std::int32_t>(m[3].y - m[1].y);
    const std::int32_t u = orientation == 1 ? dy : dx;
    const std::int32_t v = orientation == 1 ? dx : dy;
    return fmt::format("{}TB;SN1,1;!1:0,0;!2:{},0;!3:0,{};!4:{},{};", coForm ? "CO " : ":", u, v, u, v);
}

// The state carries over between calls, so a field may be split across pieces. Completion is
// reported only after the whole piece has been walked, so an "@" behind the last field in the same
// piece still gives NoMark.
bool ReplyParser::Feed(const char* bytes, std::size_t count, ReplyEnd& result)
{
    for (std::size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '@') {
            result = ReplyEnd::NoMark;
            return false;
        }
        if (c == ';') {
            if (inside_) {
                inside_ = false;
                if (++current_ == fields_.size()) {
                    complete_ = true;
                    current_ = fields_.size() - 1; // anything after it lands in the last field
                }
            } else {
                // A ";" outside a field completes the reply early. If "!OK" has not arrived by the
                // end of that piece, ReadResult turns the reply down.
                complete_ = true;
            }
            continue;
        }
        if (c == '!')
            inside_ = true;
        std::string& field = fields_[current_];
        // The test comes before the append, so a field holds up to 64 characters and the 65th ends
        // the reading.
        if (field.size() >= kFieldRoom) {
            result = ReplyEnd::TooLong;
            return false;
        }
        field += c;
    }
    if (complete_) {
        result = ReplyEnd::Complete;
        return false;
    }
    return true;
}

bool SendScan(CQN_VeskDeviceHpgl& driver, const CQN_VeskRegMarksBase& marks, bool coForm)
{
    driver.ResetMeasuredMarks();
    const std::int32_t orientation = driver.context ? driver.context->orientation : 1;
    driver.SetText(ScanCommand(marks, orientation, coForm));
    driver.FlushAll();
    return true;
}

bool ReadResult(CQN_VeskDeviceHpgl& driver, CQN_VeskRegMarksBase& marks, bool coForm)
{
    if (!driver.connection)
        return false;
    driver.SetText(coForm ? "CO OZ;" : ":OZ;");
    driver.FlushAll();

    CQN_VeskReplyReader reader(*driver.connection, driver.clock, driver.progress);
    ReplyParser parser;
    markreply::ReplyEnd result = markreply::ReplyEnd::LinkFailed;
    std::uint8_t piece[64];
    for (;;) {
        std::uint32_t got = 0;
        if (ReplyFailed(reader.ReadSome(piece, sizeof piece, got)))
            return false;
        if (!parser.Feed(reinterpret_cast<const char*>(piece), got, result))
            break;
    }
    if (result != markreply::ReplyEnd::Complete)
        return false;
    const Fields& fields = parser.GetFields();
    if (fields[4] != "!OK")
        return false;

    // The mat in device steps: positions come back measured from its far corner.
    const double matWidth = driver.context ? driver.context->matWidth : 12.0;
    const double matHeight = driver.context ? driver.context->matHeight : 12.0;
    double X = 0, Y = 0;
    if (driver.cutter)
        driver.cutter->TransformMarkPoint(matHeight * 96, matWidth * 96, MarkReadings{}, X, Y);
    // When turned, the reply's x counts back along the mark set's y, and its y along x. With X =
    // 9000 and Y = 12000, a first pair of 100,200 becomes the bottom right corner at 8800,11900.
    const bool turned = !driver.context || driver.context->orientation == 1;
    static constexpr int kTurnedMarks[4] = {3, 1, 0, 2};
    static constexpr int kOtherMarks[4] = {1, 0, 2, 3};
    for (int i = 0; i < 4; ++i) {
        std::int32_t x = 0, y = 0;
        if (!CQN_VeskDeviceHpgl::ParseReplyPair(fields[static_cast<std::size_t>(i)], x, y))
            return false;
        if (turned)
            SetMeasuredCorner(marks, kTurnedMarks[i], static_cast<std::int32_t>(X - y),
                              static_cast<std::int32_t>(Y - x));
        else
            SetMeasuredCorner(marks, kOtherMarks[i], static_cast<std::int32_t>(Y - x), y);
    }
    return StoreMarkReading(marks, driver.measured); // false for positions that give no usable transform
}

} // namespace markreply
