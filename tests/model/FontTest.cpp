// Font records, the font cache, the font lists and the FreeType layer.

#include "model/FontFixtures.h"
#include "model/font/FontCache.h"
#include "model/font/FontCharSet.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/font/FreeTypeFace.h"
#include "model/font/SystemFontFaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace fontfixtures;

namespace {

std::unique_ptr<FontRecord> SystemRecord(const char* face, const char* postScript = "")
{
    auto record = std::make_unique<FontRecord>();
    record->SetFaceName(CQN_WideString(face));
    record->SetPostScriptName(CQN_WideString(postScript));
    return record;
}

// Records every segment the walker emits, as text.
struct RecordingSink : OutlineSink
{
    std::vector<std::string> seg;
    void MoveTo(double x, double y) override { seg.push_back(P("M", x, y)); }
    void LineTo(double x, double y) override { seg.push_back(P("L", x, y)); }
    void ConicTo(double cx, double cy, double x, double y) override
    {
        seg.push_back(P(P("Q", cx, cy), x, y));
    }
    void CubicTo(double a, double b, double c, double d, double x, double y) override
    {
        seg.push_back(P(P(P("C", a, b), c, d), x, y));
    }
    // Appends a point to the text of a segment.
    static std::string P(std::string text, double x, double y)
    {
        text += std::to_string(int(x));
        text += ',';
        text += std::to_string(int(y));
        text += ' ';
        return text;
    }
};

class FontCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { FontCache::Instance().Clear(); }
    void TearDown() override { FontCache::Instance().Clear(); }
};

} // namespace

TEST_F(FontCacheTest, FontFileGivesFaceNameWithStyleAndFileMetrics)
{
    FontRecord regular;
    ASSERT_TRUE(regular.LoadFromFile(LiberationFont("LiberationSans-Regular")));
    EXPECT_EQ(regular.GetFaceName().ToUtf8String(), "Liberation Sans Regular");
    EXPECT_EQ(regular.GetSourceKind(), FontSourceKind::File);
    EXPECT_EQ(regular.GetUnitsPerEm(), 2048);
    FontRecord bold;
    ASSERT_TRUE(bold.LoadFromFile(LiberationFont("LiberationSans-Bold")));
    EXPECT_EQ(bold.GetFaceName().ToUtf8String(), "Liberation Sans Bold");

    // Loading alone registers no user; the face is opened once for both.
    EXPECT_EQ(FontCache::Instance().Size(), 2u);
    EXPECT_EQ(regular.GetCacheItem(), nullptr);
    ASSERT_NE(regular.GetFreeTypeFace(nullptr), nullptr);
    EXPECT_NE(regular.GetCacheItem(), nullptr);
    EXPECT_EQ(regular.GetCacheItem()->GetUserCount(), 2); // the cache's hold and the record

    // Font-file metrics: font units times point size over the face's line height.
    FontLineMetrics m;
    ASSERT_TRUE(regular.GetLineMetrics(nullptr, m));
    const double s = 96.0 / 2355.0; // the face's line height is 1854 + 434 + 67 units
    EXPECT_NEAR(m.ascent, 1854 * s, 1e-9);
    EXPECT_NEAR(m.descent, -434 * s, 1e-9);
}

TEST_F(FontCacheTest, MissingFileAndSingleLineFlag)
{
    FontRecord record;
    EXPECT_FALSE(record.LoadFromFile(CQN_FilePath("/nonexistent/font.ttf")));
    EXPECT_EQ(record.GetSourceKind(), FontSourceKind::None);
    EXPECT_FALSE(record.LoadFromFile(CQN_FilePath()));

    ASSERT_TRUE(record.LoadFromFile(SingleLineFont()));
    EXPECT_TRUE(record.IsSingleLine());
    EXPECT_EQ(record.GetFaceName().ToUtf8String(), "Vardeno Single Line Regular");
    // The flag follows each load: an ordinary font file clears it again.
    ASSERT_TRUE(record.LoadFromFile(LiberationFont("LiberationSans-Regular")));
    EXPECT_FALSE(record.IsSingleLine());

    // A file that exists but is no font stays a file font without a face name.
    CQN_FilePath readme = ResourcesFolder();
    readme.AppendComponent("fonts/README.md");
    // So does a record that held another font before.
    const CQN_FilePath notAFont = CopyToTemp(readme, "notafont.ttf");
    FontRecord broken;
    EXPECT_FALSE(broken.LoadFromFile(notAFont));
    EXPECT_EQ(broken.GetSourceKind(), FontSourceKind::File);
    EXPECT_TRUE(broken.GetFaceName().IsEmpty());
    ASSERT_FALSE(record.GetFaceName().IsEmpty());
    EXPECT_FALSE(record.LoadFromFile(notAFont));
    EXPECT_EQ(record.GetSourceKind(), FontSourceKind::File);
    EXPECT_TRUE(record.GetFaceName().IsEmpty()) << record.GetFaceName().ToUtf8String();
}

TEST_F(FontCacheTest, TwentyFirstFileEvictsLeastRecentlyUsed)
{
    std::vector<std::unique_ptr<FontRecord>> records;
    for (int i = 0; i < 21; ++i) {
        auto record = std::make_unique<FontRecord>();
        ASSERT_TRUE(
            record->LoadFromFile(CopyToTemp(SingleLineFont(), "cache/f" + std::to_string(i) + ".opf")));
        if (i == 0) {
            ASSERT_NE(record->GetFreeTypeFace(nullptr), nullptr);
        }
        records.push_back(std::move(record));
    }
    auto& cache = FontCache::Instance();
    EXPECT_EQ(cache.Size(), 20u);
    // The first file went out; its user lost the link and reopens on demand.
    EXPECT_EQ(records[0]->GetCacheItem(), nullptr);
    EXPECT_EQ(cache.GetItem(*records[0], 0, nullptr), nullptr);
    EXPECT_NE(cache.GetItem(*records[1], 0, nullptr), nullptr);
    ASSERT_NE(records[0]->GetFreeTypeFace(nullptr), nullptr);
    EXPECT_EQ(cache.Items().front()->GetFilePath(), records[0]->GetFilePath());
    // ... which pushed out the next least recently used: the second file.
    EXPECT_EQ(cache.GetItem(*records[1], 0, nullptr), nullptr);
    EXPECT_EQ(cache.Size(), 20u);
}

TEST_F(FontCacheTest, LineMetricsNeverOpenAFile)
{
    FontRecord record;
    ASSERT_TRUE(record.LoadFromFile(LiberationFont("LiberationSans-Regular")));
    FontCache::Instance().Clear();
    FontLineMetrics m;
    EXPECT_FALSE(record.GetLineMetrics(nullptr, m));
    EXPECT_EQ(m.ascent, 96);
    EXPECT_EQ(m.descent, 0);
    EXPECT_EQ(m.leading, 0);
    EXPECT_EQ(FontCache::Instance().Size(), 0u);
}

TEST(FontRecordTest, SystemFontSizesAndCopies)
{
    FontRecord big;
    SystemFontSpec spec;
    spec.height = -200;
    spec.faceName = CQN_WideString("Liberation Sans");
    big.SetLogFont(spec);

    FontRecord copy;
    copy.CopyFrom(big);
    EXPECT_EQ(copy.GetLogFont().height, -96); // every copy is at size 96
    EXPECT_EQ(copy.GetSourceKind(), FontSourceKind::System);

    FontRecord sized;
    ASSERT_TRUE(sized.CopyFromWithSize(big, 48));
    EXPECT_EQ(sized.GetLogFont().height, -48);
    EXPECT_EQ(sized.GetPointSizeField(), 48);

    spec.height = -37;
    big.SetLogFont(spec);
    EXPECT_EQ(big.GetPointSize(), 37);
    EXPECT_EQ(big.GetPointSize(FontMeasureContext{120, 120}), 30); // 0.5 + 37 x 96 / 120 = 30.1
}

TEST(FontRecordTest, SameFontRules)
{
    const auto a = SystemRecord("Arial");
    const auto b = SystemRecord("arial");
    EXPECT_TRUE(a->IsSameFont(*b));
    EXPECT_EQ(a->CompareFont(*b), 0);
    const auto c = SystemRecord("Arial Black");
    EXPECT_NE(a->CompareFont(*c), 0);

    FontRecord file;
    ASSERT_TRUE(file.LoadFromFile(SingleLineFont()));
    EXPECT_EQ(file.CompareFont(*a), 1); // different kinds
    FontRecord again;
    again.CopyFrom(file);
    EXPECT_TRUE(again.IsSameFont(file));
    EXPECT_TRUE(again.IsSingleLine());

    FontRecord stock;
    stock.CreateSystemFont();
    EXPECT_EQ(stock.GetFaceName().ToUtf8String(), "Arial");
}

TEST(FontRecordTest, SystemFontMetricsComeFromTheMatchedFace)
{
    // "Liberation Sans" is drawn to the metrics of Arial: at an em of 96
    // pixels the screen ascent is 1854 x 96 / 2048, rounded.
    FontRecord record;
    SystemFontSpec spec;
    spec.height = -96;
    spec.faceName = CQN_WideString("Liberation Sans");
    record.SetLogFont(spec);
    FontLineMetrics m;
    ASSERT_TRUE(record.GetLineMetrics(nullptr, m));
    EXPECT_EQ(m.ascent, 87);
    EXPECT_EQ(m.descent, 20);
    EXPECT_EQ(m.leading, 3);
}

TEST(FontSetTest, LoadFontFilesDropsDuplicateFaceNames)
{
    const CQN_FilePath folder = MakeTempFolder("fontset");
    CopyToTemp(SingleLineFont(), "fontset/b.opf");
    CopyToTemp(SingleLineFont(), "fontset/a.OPF");
    CopyToTemp(LiberationFont("LiberationSans-Regular"), "fontset/sans.ttf");
    CopyToTemp(LiberationFont("LiberationSans-Regular"), "fontset/readme.txt");
    FontSet set;
    ASSERT_TRUE(set.LoadFontFiles(folder, nullptr));
    ASSERT_EQ(set.Installed().size(), 2u);
    EXPECT_EQ(set.Installed()[0]->GetFaceName().ToUtf8String(), "Liberation Sans Regular");
    EXPECT_EQ(set.Installed()[1]->GetFaceName().ToUtf8String(), "Vardeno Single Line Regular");
}

TEST(FontSetTest, SortFontsKeepsOneRecordPerFaceName)
{
    FontSet set;
    for (int i = 0; i < 5; ++i)
        set.AddInstalledFont(SystemRecord("Zed"));
    set.AddInstalledFont(SystemRecord("alpha"));
    set.AddInstalledFont(SystemRecord("Beta"));
    ASSERT_TRUE(set.SortFonts());
    ASSERT_EQ(set.Installed().size(), 3u);
    EXPECT_EQ(set.Installed()[0]->GetFaceName().ToUtf8String(), "alpha");
    EXPECT_EQ(set.Installed()[1]->GetFaceName().ToUtf8String(), "Beta");
    EXPECT_EQ(set.Installed()[2]->GetFaceName().ToUtf8String(), "Zed");
}

TEST(FontSetTest, DefaultFontOrder)
{
    FontSet set;
    EXPECT_EQ(set.GetDefaultFont(), nullptr);
    set.AddInstalledFont(SystemRecord("Comic"));
    EXPECT_EQ(set.GetDefaultFont()->GetFaceName().ToUtf8String(), "Comic");
    set.AddInstalledFont(SystemRecord("Liberation Sans"));
    EXPECT_EQ(set.GetDefaultFont()->GetFaceName().ToUtf8String(), "Liberation Sans");
    set.AddInstalledFont(SystemRecord("Helvetica"));
    EXPECT_EQ(set.GetDefaultFont()->GetFaceName().ToUtf8String(), "Helvetica");
    set.AddInstalledFont(SystemRecord("Arial"));
    EXPECT_EQ(set.GetDefaultFont()->GetFaceName().ToUtf8String(), "Arial");
}

TEST(FontSetTest, RecentFavoritesAndDocumentFonts)
{
    FontSet set;
    for (int i = 0; i < 21; ++i)
        set.AddRecentFont(SystemRecord(std::string("F").append(std::to_string(i)).c_str()).get());
    ASSERT_EQ(set.Recent().size(), 21u);
    const auto newest = SystemRecord("New");
    EXPECT_EQ(set.AddRecentFont(newest.get()), 20);
    ASSERT_EQ(set.Recent().size(), 21u);
    EXPECT_EQ(set.Recent().front()->GetFaceName().ToUtf8String(), "New");
    EXPECT_EQ(set.Recent().back()->GetFaceName().ToUtf8String(), "F1"); // F0 was the oldest
    EXPECT_EQ(set.AddRecentFont(newest.get()), -1);

    EXPECT_EQ(set.AddFavoriteFont(SystemRecord("b").get()), 0);
    EXPECT_EQ(set.AddFavoriteFont(SystemRecord("A").get()), 0);
    EXPECT_EQ(set.AddFavoriteFont(SystemRecord("A").get()), -1);
    EXPECT_EQ(set.RemoveFavoriteFont(SystemRecord("b").get()), 1);

    const auto font = SystemRecord("Doc");
    EXPECT_EQ(set.AddDocumentFont(font.get()), 0);
    EXPECT_TRUE(set.IsChanged());
    EXPECT_EQ(set.AddDocumentFont(font.get()), -1); // already there; the use still counts
    EXPECT_EQ(set.GetFontUse(font->GetFaceName()), 2);
    EXPECT_EQ(set.RemoveDocumentFont(font.get()), 0);
    EXPECT_EQ(set.DocumentFonts().size(), 1u);
    EXPECT_EQ(set.RemoveDocumentFont(font.get()), 0);
    EXPECT_TRUE(set.DocumentFonts().empty());
    EXPECT_EQ(set.RemoveDocumentFont(font.get()), -1);
}

TEST(FontSetTest, WatchersHearOfEveryListThatChangedAndOnlyThen)
{
    FontListWatch outlives;
    std::vector<FontList> heard;
    {
        FontSet set;
        FontListWatch watch = set.WatchLists([&heard](FontList list) { heard.push_back(list); });
        outlives = set.WatchLists([](FontList) {});
        const auto a = SystemRecord("A");
        (void)set.AddFavoriteFont(a.get());
        (void)set.AddFavoriteFont(a.get()); // already a favourite: no change
        (void)set.RemoveFavoriteFont(a.get());
        (void)set.AddDocumentFont(a.get());
        (void)set.AddDocumentFont(a.get()); // one more use, the list stays
        (void)set.RemoveDocumentFont(a.get());
        (void)set.RemoveDocumentFont(a.get());
        (void)set.AddRecentFont(a.get());
        set.AddInstalledFont(SystemRecord("A"));
        EXPECT_EQ(heard, (std::vector<FontList>{FontList::Favorites, FontList::Favorites, FontList::Document,
                                                FontList::Document, FontList::Recent, FontList::Installed}));
        watch.Stop();
        (void)set.AddFavoriteFont(a.get());
        EXPECT_EQ(heard.size(), 6u) << "a stopped watch hears nothing";
    }
    outlives.Stop(); // the set has gone; the handle only lets go
}

TEST(FontSetTest, FindByPostScriptName)
{
    FontSet set;
    set.AddInstalledFont(SystemRecord("Arial", "ArialMT"));
    PostScriptStyle style = PostScriptStyle::Italic;
    struct Case
    {
        const char* name;
        bool found;
        PostScriptStyle style;
    };
    for (const Case& c :
         {Case{"Arial-Bold", true, PostScriptStyle::Bold}, Case{"Arial-BoldMT", true, PostScriptStyle::Bold},
          Case{"Arial-italic", true, PostScriptStyle::Italic}, Case{"ArialMT", true, PostScriptStyle::None},
          Case{"Arial-Oblique", true, PostScriptStyle::Italic},
          Case{"Arial,Bold", true, PostScriptStyle::Bold},
          Case{"Arial,BoldItalic", true, static_cast<PostScriptStyle>(3)},
          Case{"Arial", false, PostScriptStyle::None}, Case{"Times-Bold", false, PostScriptStyle::None}}) {
        const FontRecord* found = set.FindByPostScriptName(CQN_WideString(c.name), style);
        EXPECT_EQ(found != nullptr, c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(style, c.style) << c.name;
        }
    }
    EXPECT_EQ(set.FindFontIndex(*SystemRecord("ARIAL"), FontList::Installed), 0);
    EXPECT_EQ(set.FindFontIndex(*SystemRecord("Arial"), FontList::Favorites), -1);
}

TEST(FontSetTest, StartUpListsInstalledAndProgramFonts)
{
    FontSet set;
    LoadInstalledFonts(set, InstallationFontFolders(ResourcesFolder()), CQN_FilePath(), nullptr);
    EXPECT_NE(set.FindFontByName(CQN_WideString("Liberation Sans")), nullptr);             // installed
    EXPECT_NE(set.FindFontByName(CQN_WideString("Vardeno Single Line Regular")), nullptr); // ours
    EXPECT_NE(set.FindFontByName(CQN_WideString("Liberation Serif Regular")), nullptr);
    ASSERT_NE(set.GetDefaultFont(), nullptr);
    for (std::size_t i = 1; i < set.Installed().size(); ++i)
        EXPECT_NE(set.Installed()[i - 1]->GetFaceName(), set.Installed()[i]->GetFaceName());
}

TEST(FontSetTest, AProcessSetFilledOnUseIsFilledOnceWhenFirstAskedFor)
{
    FontSet set;
    int fills = 0;
    SetProcessFontSetFilledOnUse(&set, [&](FontSet& s) {
        ++fills;
        s.AddInstalledFont(SystemRecord("Arial", "ArialMT"));
    });
    EXPECT_EQ(fills, 0) << "publishing reads no fonts";
    ASSERT_EQ(GetProcessFontSet(), &set);
    ASSERT_EQ(GetProcessFontSet(), &set);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(set.Installed().size(), 1u);

    // A set published outright drops a fill still pending.
    SetProcessFontSetFilledOnUse(&set, [&](FontSet&) { ++fills; });
    SetProcessFontSet(nullptr);
    EXPECT_EQ(GetProcessFontSet(), nullptr);
    EXPECT_EQ(fills, 1);
}

TEST(FontCharSetTest, CoverageOfAFontFile)
{
    FontRecord record;
    ASSERT_TRUE(record.LoadFromFile(SingleLineFont()));
    FontCharSet set;
    EXPECT_EQ(set.LoadFromFont(record), 95); // the printable ASCII characters
    EXPECT_EQ(set.codePoints.front(), u' ');
    EXPECT_EQ(set.codePoints.back(), u'~');
}

TEST(SingleLineWalkTest, OpenStrokesStayOpenAndBadSequencesFail)
{
    const auto walk = [](std::vector<OutlinePoint> pts, std::vector<short> ends,
                         std::vector<std::string>* out) {
        RecordingSink sink;
        const OutlineStatus status = WalkOpenContours(pts, ends, sink);
        if (out)
            *out = sink.seg;
        return status;
    };
    std::vector<std::string> seg;
    // A two-point stroke: one move and one line, no line back.
    ASSERT_EQ(walk({{0, 0, 1}, {0, 700, 1}}, {1}, &seg), OutlineStatus::Ok);
    EXPECT_EQ(seg, (std::vector<std::string>{"M0,0 ", "L0,700 "}));
    // Ending on a control point curves back to the start.
    ASSERT_EQ(walk({{0, 0, 1}, {100, 0, 0}}, {1}, &seg), OutlineStatus::Ok);
    EXPECT_EQ(seg, (std::vector<std::string>{"M0,0 ", "Q100,0 0,0 "}));
    // Starting on a control point with an on-curve last point starts there.
    ASSERT_EQ(walk({{50, 0, 0}, {100, 100, 1}, {0, 100, 1}}, {2}, &seg), OutlineStatus::Ok);
    EXPECT_EQ(seg, (std::vector<std::string>{"M0,100 ", "Q50,0 100,100 "}));
    // Two conic controls in a row meet at their midpoint (integers).
    ASSERT_EQ(walk({{0, 0, 1}, {10, 0, 0}, {21, 10, 0}, {20, 20, 1}}, {3}, &seg), OutlineStatus::Ok);
    EXPECT_EQ(seg, (std::vector<std::string>{"M0,0 ", "Q10,0 15,5 ", "Q21,10 20,20 "}));
    // Two contours in one glyph.
    ASSERT_EQ(walk({{0, 0, 1}, {1, 1, 1}, {5, 5, 1}, {6, 6, 1}}, {1, 3}, &seg), OutlineStatus::Ok);
    EXPECT_EQ(seg.size(), 4u);

    EXPECT_EQ(walk({{0, 0, 2}, {1, 1, 1}}, {1}, nullptr), OutlineStatus::BadContour); // starts cubic
    EXPECT_EQ(walk({{0, 0, 1}, {1, 1, 2}, {2, 2, 1}}, {2}, nullptr),
              OutlineStatus::BadContour); // lone cubic control
    EXPECT_EQ(walk({{0, 0, 1}, {1, 1, 0}, {2, 2, 2}, {3, 3, 2}, {4, 4, 1}}, {4}, nullptr),
              OutlineStatus::BadContour); // conic then cubic
    EXPECT_EQ(walk({{0, 0, 1}, {1, 1, 2}, {2, 2, 2}, {3, 3, 1}}, {3}, &seg), OutlineStatus::Ok);
    EXPECT_EQ(seg.back(), "C1,1 2,2 3,3 ");
}

TEST_F(FontCacheTest, ACopyIsTheFileItsSourceNamesNow)
{
    // The source opened one file and was then loaded from another.
    FontRecord source;
    ASSERT_TRUE(source.LoadFromFile(LiberationFont("LiberationSans-Regular")));
    ASSERT_NE(source.GetFreeTypeFace(nullptr), nullptr);
    ASSERT_TRUE(source.LoadFromFile(LiberationFont("LiberationSans-Bold")));
    FontRecord copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetFilePath(), source.GetFilePath());
    EXPECT_EQ(copy.GetFaceName().ToUtf8String(), "Liberation Sans Bold");
}

// A record that used one font's face and then becomes another font answers
// the new font's line metrics, whether it loads the file or copies a record
// of it. DejaVu Sans: ascender 1901, descender -483, line height 2384 and
// maximum advance height 2384 font units, at 96 points.
TEST_F(FontCacheTest, LineMetricsAreTheNewFontsAfterALoadOrACopy)
{
    const CQN_FilePath dejaVu("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!dejaVu.Exists())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontRecord other;
    ASSERT_TRUE(other.LoadFromFile(dejaVu));
    for (const bool copy : {false, true}) {
        FontRecord record;
        ASSERT_TRUE(record.LoadFromFile(LiberationFont("LiberationSans-Regular")));
        ASSERT_NE(record.GetFreeTypeFace(nullptr), nullptr);
        if (copy)
            record.CopyFrom(other);
        else
            ASSERT_TRUE(record.LoadFromFile(dejaVu));
        FontLineMetrics m;
        ASSERT_TRUE(record.GetLineMetrics(nullptr, m));
        EXPECT_NEAR(m.ascent, 76.550336, 1e-6) << (copy ? "copy" : "load");
        EXPECT_NEAR(m.descent, -19.449664, 1e-6) << (copy ? "copy" : "load");
        EXPECT_NEAR(m.leading, 0, 1e-6) << (copy ? "copy" : "load");
    }
}

TEST_F(FontCacheTest, CopiesOfAFontWhoseFileIsGoneKeepItsIdentity)
{
    const CQN_FilePath path = CopyToTemp(SingleLineFont(), "gone/font.opf");
    FontRecord original;
    ASSERT_TRUE(original.LoadFromFile(path));
    ASSERT_TRUE(path.Delete());
    // While the cache holds the font's bytes, copies still open it.
    FontRecord copy;
    copy.CopyFrom(original);
    EXPECT_NE(copy.GetFreeTypeFace(nullptr), nullptr);
    // Once it is out of the cache the copy cannot open it, but still names it.
    FontCache::Instance().Clear();
    FontRecord later;
    later.CopyFrom(original);
    EXPECT_EQ(later.GetSourceKind(), FontSourceKind::File);
    EXPECT_EQ(later.GetFilePath(), path);
    EXPECT_EQ(later.GetFaceName(), original.GetFaceName());
    EXPECT_TRUE(later.IsSingleLine());
    EXPECT_EQ(later.GetFreeTypeFace(nullptr), nullptr);
}

TEST(FontSetTest, TheFullScanNamesEveryFaceByItsFamilysRegularFace)
{
    // The PostScript names the records of one family of four faces take.
    const auto namesOf = [](bool full) {
        SetFullFontScan(full);
        FontSet set;
        const bool listed = EnumerateSystemFonts(set);
        SetFullFontScan(false);
        std::set<std::string> names;
        for (const auto& record : set.Installed())
            if (listed && record->GetFaceName() == CQN_WideString("Liberation Sans"))
                names.insert(record->GetPostScriptName().ToUtf8String());
        return names;
    };
    const std::set<std::string> own = namesOf(false);
    if (own.empty())
        GTEST_SKIP() << "Liberation Sans is not installed";
    EXPECT_TRUE(own.count("LiberationSans") == 1 && own.count("LiberationSans-Bold") == 1);
    EXPECT_EQ(namesOf(true), std::set<std::string>{"LiberationSans"});
    EXPECT_FALSE(FullFontScan());
}

// A face that its family also lists under a name of its own ("DejaVu Sans
// Condensed" beside "DejaVu Sans") is a face name of its own, and drawing it
// opens its own file. The boxes are the files' head tables (xMin, xMax).
TEST(FontSetTest, FacesWithAFaceNameOfTheirOwnAreListedAndDrawnFromTheirOwnFile)
{
    if (!CQN_FilePath("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf").Exists() ||
        !CQN_FilePath("/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf").Exists())
        GTEST_SKIP() << "the DejaVu Sans Condensed and ExtraLight files are not installed";
    FontSet set;
    ASSERT_TRUE(EnumerateSystemFonts(set));
    ASSERT_TRUE(set.SortFonts());
    struct Case
    {
        const char* faceName;
        double xMin, xMax;
    };
    for (const auto& [faceName, xMin, xMax] :
         std::initializer_list<Case>{{"DejaVu Sans", -2090, 3673},
                                     {"DejaVu Sans Condensed", -1881, 3306},
                                     {"DejaVu Sans Light", -1501, 3398}}) {
        const FontRecord* record = set.FindFontByName(CQN_WideString(faceName));
        ASSERT_NE(record, nullptr) << faceName;
        const FontFaceHandle face = FindSystemFace(record->GetLogFont());
        ASSERT_NE(face, nullptr) << faceName;
        const FontFaceInfo info = DescribeFace(face);
        EXPECT_EQ(info.xMin, xMin) << faceName;
        EXPECT_EQ(info.xMax, xMax) << faceName;
    }
}
