// Numbers, lengths, transform lists, path data, point lists and viewports.
#include "formats/svgpdf/svgparser/SvgInternal.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace qnsvgparser {

namespace {

// Turns the text of SVG attributes into numbers, lengths, matrices and path segments. ReadNumber
// is the shared scanner: it works on a cursor and an end pointer, and the list parsers call it
// repeatedly, skipping separators in between. The attribute readers look a value up in
// SvgAttributes and pass it to these parsers, with their own rules for a missing or unreadable
// value. Path and point parsers append to an SvgPathData, whose current point, subpath start and
// reflected control points carry over from one command to the next. Parsers of transforms, path
// data and points keep what they read before an error, so a caller may still use the part that was
// good.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipSpace(const char* p, const char* end)
{
    while (p < end && IsSvgSpace(*p))
        ++p;
    return p;
}

// Takes a run of commas of any length, so "1,,2" gives two numbers in a viewBox or point list.
// Transform arguments skip at most one comma after a number instead.
const char* SkipSpaceAndCommas(const char* p, const char* end)
{
    while (p < end && (IsSvgSpace(*p) || *p == ','))
        ++p;
    return p;
}

/// Reads one number of [p, end); false and p unchanged when there is none.
bool ReadNumber(const char*& p, const char* end, double& value)
{
    const char* s = SkipSpace(p, end);
    const char* q = s;
    // One sign at most belongs to the number, and a sign ends the digits before it, so "10-5"
    // reads as 10 and then, on the next call, -5.
    if (q < end && (*q == '+' || *q == '-'))
        ++q;
    const char* digits = q;
    while (q < end && IsDigit(*q))
        ++q;
    bool any = q > digits;
    if (q < end && *q == '.') {
        const char* fraction = ++q;
        while (q < end && IsDigit(*q))
            ++q;
        // Digits on one side of the point are enough: ".5" and "5." are numbers, a lone "." or "-"
        // is not. Because a second point ends the number, "1.5.5" reads as 1.5 and then .5.
        any = any || q > fraction;
    }
    if (!any)
        return false;
    // An exponent counts only when a digit follows the "e" and its optional sign. Otherwise the
    // letter stays unread: "2em" gives 2 and leaves "em" for ParseLength to take as the unit,
    // while "2e3" gives 2000.
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < end && (*e == '+' || *e == '-'))
            ++e;
        if (e < end && IsDigit(*e)) {
            while (e < end && IsDigit(*e))
                ++e;
            q = e;
        }
    }
    // from_chars rejects a leading '+'; the number itself never depends on the locale.
    const char* start = (*s == '+') ? s + 1 : s;
    const auto result = std::from_chars(start, q, value);
    if (result.ec != std::errc()) {
        // from_chars leaves the value untouched when it is out of range, so it is set here. The
        // text still counts as a number and is consumed: "1e999" reads as 0 and the list goes on
        // after it.
        if (result.ec == std::errc::result_out_of_range)
            value = 0;
        else
            return false;
    }
    p = q;
    return true;
}

SvgTransform Translate(double x, double y)
{
    return {1, 0, 0, 1, x, y};
}

} // namespace

bool IsSvgSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The result points into the caller's characters, so it is valid only as long as they are. Text
// that is all space comes back empty.
std::string_view TrimSvgSpace(std::string_view text)
{
    while (!text.empty() && IsSvgSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSvgSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Numbers held per stored segment, not per letter of path data: an "H" reads one number but is
// stored as a LineTo with two. The renderer steps through the numbers array by these counts, so
// they must match what is passed to AppendSegment.
int SegmentNumberCount(PathSegment code)
{
    switch (code) {
    case PathSegment::MoveTo:
    case PathSegment::LineTo: return 2;
    case PathSegment::Cubic: return 6;
    case PathSegment::Quadratic: return 4;
    case PathSegment::Arc: return 7;
    case PathSegment::Close: return 0;
    }
    return 0;
}

// Keeps the two parallel arrays in step: the number of values must equal SegmentNumberCount of the
// code, or the coordinates of later segments shift. It also records the segment as the last one,
// which S and T look at before they append their own.
void SvgPathData::AppendSegment(PathSegment code, std::initializer_list<double> values)
{
    segments.push_back(code);
    numbers.insert(numbers.end(), values.begin(), values.end());
    lastSegment = code;
    hasLast = true;
}

// Reads a number at the start of null-terminated text and sets end to the first character after
// it. When there is none it returns 0 with end equal to text, which is how a caller tells that
// from a real 0. For "50%" it returns 50 with end at the "%".
double ParseNumber(const char* text, const char*& end)
{
    const char* p = text;
    double value = 0;
    if (!ReadNumber(p, text + std::strlen(text), value)) {
        end = text;
        return 0;
    }
    end = p;
    return value;
}

// Writes value and unit only once a number has been read, so a failure leaves the length as it
// was. The orientation is never touched here; it stays what the caller set.
SvgStatus ParseLength(SvgLength& length, std::string_view text)
{
    const char* p = text.data();
    const char* end = text.data() + text.size();
    double value = 0;
    if (!ReadNumber(p, end, value))
        return SvgStatus::ParseError;
    std::string_view unit(p, static_cast<size_t>(end - p));
    while (!unit.empty() && IsSvgSpace(unit.back()))
        unit.remove_suffix(1);
    struct Unit
    {
        std::string_view text;
        LengthUnit unit;
    };
    static constexpr Unit kUnits[] = {{"px", LengthUnit::Px}, {"pt", LengthUnit::Pt}, {"in", LengthUnit::In},
                                      {"cm", LengthUnit::Cm}, {"mm", LengthUnit::Mm}, {"pc", LengthUnit::Pc},
                                      {"em", LengthUnit::Em}, {"ex", LengthUnit::Ex}, {"%", LengthUnit::Percent}};
    length.value = value;
    // Pixels stand for a bare number and for a unit that is not in the table. The comparison is
    // exact, so case matters: "5mm" is in millimetres, "5MM" becomes 5 pixels.
    length.unit = LengthUnit::Px;
    for (const Unit& u : kUnits)
        if (unit == u.text)
            length.unit = u.unit;
    return SvgStatus::Ok;
}

// The default goes in first, so the length is set even when the attribute is missing or
// unreadable: width="abc" with the default "100%" gives 100 percent and Ok. AttributeAbsent means
// only that the attribute is not there, which lets callers copy rx to ry when just one of them was
// given.
SvgStatus ReadLengthAttribute(const SvgAttributes& attributes, const char* name, SvgLength& length,
                              const char* defaultText)
{
    (void)ParseLength(length, defaultText);
    const char* value = attributes.Find(name);
    if (value == nullptr)
        return SvgStatus::AttributeAbsent;
    // Parsing into a copy of the default carries its orientation along, since ParseLength does not
    // set one.
    SvgLength read = length;
    if (ParseLength(read, value) == SvgStatus::Ok)
        length = read;
    return SvgStatus::Ok;
}

// An absent attribute leaves the number alone, so the caller's own default stands. One that is
// present but unreadable sets it to 0 and still returns Ok; text after the number is ignored.
SvgStatus ReadNumberAttribute(const SvgAttributes& attributes, const char* name, double& number)
{
    const char* value = attributes.Find(name);
    if (value == nullptr)
        return SvgStatus::AttributeAbsent;
    const char* end = nullptr;
    number = ParseNumber(value, end);
    return SvgStatus::Ok;
}

bool ParseViewBoxNumbers(SvgViewBox& box, std::string_view text)
{
    const char* p = text.data();
    const char* end = text.data() + text.size();
    // The numbers are collected here first, so that a list with fewer than four leaves the box
    // unchanged. Whatever follows the fourth is not looked at.
    double v[4];
    for (double& value : v) {
        p = SkipSpaceAndCommas(p, end);
        if (!ReadNumber(p, end, value))
            return false;
    }
    box.x = v[0];
    box.y = v[1];
    box.width = v[2];
    box.height = v[3];
    // The low four bits hold the alignment. They are reset to NotGiven, and the higher bits are
    // kept until ParseAspectRatio replaces the whole value.
    box.aspectFlags = (box.aspectFlags & ~15) | static_cast<int>(ViewBoxAlign::NotGiven);
    return true;
}

// Builds a fresh set of flags and overwrites the old ones, so it has to run after
// ParseViewBoxNumbers, which would reset the alignment.
void ParseAspectRatio(SvgViewBox& box, std::string_view text)
{
    static constexpr std::string_view kAlign[] = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid",
                                                  "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
    text = TrimSvgSpace(text);
    if (text.substr(0, 5) == "defer")
        text = TrimSvgSpace(text.substr(5));
    int flags = static_cast<int>(ViewBoxAlign::NotGiven);
    if (text.substr(0, 4) == "none" && (text.size() == 4 || IsSvgSpace(text[4]))) {
        flags |= SvgViewBox::kStretch;
    } else if (text.size() >= 8) {
        for (int i = 0; i < 9; ++i)
            if (text.substr(0, 8) == kAlign[i])
                flags = 2 + i;
        const std::string_view rest = TrimSvgSpace(text.substr(8));
        if (rest == "meet")
            flags |= SvgViewBox::kMeet;
        else if (rest == "slice")
            flags |= SvgViewBox::kSlice;
    }
    box.aspectFlags = flags;
}

SvgStatus ParseViewport(SvgViewport& viewport, const SvgAttributes& attributes)
{
    (void)ReadLengthAttribute(attributes, "width", viewport.width, "100%");
    (void)ReadLengthAttribute(attributes, "height", viewport.height, "100%");
    (void)ReadLengthAttribute(attributes, "x", viewport.x, "0");
    (void)ReadLengthAttribute(attributes, "y", viewport.y, "0");
    // Without an overflow attribute the viewport keeps the clipping it came with; "visible" and
    // "auto" turn it off and other values turn it on.
    if (const char* overflow = attributes.Find("overflow"))
        viewport.clips = std::strcmp(overflow, "visible") != 0 && std::strcmp(overflow, "auto") != 0;
    // The aspect ratio is read only after a complete viewBox, as it describes how that box fits
    // the viewport.
    if (const char* box = attributes.Find("viewBox"); box && ParseViewBoxNumbers(viewport.viewBox, box))
        if (const char* aspect = attributes.Find("preserveAspectRatio"))
            ParseAspectRatio(viewport.viewBox, aspect);
    return SvgStatus::Ok;
}

// Each list is cleared before its attribute is looked up, so an absent attribute gives an empty
// list. Reading stops at the first entry that is not a number, and the entries before it stay.
void ReadCharacterPositions(SvgCharacterPositions& positions, const SvgAttributes& attributes)
{
    auto list = [&](const char* name, std::vector<SvgLength>& out, Orientation orientation) {
        out.clear();
        const char* value = attributes.Find(name);
        if (value == nullptr)
            return;
        const char* p = value;
        const char* end = value + std::strlen(value);
        for (;;) {
            p = SkipSpaceAndCommas(p, end);
            const char* start = p;
            double number = 0;
            if (!ReadNumber(p, end, number))
                return;
            // The first read only finds out whether a number is there and where it ends. The entry
            // then runs to the next space or comma and is parsed again from its start, so that the
            // unit is included: "1em 20" gives 1 em and 20 pixels.
            const char* unitEnd = p;
            while (unitEnd < end && !IsSvgSpace(*unitEnd) && *unitEnd != ',')
                ++unitEnd;
            SvgLength length{0, LengthUnit::Px, orientation};
            if (ParseLength(length, std::string_view(start, static_cast<size_t>(unitEnd - start))) != SvgStatus::Ok)
                return;
            length.orientation = orientation;
            out.push_back(length);
            p = unitEnd;
        }
    };
    list("x", positions.x, Orientation::Horizontal);
    list("y", positions.y, Orientation::Vertical);
    list("dx", positions.dx, Orientation::Horizontal);
    list("dy", positions.dy, Orientation::Vertical);
}

// A matrix holds {a, b, c, d, e, f} with x' = a*x + c*y + e and y' = b*x + d*y + f. With t a move
// by (10, 0) and f a scale by 2, the product is {2, 0, 0, 2, 10, 0}: the point (1, 1) goes to (2,
// 2) and then to (12, 2). Swapping the arguments would scale the move too.
SvgTransform MultiplyTransforms(const SvgTransform& t, const SvgTransform& f)
{
    // The result applies f to a point first, then t: T := T * F.
    return {t[0] * f[0] + t[2] * f[1],        t[1] * f[0] + t[3] * f[1],
            t[0] * f[2] + t[2] * f[3],        t[1] * f[2] + t[3] * f[3],
            t[0] * f[4] + t[2] * f[5] + t[4], t[1] * f[4] + t[3] * f[5] + t[5]};
}

// Replaces the matrix rather than adding to it; empty text gives the identity. On an error it
// holds the product of the functions completed before the break, which callers may go on using.
SvgStatus ParseTransformList(SvgTransform& transform, std::string_view text)
{
    transform = kIdentityTransform;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (;;) {
        p = SkipSpaceAndCommas(p, end);
        if (p >= end)
            return SvgStatus::Ok;
        const char* nameStart = p;
        while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '-'))
            ++p;
        const std::string_view name(nameStart, static_cast<size_t>(p - nameStart));
        if (name.size() >= 32)
            return SvgStatus::ParseError;
        p = SkipSpace(p, end);
        if (p >= end || *p != '(')
            return SvgStatus::ParseError;
        ++p;
        double args[6];
        int count = 0;
        for (;;) {
            p = SkipSpace(p, end);
            if (p < end && (IsDigit(*p) || *p == '+' || *p == '-' || *p == '.')) {
                // The array holds six numbers, as many as the longest function, matrix, takes. A
                // seventh is refused before it can be written.
                if (count == 6)
                    return SvgStatus::ParseError;
                if (!ReadNumber(p, end, args[count]))
                    return SvgStatus::ParseError;
                ++count;
                p = SkipSpace(p, end);
                if (p < end && *p == ',')
                    ++p;
                continue;
            }
            break;
        }
        if (p >= end || *p != ')')
            return SvgStatus::ParseError;
        ++p;
        SvgTransform f;
        if (name == "matrix" && count == 6) {
            f = {args[0], args[1], args[2], args[3], args[4], args[5]};
        } else if (name == "translate" && (count == 1 || count == 2)) {
            f = Translate(args[0], count == 2 ? args[1] : 0);
        } else if (name == "scale" && (count == 1 || count == 2)) {
            // A single factor scales both axes, whereas a single number in translate moves along x
            // only.
            f = {args[0], 0, 0, count == 2 ? args[1] : args[0], 0, 0};
        } else if (name == "rotate" && count >= 1 && count <= 3) {
            const double a = args[0] * kDegrees;
            const SvgTransform r{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0};
            // Turning about a point moves that point to the origin, rotates, and moves it back;
            // read the product from right to left. For rotate(90 10 0) the point (20, 0) goes to
            // (10, 0), then (0, 10), then (10, 10).
            if (count == 3)
                f = MultiplyTransforms(MultiplyTransforms(Translate(args[1], args[2]), r), Translate(-args[1], -args[2]));
            else
                f = r;
        } else if (name == "skewX" && count == 1) {
            f = {1, 0, std::tan(args[0] * kDegrees), 1, 0, 0};
        } else if (name == "skewY" && count == 1) {
            f = {1, std::tan(args[0] * kDegrees), 0, 1, 0, 0};
        } else {
            return SvgStatus::ParseError;
        }
        // Multiplying on the right makes the last function in the list the first to act on a
        // point, as nested groups would.
        transform = MultiplyTransforms(transform, f);
    }
}

// Without the attribute the matrix stays as it was and the result is Ok.
SvgStatus ReadTransformAttribute(SvgTransform& transform, const SvgAttributes& attributes)
{
    const char* value = attributes.Find("transform");
    if (value == nullptr)
        return SvgStatus::Ok;
    return ParseTransformList(transform, value);
}

// Appends to the path and goes on from its current point. Relative coordinates and the H, V, S and
// T shorthands are resolved here, so what is stored is absolute and uses only the PathSegment
// codes. On ParseError the segments already appended stay, and the caller decides whether to draw
// them.
SvgStatus ParsePathData(SvgPathData& path, std::string_view text)
{
    struct Command
    {
        char letter;
        int count;
    };
    // The count is how many numbers one repetition of the command takes. The largest, 7, sizes the
    // array n below; a letter that is not in the table ends the parse.
    static constexpr Command kCommands[] = {{'M', 2}, {'m', 2}, {'L', 2}, {'l', 2}, {'H', 1}, {'h', 1}, {'V', 1},
                                            {'v', 1}, {'C', 6}, {'c', 6}, {'S', 4}, {'s', 4}, {'Q', 4}, {'q', 4},
                                            {'T', 2}, {'t', 2}, {'A', 7}, {'a', 7}, {'Z', 0}, {'z', 0}};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (;;) {
        p = SkipSpace(p, end);
        if (p >= end)
            return SvgStatus::Ok;
        const char letter = *p;
        int count = -1;
        for (const Command& c : kCommands)
            if (c.letter == letter)
                count = c.count;
        if (count < 0)
            return SvgStatus::ParseError;
        ++p;
        if (count == 0) {
            path.AppendSegment(PathSegment::Close, {});
            // After a close, drawing goes on from the start of the subpath: in "M10 10 h5 z l1 1"
            // the last line ends at (11, 11), not (16, 11).
            path.currentX = path.startX;
            path.currentY = path.startY;
            continue;
        }
        // A command letter may be followed by several sets of numbers, and this counts the sets
        // done. Only M and m treat the first one differently.
        int repetition = 0;
        for (;;) {
            double n[7];
            int read = 0;
            bool ended = false;
            const char* resume = p;
            while (read < count) {
                const char* q = SkipSpaceAndCommas(p, end);
                // The text ran out before the set was full. What was read of it is dropped and the
                // path counts as complete: "M 0 0 L 1 2 3" ends with the line to (1, 2).
                if (q >= end) {
                    ended = true;
                    break;
                }
                // Arc flags are single characters, so "0110" reads as four numbers.
                if ((letter == 'A' || letter == 'a') && (read == 3 || read == 4) && (*q == '0' || *q == '1')) {
                    n[read++] = *q - '0';
                    p = q + 1;
                    continue;
                }
                // The read works on q, so p stays before the separators when no number follows.
                if (!ReadNumber(q, end, n[read]))
                    break;
                p = q;
                ++read;
            }
            if (ended)
                return SvgStatus::Ok;
            if (read < count) {
                // No number where one was due: a new command starts here.
                p = read == 0 ? SkipSpaceAndCommas(resume, end) : p;
                if (read > 0)
                    p = SkipSpaceAndCommas(p, end);
                // Back in the outer loop the next character must be a command letter, or the parse
                // fails. An incomplete set is dropped: in "L 1 2 3 z" the 3 is lost and the close
                // is still carried out.
                break;
            }
            // Lower-case letters come after upper-case ones in ASCII. For a relative command the
            // offset is the current point at the start of this set, so it moves with every
            // repetition.
            const bool relative = letter >= 'a';
            const double cx = path.currentX, cy = path.currentY;
            const double ox = relative ? cx : 0, oy = relative ? cy : 0;
            double x = 0, y = 0;
            switch (letter) {
            case 'M':
            case 'm':
                x = n[0] + ox;
                y = n[1] + oy;
                // Further pairs after a move are lines, and the subpath start stays at the first
                // pair: "m 10 10 5 5" is a MoveTo (10, 10) and a LineTo (15, 15).
                if (repetition == 0) {
                    path.AppendSegment(PathSegment::MoveTo, {x, y});
                    path.startX = x;
                    path.startY = y;
                } else {
                    path.AppendSegment(PathSegment::LineTo, {x, y});
                }
                break;
            case 'L':
            case 'l':
                x = n[0] + ox;
                y = n[1] + oy;
                path.AppendSegment(PathSegment::LineTo, {x, y});
                break;
            case 'H':
            case 'h':
                x = n[0] + ox;
                y = cy;
                path.AppendSegment(PathSegment::LineTo, {x, y});
                break;
            case 'V':
            case 'v':
                x = cx;
                y = n[0] + oy;
                path.AppendSegment(PathSegment::LineTo, {x, y});
                break;
            case 'C':
            case 'c': {
                const double x2 = n[2] + ox, y2 = n[3] + oy;
                x = n[4] + ox;
                y = n[5] + oy;
                path.AppendSegment(PathSegment::Cubic, {n[0] + ox, n[1] + oy, x2, y2, x, y});
                // The second control point mirrored in the end point, kept for an S that may
                // follow. With control point (10, 20) and end (30, 20) it is (50, 20).
                path.cubicReflectX = 2 * x - x2;
                path.cubicReflectY = 2 * y - y2;
                break;
            }
            case 'S':
            case 's': {
                // This must be read before AppendSegment changes lastSegment. The mirrored point
                // holds only directly after another cubic; otherwise the first control point is
                // the current point.
                const bool follows = path.hasLast && path.lastSegment == PathSegment::Cubic;
                const double x1 = follows ? path.cubicReflectX : cx, y1 = follows ? path.cubicReflectY : cy;
                const double x2 = n[0] + ox, y2 = n[1] + oy;
                x = n[2] + ox;
                y = n[3] + oy;
                path.AppendSegment(PathSegment::Cubic, {x1, y1, x2, y2, x, y});
                path.cubicReflectX = 2 * x - x2;
                path.cubicReflectY = 2 * y - y2;
                break;
            }
            case 'Q':
            case 'q': {
                const double x1 = n[0] + ox, y1 = n[1] + oy;
                x = n[2] + ox;
                y = n[3] + oy;
                path.AppendSegment(PathSegment::Quadratic, {x1, y1, x, y});
                path.quadReflectX = 2 * x - x1;
                path.quadReflectY = 2 * y - y1;
                break;
            }
            case 'T':
            case 't': {
                // As with S, but only a quadratic directly before counts. The control point used
                // here is mirrored again below, so a run of T commands continues smoothly from one
                // to the next.
                const bool follows = path.hasLast && path.lastSegment == PathSegment::Quadratic;
                const double x1 = follows ? path.quadReflectX : cx, y1 = follows ? path.quadReflectY : cy;
                x = n[0] + ox;
                y = n[1] + oy;
                path.AppendSegment(PathSegment::Quadratic, {x1, y1, x, y});
                path.quadReflectX = 2 * x - x1;
                path.quadReflectY = 2 * y - y1;
                break;
            }
            // Only the end point is offset for a relative arc; the radii, the rotation and the two
            // flags go in as read.
            default: // A, a
                x = n[5] + ox;
                y = n[6] + oy;
                path.AppendSegment(PathSegment::Arc, {n[0], n[1], n[2], n[3], n[4], x, y});
                break;
            }
            // Updated only after the segment is built, because the cases above still need the old
            // point.
            path.currentX = x;
            path.currentY = y;
            ++repetition;
        }
    }
}

// A path that already has segments is left alone, since parsing again would append the same data a
// second time. A missing "d" is an error even then.
SvgStatus ReadPathAttribute(SvgPathData& path, const SvgAttributes& attributes)
{
    const char* d = attributes.Find("d");
    if (d == nullptr)
        return SvgStatus::ParseError;
    if (!path.segments.empty())
        return SvgStatus::Ok;
    return ParsePathData(path, d);
}

// Reads absolute pairs as one subpath, the first a MoveTo and the rest LineTo. For "0,0 10,0 5"
// the last number has no partner: the two points before it are kept, ParseError is returned and no
// Close is added.
SvgStatus ParsePoints(SvgPathData& path, std::string_view text, bool close)
{
    const char* p = text.data();
    const char* end = text.data() + text.size();
    bool first = true;
    for (;;) {
        p = SkipSpaceAndCommas(p, end);
        if (p >= end)
            break;
        double x = 0, y = 0;
        if (!ReadNumber(p, end, x))
            return SvgStatus::ParseError;
        p = SkipSpaceAndCommas(p, end);
        if (p >= end || !ReadNumber(p, end, y))
            return SvgStatus::ParseError;
        path.AppendSegment(first ? PathSegment::MoveTo : PathSegment::LineTo, {x, y});
        if (first) {
            path.startX = x;
            path.startY = y;
        }
        first = false;
        path.currentX = x;
        path.currentY = y;
    }
    if (close) {
        path.AppendSegment(PathSegment::Close, {});
        path.currentX = path.startX;
        path.currentY = path.startY;
    }
    return SvgStatus::Ok;
}

} // namespace qnsvgparser
