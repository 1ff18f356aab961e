// The mark-set base: parameter ranges, the mark area of a layout, the fit
// test and the stored forms.
#include "foundation/prefs/PrefsManager.h"
#include "platform/settings/SettingsStore.h"
#include "model/object/ObjectShape.h"
#include "regmarks/MarkSetBase.h"
#include "regmarks/MarkSetRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

/// A family that builds the mark area only, with square corner marks of the
/// set's size, so that the base's shared steps can be tested.
class AreaOnly : public CQN_VeskRegMarksBase
{
public:
    bool ComputeLayout(const MarkLayoutInput& input) override
    {
        // No corner is built when the area cannot be computed, so a new set that fails here still
        // reports no marks.
        if (!ComputeMarkArea(input))
            return false;
        // The size is held in millimetres and the area in inches: the default 20 mm gives a side
        // of about 0.787.
        const double s = GetSize() / 25.4;
        const MarkRect& a = GetMarkArea();
        // Each square lies inside the area and touches one of its corners, hence the side is
        // subtracted at the right and bottom. The index order is top-left, top-right, bottom-left,
        // bottom-right, the same as for the expected corners.
        corners_[0] = Square(a.left, a.top, s);
        corners_[1] = Square(a.right - s, a.top, s);
        corners_[2] = Square(a.left, a.bottom - s, s);
        corners_[3] = Square(a.right - s, a.bottom - s, s);
        return true;
    }
    bool HasMarks() const { return corners_[0] != nullptr; }

private:
    /// A filled square of side s at (x, y), inches.
    static std::unique_ptr<CQN_VeskObjectShape> Square(double x, double y, double s)
    {
        auto box = std::make_unique<CQN_VeskObjectShape>();
        // Inches become path units at 96 to the inch, so a 20 mm side is about 75.6 units long.
        box->GetPathList().AddRect(x * 96, y * 96, (x + s) * 96, (y + s) * 96);
        box->GetPathList().RecomputeBounds();
        box->UpdateVisualBounds();
        return box;
    }
};

// Passing nullopt stands for a page without objects, which only some offset types can lay out.
MarkLayoutInput Page(std::optional<MarkRect> bounds)
{
    MarkLayoutInput in;
    in.designBounds = bounds;
    return in;
}

} // namespace

TEST(MarkSetBase, SettersKeepTheirRanges)
{
    CQN_VeskRegMarksBase set;
    // A refused value returns false and leaves the old one in place, so the thickness is still
    // 0.25 after 0.05 is turned down.
    EXPECT_FALSE(set.SetThickness(0.05));
    EXPECT_DOUBLE_EQ(set.GetThickness(), 0.25);
    EXPECT_TRUE(set.SetThickness(5.0));
    EXPECT_FALSE(set.SetSize(1.0));
    EXPECT_TRUE(set.SetMargin(10.0));
    EXPECT_FALSE(set.SetSegmentSpacingX(-1));
    EXPECT_TRUE(set.SetSegmentSpacingX(0));
    // Sensitivity reports no result: 25 is silently stored as 19, while -24 is accepted as it
    // stands.
    set.SetSensitivity(25);
    EXPECT_EQ(set.GetSensitivity(), 19);
    set.SetSensitivity(-24);
    EXPECT_EQ(set.GetSensitivity(), -24);
    EXPECT_FALSE(set.SetEdgeMarginLeft(0.2));
    EXPECT_TRUE(set.SetEdgeMarginLeft(4.0));

    // The numeric changes above do not raise the rebuild flag, even where they were accepted; the
    // barcode text "A1" below does.
    EXPECT_FALSE(set.NeedsRebuild());
    set.SetBarcodeText(CQN_WideString(""));
    EXPECT_FALSE(set.NeedsRebuild());
    set.SetBarcodeText(CQN_WideString("A1"));
    EXPECT_TRUE(set.NeedsRebuild());
}

TEST(MarkSetBase, LayoutWords)
{
    for (const auto& [code, word] : std::initializer_list<std::pair<int, const char*>>{
             {0, "2"}, {2, "3b"}, {8, "paper"}, {11, "3ta"}, {13, "3tbr"}, {15, "4c"}, {9, ""}, {12, ""}})
        EXPECT_STREQ(MarkLayoutWord(code), word) << code;
    EXPECT_EQ(MarkLayoutFromWord("3ta"), 11);
    // Words are matched by exact case: "4c" is the word of code 15, but "4C" yields no code.
    EXPECT_FALSE(MarkLayoutFromWord("4C").has_value());
    EXPECT_FALSE(MarkLayoutFromWord("").has_value());
}

TEST(MarkSetBase, MarkAreaByOffsetTypeAndPageMode)
{
    AreaOnly set;
    // The default offset type measures from the objects, so a page without bounds has nothing to
    // start from.
    EXPECT_FALSE(set.ComputeLayout(Page(std::nullopt)));
    EXPECT_FALSE(set.HasMarks());

    ASSERT_TRUE(set.ComputeLayout(Page(MarkRect{1, 1, 5, 4})));
    const MarkRect& a = set.GetMarkArea();
    // The default margin of 0.25 inch is added outside the bounds: 1 - 0.25 = 0.75 and 5 + 0.25 =
    // 5.25. In steps of 1016 to the inch these become 762 and 5334.
    EXPECT_DOUBLE_EQ(a.left, 0.75);
    EXPECT_DOUBLE_EQ(a.top, 0.75);
    EXPECT_DOUBLE_EQ(a.right, 5.25);
    EXPECT_DOUBLE_EQ(a.bottom, 4.25);
    EXPECT_DOUBLE_EQ(set.ExpectedCorners()[0].x, 762);
    EXPECT_DOUBLE_EQ(set.ExpectedCorners()[3].x, 5334);
    EXPECT_DOUBLE_EQ(set.ExpectedCorners()[3].y, 4318);

    // Type 2 measures from the mat and so succeeds without bounds. The margin now goes inward: 12
    // - 0.25 = 11.75.
    set.SetOffsetType(2);
    ASSERT_TRUE(set.ComputeLayout(Page(std::nullopt)));
    EXPECT_DOUBLE_EQ(set.GetMarkArea().right, 11.75);
    EXPECT_DOUBLE_EQ(set.GetMarkArea().bottom, 11.75);

    MarkLayoutInput absolute = Page(MarkRect{1, 1, 5, 4});
    // In this page mode the given area is taken unchanged. The design bounds, the offset type 2
    // still set above and the margin have no effect on it.
    absolute.pageMode = 'a';
    absolute.absoluteArea = {2, 3, 7, 8};
    ASSERT_TRUE(set.ComputeLayout(absolute));
    EXPECT_DOUBLE_EQ(set.GetMarkArea().left, 2);
    EXPECT_DOUBLE_EQ(set.GetMarkArea().bottom, 8);
}

TEST(MarkSetBase, PrintableAreaInLandscapeLiesAlongTheMatsBottom)
{
    AreaOnly set;
    set.SetOffsetType(1);
    set.SetMargin(0.01);
    MarkLayoutInput in = Page(std::nullopt);
    in.paper = MarkPaper{8.5, 11, 0.25, 0.5, 0.25, 0.5};
    // Mat sizes are in thousandths of an inch, so this mat is 24 by 12 inches.
    in.matX = 24000;
    in.matY = 12000;
    in.orientation = 0;
    ASSERT_TRUE(set.ComputeLayout(in));
    const MarkRect& a = set.GetMarkArea();
    // The sheet lies on its side, 11 inches along x and 8.5 along y. The top is 12 - 8.5 + 0.25 +
    // 0.01 = 3.76, while the right edge, 10.49, follows from the paper's length and not from the
    // mat's 24 inches.
    EXPECT_DOUBLE_EQ(a.left, 0.5 + 0.01);
    EXPECT_DOUBLE_EQ(a.top, 12 - 8.5 + 0.25 + 0.01);
    EXPECT_DOUBLE_EQ(a.right, 11 - 0.5 - 0.01);
    EXPECT_DOUBLE_EQ(a.bottom, 12 - 0.25 - 0.01);
}

TEST(MarkSetBase, FitTestLooksAtTheSidesEachCornerFaces)
{
    AreaOnly set;
    EXPECT_TRUE(set.FitsInRect({0.25, 0.25, 11.75, 11.75})); // no marks yet
    set.SetOffsetType(2);
    set.SetMargin(0.1);
    ASSERT_TRUE(set.ComputeLayout(Page(std::nullopt)));
    // With a 0.1 margin the marks' outer edges lie at 0.1 and 11.9, beyond this rectangle. The
    // next one has exactly those limits and passes, so a mark may touch the edge.
    EXPECT_FALSE(set.FitsInRect({0.25, 0.25, 11.75, 11.75}));
    EXPECT_TRUE(set.FitsInRect({0.1, 0.1, 11.9, 11.9}));
    // Once the marks are cleared even a one-inch rectangle fits, as nothing is left to test.
    set.ClearMarks(0);
    EXPECT_TRUE(set.FitsInRect({5, 5, 6, 6}));
}

TEST(MarkSetBase, AttributeListAndPreferenceValues)
{
    CQN_VeskRegMarksBase set;
    set.SetOffsetType(2);
    set.SetBarcodeNumber(98);
    // The text ends without the closing quote of its last value, so whoever uses it has to supply
    // that quote.
    EXPECT_EQ(set.FormatXmlAttributes(), "ty=\"g\" mg=\"0.25\" sz=\"20\" th=\"0.25\" usx=\"false\" sx=\"500\" "
                                         "usy=\"false\" sy=\"500\" scc=\"false\" sen=\"19\" ubc=\"false\" bc=\"98");

    const char* tmp = std::getenv("TMPDIR");
    const auto folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "marks-prefs";
    std::filesystem::create_directories(folder);
    vd::platform::SettingsStore store(folder / "settings.conf");
    CQN_PrefsManager prefs(store);
    ASSERT_TRUE(prefs.Open(CQN_WideString("Software\\Marks"), PrefsRoot::CurrentUser, PrefsAccess::ReadWrite));
    set.SetSize(33);
    set.SetSegmentsX(true);
    set.SetSensitivity(-3);
    // Saving comes before the direct write, so that the 99 is what p2c_thick holds when the values
    // are loaded. The name passed in is the prefix of the stored keys.
    set.SavePrefs(CQN_WideString("p2c"), prefs);
    (void)prefs.WriteDouble(CQN_WideString("p2c_thick"), 99.0); // outside the range: loaded as stored

    // Loading into a new set shows that the values come from the store: its own size would be 20
    // and its sensitivity 19.
    CQN_VeskRegMarksBase back;
    back.LoadPrefs(CQN_WideString("p2c"), prefs);
    EXPECT_DOUBLE_EQ(back.GetSize(), 33);
    EXPECT_TRUE(back.GetSegmentsX());
    EXPECT_EQ(back.GetSensitivity(), -3);
    EXPECT_EQ(back.GetOffsetType(), 2);
    EXPECT_DOUBLE_EQ(back.GetThickness(), 99.0);
}

TEST(MarkSetBase, UnregisteredKindsGiveAPlainBaseSet)
{
    // The table is the process's: a test that registered the families
    // before this one gets them back afterwards.
    const bool registered = CQN_VeskRegMarksFactory::IsRegistered(MarkSetKind::Graphtec);
    // Registering a null maker empties the entry. Create must then still return a set, and that
    // plain one refuses to lay out even with valid bounds.
    CQN_VeskRegMarksFactory::Register(MarkSetKind::Graphtec, nullptr);
    auto set = CQN_VeskRegMarksFactory::Create(MarkSetKind::Graphtec);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->ComputeLayout(Page(MarkRect{1, 1, 5, 4})));
    EXPECT_STREQ(MarkSetClassName(MarkSetKind::AutoScanVossel3), "CQN_VeskRegMarks_AutoScanVossel3");
    if (registered)
        RegisterMarkSets();
}

#include "regmarks/RegMarksAutoScan.h"

TEST(MarkSetBase, RepaintsLayOutOnlyWhatChanged)
{
    CQN_VeskRegMarks_AutoScan set;
    MarkLayoutInput in;
    in.designBounds = MarkRect{1, 1, 5, 4};
    ASSERT_TRUE(set.LayoutIfChanged(in));
    // The pointer serves only to compare identity: equal after the second call means that the mark
    // was not rebuilt.
    CQN_VeskObjectShape* first = set.GetCornerMark(0);
    ASSERT_TRUE(set.LayoutIfChanged(in));
    EXPECT_EQ(set.GetCornerMark(0), first) << "unchanged input keeps the marks";
    in.designBounds = MarkRect{1, 1, 6, 4};
    ASSERT_TRUE(set.LayoutIfChanged(in));
    EXPECT_NEAR(set.GetMarkArea().right, 6 + 20 / 25.4, 1e-9);
    // The input stays the same from here on, so only the new size can cause the next layout.
    ASSERT_TRUE(set.SetSize(30));
    ASSERT_TRUE(set.LayoutIfChanged(in));
    const CQN_VeskBounds& b = set.GetCornerMark(0)->GetPathList().GetBounds();
    EXPECT_NEAR((b.x1 - b.x0) * 25.4 / 96, 30, 1e-9) << "a changed parameter lays out again";
}

namespace {

/// Counts the layouts it is asked for.
class CountingMarks : public CQN_VeskRegMarks_AutoScan
{
public:
    bool ComputeLayout(const MarkLayoutInput& input) override
    {
        // Counting happens before the base class is called, so a layout that fails would count as
        // well. LayoutIfChanged reaches this override because ComputeLayout is virtual.
        ++layouts;
        return CQN_VeskRegMarks_AutoScan::ComputeLayout(input);
    }
    int layouts = 0;
};

} // namespace

TEST(MarkSetBase, ASetMarkedChangedLaysOutAgainOnce)
{
    CountingMarks set;
    MarkLayoutInput in;
    in.designBounds = MarkRect{1, 1, 5, 4};
    EXPECT_TRUE(set.HasChanged(in)) << "never laid out";
    ASSERT_TRUE(set.LayoutIfChanged(in));
    EXPECT_FALSE(set.HasChanged(in));
    // This mark lasts until the next layout. The first call below lays out and clears it, the
    // second finds nothing changed, and with the initial layout that makes two.
    set.MarkChanged();
    EXPECT_TRUE(set.HasChanged(in)) << "the input is the same, the set is marked";
    ASSERT_TRUE(set.LayoutIfChanged(in));
    ASSERT_TRUE(set.LayoutIfChanged(in));
    EXPECT_EQ(set.layouts, 2) << "laid out again once";
    EXPECT_FALSE(set.HasChanged(in));
    in.designBounds = MarkRect{1, 1, 6, 4};
    EXPECT_TRUE(set.HasChanged(in)) << "another input";
}
