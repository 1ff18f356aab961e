// Graphtec drawing files: records built byte by byte, read through the
// reader's callbacks and through the importer.
#include "../CancelCheck.h"
#include "../FixtureBytes.h"

#include "formats/gsd/FileGraphtecGsd.h"
#include "formats/gsd/ImporterGsd.h"
#include "model/font/FontSet.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/text/ObjectGlyph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <cmath>
#include <fmt/format.h>
#include <numbers>

using fixture::Bytes;

namespace {

constexpr std::uint8_t kShape = 4;
const double kUnits = 96.0 / 25.4; // internal units per millimetre

/// A file of the given records after the signature and header, ended by the end record.
Bytes Gsd(const Bytes& records, const std::string& signature = "GRAPHTEC PRT&CUT")
{
    Bytes b;
    b.text(signature).zeros(112).append(records).u8({0, 16});
    return b;
}

struct Records : Bytes
{
    Records& value(int tag, int cls, int value)
    {
        u8({tag, cls, 0, value});
        return *this;
    }
    Records& reals(int tag, int cls, std::initializer_list<double> values)
    {
        u8({tag, cls, 4, int(values.size())});
        for (double v : values)
            f64(v);
        return *this;
    }
    Records& page(double width, double height) { return reals(3, 3, {width, height}); }
    Records& begin(int kind) { return value(0, kShape, 0).value(1, kShape, kind); }
    Records& point(double x, double y) { return reals(10, kShape, {x, y}); }
    Records& corners(double x0, double y0, double x1, double y1)
    {
        return point(x0, y0).point(x1, y0).point(x1, y1).point(x0, y1);
    }
    Records& rect(double x0, double y0, double x1, double y1) { return begin(7).corners(x0, y0, x1, y1); }
    /// A stroke colour, red in the low byte.
    Records& stroke(std::uint32_t colour)
    {
        u8({4, kShape, 3, 1}).u32(colour);
        return *this;
    }
};

/// Reader calls as text, millimetres with one decimal.
struct Trace
{
    std::string text;
    static Trace& Of(void* u) { return *static_cast<Trace*>(u); }
    void Add(const std::string& s) { text += s + " "; }
    GsdCallbacks Callbacks()
    {
        GsdCallbacks c;
        c.user = this;
        c.OnBeginShape = [](void* u) { Of(u).Add("begin"); };
        c.OnEndOpenPath = [](void* u) { Of(u).Add("end"); };
        c.OnClosePath = [](void* u) { Of(u).Add("close"); };
        c.OnStrokeColor = [](std::uint32_t v, void* u) { Of(u).Add(fmt::format("stroke{:06X}", v)); };
        c.OnFillColor = [](std::uint32_t v, void* u) { Of(u).Add(fmt::format("fill{:06X}", v)); };
        c.OnMoveTo = [](double x, double y, void* u) { Of(u).Add(fmt::format("M{:.1f},{:.1f}", x, y)); };
        c.OnLineTo = [](double x, double y, void* u) { Of(u).Add(fmt::format("L{:.1f},{:.1f}", x, y)); };
        c.OnCurveTo = [](double x1, double y1, double x2, double y2, double x3, double y3, void* u) {
            Of(u).Add(fmt::format("C{:.1f},{:.1f},{:.1f},{:.1f},{:.1f},{:.1f}", x1, y1, x2, y2, x3, y3));
        };
        c.OnEllipse = [](double cx, double cy, double rx, double ry, void* u) {
            Of(u).Add(fmt::format("E{:.1f},{:.1f},{:.1f},{:.1f}", cx, cy, rx, ry));
        };
        c.OnArc = [](double cx, double cy, double rx, double ry, double a0, double a1, double, void* u) {
            Of(u).Add(fmt::format("A{:.1f},{:.1f},{:.1f},{:.1f},{:.2f},{:.2f}", cx, cy, rx, ry, a0, a1));
        };
        c.OnImage = [](const CQN_FileGraphtecGsd_Image& image, void* u) {
            Of(u).Add(fmt::format("image{}x{}", image.picture.Width(), image.picture.Height()));
        };
        return c;
    }
};

struct GsdFiles : fixture::Folder
{
    std::string Report(const Bytes& file, bool* ok = nullptr)
    {
        Trace trace;
        CQN_FileGraphtecGsd gsd;
        gsd.callbacks = trace.Callbacks();
        EXPECT_TRUE(gsd.reader.OpenFile(CQN_FilePath(Write("t.gsd", file)), BitReaderOpen::WholeFile));
        const bool read = gsd.Read();
        if (ok != nullptr)
            *ok = read;
        return trace.text;
    }
    std::unique_ptr<CQN_VeskObject> Import(const Bytes& file, FontSet* fonts = nullptr)
    {
        CQN_VeskObjectImporterGsd importer;
        importer.SetFontSet(fonts);
        return importer.Import(CQN_FilePath(Write("a.gsd", file)), 0);
    }
};

std::string Box(const CQN_VeskBounds& b)
{
    return fmt::format("{:.3f},{:.3f},{:.3f},{:.3f}", b.x0, b.y0, b.x1, b.y1);
}

} // namespace

TEST_F(GsdFiles, RecordsReachTheCallbacks)
{
    struct Case
    {
        const char* what;
        Records records;
        const char* expected;
    };
    Records polyline;
    polyline.page(0, 100).begin(1).value(22, kShape, 1).point(1, 1).value(11, kShape, 3);
    polyline.reals(12, kShape, {1, 90}).reals(12, kShape, {2, 90}).reals(12, kShape, {3, 80});
    Records colours;
    colours.begin(0).value(4, kShape, 0x7F).value(16, 5, 0x20);
    Records unknownType;
    unknownType.u8({0, kShape, 9});
    unknownType.begin(0); // type 9 reads nothing more
    Records styleString;
    styleString.u8({5, 5, 0, 0, 3, 'a', 'b', 'c'});
    styleString.begin(0);
    for (const Case& c : std::initializer_list<Case>{
             {"the page height is 1 until a page record", Records().begin(0).point(0, 10).point(2, 10),
              "begin M0.0,-9.0 L2.0,-9.0 end "},
             {"a third point adds its own segment only",
              Records().page(0, 20).begin(0).point(0, 10).point(2, 10).point(2, 0),
              "begin M0.0,10.0 L2.0,10.0 end M2.0,10.0 L2.0,20.0 end "},
             {"a closed polyline of three", polyline, "begin L1.0,10.0 L2.0,10.0 L3.0,20.0 close "},
             {"a rounded rectangle is four corners",
              Records().page(0, 10).begin(9).point(0, 0).point(1, 0).point(1, 1).point(0, 1),
              "begin M0.0,10.0 L1.0,10.0 L1.0,9.0 L0.0,9.0 close "},
             {"open arc",
              Records()
                  .page(0, 20)
                  .begin(4)
                  .point(10, 10)
                  .point(5, 0)
                  .reals(20, kShape, {0})
                  .reals(20, kShape, {1.5708})
                  .value(22, kShape, 0),
              "begin A10.0,10.0,5.0,5.0,0.00,1.57 "},
             {"ratio",
              Records()
                  .page(0, 20)
                  .begin(4)
                  .point(10, 10)
                  .point(5, 0)
                  .reals(21, kShape, {0.5})
                  .value(22, kShape, 1),
              "begin E10.0,10.0,5.0,2.5 "},
             {"colours", colours, "begin stroke00007F fill000020 "},
             // Type 9 reads nothing more: its record is a shape tag 0, and its
             // count byte starts the next record.
             {"an unknown value type", unknownType, "begin begin "},
             {"a style string is read past", styleString, "begin "},
             {"a kind record without its begin record begins a figure",
              Records()
                  .page(0, 10)
                  .begin(0)
                  .point(0, 0)
                  .point(1, 0)
                  .value(1, kShape, 0)
                  .point(0, 1)
                  .point(1, 1),
              "begin M0.0,10.0 L1.0,10.0 end begin M0.0,9.0 L1.0,9.0 end "},
         }) {
        EXPECT_EQ(Report(Gsd(c.records)), c.expected) << c.what;
    }
    // A spline of four control points and knots 0 0 0 0 1 1 1 1 is one cubic
    // through its control points.
    Records spline;
    spline.page(0, 10).begin(5).value(17, kShape, 8);
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 2.0}, {3.0, 2.0}, {4.0, 0.0}})
        spline.reals(14, kShape, {x, y});
    for (const double k : {0, 0, 0, 0, 1, 1, 1, 1})
        spline.reals(18, kShape, {k});
    EXPECT_EQ(Report(Gsd(spline)), "begin M0.0,10.0 C1.0,8.0,3.0,8.0,4.0,10.0 end ");
    // While an image is open it takes the shape records up to tag 53; a
    // picture of 3 x 2 pixels at 24 bits reads two rows of 12 bytes.
    Records image;
    image.begin(8).value(0, kShape, 0).value(1, kShape, 7).value(50, kShape, 0);
    image.u32(3).u32(2).u32(24).u16(0).zeros(24);
    image.value(53, kShape, 0).begin(0);
    EXPECT_EQ(Report(Gsd(image)), "begin image3x2 begin ");
    // A picture whose pixels the file does not hold makes none (ten thousand
    // pixels square would take 300 MB from a few bytes); the rest of the file
    // is its block.
    Records unheld;
    unheld.begin(8).value(0, kShape, 0).value(1, kShape, 7).value(50, kShape, 0);
    unheld.u32(10000).u32(10000).u32(24).u16(0).zeros(24);
    unheld.value(53, kShape, 0).begin(0);
    EXPECT_EQ(Report(Gsd(unheld)), "begin image0x0 ");
    // Nor does one of pixels smaller than a byte, whose rows hold nothing.
    Records empty;
    empty.begin(8).value(0, kShape, 0).value(1, kShape, 7).value(50, kShape, 0);
    empty.u32(10000).u32(7000).u32(4).u16(0);
    empty.value(53, kShape, 0).begin(0);
    EXPECT_EQ(Report(Gsd(empty)), "begin image0x0 begin ");
    // The signature is compared to its last byte.
    bool ok = true;
    EXPECT_EQ(Report(Gsd(Records().begin(0), "GRAPHTEC PRT&CUX"), &ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(GsdFiles, ShapesFromTheImporter)
{
    // One closed rectangle comes back as that shape, named after the file.
    Records one;
    one.page(0, 100).rect(10, 90, 35.4, 64.6);
    auto shape = Import(Gsd(one));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->kind, ObjectKind::Shape);
    EXPECT_EQ(shape->name.ToUtf8String(), "a.gsd");
    ASSERT_EQ(shape->GetPathList().GetCount(), 1u);
    EXPECT_TRUE(shape->GetPathList().GetPath(0)->IsClosedOrEndsMeet());
    EXPECT_EQ(Box(shape->GetBounds()), Box({10 * kUnits, 10 * kUnits, 35.4 * kUnits, 35.4 * kUnits}));

    // A rectangle inside another: one shape of two subpaths. Two apart: a layer of two.
    Records nested;
    nested.page(0, 100).rect(0, 100, 50, 50).rect(10, 90, 20, 80);
    auto compound = Import(Gsd(nested));
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->kind, ObjectKind::Shape);
    EXPECT_EQ(compound->GetPathList().GetCount(), 2u);
    Records apart;
    apart.page(0, 100).rect(0, 100, 10, 90).rect(20, 100, 30, 90);
    auto layer = Import(Gsd(apart));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->kind, ObjectKind::Layer);
    EXPECT_EQ(layer->Children().size(), 2u);

    // A closed arc of radius 5 mm about (10, 10): a circle of four curves from its leftmost point.
    Records circle;
    circle.page(0, 20).begin(4).point(10, 10).point(5, 0).value(22, kShape, 1);
    auto round = Import(Gsd(circle));
    ASSERT_NE(round, nullptr);
    const CQN_VeskPath& ring = *round->GetPathList().GetPath(0);
    EXPECT_TRUE(ring.IsClosedOrEndsMeet());
    EXPECT_NEAR(ring.Nodes().front().x, 5 * kUnits, 1e-9);
    EXPECT_NEAR(ring.Nodes().front().y, 10 * kUnits, 1e-9);
    int controls = 0;
    for (const CQN_VeskPathNode& node : ring.Nodes())
        controls += node.IsAnchor() ? 0 : 1;
    EXPECT_EQ(controls, 8);
    EXPECT_EQ(Box(round->GetBounds()), Box({5 * kUnits, 5 * kUnits, 15 * kUnits, 15 * kUnits}));

    // An open arc from 0 to pi: two quarters from the right through the top to the left.
    Records half;
    half.page(0, 20)
        .begin(4)
        .point(10, 10)
        .point(5, 0)
        .reals(20, kShape, {0})
        .reals(20, kShape, {std::numbers::pi})
        .value(22, kShape, 0);
    auto arc = Import(Gsd(half));
    ASSERT_NE(arc, nullptr);
    const CQN_VeskPath& top = *arc->GetPathList().GetPath(0);
    std::vector<CQN_Point> anchors;
    for (const CQN_VeskPathNode& node : top.Nodes())
        if (node.IsAnchor())
            anchors.push_back({node.x / kUnits, node.y / kUnits});
    ASSERT_EQ(anchors.size(), 3u);
    EXPECT_NEAR(anchors[0].x, 15, 1e-9);
    EXPECT_NEAR(anchors[0].y, 10, 1e-9);
    EXPECT_NEAR(anchors[1].x, 10, 1e-9);
    EXPECT_NEAR(anchors[1].y, 5, 1e-9);
    EXPECT_NEAR(anchors[2].x, 5, 1e-9);
    EXPECT_NEAR(anchors[2].y, 10, 1e-9);
    EXPECT_FALSE(top.IsClosedOrEndsMeet());

    // A picture 50.8 mm wide and 25.4 mm high at (1, 3) inches: 2 x 1 inches, top-left (1, 2).
    Records picture;
    picture.page(0, 100)
        .begin(8)
        .point(25.4, 100 - 3 * 25.4)
        .reals(48, kShape, {50.8, 25.4})
        .value(50, kShape, 0);
    picture.u32(3).u32(2).u32(24).u16(0);
    picture.u8({255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}).zeros(12);
    picture.value(53, kShape, 0);
    auto image = Import(Gsd(picture));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->kind, ObjectKind::Image);
    EXPECT_EQ(Box(image->GetBounds()), Box({96, 192, 288, 288}));
    CQN_Image pixels;
    ASSERT_TRUE(static_cast<CQN_VeskObjectImage&>(*image).DecodeStoredImage(pixels));
    std::uint32_t first = 0;
    ASSERT_TRUE(pixels.GetPixel(0, 0, first));
    EXPECT_EQ(first & 0xFFFFFF, 0xFF0000u); // stored blue, green, red: blue

    // A wrong signature, or a file that draws nothing, gives null.
    EXPECT_EQ(Import(Gsd(one, "GRAPHTEC PRT&CUX")), nullptr);
    EXPECT_EQ(Import(Gsd(Records().begin(0))), nullptr);
}

// Figures need not open with their begin record: each kind record starts a
// figure, which becomes a shape of its own and keeps its own colours.
TEST_F(GsdFiles, FiguresWithoutBeginRecordsAreShapesOfTheirOwn)
{
    struct Figure
    {
        bool begun;
        double x0, y0, x1, y1; // file millimetres, y up on a page 100 mm high
        std::uint32_t stroke;
    };
    struct Case
    {
        const char* what;
        std::vector<Figure> figures;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"one rectangle", {{false, 10, 90, 35.4, 64.6, 0x0000FF}}},
             {"two rectangles", {{false, 0, 100, 10, 90, 0x0000FF}, {false, 20, 100, 30, 90, 0xFF0000}}},
             {"a begun rectangle, then one without",
              {{true, 0, 100, 10, 90, 0x00FF00}, {false, 20, 100, 30, 90, 0xFF0000}}},
         }) {
        Records records;
        records.page(0, 100);
        for (const Figure& f : c.figures) {
            if (f.begun)
                records.value(0, kShape, 0);
            records.value(1, kShape, 7).stroke(f.stroke).corners(f.x0, f.y0, f.x1, f.y1);
        }
        auto imported = Import(Gsd(records));
        ASSERT_NE(imported, nullptr) << c.what;
        std::vector<CQN_VeskObject*> shapes;
        if (c.figures.size() == 1) {
            shapes.push_back(imported.get());
        } else {
            EXPECT_EQ(imported->kind, ObjectKind::Layer) << c.what;
            for (const auto& child : imported->Children())
                shapes.push_back(child.get());
        }
        ASSERT_EQ(shapes.size(), c.figures.size()) << c.what;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Figure& f = c.figures[i];
            CQN_VeskObject& shape = *shapes[i];
            EXPECT_EQ(shape.kind, ObjectKind::Shape) << c.what;
            ASSERT_EQ(shape.GetPathList().GetCount(), 1u) << c.what << " " << i;
            EXPECT_TRUE(shape.GetPathList().GetPath(0)->IsClosedOrEndsMeet()) << c.what;
            EXPECT_EQ(Box(shape.GetBounds()),
                      Box({f.x0 * kUnits, (100 - f.y0) * kUnits, f.x1 * kUnits, (100 - f.y1) * kUnits}))
                << c.what << " " << i;
            CQN_Color colour;
            (void)shape.GetStrokeColor(colour);
            EXPECT_EQ(colour.ToColorRef() & 0xFFFFFF, f.stroke) << c.what << " " << i;
        }
    }
}

/// Whether every node of the tree lies at finite coordinates.
bool AllNodesFinite(CQN_VeskObject& object)
{
    for (const auto& child : object.Children())
        if (!AllNodesFinite(*child))
            return false;
    for (std::size_t i = 0; i < object.GetPathList().GetCount(); ++i)
        for (const CQN_VeskPathNode& node : object.GetPathList().GetPath(i)->Nodes())
            if (!std::isfinite(node.x) || !std::isfinite(node.y))
                return false;
    return true;
}

TEST_F(GsdFiles, HostileNumbersAreDroppedAndArcsEnd)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A full turn from a start angle so large that a quarter added to it is
    // lost in rounding: still one closed circle of 10 mm.
    Records huge;
    huge.page(0, 20)
        .begin(4)
        .point(10, 10)
        .point(5, 0)
        .reals(20, kShape, {-1e20})
        .reals(20, kShape, {0})
        .value(22, kShape, 0);
    auto circle = Import(Gsd(huge));
    ASSERT_NE(circle, nullptr);
    // (Quarters that do not start on an axis bulge out by a few thousandths.)
    EXPECT_NEAR(circle->GetBounds().Width(), 10 * kUnits, 0.02);
    EXPECT_NEAR(circle->GetBounds().Height(), 10 * kUnits, 0.02);

    // An arc at a NaN angle draws nothing: a file of nothing else gives nothing.
    Records nanArc;
    nanArc.page(0, 20)
        .begin(4)
        .point(10, 10)
        .point(5, 0)
        .reals(20, kShape, {nan})
        .reals(20, kShape, {1})
        .value(22, kShape, 0);
    EXPECT_EQ(Import(Gsd(nanArc)), nullptr);

    // Corners at NaN, or so far out that millimetres to units overflow, are
    // dropped; the other corners stay.
    for (const double bad : {nan, std::numeric_limits<double>::infinity(), 1e308}) {
        Records rect;
        rect.page(0, 100).rect(0, 0, 10, 10).begin(7).point(bad, 0).point(20, 0).point(20, 20).point(0, 20);
        auto layer = Import(Gsd(rect));
        ASSERT_NE(layer, nullptr) << bad;
        EXPECT_TRUE(AllNodesFinite(*layer)) << bad;
        EXPECT_NEAR(layer->GetBounds().Width(), 20 * kUnits, 1e-6) << bad;
    }
}

TEST_F(GsdFiles, TextsAndTheShapeBeforeThem)
{
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts))
        GTEST_SKIP() << "no installed fonts";
    // A line, then a text record in the same shape: the line stays.
    Records records;
    records.page(0, 100).begin(0).point(0, 100).point(50, 100);
    records.value(1, kShape, 6).point(10, 50).reals(32, kShape, {25.4, 25.4});
    records.u8({0, 1, 5, 2, 'A', 'B'});
    records.value(34, kShape, 0).value(38, kShape, 0);
    auto layer = Import(Gsd(records), &fonts);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Children().size(), 2u);
    EXPECT_EQ(layer->Children()[0]->kind, ObjectKind::Shape);
    EXPECT_EQ(layer->Children()[0]->GetPathList().GetCount(), 1u);
    CQN_VeskObject& text = *layer->Children()[1];
    ASSERT_EQ(text.Children().size(), 2u);
    for (const auto& glyph : text.Children())
        EXPECT_DOUBLE_EQ(static_cast<CQN_VeskObjectGlyph&>(*glyph).requested_size, 1.0);
    // The point is the text's lower left: its top-left lies one inch above it.
    EXPECT_NEAR(text.GetLeft(), 10 / 25.4, 1e-9);
    EXPECT_NEAR(text.GetTop(), 50 / 25.4 - 1, 1e-9);
    // So does a polyline without its vertex count that a text follows.
    Records polyline;
    polyline.page(0, 100).begin(1).value(11, kShape, 0);
    polyline.reals(12, kShape, {0, 100}).reals(12, kShape, {50, 90});
    polyline.value(1, kShape, 6).point(10, 50).reals(32, kShape, {25.4, 25.4});
    polyline.u8({0, 1, 5, 1, 'A'});
    polyline.value(34, kShape, 0).value(38, kShape, 0);
    layer = Import(Gsd(polyline), &fonts);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Children().size(), 2u);
    EXPECT_EQ(Box(layer->Children()[0]->GetBounds()), Box({0, 0, 50 * kUnits, 10 * kUnits}));
    // A text without a point is dropped.
    Records pointless;
    pointless.page(0, 100).begin(6).reals(32, kShape, {25.4, 25.4}).u8({0, 1, 5, 1, 'A'});
    pointless.value(34, kShape, 0).value(38, kShape, 0);
    EXPECT_EQ(Import(Gsd(pointless), &fonts), nullptr);
}

TEST_F(GsdFiles, ACancelEndsTheReadAtItsRecord)
{
    Records many;
    for (int i = 0; i < 5000; ++i)
        many.rect(i % 100, 0, i % 100 + 1, 1);
    CQN_VeskObjectImporterGsd importer;
    fixture::CancelAfter cancel(4);
    cancel.Attach(importer);
    EXPECT_EQ(importer.Import(CQN_FilePath(Write("long.gsd", Gsd(many))), 0), nullptr);
    cancel.ExpectEndedAtOnce(importer);
}

// A polyline whose vertex count is missing (0) is never ended by its own
// records. When the next figure begins, the polyline's lines stay in a shape
// of their own, and no shape comes out empty.
TEST_F(GsdFiles, APolylineWithoutItsCountKeepsItsLinesWhenTheNextFigureBegins)
{
    Records records;
    records.page(0, 100).begin(1).value(11, kShape, 0);
    for (const auto& [x, y] : {std::pair{10.0, 90.0}, {40.0, 90.0}, {40.0, 60.0}})
        records.reals(12, kShape, {x, y});
    records.rect(100, 90, 130, 80);
    auto layer = Import(Gsd(records));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Children().size(), 2u);
    for (const auto& child : layer->Children())
        EXPECT_EQ(child->GetPathList().GetCount(), 1u) << "no figure comes out empty";
    // The polyline's three vertices, 10..40 mm across and 10..40 mm down.
    EXPECT_EQ(Box(layer->Children().front()->GetBounds()),
              Box({10 * kUnits, 10 * kUnits, 40 * kUnits, 40 * kUnits}));
}
