/*
 * Turns the record stream of a drawing into callback calls, one pass from front to back. The
 * record loop decodes the values of a record into two queues, one of integers and one of reals,
 * and the handler for its class pops them in order. Shape records go first to the open picture,
 * then to the current shape, and only those left over start a new figure. The page height has to
 * be read before the points, since each point is turned when it is popped. Callbacks may be null
 * and are tested before each call.
 */
#include "formats/gsd/FileGraphtecGsd.h"
#include <cmath>
#include <limits>

#include "geometry/bspline/BSpline.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kSignature = "GRAPHTEC PRT&CUT";
constexpr int kHeaderValues = 28;
constexpr double kMmPerInch = 25.4;

/// Record classes.
constexpr std::uint8_t kDocument = 3;
constexpr std::uint8_t kShape = 4;
constexpr std::uint8_t kStyle = 5;
constexpr std::uint8_t kEndOfDrawing = 16;

/// Value types.
enum : std::uint8_t { kCountIsValue = 0, kBytes = 1, kWords = 2, kLongs = 3, kDoubles = 4, kText = 5 };

/// Shape tags every kind knows.
constexpr std::uint8_t kStrokeColour = 4;
constexpr std::uint8_t kPoint = 10;
constexpr std::uint8_t kClosed = 22;
constexpr std::uint8_t kImageEnd = 53;

// Ends a figure with one of two calls: OnClosePath for a closed one, OnEndOpenPath otherwise. The
// geometry must have been reported before.
void EndFigure(const GsdCallbacks& c, bool closed)
{
    if (closed) {
        if (c.OnClosePath)
            c.OnClosePath(c.user);
    } else if (c.OnEndOpenPath) {
        c.OnEndOpenPath(c.user);
    }
}

// Sends the first `count` points as one move and count - 1 lines, without ending the figure, so
// callers follow it with EndFigure. `count` must not exceed the number of points, and there must
// be at least one.
void ReportPolygon(const GsdCallbacks& c, const std::vector<std::pair<double, double>>& points,
                   std::size_t count)
{
    if (c.OnMoveTo)
        c.OnMoveTo(points[0].first, points[0].second, c.user);
    for (std::size_t i = 1; i < count; ++i)
        if (c.OnLineTo)
            c.OnLineTo(points[i].first, points[i].second, c.user);
}

} // namespace

// --- shapes --------------------------------------------------------------------------------------

void CQN_FileGraphtecGsd_Shape::Reset()
{
    // Derived kinds with state of their own call this from their override, so a field added here
    // is cleared for them too.
    points.clear();
    polylineCounter = 0;
    closed = false;
}

void CQN_FileGraphtecGsd_Shape::AppendPoint(CQN_FileGraphtecGsd_Parser& parser)
{
    points.push_back(parser.PopPoint());
}

// Handles the tags shared by the kinds. False tells the parser that the shape has no use for the
// record, which is how the begin and kind records (tags 0 and 1) get through to start the next
// figure.
bool CQN_FileGraphtecGsd_Shape::HandleRecord(std::uint8_t tag, const GsdCallbacks& c,
                                             CQN_FileGraphtecGsd_Parser& parser)
{
    switch (tag) {
    case kStrokeColour: {
        const std::uint32_t colour = parser.PopInt();
        if (c.OnStrokeColor)
            c.OnStrokeColor(colour, c.user);
        return true;
    }
    case kPoint:
        AppendPoint(parser);
        return true;
    case kClosed:
        // The flag is only stored here. A kind that ends its figure with it needs this record
        // before its last geometry record.
        closed = parser.PopInt() != 0;
        return true;
    case 64:
    case 65:
    case 66:
    case 67: // a corner of the shape's frame
        (void)parser.PopPoint();
        return true;
    default:
        return false;
    }
}

bool CQN_FileGraphtecGsd_Line::HandleRecord(std::uint8_t tag, const GsdCallbacks& c,
                                            CQN_FileGraphtecGsd_Parser& parser)
{
    if (tag != kPoint)
        return CQN_FileGraphtecGsd_Shape::HandleRecord(tag, c, parser);
    AppendPoint(parser);
    // Each point after the first adds one segment, reported on its own: the
    // segments already reported are not sent again, or they would be cut twice.
    if (points.size() >= 2) {
        // Points A, B, C give two open paths: A to B when B arrives, B to C when C arrives.
        ReportPolygon(c, {points[points.size() - 2], points.back()}, 2);
        EndFigure(c, false);
    }
    return true;
}

// Reports vertices as they arrive instead of collecting them. No OnMoveTo is sent, so the receiver
// has to start a path at the first OnLineTo.
bool CQN_FileGraphtecGsd_Polyline::HandleRecord(std::uint8_t tag, const GsdCallbacks& c,
                                                CQN_FileGraphtecGsd_Parser& parser)
{
    switch (tag) {
    case 11:
        polylineCounter = static_cast<std::int32_t>(parser.PopInt());
        return true;
    case 12: {
        const auto [x, y] = parser.PopPoint();
        if (c.OnLineTo)
            c.OnLineTo(x, y, c.user);
        // The test uses the value before the decrement: with a count of 3, the vertices see 3, 2
        // and 1, and the third ends the figure. A count of 0 turns negative instead of matching,
        // so no end is reported.
        if (polylineCounter-- == 1)
            EndFigure(c, closed);
        return true;
    }
    default:
        return CQN_FileGraphtecGsd_Shape::HandleRecord(tag, c, parser);
    }
}

bool CQN_FileGraphtecGsd_Rect::HandleRecord(std::uint8_t tag, const GsdCallbacks& c,
                                            CQN_FileGraphtecGsd_Parser& parser)
{
    if (tag != kPoint)
        return CQN_FileGraphtecGsd_Shape::HandleRecord(tag, c, parser);
    AppendPoint(parser);
    // Nothing is reported before the fourth corner, as ReportPolygon reads four points.
    if (points.size() >= 4) {
        ReportPolygon(c, points, 4);
        EndFigure(c, true); // always closed, whatever the flag says
    }
    return true;
}

void CQN_FileGraphtecGsd_Arc::Reset()
{
    CQN_FileGraphtecGsd_Shape::Reset();
    ratio = 1.0;
    angles.clear();
}

// Collects centre, radii, angles and ratio, and reports on the closed flag. That record must
// therefore come after the others; whatever is absent by then keeps its reset value.
bool CQN_FileGraphtecGsd_Arc::HandleRecord(std::uint8_t tag, const GsdCallbacks& c,
                                           CQN_FileGraphtecGsd_Parser& parser)
{
    switch (tag) {
    case kPoint:
        // The centre, then the radii, which are not turned.
        if (points.empty()) {
            AppendPoint(parser);
        } else {
            // The two declarators are evaluated left to right, so the x radius is popped before
            // the y radius. As arguments of one call their order would not be fixed.
            const double x = parser.PopReal(), y = parser.PopReal();
            points.emplace_back(x, y);
        }
        return true;
    case 20:
        angles.push_back(parser.PopReal());
        return true;
    case 21:
        ratio = parser.PopReal();
        return true;
    case kClosed: {
        closed = parser.PopInt() != 0;
        // Without both centre and radii there is nothing to draw, but the record still counts as
        // consumed.
        if (points.size() < 2)
            return true;
        const auto [cx, cy] = points[0];
        const double rx = points[1].first;
        double ry = points[1].second;
        // A y radius of 0 stands for a circle, and the ratio is applied after that: radii 10 and 0
        // with ratio 0.5 give 10 and 5.
        if (ry == 0)
            ry = rx;
        if (ratio != 1.0)
            ry *= ratio;
        if (closed) {
            if (c.OnEllipse)
                c.OnEllipse(cx, cy, rx, ry, c.user);
        } else if (angles.size() >= 2 && c.OnArc) {
            // The y radius passed here already includes the ratio, which is handed over as well.
            c.OnArc(cx, cy, rx, ry, angles[0], angles[1], ratio, c.user);
        }
        return true;
    }
    default:
        return CQN_FileGraphtecGsd_Shape::HandleRecord(tag, c, parser);
    }
}

void CQN_FileGraphtecGsd_Spline::Reset()
{
    CQN_FileGraphtecGsd_Shape::Reset();
    expectedKnots = 0;
    controlPoints.clear();
    knots.clear();
}

// Gathers control points (tag 14) and knots (tag 18). The figure is reported from the knot record
// that reaches the count of tag 17, so the control points have to be complete by then.
bool CQN_FileGraphtecGsd_Spline::HandleRecord(std::uint8_t tag, const GsdCallbacks& c,
                                              CQN_FileGraphtecGsd_Parser& parser)
{
    switch (tag) {
    case 13:
    case 15:
        (void)parser.PopInt();
        return true;
    case 14:
        controlPoints.push_back(parser.PopPoint());
        return true;
    case 16:
        (void)parser.PopPoint();
        return true;
    case 17:
        expectedKnots = parser.PopInt();
        return true;
    case 18:
        knots.push_back(parser.PopReal());
        if (knots.size() >= expectedKnots)
            Report(c);
        return true;
    default:
        return CQN_FileGraphtecGsd_Shape::HandleRecord(tag, c, parser);
    }
}

// Converts the B-spline into Bezier pieces and sends these as one path. Any early return comes
// before the first callback, so a spline is never reported in part.
void CQN_FileGraphtecGsd_Spline::Report(const GsdCallbacks& c) const
{
    // A spline that cannot be built (too few control points or knots) is skipped.
    const std::size_t n = controlPoints.size();
    BSplineCurve spline;
    // A cubic over n control points needs n + 4 knots: the smallest spline has 4 points and 8
    // knots. Knots beyond n + 4 are not used.
    if (n < 4 || knots.size() < n + 4)
        return;
    // The spline is built in single precision: a value that is no number or
    // lies beyond that range drops the spline.
    const auto fits = [](double v) {
        // Converting a double outside the range of float is undefined in C++, so this test has to
        // run before the casts below.
        return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
    };
    if (!std::all_of(knots.begin(), knots.begin() + static_cast<std::ptrdiff_t>(n + 4), fits) ||
        !std::all_of(controlPoints.begin(), controlPoints.end(),
                     [&](const auto& p) { return fits(p.first) && fits(p.second); }))
        return;
    // The loops below write into the arrays of `spline`, so a failed creation must leave first.
    if (BSplineCreate(3, 2, n, spline) != 0)
        return;
    for (std::size_t i = 0; i < n + 4; ++i)
        spline.knots[i] = static_cast<float>(knots[i]);
    for (std::size_t i = 0; i < n; ++i) {
        spline.controlPoints[2 * i] = static_cast<float>(controlPoints[i].first);
        spline.controlPoints[2 * i + 1] = static_cast<float>(controlPoints[i].second);
    }
    BSplineCurve bezier;
    (void)BSplineToBezierSegments(spline, bezier);
    // The result of the conversion is ignored; an empty curve is what shows that there is nothing
    // to draw.
    if (bezier.controlCount == 0)
        return;
    const auto at = [&](std::uint64_t i) { return bezier.Point(i); };
    if (c.OnMoveTo)
        c.OnMoveTo(at(0)[0], at(0)[1], c.user);
    // Each piece has four control points, and its first is the end of the piece before, so only
    // three are sent. With 8 points, piece 0 sends points 1 to 3 and piece 1 sends points 5 to 7.
    for (std::uint64_t s = 0; s < bezier.controlCount / 4; ++s)
        if (c.OnCurveTo)
            c.OnCurveTo(at(4 * s + 1)[0], at(4 * s + 1)[1], at(4 * s + 2)[0], at(4 * s + 2)[1],
                        at(4 * s + 3)[0], at(4 * s + 3)[1], c.user);
    EndFigure(c, closed);
}

// Collects the height, string and face name, while the base takes the anchor point. Tag 38 reports
// the text, so the other records must precede it. The receiver gets a reference to this object,
// which the parser destroys at the next kind record.
bool CQN_FileGraphtecGsd_Text::HandleRecord(std::uint8_t tag, const GsdCallbacks& c,
                                            CQN_FileGraphtecGsd_Parser& parser)
{
    switch (tag) {
    case 32:
        (void)parser.PopReal(); // the character width
        characterHeight = parser.PopReal();
        return true;
    case 33:
    case 37:
        (void)parser.PopInt();
        return true;
    case 34:
        // The parser's string stays until the next text value replaces it, so it must be copied
        // out in the record that brings it.
        text = parser.StringValue();
        return true;
    case 35:
        faceName = parser.StringValue();
        return true;
    case 38:
        (void)parser.PopInt();
        (void)parser.PopInt();
        if (c.OnText)
            c.OnText(*this, c.user);
        return true;
    default:
        return CQN_FileGraphtecGsd_Shape::HandleRecord(tag, c, parser);
    }
}

// Does not fall back to the base, because tags differ in meaning here: tag 4 is a stroke colour
// for other shapes but a value to drop for a picture. Every record counts as consumed.
bool CQN_FileGraphtecGsd_Image::HandleRecord(std::uint8_t tag, const GsdCallbacks& c,
                                             CQN_FileGraphtecGsd_Parser& parser)
{
    switch (tag) {
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 49:
    case 52:
        (void)parser.PopInt();
        break;
    case kPoint: {
        // The point is turned in millimetres first and converted to inches afterwards. On a page
        // 300 high, y = 46 becomes 254 and then 10 inches.
        const auto [px, py] = parser.PopPoint();
        x = px / kMmPerInch;
        y = py / kMmPerInch;
        break;
    }
    case 48:
        width = parser.PopReal();
        height = parser.PopReal();
        break;
    case 50:
        (void)parser.PopInt();
        // The pixel block follows the record's values directly in the stream and is not part of
        // the queues, so it is read from the reader here. OnImage is called even when no picture
        // could be made, so the receiver has to check for pixels.
        ReadPixels(parser.Reader());
        if (c.OnImage)
            c.OnImage(*this, c.user);
        break;
    case 64:
    case 65:
    case 66:
    case 67:
        (void)parser.PopPoint();
        break;
    default: // tag 53 and any other: accepted
        break;
    }
    return true;
}

// Reads the block's header and its rows, and leaves the reader behind the block so that the next
// record is found.
void CQN_FileGraphtecGsd_Image::ReadPixels(CQN_BitReader& reader)
{
    pixelWidth = reader.ReadUInt32();
    pixelHeight = reader.ReadUInt32();
    bitsPerPixel = reader.ReadUInt32();
    (void)reader.ReadUInt16();
    // Released before any check, so a rejected block does not leave an earlier picture in place.
    picture.Release();
    // Rows are padded to four bytes; pixels are blue, green, red.
    const std::uint64_t bytesPerPixel = bitsPerPixel / 8;
    // At 24 bits, 5 pixels take 15 bytes and are padded to 16, while 4 pixels take 12 and need no
    // padding. The product stays below 2^61, so 64 bits hold it.
    const std::uint64_t rowBytes = (bytesPerPixel * pixelWidth + 3) / 4 * 4;
    const bool sized = CheckedDecodedImageBytes(pixelWidth, pixelHeight, 24) != 0 && rowBytes <= 0xFFFFFFFFu;
    // The pixels are stored plainly: a block the file does not hold is damage,
    // and an empty one (pixels of less than a byte) a size no data stands
    // behind; neither makes a picture.
    const std::uint64_t block = std::uint64_t{pixelHeight} * rowBytes;
    // Taking the smaller of length and position makes this 0 at or past the end, where a plain
    // unsigned difference could wrap.
    const std::uint32_t left = reader.GetLength() - std::min(reader.GetLength(), reader.GetBytePosition());
    if (!sized || block == 0 || block > left ||
        !picture.Create(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight), 24)) {
        // Read past what the data holds of the block.
        (void)reader.Skip(static_cast<std::uint32_t>(std::min<std::uint64_t>(block, left)));
        return;
    }
    // Copying reads three bytes per pixel, so a row has to hold that many. Four pixels at 8 bits
    // make a row of 4 bytes, less than the 12 needed, and such rows are stepped over without
    // copying.
    const bool threeBytePixels = 3 * std::uint64_t{pixelWidth} <= rowBytes;
    std::uint8_t* out = picture.Pixels();
    for (std::uint32_t row = 0; row < pixelHeight; ++row) {
        const std::uint8_t* in = reader.Cursor();
        if (threeBytePixels)
            for (std::uint32_t i = 0; i < pixelWidth; ++i) {
                // Rows in the picture are packed without padding, unlike those in the file, so the
                // two offsets are computed separately.
                std::uint8_t* p = out + (std::size_t{row} * pixelWidth + i) * 3;
                p[0] = in[3 * i + 2];
                p[1] = in[3 * i + 1];
                p[2] = in[3 * i];
            }
        (void)reader.Skip(static_cast<std::uint32_t>(rowBytes));
    }
}

// --- the parser --------------------------------------------------------------------------------

std::uint32_t CQN_FileGraphtecGsd_Parser::PopInt()
{
    // A record with fewer values than its handler expects yields zeros; taking the front of an
    // empty deque would be undefined.
    if (ints_.empty())
        return 0;
    const std::uint32_t v = ints_.front();
    ints_.pop_front();
    return v;
}

double CQN_FileGraphtecGsd_Parser::PopReal()
{
    if (reals_.empty())
        return 0.0;
    const double v = reals_.front();
    reals_.pop_front();
    return v;
}

std::pair<double, double> CQN_FileGraphtecGsd_Parser::PopPoint()
{
    // x is popped before y because the declarators run in order. With a page height of 300, a y of
    // 20 becomes 280.
    const double x = PopReal(), y = PopReal();
    return {x, pageHeight_ - y};
}

// The value type decides which queue is filled. A handler that pops reals finds none in a record
// that stored integers.
void CQN_FileGraphtecGsd_Parser::ReadValues(std::uint8_t type, std::uint8_t count)
{
    switch (type) {
    case kCountIsValue:
        // The count byte is itself the value and no data follows: type 0 with count 1 gives the
        // integer 1.
        ints_.push_back(count);
        break;
    case kBytes:
        for (int i = 0; i < count; ++i)
            ints_.push_back(reader_.ReadByte());
        break;
    case kWords:
        for (int i = 0; i < count; ++i)
            ints_.push_back(reader_.ReadUInt16());
        break;
    case kLongs:
        for (int i = 0; i < count; ++i)
            ints_.push_back(reader_.ReadUInt32());
        break;
    case kDoubles:
        for (int i = 0; i < count; ++i)
            reals_.push_back(reader_.ReadDouble());
        break;
    case kText: {
        // All `count` bytes are read even when the text ends earlier at a zero byte, so the stream
        // stays in step: 6 bytes holding "abc", a zero and two more give "abc".
        const std::vector<std::uint8_t> bytes = reader_.ReadBytes(count);
        const auto end = std::find(bytes.begin(), bytes.end(), 0);
        string_ = CQN_WideString::FromAnsi(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::size_t>(end - bytes.begin())));
        break;
    }
    default:
        break;
    }
}

bool CQN_FileGraphtecGsd_Parser::ParseRecords(const GsdCallbacks& c)
{
    while (reader_.GetBytePosition() < reader_.GetLength()) {
        if (c.IsCancelled != nullptr && c.IsCancelled(c.user))
            return false;
        const std::uint8_t tag = reader_.ReadByte();
        const std::uint8_t cls = reader_.ReadByte();
        // The end record is recognised by its class alone, before a type or count is read.
        if (cls == kEndOfDrawing)
            break;
        const std::uint8_t type = reader_.ReadByte();
        const std::uint32_t countAt = reader_.GetBytePosition();
        const std::uint8_t count = reader_.ReadByte();
        // Values that the previous handler did not pop must not be taken for values of this
        // record.
        ints_.clear();
        reals_.clear();
        if (type > kText)
            (void)reader_.Seek(countAt); // an unknown type: the count byte is the next tag
        else
            ReadValues(type, count);
        switch (cls) {
        case kDocument:
            if (tag == 1) {
                (void)PopInt();
            } else if (tag == 3) {
                (void)PopReal(); // the page width
                // Points are turned as they are popped, so this height affects only records that
                // come after it.
                pageHeight_ = PopReal();
            }
            break;
        case kShape:
            HandleShapeRecord(tag, c);
            break;
        case kStyle:
            if (tag == 5) {
                // One more string follows the values: read past it.
                const std::uint8_t length = reader_.ReadByte();
                if (!reader_.Skip(length))
                    (void)reader_.Seek(reader_.GetLength());
            } else if (tag == 16) {
                const std::uint32_t colour = PopInt();
                if (c.OnFillColor)
                    c.OnFillColor(colour, c.user);
            }
            break;
        // The values of a record of another class have already been read, so ignoring it keeps the
        // stream in step.
        default:
            break;
        }
    }
    // Data that runs out without an end record counts as a complete read too; only cancelling
    // gives false.
    return true;
}

void CQN_FileGraphtecGsd_Parser::HandleShapeRecord(std::uint8_t tag, const GsdCallbacks& c)
{
    if (image_ != nullptr) {
        (void)image_->HandleRecord(tag, c, *this);
        // The picture is dropped only after it has seen its end tag. From then on shape records
        // reach the code below again.
        if (tag == kImageEnd)
            image_.reset();
        return;
    }
    if (shape_ != nullptr && shape_->HandleRecord(tag, c, *this))
        return;
    if (tag == 0) {
        (void)PopInt();
        // Remembers that OnBeginShape was already sent, so the kind record that follows does not
        // send it again: begin and kind together give one call, a kind record alone also gives
        // one.
        begun_ = true;
        if (c.OnBeginShape)
            c.OnBeginShape(c.user);
    } else if (tag == 1) {
        // Every kind record starts a figure of its own. One without a begin
        // record before it begins its shape here, so that the figure and its
        // colours do not land on the shape of the figure before.
        if (!begun_ && c.OnBeginShape)
            c.OnBeginShape(c.user);
        begun_ = false;
        const auto kind = static_cast<GsdShapeKind>(PopInt());
        // The old shape goes before the kind is looked at. A code that matches no case leaves no
        // shape, so its records are ignored instead of being added to the previous figure.
        shape_.reset();
        switch (kind) {
        case GsdShapeKind::Line:
            shape_ = std::make_unique<CQN_FileGraphtecGsd_Line>();
            break;
        case GsdShapeKind::Polyline:
            shape_ = std::make_unique<CQN_FileGraphtecGsd_Polyline>();
            break;
        case GsdShapeKind::Arc:
            shape_ = std::make_unique<CQN_FileGraphtecGsd_Arc>();
            break;
        case GsdShapeKind::Spline:
            shape_ = std::make_unique<CQN_FileGraphtecGsd_Spline>();
            break;
        case GsdShapeKind::Text:
            shape_ = std::make_unique<CQN_FileGraphtecGsd_Text>();
            break;
        case GsdShapeKind::Rect:
            shape_ = std::make_unique<CQN_FileGraphtecGsd_Rect>();
            break;
        case GsdShapeKind::RoundedRect:
            shape_ = std::make_unique<CQN_FileGraphtecGsd_RoundedRect>();
            break;
        case GsdShapeKind::Image:
            image_ = std::make_unique<CQN_FileGraphtecGsd_Image>();
            // The picture is kept apart from `shape_`, so the reset after the switch does not
            // reach it.
            image_->Reset();
            break;
        }
        if (shape_ != nullptr)
            shape_->Reset();
    }
}

// --- the file ------------------------------------------------------------------------------------

bool CQN_FileGraphtecGsd::Read()
{
    // Compared byte by byte, so reading stops at the first mismatch.
    for (const char expected : kSignature)
        if (reader.ReadByte() != static_cast<std::uint8_t>(expected))
            return false;
    // The header values are read only to step over them: 28 values of 4 bytes are 112 bytes, which
    // after the 16 of the signature puts the first record at byte 128.
    for (int i = 0; i < kHeaderValues; ++i)
        (void)reader.ReadUInt32();
    // The parser keeps a reference to `reader`. As `reader` is declared before `parsers_`, it is
    // destroyed after them; keep that order.
    parsers_.push_back(std::make_unique<CQN_FileGraphtecGsd_Parser>(reader));
    return parsers_.back()->ParseRecords(callbacks);
}
