#include "pathops/ops/PuzzleGenerator.h"

#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"

#include "foundation/color/Color.h"

#include <algorithm>
#include <cmath>

namespace {

/// r() mod n, the draw behind every random choice of the puzzle.
int Draw(std::mt19937& random, int n)
{
    return static_cast<int>(random() % static_cast<std::uint32_t>(n));
}

/// A cut position jittered by up to `jitter` either way.
int Jittered(std::mt19937& random, double exact, int jitter)
{
    return static_cast<int>(std::trunc(exact + Draw(random, 2 * jitter + 1) - jitter));
}

/// The interior positions and both ends of the cuts of one direction. The
/// interior cuts sit on whole units; the far end is the border's own edge, so
/// that every cut line meets the border whatever the puzzle's size.
std::vector<double> CutPositions(std::mt19937& random, int pieces, double pieceSize, double total, int jitter)
{
    std::vector<double> positions{0};
    for (int i = 1; i < pieces; ++i)
        positions.push_back(Jittered(random, i * pieceSize, jitter));
    positions.push_back(UnitsPerInch * total);
    return positions;
}

CQN_Point Transposed(const CQN_Point& p)
{
    return {p.y, p.x};
}

PuzzleGenerator::CutLine Transposed(const PuzzleGenerator::CutLine& line)
{
    PuzzleGenerator::CutLine out;
    for (const CQN_CubicBezier& c : line)
        out.emplace_back(Transposed(c.P0), Transposed(c.P1), Transposed(c.P2), Transposed(c.P3));
    return out;
}

double Distance(const CQN_Point& a, const CQN_Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// `from` moved by `length` towards `to`; `from` itself when they coincide.
CQN_Point Towards(const CQN_Point& from, const CQN_Point& to, double length)
{
    const double d = Distance(from, to);
    if (!(d > 0))
        return from;
    return {from.x + (to.x - from.x) * length / d, from.y + (to.y - from.y) * length / d};
}

/// The control point moved onto the line from `other` through `joint`, beyond
/// the joint, at its old distance from the joint: the joint becomes smooth.
CQN_Point MirroredHandle(const CQN_Point& handle, const CQN_Point& joint, const CQN_Point& other)
{
    const double d = Distance(other, joint);
    if (!(d > 0))
        return joint;
    const double keep = Distance(handle, joint);
    return {joint.x + (joint.x - other.x) * keep / d, joint.y + (joint.y - other.y) * keep / d};
}

/// The vertical bump line at x over the row positions: two cubics a row,
/// meeting at a bump point drawn up to `lean` either side.
PuzzleGenerator::CutLine BumpLine(std::mt19937& random, double x, const std::vector<double>& rows, int lean)
{
    PuzzleGenerator::CutLine line;
    for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
        const double y0 = rows[j], y1 = rows[j + 1];
        const double d = y1 - y0, m = y0 + d / 2;
        const double k = x + Draw(random, 2 * lean + 1) - lean;
        line.emplace_back(CQN_Point{x, y0}, CQN_Point{x, y0 + 0.2 * d}, CQN_Point{k, m - 0.2 * d}, CQN_Point{k, m});
        line.emplace_back(CQN_Point{k, m}, CQN_Point{k, m + 0.2 * d}, CQN_Point{x, y1 - 0.2 * d}, CQN_Point{x, y1});
    }
    return line;
}

} // namespace

std::unique_ptr<CQN_VeskObjectShape> PuzzleGenerator::Generate(const PuzzleSettings& settings)
{
    settings_ = settings;
    verticalBumps_.clear();
    horizontalBumps_.clear();
    verticalKnobs_.clear();
    horizontalKnobs_.clear();
    const int columns = std::max(1, settings.columns);
    const int rows = std::max(1, settings.rows);
    pieceWidth_ = settings.width / columns * UnitsPerInch;
    pieceHeight_ = settings.height / rows * UnitsPerInch;
    const int ox = static_cast<int>(std::trunc(settings.columnJitter * 0.1 * pieceWidth_));
    const int oy = static_cast<int>(std::trunc(settings.rowJitter * 0.1 * pieceHeight_));

    const std::vector<double> xs = CutPositions(random_, columns, pieceWidth_, settings.width, std::max(0, ox));
    const std::vector<double> ys = CutPositions(random_, rows, pieceHeight_, settings.height, std::max(0, oy));
    const int gx = static_cast<int>(std::trunc(0.15 * pieceWidth_));
    const int gy = static_cast<int>(std::trunc(0.15 * pieceHeight_));
    for (std::size_t i = 1; i + 1 < xs.size(); ++i)
        verticalBumps_.push_back(BumpLine(random_, xs[i], ys, gx));
    // Horizontal lines are vertical ones with x and y exchanged.
    for (std::size_t j = 1; j + 1 < ys.size(); ++j)
        horizontalBumps_.push_back(Transposed(BumpLine(random_, ys[j], xs, gy)));

    for (const CutLine& line : verticalBumps_)
        AddVerticalKnobs(line);
    for (const CutLine& line : horizontalBumps_)
        AddHorizontalKnobs(line);
    auto shape = BuildShape();
    shape->ApplyIdentity(0);
    return shape;
}

PuzzleGenerator::CutLine PuzzleGenerator::KnobLine(const CutLine& line, double pieceSize) const
{
    CutLine knobs;
    for (std::size_t c = 0; c + 1 < line.size(); c += 2) {
        const CQN_CubicBezier& c1 = line[c];
        const CQN_CubicBezier& c2 = line[c + 1];
        const CQN_Point b = c1.P3;
        CQN_CubicBezier h1, unused, h2;
        c1.SplitAt(h1, unused, 0.5);
        c2.SplitAt(unused, h2, 0.5);
        const CQN_Point s1 = h1.P3, s2 = h2.P0;
        // The knob points away from the side the bump leans to.
        const CQN_Point d{c1.P0.x > b.x ? b.x + 0.3 * pieceSize : b.x - 0.3 * pieceSize, b.y};
        const double neck = Distance(s1, s2), l = Distance(s2, d), v = Distance(d, s1);

        CQN_CubicBezier a, k;
        a.P0 = s1;
        a.P3 = d;
        k.P0 = d;
        k.P3 = s2;
        const double a1 = (Draw(random_, 21) - 10) / 100.0 + 0.4;
        a.P1 = Towards(s2, d, a1 * l);
        const int t = Draw(random_, 11) - 5;
        const double a2 = (Draw(random_, 31) - 15) / 100.0 + 1;
        a.P2 = {d.x + t, d.y - a2 * neck};
        const double a3 = (Draw(random_, 31) - 15) / 100.0 + 1;
        k.P1 = {d.x - t, d.y + a3 * neck};
        const double a4 = (Draw(random_, 21) - 10) / 100.0 + 0.4;
        k.P2 = Towards(s1, d, a4 * v);

        h1.P2 = MirroredHandle(h1.P2, s1, a.P1);
        h2.P1 = MirroredHandle(h2.P1, s2, k.P2);
        knobs.push_back(h1);
        knobs.push_back(a);
        knobs.push_back(k);
        knobs.push_back(h2);
    }
    return knobs;
}

void PuzzleGenerator::AddVerticalKnobs(const CutLine& bumpLine)
{
    verticalKnobs_.push_back(KnobLine(bumpLine, pieceWidth_));
}

void PuzzleGenerator::AddHorizontalKnobs(const CutLine& bumpLine)
{
    horizontalKnobs_.push_back(Transposed(KnobLine(Transposed(bumpLine), pieceHeight_)));
}

std::unique_ptr<CQN_VeskObjectShape> PuzzleGenerator::BuildShape() const
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& list = shape->GetPathList();
    const CQN_VeskBounds border{0, 0, UnitsPerInch * settings_.width, UnitsPerInch * settings_.height};
    if (settings_.cornerRadius != 0)
        list.AddRoundedRect(border, UnitsPerInch * settings_.cornerRadius, UnitsPerInch * settings_.cornerRadius);
    else
        list.AddRect(border);
    for (const std::vector<CutLine>* lines : {&verticalKnobs_, &horizontalKnobs_})
        for (const CutLine& line : *lines) {
            if (line.empty())
                continue;
            auto path = std::make_unique<CQN_VeskPath>();
            path->MoveTo(line.front().P0.x, line.front().P0.y);
            for (const CQN_CubicBezier& c : line)
                path->CurveTo(c.P1.x, c.P1.y, c.P2.x, c.P2.y, c.P3.x, c.P3.y);
            list.AddPath(std::move(path));
        }
    list.RecomputeBounds();
    shape->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
    shape->SetStrokeOpacity(1.0);
    shape->SetFillColor(CQN_Color::FromRgb(1, 1, 1));
    shape->SetFillType(FillType::None);
    shape->UpdateVisualBounds();
    return shape;
}
