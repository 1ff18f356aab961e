// Speed goals of the path operations: welding many overlapping circles
// against one plain polygon union of the same circles, welding a row of
// squares, grouping the objects the cut welds, warping copies along a guide,
// joining and de-doubling segments, and splitting a text on a path into
// letters and a long line of text by lines as the input grows tenfold.
#include "BenchSuite.h"

#include "pathops/ClipperBridge.h"
#include "pathops/ObjectUtilsPathSegmentJoin.h"
#include "pathops/ObjectUtilsRemoveDoubleLines.h"
#include "pathops/OverlapClusters.h"
#include "pathops/ops/ObjectOnPath.h"
#include "pathops/ops/SplitTexts.h"

#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupTextPath.h"

#include "model/TextFixtures.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Writes through more memory than the last-level cache holds, so that every
/// run starts cold: otherwise the small input stays in the cache between its
/// building and the timed work while the large one cannot, and the ratio
/// measures the cache size rather than the work.
void EvictCaches()
{
    static std::vector<unsigned char> buffer(std::size_t(128) << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
}

std::vector<std::unique_ptr<CQN_VeskObject>> OverlappingCircles(int count)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> circles;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<CQN_VeskObjectShape>();
        const double x = (i % 25) * 15.0, y = (i / 25) * 15.0;
        c->GetPathList().AddCircle({x, y, x + 24, y + 24});
        circles.push_back(std::move(c));
    }
    return circles;
}

/// The circles' outlines as the integer polygons the weld makes of them.
ClipperLib::Paths AsPolygons(const std::vector<std::unique_ptr<CQN_VeskObject>>& objects)
{
    ClipperLib::Paths out;
    for (const auto& o : objects)
        for (const auto& p : o->GetPathList().Paths()) {
            std::vector<CQN_Point> points;
            p->SamplePoints(points, 0.4, 100.0);
            ClipperLib::Path poly;
            for (const CQN_Point& q : points)
                poly.emplace_back(ClipperLib::cInt(std::lround(q.x)), ClipperLib::cInt(std::lround(q.y)));
            out.push_back(std::move(poly));
        }
    return out;
}

double WeldAgainstPlainUnion()
{
    const auto circles = OverlappingCircles(500);
    std::vector<CQN_VeskObject*> list;
    for (const auto& c : circles)
        list.push_back(c.get());
    const ClipperLib::Paths polygons = AsPolygons(circles);
    const double weld = BenchSuite::Seconds([&] { (void)UnionShapes(list, false); });
    const double plain = BenchSuite::Seconds([&] {
        ClipperLib::Clipper c;
        c.AddPaths(polygons, ClipperLib::ptSubject, true);
        ClipperLib::Paths out;
        c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    });
    return BenchSuite::Ratio(weld, plain);
}

/// Seconds to weld `count` squares in a row, each overlapping the next, the
/// best of a few runs; building the squares is not timed.
double SecondsToWeldARow(int count)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> squares;
    std::vector<CQN_VeskObject*> list;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<CQN_VeskObjectShape>();
        s->GetPathList().AddRect(i * 8.0, 0, i * 8.0 + 10, 10);
        list.push_back(s.get());
        squares.push_back(std::move(s));
    }
    return BenchSuite::Seconds([&] { (void)UnionShapes(list, false); });
}

/// The same with an open line across every square: each line's part
/// outside the squares is kept.
double SecondsToWeldARowWithLines(int count)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> objects;
    std::vector<CQN_VeskObject*> list;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<CQN_VeskObjectShape>();
        s->GetPathList().AddRect(i * 8.0, 0, i * 8.0 + 10, 10);
        auto line = std::make_unique<CQN_VeskObjectShape>();
        line->GetPathList().MoveTo(i * 8.0 + 4, -5);
        line->GetPathList().LineTo(i * 8.0 + 5, 15);
        line->GetPathList().EndPath();
        list.push_back(s.get());
        list.push_back(line.get());
        objects.push_back(std::move(s));
        objects.push_back(std::move(line));
    }
    return BenchSuite::Seconds([&] { (void)UnionShapes(list, false); });
}

/// Seconds to group `count` squares for the cut's weld: rows of squares
/// apart from each other, every tenth one bridging to its neighbour.
double SecondsToGroupForTheWeld(int count)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> squares;
    std::vector<CQN_VeskObject*> list;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<CQN_VeskObjectShape>();
        const double x = (i % 200) * 12.0, y = (i / 200) * 12.0;
        s->GetPathList().AddRect(x, y, x + (i % 10 == 0 ? 14 : 10), y + 10);
        list.push_back(s.get());
        squares.push_back(std::move(s));
    }
    return BenchSuite::Seconds([&] {
        OverlapClusterList clusters;
        GroupOverlappingObjects(clusters, list);
    });
}

/// Seconds to warp one half-inch square along a straight guide of `inches`,
/// one copy per inch, each bent point by point along the guide.
double SecondsToWarpAlong(double inches)
{
    CQN_VeskObjectShape guide;
    guide.GetPathList().MoveTo(0, 0);
    guide.GetPathList().LineTo(inches * 96, 0);
    guide.GetPathList().EndPath();
    guide.UpdateVisualBounds();
    CQN_VeskObjectShape square;
    square.GetPathList().AddRect(0, 0, 48, 48);
    square.UpdateVisualBounds();
    ObjectOnPathSettings settings;
    settings.count = int(inches) - 1;
    settings.spacing = 0.5;
    settings.warp = 1;
    return BenchSuite::Seconds([&] {
        CQN_VeskObjectUtilsObjectOnPath op;
        op.AddObject(&guide, 0);
        op.AddObject(&square, 0);
        (void)op.PlaceOnPath(settings);
    });
}

/// Seconds to join `count` segments that form chains of ten, each segment
/// its own object, and then to remove the doubles among `count` paths of one
/// object (half of them inner copies); building the input is not timed, and
/// the work starts from a cold cache, as a command on a document does.
double SecondsToJoinAndRemoveDoubles(int count)
{
    CQN_VeskObjectGroupFolder layer;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<CQN_VeskObjectShape>();
        const double x = (i % 10) * 10.0, y = (i / 10) * 7.0;
        s->GetPathList().MoveTo(x, y);
        s->GetPathList().LineTo(x + 10, y);
        s->GetPathList().EndPath();
        layer.AddChild(std::move(s));
    }
    CQN_VeskObjectShape traced;
    for (int i = 0; i < count / 2; ++i) {
        const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
        traced.GetPathList().AddRect(x, y, x + 10, y + 10);
        traced.GetPathList().AddRect(x + 0.2, y + 0.2, x + 9.8, y + 9.8);
    }
    EvictCaches();
    const auto start = std::chrono::steady_clock::now();
    CQN_VeskObjectUtilsPathSegmentJoin join;
    join.AddObject(&layer);
    (void)join.JoinAll();
    CQN_VeskObjectUtilsRemoveDoubleLines doubles;
    doubles.AddObject(&traced);
    (void)doubles.Run(0.5);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

/// A timing run in a child process, so that every run starts on a fresh heap
/// as a command in a newly opened program does: in one long process the
/// objects of later large runs lie scattered over memory that earlier runs
/// and goals freed, which weighs on the large size alone. 1e300 when the
/// child gives no answer.
double SecondsInFreshProcess(double (*seconds)(int), int count)
{
    int channel[2];
    if (pipe(channel) != 0)
        return 1e300;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return 1e300;
    }
    if (child == 0) {
        close(channel[0]);
        const double spent = seconds(count);
        const bool written = write(channel[1], &spent, sizeof spent) == ssize_t(sizeof spent);
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    double spent = 1e300;
    if (read(channel[0], &spent, sizeof spent) != ssize_t(sizeof spent))
        spent = 1e300;
    close(channel[0]);
    int status = 0;
    (void)waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? spent : 1e300;
}

/// The two sizes are timed in turns, each in a fresh process, best of each,
/// so that a busy spell of the machine weighs on both alike.
double FreshProcessScaling(double (*seconds)(int), int small, int large)
{
    double bestSmall = 1e300, bestLarge = 1e300;
    for (int run = 0; run < 5; ++run) {
        bestSmall = std::min(bestSmall, SecondsInFreshProcess(seconds, small));
        bestLarge = std::min(bestLarge, SecondsInFreshProcess(seconds, large));
    }
    return BenchSuite::Ratio(bestLarge, bestSmall);
}

/// Seconds that splitting the text takes, from cold caches.
double SecondsToSplit(CQN_VeskObject* text, unsigned flags)
{
    EvictCaches();
    const auto start = std::chrono::steady_clock::now();
    (void)SplitTexts({text}, flags);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

/// Seconds to split a text of that many letters on a 20-inch line into one
/// text on the path per letter. Every piece carries its own copy of the
/// line, so the line keeps its length and the letters narrow instead.
double SecondsToSplitPathText(int letters)
{
    CQN_VeskObjectGroupFolder root;
    auto group = std::make_unique<CQN_VeskObjectGroupPath>();
    auto line = std::make_unique<CQN_VeskObjectShape>();
    line->GetPathList().MoveTo(0, 0);
    line->GetPathList().LineTo(20 * UnitsPerInch, 0);
    line->GetPathList().EndPath(0);
    line->UpdateVisualBounds();
    group->AddChild(std::move(line));
    auto text = std::make_unique<CQN_VeskObjectGroupTextPath>();
    for (int i = 0; i < letters; ++i)
        text->pending_glyphs.push_back(textfixtures::MakeBoxGlyph(u'a', 19.0 / letters));
    group->AddChild(std::move(text));
    (void)group->AttachTextToPath(0);
    CQN_VeskObjectGroupPath* raw = group.get();
    root.AddChild(std::move(group));
    return SecondsToSplit(raw, SplitTextFlags::EveryLetter);
}

/// Seconds to split a text of one line of that many letters by lines.
double SecondsToSplitLongLine(int letters)
{
    CQN_VeskObjectGroupFolder root;
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, std::string(std::size_t(letters), 'a'), 0.1, 0.05);
    CQN_VeskObjectGroupText* raw = text.get();
    root.AddChild(std::move(text));
    return SecondsToSplit(raw, SplitTextFlags::ByLines);
}

} // namespace

void RegisterBench_Pathops(BenchSuite& suite)
{
    suite.Add("pathops: welding 500 overlapping circles vs one plain union of them", 3.0,
              WeldAgainstPlainUnion);
    suite.Add("pathops: welding 8,000 squares in a row vs 800", 15.0,
              [] { return BenchSuite::Ratio(SecondsToWeldARow(8000), SecondsToWeldARow(800)); });
    suite.Add("pathops: welding 8,000 squares in a row, each crossed by an open line, vs 800", 15.0, [] {
        return BenchSuite::Ratio(SecondsToWeldARowWithLines(8000), SecondsToWeldARowWithLines(800));
    });
    suite.Add("pathops: grouping 50,000 objects for the cut's weld vs 5,000", 15.0, [] {
        return BenchSuite::Ratio(SecondsToGroupForTheWeld(50000), SecondsToGroupForTheWeld(5000));
    });
    suite.Add("pathops: warping copies along a guide of 100 inches vs 10", 15.0,
              [] { return BenchSuite::Ratio(SecondsToWarpAlong(100), SecondsToWarpAlong(10)); });
    suite.Add("pathops: joining and removing double lines of 100,000 segments vs 10,000", 15.0,
              [] { return FreshProcessScaling(SecondsToJoinAndRemoveDoubles, 10000, 100000); });
    suite.Add("pathops: splitting a text on a path of 4,000 letters vs 400", 15.0,
              [] { return FreshProcessScaling(SecondsToSplitPathText, 400, 4000); });
    suite.Add("pathops: splitting a text line of 4,000 letters by lines vs 400", 15.0,
              [] { return FreshProcessScaling(SecondsToSplitLongLine, 400, 4000); });
}
