// MTC project files: pages, layers and shapes built byte by byte, read
// through the importer.
#include "../CancelCheck.h"
#include "../FixtureBytes.h"

#include "formats/mtc/FileMtc.h"
#include "formats/mtc/ImporterMtc.h"
#include "foundation/files/FilePath.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/pattern/PatternFill.h"
#include "model/stroke/StrokeDash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using fixture::Bytes;

namespace {

Bytes ShortText(const std::u16string& text)
{
    Bytes b;
    b.zeros(3).u8({int(text.size())});
    for (const char16_t c : text)
        b.u16(c);
    return b;
}
Bytes LongText(const std::u16string& text)
{
    return ShortText(text);
}

struct Shape
{
    std::vector<int> types;
    std::vector<float> points; ///< x, y of every point in walk order
    std::uint32_t colour = 0;
    Bytes texture = {};             ///< after the outline (version 4 and up); empty: no texture
    std::vector<float> dashes = {}; ///< version 6 and up
};

Bytes ShapeBytes(const Shape& s, int version)
{
    Bytes b;
    b.append(ShortText(u"shape")).zeros(12).u32(s.colour).u32(0);
    b.u32(std::uint32_t(s.types.size()));
    for (int t : s.types)
        b.u8({t});
    for (float v : s.points)
        b.f32(v);
    if (version >= 4) {
        if (s.texture.size() == 0)
            b.f32(0).f32(1).u32(0).append(ShortText(u"")).zeros(16);
        else
            b.append(s.texture);
    }
    if (version >= 6) {
        b.zeros(20).u32(std::uint32_t(s.dashes.size()));
        for (float d : s.dashes)
            b.f32(d);
    }
    return b;
}

struct Layer
{
    std::u16string name;
    std::uint32_t visible = 1;
    std::vector<Shape> shapes;
};

/// A file of the version (4 or 6) and pages given; `declared` overrides the page count.
Bytes Mtc(int version, const std::vector<std::vector<Layer>>& pages, int declared = -1,
          const Bytes& attachments = {})
{
    Bytes b;
    b.text("MTC").u8({version});
    if (version == 4) {
        b.zeros(44).append(LongText(u"title")).zeros(92).zeros(8);
    } else {
        b.zeros(112).u32(0).append(LongText(u"title")).zeros(92).u32(0);
        if (attachments.size() == 0)
            b.u32(0); // no attachment
        else
            b.append(attachments);
        b.zeros(8);
    }
    b.u32(declared >= 0 ? std::uint32_t(declared) : std::uint32_t(pages.size()));
    for (const auto& layers : pages) {
        b.u32(0).append(ShortText(u"page")).u32(0).u32(std::uint32_t(layers.size()));
        for (const Layer& layer : layers) {
            b.u32(layer.visible)
                .u32(0)
                .append(ShortText(layer.name))
                .u32(0)
                .u32(std::uint32_t(layer.shapes.size()));
            for (const Shape& s : layer.shapes)
                b.append(ShapeBytes(s, version));
        }
    }
    return b;
}

Shape Square(float x, float y, int last = 129)
{
    return {{0, 1, 1, last}, {x, y, x + 1, y, x + 1, y + 1, x, y + 1}};
}

struct MtcFiles : fixture::Folder
{
    std::unique_ptr<CQN_VeskObject> Import(const Bytes& file, int page = 0)
    {
        CQN_VeskObjectImporterMtc importer;
        return importer.ImportPage(CQN_FilePath(Write("design.mtc", file)), page, 0);
    }
    int Pages(const Bytes& file)
    {
        CQN_VeskObjectImporterMtc importer;
        return importer.GetPageCount(CQN_FilePath(Write("count.mtc", file)));
    }
};

} // namespace

TEST_F(MtcFiles, LayersBecomeGroupsInReverseOrder)
{
    auto group = Import(Mtc(4, {{{u"First", 1, {Square(0, 0)}},
                                 {u"Second", 0, {Square(2, 0)}},
                                 {u"Default Layer", 1, {Square(4, 0)}}}}));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name.ToUtf8String(), "design");
    // Every shape and group goes to the front: the default layer's shape, then Second, then First.
    ASSERT_EQ(group->Children().size(), 3u);
    EXPECT_EQ(group->Children()[0]->kind, ObjectKind::Shape);
    EXPECT_EQ(group->Children()[1]->name.ToUtf8String(), "Second");
    EXPECT_FALSE(group->Children()[1]->IsVisible());
    EXPECT_EQ(group->Children()[2]->name.ToUtf8String(), "First");
    EXPECT_TRUE(group->Children()[2]->IsVisible());
    CQN_VeskObject& shape = *group->Children()[2]->Children()[0];
    EXPECT_EQ(shape.name.ToUtf8String(), "shape");
    FillType fill = FillType::None;
    (void)shape.GetFillType(fill);
    EXPECT_EQ(fill, FillType::Color);
    // Nodes lie where the file puts them: inches times 96.
    EXPECT_DOUBLE_EQ(group->Children()[0]->GetBounds().x0, 4 * 96);
    EXPECT_DOUBLE_EQ(group->Children()[0]->GetBounds().x1, 5 * 96);
}

TEST_F(MtcFiles, PointTypesCloseFigures)
{
    struct Case
    {
        const char* what;
        Shape shape;
        std::size_t curves;
        bool closed;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a closing line", Square(0, 0), 0, true},
             {"a curve whose third type closes", {{0, 3, 3, 131}, {0, 0, 1, 0, 1, 1, 0, 1}}, 1, true},
             {"an open figure", {{0, 1}, {0, 0, 1, 1}}, 0, false},
             {"open although its end lies on its start", Square(0, 0, 1), 0, false},
             {"a curve that runs past the types is not drawn",
              {{0, 1, 3, 3}, {0, 0, 1, 0, 1, 1, 0, 1, 2, 2}},
              0,
              false},
         }) {
        Shape last = c.shape;
        last.points.push_back(0); // types (0, 1, 1, 1) of the open square end on the start:
        last.points.push_back(0); // one more point for its last line
        const Shape& shape = std::string(c.what).find("lies on") != std::string::npos ? last : c.shape;
        auto group = Import(Mtc(4, {{{u"Default Layer", 1, {shape}}}}));
        ASSERT_NE(group, nullptr) << c.what;
        const CQN_VeskPathList& list = group->Children()[0]->GetPathList();
        ASSERT_EQ(list.GetCount(), 1u) << c.what;
        const CQN_VeskPath& path = *list.GetPath(0);
        std::size_t controls = 0;
        for (const CQN_VeskPathNode& node : path.Nodes())
            controls += node.IsAnchor() ? 0 : 1;
        EXPECT_EQ(controls / 2, c.curves) << c.what;
        EXPECT_EQ(path.closed, c.closed) << c.what;
    }
}

TEST_F(MtcFiles, PagesAndTheirCounts)
{
    const std::vector<Layer> one{{u"Default Layer", 1, {Square(0, 0)}}};
    const std::vector<Layer> two{{u"Default Layer", 1, {Square(0, 0), Square(2, 0)}}};
    EXPECT_EQ(Pages(Mtc(4, {one, two, one})), 3);
    // Page 1 alone: its two shapes.
    auto second = Import(Mtc(4, {one, two, one}), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Children().size(), 2u);
    // More than 100 pages is none; a page past the last, or another signature, gives null.
    EXPECT_EQ(Pages(Mtc(4, {one}, 101)), 0);
    EXPECT_EQ(Import(Mtc(4, {one}, 101)), nullptr);
    EXPECT_EQ(Import(Mtc(4, {one}), 1), nullptr);
    Bytes wrong = Mtc(4, {one});
    wrong.data[2] = 'X';
    EXPECT_EQ(Pages(wrong), 0);
    EXPECT_EQ(Import(wrong), nullptr);
    // A version-2 file has one page.
    Bytes v2;
    v2.text("MTC").u8({2}).zeros(32).append(LongText(u"")).zeros(92).u32(0);
    EXPECT_EQ(Pages(v2), 1);
}

// Attachments land in the run's temporary folder under their own names; a
// file of that name already there is kept, and a name that could lead
// elsewhere (a parent reference, a separator, a drive colon) or is empty is
// not written, its data read past. Reading the page count alone writes them
// too.
TEST_F(MtcFiles, AttachmentsAreWrittenUnderPlainNamesOnly)
{
    const std::filesystem::path run = EnsureRunTempFolder();
    ASSERT_FALSE(run.empty());
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<std::string> written{"mtc-note.txt", "mtc-kept.txt"};
    const std::vector<std::string> refused{"..\\mtc-up", "mtc/x", "c:mtc", "mtc..x"};
    for (const auto& name : written)
        std::filesystem::remove(run / name);
    std::ofstream(run / "mtc-kept.txt") << "old";

    Bytes attachments;
    const auto attach = [&](const std::string& name, const std::string& data) {
        attachments.zeros(3).u8({int(name.size())});
        for (const char c : name)
            attachments.u16(static_cast<std::uint16_t>(c));
        attachments.u32(std::uint32_t(data.size())).text(data.c_str());
    };
    attachments.u32(std::uint32_t(refused.size() + 3));
    attach(refused[0], "up");
    attach("mtc-note.txt", "hello");
    attach("", "none");
    attach("mtc-kept.txt", "new");
    for (std::size_t i = 1; i < refused.size(); ++i)
        attach(refused[i], "bad");
    const Bytes file = Mtc(6, {{{u"Default Layer", 1, {Square(0, 0)}}}}, -1, attachments);

    auto group = Import(file);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Children().size(), 1u); // the page follows the attachments
    EXPECT_EQ(read(run / "mtc-note.txt"), "hello");
    EXPECT_EQ(read(run / "mtc-kept.txt"), "old");
    for (const auto& name : refused)
        EXPECT_FALSE(std::filesystem::exists(run / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(run.parent_path() / "mtc-up"));
    EXPECT_FALSE(std::filesystem::exists(run / "mtc"));

    std::filesystem::remove(run / "mtc-note.txt");
    EXPECT_EQ(Pages(file), 1);
    EXPECT_EQ(read(run / "mtc-note.txt"), "hello");
    for (const auto& name : written)
        std::filesystem::remove(run / name);
}

TEST_F(MtcFiles, TexturesAndDashes)
{
    // A texture of 300 x 150 pixels at 300 dpi with scale 2 tiles 2 x 1 inches.
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(300, 150, 24));
    picture.SetResolution(300, 300);
    const std::vector<std::uint8_t> png = PngEncodeToMemory(picture);
    ASSERT_FALSE(png.empty());
    Shape textured = Square(0, 0);
    textured.texture.f32(0).f32(2).u32(0).append(ShortText(u"tex")).u32(0).f32(0.25f).f32(0.5f);
    textured.texture.u32(std::uint32_t(png.size()));
    textured.texture.data.insert(textured.texture.data.end(), png.begin(), png.end());
    // Dashes of 0.005 and 0.5 inch become 1 unit (0.48 raised to the least) and 48.
    textured.dashes = {0.005f, 0.5f};
    if (GetUserStrokeDashSet() == nullptr)
        (void)CreateUserStrokeDashSet();
    // The user's patterns go once the imported shapes that use them are gone,
    // so later tests start without them.
    struct DashSetsGone
    {
        ~DashSetsGone() { DeleteStrokeDashSets(); }
    } gone;
    auto group = Import(Mtc(6, {{{u"Default Layer", 1, {textured}}}}));
    ASSERT_NE(group, nullptr);
    CQN_VeskObject& shape = *group->Children()[0];
    FillType fill = FillType::None;
    (void)shape.GetFillType(fill);
    EXPECT_EQ(fill, FillType::Pattern);
    PatternFill* pattern = nullptr;
    ASSERT_EQ(shape.GetPatternFillData(&pattern), 0);
    ASSERT_NE(pattern, nullptr);
    EXPECT_DOUBLE_EQ(pattern->width, 2.0);
    EXPECT_DOUBLE_EQ(pattern->height, 1.0);
    EXPECT_DOUBLE_EQ(pattern->origin_x, 0.5); // offsets times the scale
    EXPECT_DOUBLE_EQ(pattern->origin_y, 1.0);
    const StrokeDash* dash = shape.GetStrokeDash();
    ASSERT_NE(dash, nullptr);
    ASSERT_EQ(dash->count, 2);
    EXPECT_DOUBLE_EQ(dash->lengths[0], 1.0);
    EXPECT_NEAR(dash->lengths[1], 48.0, 1e-4);
    EXPECT_TRUE(dash->custom);
    // Fifty lengths are no pattern: none are read and the file goes on.
    Shape fifty = Square(0, 0);
    fifty.dashes.assign(50, 0.1f);
    Bytes file = Mtc(6, {{{u"Default Layer", 1, {fifty}}}});
    file.data.resize(file.size() - 50 * 4);
    auto plain = Import(file);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Children()[0]->GetStrokeDash(), nullptr);
    // A square of 1e30 inches with the least dash would be cut into more
    // pieces than memory holds: it comes in at once with its pattern and
    // no dashes built.
    Shape huge{{0, 1, 1, 129}, {0, 0, 1e30f, 0, 1e30f, 1e30f, 0, 1e30f}};
    huge.dashes = {0.005f, 0.005f};
    auto far = Import(Mtc(6, {{{u"Default Layer", 1, {huge}}}}));
    ASSERT_NE(far, nullptr);
    CQN_VeskObject& square = *far->Children()[0];
    EXPECT_TRUE(square.HasStrokeDash());
    EXPECT_EQ(square.side.Get().dash_copy, nullptr);
}

TEST_F(MtcFiles, ACancelEndsTheReadAtItsShape)
{
    Layer layer{u"cut", 1, {}};
    for (int i = 0; i < 20'000; ++i)
        layer.shapes.push_back(Square(float(i % 100), 0));
    CQN_VeskObjectImporterMtc importer;
    fixture::CancelAfter cancel(4);
    cancel.Attach(importer);
    EXPECT_EQ(importer.ImportPage(CQN_FilePath(Write("long.mtc", Mtc(6, {{layer}}))), 0, 0), nullptr);
    cancel.ExpectEndedAtOnce(importer);
}

// An object of a version-1 or version-2 file is placed at its position and
// then sized; the sizing keeps that top-left, so the objects of a file keep
// their layout whatever their outline's size (placements by hand: inches
// times 96).
TEST_F(MtcFiles, VersionTwoObjectsStandAtTheirPositionInTheirSize)
{
    struct Object
    {
        float x, y, width, height;
    };
    const Object objects[] = {{1, 1, 2, 2}, {4, 1, 1, 1}, {2, 3, 1, 0.5f}};
    constexpr std::size_t count = std::size(objects);
    Bytes file;
    file.text("MTC").u8({2}).zeros(32).append(LongText(u"")).zeros(92);
    file.u32(count);
    for (const Object& o : objects) {
        file.zeros(2).f32(o.x).f32(o.y).f32(o.width).f32(o.height).zeros(8 * 4).f32(0).f32(0).u32(0);
        // The shape: colour, three values, then a unit square from the origin.
        file.u32(0xFF).zeros(12).u32(4).u8({0, 1, 1, 129});
        for (const float v : {0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f, 1.f})
            file.f32(v);
    }
    auto group = Import(file);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), count);
    // Every shape goes to the front: the last object comes first.
    for (std::size_t i = 0; i < count; ++i) {
        const Object& o = objects[count - 1 - i];
        const CQN_VeskBounds b = group->Children()[i]->GetBounds();
        EXPECT_NEAR(b.x0, o.x * 96, 1e-6) << i;
        EXPECT_NEAR(b.y0, o.y * 96, 1e-6) << i;
        EXPECT_NEAR(b.x1, (o.x + o.width) * 96, 1e-6) << i;
        EXPECT_NEAR(b.y1, (o.y + o.height) * 96, 1e-6) << i;
    }
}

// A version-1 object of several shapes is placed whole: its group takes the
// object's position and size and its shapes keep their layout inside it
// (boxes by hand: the two squares span 2 x 1 inches, so the sizing leaves
// them 1 inch wide).
TEST_F(MtcFiles, VersionOneObjectsPlaceEveryShape)
{
    struct Object
    {
        float x, y, width, height;
        std::vector<float> squares; ///< left edges of unit squares at y 0
    };
    const Object objects[] = {{3, 2, 2, 1, {0, 1}}, {1, 4, 1, 1, {0}}};
    Bytes file;
    file.text("MTC").u8({1}).zeros(32).append(LongText(u"")).zeros(92);
    file.u32(std::size(objects));
    for (const Object& o : objects) {
        file.zeros(2).f32(o.x).f32(o.y).f32(o.width).f32(o.height).zeros(40);
        file.u32(std::uint32_t(o.squares.size()));
        for (const float left : o.squares) {
            file.u32(0xFF).zeros(8).u32(4).u8({0, 1, 1, 129});
            for (const float v : {left, 0.f, left + 1, 0.f, left + 1, 1.f, left, 1.f})
                file.f32(v);
        }
    }
    auto group = Import(file);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 2u);
    const auto expectBox = [](CQN_VeskObject& o, double x0, double y0, double x1, double y1) {
        const CQN_VeskBounds b = o.GetBounds();
        EXPECT_NEAR(b.x0, x0 * 96, 1e-6);
        EXPECT_NEAR(b.y0, y0 * 96, 1e-6);
        EXPECT_NEAR(b.x1, x1 * 96, 1e-6);
        EXPECT_NEAR(b.y1, y1 * 96, 1e-6);
    };
    // The later object first; in the group, the later square first.
    CQN_VeskObject& single = *group->Children()[0];
    EXPECT_EQ(single.kind, ObjectKind::Shape);
    expectBox(single, 1, 4, 2, 5);
    CQN_VeskObject& pair = *group->Children()[1];
    ASSERT_EQ(pair.Children().size(), 2u);
    expectBox(pair, 3, 2, 5, 3);
    expectBox(*pair.Children()[1], 3, 2, 4, 3);
    expectBox(*pair.Children()[0], 4, 2, 5, 3);
}

// A version-1 object that holds no shape places nothing: the 4-inch square
// placed at (2, 3) in a 1 x 1 inch box stays there, not in the 2 x 2 inch box
// at (5, 5) of the empty object after it (boxes by hand).
TEST_F(MtcFiles, VersionOneObjectWithoutShapesPlacesNothing)
{
    Bytes file;
    file.text("MTC").u8({1}).zeros(32).append(LongText(u"")).zeros(92);
    file.u32(2);
    file.zeros(2).f32(2).f32(3).f32(1).f32(1).zeros(40).u32(1);
    file.u32(0xFF).zeros(8).u32(4).u8({0, 1, 1, 129});
    for (const float v : {0.f, 0.f, 4.f, 0.f, 4.f, 4.f, 0.f, 4.f})
        file.f32(v);
    file.zeros(2).f32(5).f32(5).f32(2).f32(2).zeros(40).u32(0);
    auto group = Import(file);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 1u);
    const CQN_VeskBounds b = group->Children()[0]->GetBounds();
    EXPECT_NEAR(b.x0, 2 * 96, 1e-6);
    EXPECT_NEAR(b.y0, 3 * 96, 1e-6);
    EXPECT_NEAR(b.x1, 3 * 96, 1e-6);
    EXPECT_NEAR(b.y1, 4 * 96, 1e-6);
}
