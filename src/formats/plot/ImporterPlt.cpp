#include "formats/plot/ImporterPlt.h"

#include "foundation/geometry/Matrix.h"
#include "foundation/text/WideString.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/path/PathList.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

/// Internal units (1/96 inch) per plotter unit (1/1016 inch).
constexpr double kUnitsPerPlotterUnit = 96.0 / 1016.0;
/// A number's text holds at most this many characters; the rest of a
/// longer run is read past.
constexpr std::size_t kNumberCharacters = 31;
/// The characters of a TC group name kept after the command letters.
constexpr std::size_t kGroupNameCharacters = 93;
constexpr char kEndOfText = 0x03;
constexpr char kEscape = 0x1B;
constexpr double kPlotterUnitsPerInch = 1016;
/// Coordinates are held within a 32-bit plotter's range.
constexpr double kLargestCoordinate = 2147483647.0;
/// The chord angle of circles and arcs that do not give one, in degrees.
constexpr double kDefaultChord = 5;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
/// The scaling point P2 until IP or SC gives one, with P1 at the origin:
/// the hard-clip corner of an A0 sheet upright, which the relative label
/// sizes and directions measure.
constexpr double kDefaultP2X = 33600;
constexpr double kDefaultP2Y = 47520;
/// Label character size, in percent of P2 - P1, until SI or SR sets one.
constexpr double kDefaultRelativeWidth = 0.75;
constexpr double kDefaultRelativeHeight = 1.5;
/// The capital height of the single-line font, per unit of its size.
constexpr double kCapitalPerSize = 0.7;
/// The width of a character's body in the single-line font, per unit of its
/// size; its cell is one and a half bodies across.
constexpr double kBodyPerSize = 0.4;
/// What a drawn point costs once imported: its path node (measured at
/// about 64 bytes).
constexpr std::size_t kBytesPerNode = 64;
/// What a shape costs: the path list and style an empty design object carries.
constexpr std::size_t kBytesPerShape = 2560;
/// What a label character costs as a glyph of its own.
constexpr std::size_t kBytesPerGlyph = 8192;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool IsLetter(char c)
{
    return IsUpper(c) || (c >= 'a' && c <= 'z');
}
char ToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

/// Splits text at any of the separators; white space at the start of a
/// token is skipped, and empty tokens are passed over.
class Tokens
{
public:
    Tokens(std::string_view text, std::string_view separators) : text_(text), separators_(separators) {}

    bool Next(std::string_view& token)
    {
        while (pos_ < text_.size()) {
            std::size_t end = text_.find_first_of(separators_, pos_);
            if (end == std::string_view::npos)
                end = text_.size();
            std::string_view piece = text_.substr(pos_, end - pos_);
            pos_ = end + 1;
            while (!piece.empty() && IsSpace(piece.front()))
                piece.remove_prefix(1);
            if (!piece.empty()) {
                token = piece;
                return true;
            }
        }
        return false;
    }

private:
    std::string_view text_;
    std::string_view separators_;
    std::size_t pos_ = 0;
};

/// Reads a GP-GL number at the front of the text: leading white space skipped,
/// then a run of digits and minus signs (white space inside the run is read
/// past) read as a base-10 integer, so "1-2" is 1 and a lone "-" is 0.
/// False, with the text unchanged, when the run is empty.
bool ReadGpglNumber(std::string_view& text, int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    std::string digits;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSpace(c))
            continue;
        if (!IsDigit(c) && c != '-')
            break;
        any = true;
        if (digits.size() < kNumberCharacters)
            digits.push_back(c);
    }
    if (!any)
        return false;
    // White space after the run belongs to the next item.
    while (i > 0 && IsSpace(text[i - 1]))
        --i;
    text.remove_prefix(i);
    int64_t parsed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (error == std::errc::result_out_of_range)
        parsed =
            digits.front() == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    else if (error != std::errc())
        parsed = 0;
    (void)end;
    value = Saturate(parsed);
    return true;
}

/// Reads the parameters of a command: numbers with an optional sign and
/// decimals, separated by commas, spaces or their signs, up to the next
/// letter, semicolon or escape. A number's text is read at most 31
/// characters long; a value beyond the plotter's range is held at its edge,
/// and a sign without digits counts as 0.
void ReadNumbers(std::string_view text, std::size_t& i, std::vector<double>& out)
{
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (IsSpace(c) || c == ',') {
            ++i;
            continue;
        }
        if (!IsDigit(c) && c != '-' && c != '+' && c != '.')
            return;
        std::size_t j = i;
        const bool negative = c == '-';
        if (c == '-' || c == '+')
            ++j;
        const std::size_t digitsFrom = j;
        while (
            j < n && (IsDigit(text[j]) || text[j] == '.') &&
            (text[j] != '.' || text.substr(digitsFrom, j - digitsFrom).find('.') == std::string_view::npos))
            ++j;
        const std::string_view digits = text.substr(digitsFrom, std::min(j - digitsFrom, kNumberCharacters));
        double value = 0;
        if (!digits.empty() && digits != ".") {
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            (void)end;
            if (error == std::errc::result_out_of_range)
                value = kLargestCoordinate;
            else if (error != std::errc())
                value = 0;
        }
        value = std::min(value, kLargestCoordinate);
        out.push_back(negative ? -value : value);
        i = j;
    }
}

/// Passes over a device-control sequence (ESC . x ...: or ESC % ...), which
/// plotters take for their own settings; answers the position after it.
std::size_t SkipDeviceControl(std::string_view text, std::size_t i)
{
    const std::size_t n = text.size();
    ++i; // the escape
    if (i < n && text[i] == '.') {
        i += 2; // the period and the command letter
        std::size_t j = i;
        while (j < n && (IsDigit(text[j]) || text[j] == ';'))
            ++j;
        if (j < n && text[j] == ':')
            return j + 1;
        return i;
    }
    if (i < n && text[i] == '%') {
        ++i;
        while (i < n && (IsDigit(text[i]) || text[i] == '-' || text[i] == '+'))
            ++i;
        return i < n ? i + 1 : n;
    }
    return i < n ? i + 1 : n;
}

bool IsFinite(double v)
{
    return std::isfinite(v);
}

template <class P> bool Finite(const P& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

/// A point held inside the plotter's range.
template <class P> P Clamped(P p)
{
    p.x = std::clamp(p.x, -kLargestCoordinate, kLargestCoordinate);
    p.y = std::clamp(p.y, -kLargestCoordinate, kLargestCoordinate);
    return p;
}

/// The chords of an arc: the chord angle is held between half a degree and
/// 180 degrees, as plotters hold it, so that a full turn takes at most 720.
int ChordSteps(double sweep, double chord)
{
    if (!std::isfinite(chord) || chord == 0)
        chord = kDefaultChord;
    chord = std::clamp(std::fabs(chord), 0.5, 180.0);
    return std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / chord - 1e-9)));
}

} // namespace

CQN_VeskObjectImporterPlt::CQN_VeskObjectImporterPlt() = default;
CQN_VeskObjectImporterPlt::~CQN_VeskObjectImporterPlt() = default;

void CQN_VeskObjectImporterPlt::Reset()
{
    penUp_ = {};
    pointsSincePenUp_ = drawnPoints_ = tbCount_ = 0;
    cost_ = 0;
    tooLarge_ = false;
    importStatus = 0;
    root_ = std::make_unique<CQN_VeskObjectGroup>();
    shape_.reset();
    namedGroup_ = nullptr;
    tbLast_ = tbThird_ = 0;
    offset_ = 0;
    relative_ = false;
    penDown_ = false;
    last_ = {};
    labels_.clear();
    ResetPlotter(true);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::Import(const CQN_FilePath& path, uint32_t)
{
    return ImportFileWith(path, &CQN_VeskObjectImporterPlt::ImportText);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::ImportGpgl(const CQN_FilePath& path)
{
    return ImportFileWith(path, &CQN_VeskObjectImporterPlt::ImportGpglText);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::ImportFileWith(const CQN_FilePath& path,
                                                                          TextReader read)
{
    // Only a regular file is read: a pipe named like a plot never blocks the import.
    const std::optional<std::vector<std::uint8_t>> bytes = path.ReadData();
    if (!bytes)
        return nullptr;
    auto result =
        (this->*read)(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (result) {
        const CQN_WideString name = CQN_WideString::FromUtf8(path.GetFileName());
        result->name = name;
        result->name2 = name;
        result->quorvi_file = path;
    }
    return result;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::ImportText(std::string_view text)
{
    Reset();
    // A terminating zero ends the text, as it would a string read whole.
    text = text.substr(0, text.find('\0'));
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::vector<double> numbers;
    while (i < n && tbCount_ <= 2 && !tooLarge_) {
        const char c = text[i];
        if (c == kEscape) {
            i = SkipDeviceControl(text, i);
            continue;
        }
        if (!IsLetter(c)) {
            ++i; // separators, and anything a plotter would pass over
            continue;
        }
        const char d = i + 1 < n ? text[i + 1] : '\0';
        // Command letters are read in either case, as plotters read them.
        const char a = ToUpper(c);
        const bool shortPen = (a == 'U' || a == 'D') && (IsDigit(d) || d == '-' || d == '+' || d == '.');
        if (!shortPen && !IsLetter(d)) {
            ++i; // a lone letter is no command
            continue;
        }
        const char b = shortPen ? '\0' : ToUpper(d);
        i += shortPen ? 1 : 2;
        if (a == 'L' && b == 'B') {
            const std::size_t stop = text.find(terminator_, i);
            AddLabel(std::string(text.substr(i, stop == std::string_view::npos ? n - i : stop - i)));
            i = stop == std::string_view::npos ? n : stop + 1;
            continue;
        }
        if (a == 'T' && b == 'C') {
            // The name runs to the next space or semicolon.
            std::size_t stop = i;
            while (stop < n && text[stop] != ';' && !IsSpace(text[stop]))
                ++stop;
            StartNamedGroup(text.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (a == 'D' && b == 'T') {
            // DT t[,mode]: the label terminator; a bare DT restores the default.
            if (i < n && text[i] != ';')
                terminator_ = text[i++];
            else
                terminator_ = kEndOfText;
            while (i < n && text[i] != ';' && !IsLetter(text[i]))
                ++i;
            continue;
        }
        if (a == 'P' && b == 'E') {
            // Encoded polylines are not read: their data runs to the semicolon.
            const std::size_t stop = text.find(';', i);
            i = stop == std::string_view::npos ? n : stop + 1;
            continue;
        }
        if (ImportCancelled())
            return nullptr;
        numbers.clear();
        ReadNumbers(text, i, numbers);
        Command(a, b, numbers);
    }
    return Finish();
}

void CQN_VeskObjectImporterPlt::Command(char a, char b, const std::vector<double>& numbers)
{
    const std::size_t count = numbers.size();
    const auto pairs = [&] {
        // Every pair of the command moves the pen: drawn while it is down,
        // carried while it is up. A last lone number is not a pair.
        for (std::size_t k = 0; k + 1 < count; k += 2) {
            Point p;
            if (relative_) {
                const Point base = ToUser(last_);
                p = ToPlotter({base.x + numbers[k], base.y + numbers[k + 1]});
            } else {
                p = ToPlotter({numbers[k], numbers[k + 1]});
            }
            if (!Finite(p))
                continue;
            PenTo(p);
        }
    };
    const auto chord = [&](std::size_t k) { return k < count ? numbers[k] : kDefaultChord; };
    if (b == '\0') { // U and D of the short pen commands
        penDown_ = a == 'D';
        pairs();
    } else if (a == 'P' && b == 'A') {
        relative_ = false;
        pairs();
    } else if (a == 'P' && b == 'R') {
        relative_ = true;
        pairs();
    } else if (a == 'P' && b == 'U') {
        penDown_ = false;
        if (count == 0)
            PenUpAt(last_); // a bare PU lifts the pen where it is
        else
            pairs();
    } else if (a == 'P' && b == 'D') {
        penDown_ = true;
        pairs();
    } else if (a == 'P' && b == 'G') {
        EndShape();
    } else if (a == 'C' && b == 'I') {
        if (count >= 1)
            Circle(numbers[0], chord(1));
    } else if (a == 'A' && (b == 'A' || b == 'R')) {
        if (count >= 3) {
            Point centre{numbers[0], numbers[1]};
            if (b == 'R') {
                const Point here = ToUser(last_);
                centre = {here.x + centre.x, here.y + centre.y};
            }
            Arc(centre, numbers[2], chord(3));
        }
    } else if (a == 'I' && b == 'N') {
        ResetPlotter(true);
    } else if (a == 'D' && b == 'F') {
        ResetPlotter(false);
    } else if (a == 'I' && b == 'P') {
        if (count >= 2 &&
            std::all_of(numbers.begin(), numbers.begin() + std::min<std::size_t>(count, 4), IsFinite)) {
            const Point size{p2_.x - p1_.x, p2_.y - p1_.y};
            p1_ = {numbers[0], numbers[1]};
            p2_ = count >= 4 ? Point{numbers[2], numbers[3]} : Point{p1_.x + size.x, p1_.y + size.y};
            scalingPointsGiven_ = true;
        } else if (count == 0) {
            p1_ = Point{0, 0};
            p2_ = {kDefaultP2X, kDefaultP2Y};
            scalingPointsGiven_ = true;
        }
        UpdateScaling();
    } else if (a == 'S' && b == 'C') {
        if (count == 0) {
            scaleType_ = -1;
        } else if (count >= 4 && std::all_of(numbers.begin(), numbers.end(), IsFinite)) {
            const int type = count >= 5 ? static_cast<int>(numbers[4]) : 0;
            if (type >= 0 && type <= 2) {
                scaleType_ = type;
                std::fill(std::begin(scale_), std::end(scale_), 0.0);
                scale_[4] = scale_[5] = 50; // an isotropic scale centres the picture
                std::copy_n(numbers.begin(), 4, scale_);
                if (type == 1 && count >= 7) {
                    scale_[4] = numbers[5];
                    scale_[5] = numbers[6];
                }
                // Without IP the scaling points are the paper's, which the
                // file does not tell; programs that write SC alone (gnuplot
                // among them) count its units as plotter units of the sheet
                // they plot for, so the window becomes the scaling points.
                if (!scalingPointsGiven_ && type != 2) {
                    p1_ = {scale_[0], scale_[2]};
                    p2_ = {scale_[1], scale_[3]};
                }
            }
        }
        UpdateScaling();
    } else if (a == 'S' && (b == 'I' || b == 'R')) {
        if (count >= 2 && IsFinite(numbers[0]) && IsFinite(numbers[1])) {
            if (b == 'I') {
                charWidth_ = numbers[0] / 2.54 * kPlotterUnitsPerInch;
                charHeight_ = numbers[1] / 2.54 * kPlotterUnitsPerInch;
            } else {
                charWidth_ = charHeight_ = 0;
                relativeWidth_ = numbers[0];
                relativeHeight_ = numbers[1];
            }
        } else if (count == 0) {
            charWidth_ = charHeight_ = 0;
            relativeWidth_ = kDefaultRelativeWidth;
            relativeHeight_ = kDefaultRelativeHeight;
        }
    } else if (a == 'D' && (b == 'I' || b == 'R')) {
        // The label direction: run and rise, for DR in percent of P2 - P1.
        labelAngle_ = 0;
        if (count >= 2 && IsFinite(numbers[0]) && IsFinite(numbers[1]) &&
            (numbers[0] != 0 || numbers[1] != 0)) {
            const double run = b == 'R' ? numbers[0] * (p2_.x - p1_.x) : numbers[0];
            const double rise = b == 'R' ? numbers[1] * (p2_.y - p1_.y) : numbers[1];
            if (IsFinite(run) && IsFinite(rise) && (run != 0 || rise != 0))
                labelAngle_ = std::atan2(rise, run) / kRadiansPerDegree;
        }
    } else if (a == 'T' && b == 'B') {
        int32_t values[4] = {};
        int read = 0;
        for (; read < 4 && read < static_cast<int>(count); ++read)
            values[read] = Saturate(static_cast<int64_t>(std::clamp(
                numbers[static_cast<std::size_t>(read)], -kLargestCoordinate, kLargestCoordinate)));
        if (read > 0)
            tbLast_ = values[read - 1];
        tbThird_ = read >= 3 ? values[2] : 0;
        if (tbCount_ > 0)
            offset_ += tbThird_ * kUnitsPerPlotterUnit + 100;
        ++tbCount_;
    }
}

void CQN_VeskObjectImporterPlt::ResetPlotter(bool scalingPoints)
{
    if (scalingPoints) {
        p1_ = Point{0, 0};
        p2_ = {kDefaultP2X, kDefaultP2Y};
        scalingPointsGiven_ = false;
        penDown_ = false;
    }
    scaleType_ = -1;
    UpdateScaling();
    relative_ = false;
    terminator_ = kEndOfText;
    charWidth_ = charHeight_ = 0;
    relativeWidth_ = kDefaultRelativeWidth;
    relativeHeight_ = kDefaultRelativeHeight;
    labelAngle_ = 0;
}

void CQN_VeskObjectImporterPlt::UpdateScaling()
{
    Scaling s;
    const double dx = p2_.x - p1_.x, dy = p2_.y - p1_.y;
    const double* v = scale_;
    if (scaleType_ == 2) {
        // Point factor: xmin, x factor, ymin, y factor.
        s = {true, v[1], v[3], p1_.x - v[0] * v[1], p1_.y - v[2] * v[3]};
    } else if (scaleType_ == 0 || scaleType_ == 1) {
        const double ux = v[1] - v[0], uy = v[3] - v[2];
        if (ux == 0 || uy == 0) {
            scaling_ = {};
            return;
        }
        double sx = dx / ux, sy = dy / uy;
        double ox = p1_.x - v[0] * sx, oy = p1_.y - v[2] * sy;
        if (scaleType_ == 1) {
            // Isotropic: the smaller factor on both axes, the space left
            // shared out by the left and bottom percentages.
            const double f = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(f, sx);
            sy = std::copysign(f, sy);
            ox = p1_.x - v[0] * sx + (dx - ux * sx) * v[4] / 100;
            oy = p1_.y - v[2] * sy + (dy - uy * sy) * v[5] / 100;
        }
        s = {true, sx, sy, ox, oy};
    }
    if (!IsFinite(s.sx) || !IsFinite(s.sy) || !IsFinite(s.ox) || !IsFinite(s.oy))
        s = {}; // a scale that overflows is not taken
    scaling_ = s;
}

CQN_VeskObjectImporterPlt::Point CQN_VeskObjectImporterPlt::ToPlotter(Point user) const
{
    if (!scaling_.on)
        return user;
    return {user.x * scaling_.sx + scaling_.ox, user.y * scaling_.sy + scaling_.oy};
}

CQN_VeskObjectImporterPlt::Point CQN_VeskObjectImporterPlt::ToUser(Point plotter) const
{
    if (!scaling_.on || scaling_.sx == 0 || scaling_.sy == 0)
        return plotter;
    return {(plotter.x - scaling_.ox) / scaling_.sx, (plotter.y - scaling_.oy) / scaling_.sy};
}

void CQN_VeskObjectImporterPlt::PenTo(Point p)
{
    p = Clamped(p);
    if (penDown_)
        Draw(p, true);
    else
        PenUpAt(p);
}

void CQN_VeskObjectImporterPlt::Arc(Point centre, double sweep, double chord)
{
    const Point start = ToUser(last_);
    const double radius = std::hypot(start.x - centre.x, start.y - centre.y);
    if (!IsFinite(radius) || !IsFinite(sweep) || radius == 0)
        return;
    const double begin = std::atan2(start.y - centre.y, start.x - centre.x);
    // More than a turn draws the same circle again.
    sweep = std::clamp(sweep, -360.0, 360.0);
    const int steps = ChordSteps(sweep, chord);
    for (int k = 1; k <= steps && !tooLarge_; ++k) {
        const double t = begin + sweep * kRadiansPerDegree * k / steps;
        const Point p = ToPlotter({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)});
        if (Finite(p))
            PenTo(p);
    }
}

void CQN_VeskObjectImporterPlt::Circle(double radius, double chord)
{
    if (!IsFinite(radius) || radius == 0)
        return;
    const Point centre = ToUser(last_);
    const Point centreAt = last_;
    const bool wasDown = penDown_;
    // The circle starts at angle 0 (180 for a negative radius), drawn with
    // the pen down; the pen then returns to the centre as it was.
    const int steps = ChordSteps(360, chord);
    for (int k = 0; k <= steps && !tooLarge_; ++k) {
        const double t = 2 * std::numbers::pi * (k % steps) / steps;
        const Point p = ToPlotter({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)});
        if (!Finite(p))
            break;
        penDown_ = k > 0;
        PenTo(p);
    }
    penDown_ = wasDown;
    PenUpAt(centreAt);
}

void CQN_VeskObjectImporterPlt::AddLabel(const std::string& text)
{
    const double height = charHeight_ > 0 ? charHeight_ : std::fabs(p2_.y - p1_.y) * relativeHeight_ / 100;
    const double width = charWidth_ > 0 ? charWidth_ : std::fabs(p2_.x - p1_.x) * relativeWidth_ / 100;
    if (!IsFinite(height) || !IsFinite(width) || !Afford(text.size() * kBytesPerGlyph))
        return;
    // Each character cell is one and a half widths across; a line feed
    // moves down two heights, a carriage return back to the line's start,
    // both along the label's direction.
    const double c = std::cos(labelAngle_ * kRadiansPerDegree), s = std::sin(labelAngle_ * kRadiansPerDegree);
    Point lineStart = last_;
    Point at = last_;
    std::string line;
    const auto flush = [&] {
        if (!line.empty())
            labels_.push_back({line, at, height, width, offset_, labelAngle_});
        const double advance = static_cast<double>(line.size()) * width * 1.5;
        at = {at.x + c * advance, at.y + s * advance};
        line.clear();
    };
    for (const char ch : text) {
        if (ch == '\r') {
            flush();
            at = lineStart;
        } else if (ch == '\n') {
            flush();
            lineStart = {lineStart.x + s * 2 * height, lineStart.y - c * 2 * height};
            at = {at.x + s * 2 * height, at.y - c * 2 * height};
        } else if (static_cast<unsigned char>(ch) >= 0x20) {
            line.push_back(ch);
        }
    }
    flush();
    const bool down = penDown_;
    PenUpAt(Clamped(at));
    penDown_ = down;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::ImportGpglText(std::string_view text)
{
    Reset();
    text = text.substr(0, text.find('\0'));
    Tokens commands(text, std::string_view(&kEndOfText, 1));
    std::string_view command;
    while (commands.Next(command)) {
        if (ImportCancelled())
            return nullptr;
        if (command[0] == 'M') {
            // M x,y: Y may stand after a space or semicolon.
            std::string_view rest = command.substr(1);
            Tokens words(rest, " ;");
            std::string_view first;
            if (!words.Next(first))
                continue;
            int32_t x = 0, y = 0;
            std::string_view at = first;
            if (!ReadGpglNumber(at, x))
                continue;
            bool paired = false;
            if (!at.empty() && at.front() == ',') {
                at.remove_prefix(1);
                paired = ReadGpglNumber(at, y);
            } else if (at.empty()) {
                std::string_view second;
                paired = words.Next(second) && ReadGpglNumber(second, y);
            }
            if (paired)
                PenUpAt({static_cast<double>(x), static_cast<double>(y)});
        } else if (command[0] == 'D') {
            // D x1,y1,x2,y2,...: numbers in pairs; other characters are read
            // past, and an L ends the list.
            std::vector<int32_t> numbers;
            std::string digits;
            auto flush = [&] {
                if (digits.empty())
                    return;
                int64_t v = 0;
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
                (void)end;
                numbers.push_back(error == std::errc() ? Saturate(v)
                                  : error == std::errc::result_out_of_range
                                      ? (digits.front() == '-' ? std::numeric_limits<int32_t>::min()
                                                               : std::numeric_limits<int32_t>::max())
                                      : 0);
                digits.clear();
            };
            for (std::size_t i = 1; i < command.size(); ++i) {
                const char c = command[i];
                if (c == 'L')
                    break;
                if (IsDigit(c) || (c == '-' && digits.empty())) {
                    if (digits.size() < kNumberCharacters)
                        digits.push_back(c);
                } else {
                    flush();
                }
            }
            flush();
            for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
                Draw({static_cast<double>(numbers[i]), static_cast<double>(numbers[i + 1])}, false);
        }
    }
    return Finish();
}

void CQN_VeskObjectImporterPlt::PenUpAt(Point p)
{
    penUp_ = p;
    last_ = p;
    pointsSincePenUp_ = 0;
}

void CQN_VeskObjectImporterPlt::Draw(Point p, bool exchanged)
{
    const auto stored = [&](Point q) {
        const double a = (exchanged ? q.y : q.x) * kUnitsPerPlotterUnit;
        const double b = (exchanged ? q.x : q.y) * kUnitsPerPlotterUnit + offset_;
        return std::pair{a, b};
    };
    // A new subpath takes two nodes, a new shape its own cost besides.
    const bool starts = pointsSincePenUp_ == 0;
    if (!Afford(starts ? 2 * kBytesPerNode + (shape_ == nullptr ? kBytesPerShape : 0) : kBytesPerNode))
        return;
    if (pointsSincePenUp_ == 0) {
        if (shape_ != nullptr)
            FinishPath();
        else
            shape_ = std::make_unique<CQN_VeskObjectShape>();
        CQN_VeskPathList& list = shape_->GetPathList();
        const auto [sx, sy] = stored(penUp_);
        (void)list.MoveTo(sx, sy);
        const auto [x, y] = stored(p);
        list.LineTo(x, y);
    } else if (shape_ != nullptr) {
        const auto [x, y] = stored(p);
        shape_->GetPathList().LineTo(x, y);
    }
    last_ = p;
    ++pointsSincePenUp_;
    ++drawnPoints_;
}

bool CQN_VeskObjectImporterPlt::Afford(std::size_t bytes)
{
    if (!tooLarge_ && bytes <= kImportBudgetBytes - cost_)
        cost_ += bytes;
    else
        tooLarge_ = true;
    return !tooLarge_;
}

void CQN_VeskObjectImporterPlt::FinishPath()
{
    if (shape_ != nullptr)
        (void)shape_->GetPathList().EndPath(PathEndCloseIfEndsMeet);
}

void CQN_VeskObjectImporterPlt::EndShape()
{
    if (shape_ == nullptr)
        return;
    FinishPath();
    shape_->UpdateVisualBounds();
    CQN_VeskObjectGroup* into = namedGroup_ != nullptr ? namedGroup_ : root_.get();
    (void)into->AddChild(std::move(shape_));
}

void CQN_VeskObjectImporterPlt::StartNamedGroup(std::string_view name)
{
    if (shape_ != nullptr) {
        FinishPath();
        if (namedGroup_ != nullptr)
            EndShape();
    }
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    const std::string text = "TC" + std::string(name.substr(0, kGroupNameCharacters));
    group->name = CQN_WideString::FromAnsi(text);
    namedGroup_ = group.get();
    (void)root_->AddChild(std::move(group));
}

namespace {

/// The program's own single-line font, else the first single-line font
/// installed, else the default font.
FontRecord* LabelFont()
{
    FontSet* fonts = GetProcessFontSet();
    if (fonts == nullptr)
        return nullptr;
    FontRecord* firstSingleLine = nullptr;
    for (const auto& record : fonts->Installed()) {
        if (!record->IsSingleLine())
            continue;
        if (record->GetFaceName().ToUtf8().find("Vardeno") != std::string::npos)
            return record.get();
        if (firstSingleLine == nullptr)
            firstSingleLine = record.get();
    }
    return firstSingleLine != nullptr ? firstSingleLine : fonts->GetDefaultFont();
}

} // namespace

void CQN_VeskObjectImporterPlt::PlaceLabels(CQN_VeskObject& root, double cx, double cy)
{
    if (labels_.empty())
        return;
    FontRecord* font = LabelFont();
    if (font == nullptr)
        return;
    for (const Label& label : labels_) {
        GlyphBuildParams params;
        params.font = font;
        params.size = label.height * kUnitsPerPlotterUnit / kCapitalPerSize / UnitsPerInch;
        std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
        for (const char c : label.text) {
            params.character = static_cast<char16_t>(static_cast<unsigned char>(c));
            auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
            if (glyph->InitFromChar(params))
                glyphs.push_back(std::move(glyph));
        }
        auto text = std::make_unique<CQN_VeskObjectGroupText>();
        text->TypeText(std::move(glyphs), TextTypeFlags::RequestedSizes, nullptr);
        if (text->Children().empty())
            continue;
        // Each character takes the width as its body, so its cell is one
        // and a half widths across, as the label's advance counts.
        const double stretch = label.width * kCapitalPerSize / (label.height * kBodyPerSize);
        if (std::isfinite(stretch) && stretch > 0)
            text->Scale(stretch, 1, TransformStore);
        // The baseline's start as its stroke points are stored, then turned
        // onto the mat as the root group was: (x, y) about c becomes (y, -x).
        const double a = label.at.y * kUnitsPerPlotterUnit;
        const double b = label.at.x * kUnitsPerPlotterUnit + label.offset;
        const double x = cx + (b - cy), y = cy - (a - cx);
        // What hangs below the baseline, internal units: the baseline, not
        // the lowest stroke, stands on the point.
        double hang = 0;
        if (const auto* first = dynamic_cast<const CQN_VeskObjectGlyph*>(text->Children().front().get()))
            hang = std::max(0.0, text->GetBounds().y1 - (first->PlacementY() + first->ascent * UnitsPerInch));
        (void)text->MoveTo(x / UnitsPerInch, y / UnitsPerInch - text->GetHeight());
        if (label.angle != 0) {
            // Turned about the baseline's start, counterclockwise on the mat as on the plotter.
            text->SetReferencePoint(x / UnitsPerInch, y / UnitsPerInch);
            text->RotateSkew(label.angle, label.angle, TransformStore);
        }
        ++drawnPoints_;
        // The root's turn applies to its children: the label takes the
        // inverse, so that it stands upright where it was drawn.
        CQN_VeskObject* placed = text.get();
        if (!root.AddChild(std::move(text)))
            continue;
        CQN_Matrix upright = placed->GetParentMatrix();
        if (!upright.Invert())
            continue;
        placed->ApplyMatrix(upright, TransformStore | TransformNoParentBounds);
        if (hang > 0) {
            // Down across the baseline on the mat, taken into the root's frame.
            const double t = label.angle * kRadiansPerDegree;
            const double vx = hang * std::sin(t), vy = hang * std::cos(t);
            const CQN_Point d = upright.Apply({vx, vy}), o = upright.Apply({0, 0});
            placed->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, d.x - o.x, d.y - o.y),
                                TransformStore | TransformNoParentBounds);
        }
    }
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::Finish()
{
    if (tooLarge_) {
        importStatus = kImportTooLarge;
        shape_.reset();
        root_.reset();
        labels_.clear();
        return nullptr;
    }
    EndShape();
    namedGroup_ = nullptr;
    std::unique_ptr<CQN_VeskObject> result = std::move(root_);
    result->UpdateBoundsFromChildren();
    const double cx = result->reference_x * UnitsPerInch, cy = result->reference_y * UnitsPerInch;
    // The plotter's axes onto the mat: (x, y) becomes (y, -x).
    result->RotateSkew(90, 90, TransformStore);
    PlaceLabels(*result, cx, cy);
    result->UpdateBoundsFromChildren();
    (void)result->MoveTo(0, 0);
    if (!labels_.empty()) {
        // The labels' bounds join the root's only once worked out again
        // where they stand; the drawing then goes on to the origin.
        result->UpdateVisualBounds();
        (void)result->MoveTo(0, 0);
    }
    if (result->children.empty())
        return nullptr;
    if (result->children.size() == 1) {
        // The only child keeps its place on the mat.
        std::unique_ptr<CQN_VeskObject> only;
        (void)result->RemoveChild(result->children.front().get(), false, nullptr, &only);
        if (only == nullptr)
            return nullptr;
        result = std::move(only);
    }
    if (drawnPoints_ == 0)
        return nullptr;
    return result;
}
