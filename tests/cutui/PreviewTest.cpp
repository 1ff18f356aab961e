// The cut preview and its machine layouts: the layout table, the arrangement
// of the machine pictures, the fit zoom, the placing of the job and the mouse.
#include <gtest/gtest.h>

#include <cmath>

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "cutui/preview/CutPreview.h"
#include "cutui/preview/MachineLayouts.h"
#include "document/Document.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"

namespace {

/// A brand of one model whose driver type, model index and origin corner the test sets.
class PreviewBrand : public CQN_VeskCutter
{
public:
    explicit PreviewBrand(std::uint32_t type, int corner = 3) : corner_(corner), model_(this, "model")
    {
        brandId_ = type;
    }
    int GetOriginCorner() override { return corner_; }
    CQN_VeskCutterSettings* GetCurrentSettings() override { return &model_; }
    DriverKind GetDriverKind() override { return DriverKind::PlotterGeneric; }
    CQN_VeskCutterSettings& Model() { return model_; }

private:
    int corner_;
    CQN_VeskCutterSettings model_;
};

std::unique_ptr<CQN_VeskDocument> MatDocumentPtr(double length, double width, MatOrientation orientation)
{
    auto document = std::make_unique<CQN_VeskDocument>();
    document->mat_wu = static_cast<std::int32_t>(length * 1000);
    document->mat_hu = static_cast<std::int32_t>(width * 1000);
    document->orientation = orientation;
    return document;
}

/// The left (x) and top (y) of the placed pieces together.
CQN_Point GroupCorner(const CQN_VeskControlCutPreview_Cutter& layout)
{
    CQN_Point corner{1e9, 1e9};
    for (int p = 0; p < 6; ++p)
        if (CQN_VeskObject* piece = layout.Piece(static_cast<PiecePlace>(p))) {
            corner.x = std::min(corner.x, piece->GetLeft());
            corner.y = std::min(corner.y, piece->GetTop());
        }
    return corner;
}

} // namespace

TEST(CutPreviewLayouts, DriverTypesChooseTheirMachineCornerAndArrows)
{
    using L = MachineLayout;
    struct Case
    {
        std::uint32_t type;
        int model, brandCorner;
        std::optional<L> layout;
        int corner;
        unsigned arrows;
    };
    for (const auto& [type, model, brandCorner, layout, corner, arrows] : std::initializer_list<Case>{
             {3, 0, 1, L::Brondel, 3, kArrowsFarEdge},
             {47, 0, 0, L::SilverBullet, 3, kArrowsFarEdge},
             {113, 0, 0, std::nullopt, 0, 0},
             {30, 0, 0, L::Ecraft, 2, 0},
             {37, 0, 0, std::nullopt, 3, 0},
             {36, 25, 0, L::Orbel, 0, kArrowsNearEdge},
             {36, 3, 0, L::Dorsk, 3, kArrowsFarEdge},
             {60, 4, 0, L::KnkZing, 3, kArrowsFarEdge},
             {60, 1, 0, L::SilverBullet, 3, kArrowsFarEdge},
             {79, 0, 0, L::Pazzles, 1, kArrowsNearEdge},
             {95, 0, 2, L::Roland, 2, kArrowsNearEdge},
             {102, 1, 0, L::Cameo, 0, kArrowsNearEdge},
             {102, 7, 0, std::nullopt, 0, kArrowsNearEdge},
             {104, 3, 0, L::Cameo, 0, kArrowsNearEdge},
             {112, 0, 0, L::Siser, 2, kArrowsFarEdge},
             {1, 0, 1, L::Brondel, 1, kArrowsNearEdge},
             {200, 0, 7, L::Brondel, 3, kArrowsNearEdge},
         }) {
        const CutPreviewLayoutChoice choice = ChooseCutPreviewLayout(type, model, brandCorner);
        EXPECT_EQ(choice.layout, layout) << type << "/" << model;
        EXPECT_EQ(choice.originCorner, corner) << type << "/" << model;
        EXPECT_EQ(choice.arrowFlags, arrows) << type << "/" << model;
    }
}

TEST(CutPreviewLayouts, RollCutterBeamGrowsByWholeFeet)
{
    for (const auto& [a, beam] : std::initializer_list<std::pair<double, double>>{
             {6, 13}, {12, 13}, {12.5, 13}, {13, 25}, {24, 25}, {25, 37}})
        EXPECT_DOUBLE_EQ(RollCutterBeamWidth(a), beam) << a;
}

TEST(CutPreviewLayouts, EveryLayoutBuildsItsPictureInBothOrientations)
{
    PreviewBrand brand(1);
    for (int k = 0; k < kMachineLayoutCount; ++k) {
        const auto kind = static_cast<MachineLayout>(k);
        for (const MatOrientation orientation : {MatOrientation::Vertical, MatOrientation::Horizontal}) {
            const auto documentPtr = MatDocumentPtr(12, 12, orientation);
            auto layout = CreateMachineLayout(kind);
            ASSERT_NE(layout, nullptr);
            ASSERT_TRUE(layout->Setup(*documentPtr, 12, 12, &brand));
            for (const PiecePlace place :
                 {PiecePlace::Left, PiecePlace::Right, PiecePlace::Middle, PiecePlace::Back})
                ASSERT_NE(layout->Piece(place), nullptr) << MachineLayoutName(kind);
            EXPECT_GT(layout->GetPictureWidth(), 3.0) << MachineLayoutName(kind);
            EXPECT_GT(layout->GetPictureHeight(), 0.5) << MachineLayoutName(kind);
            EXPECT_TRUE(std::isfinite(layout->matLeftOffset) && std::isfinite(layout->matTopOffset));
            CQN_DrawingContext context;
            ASSERT_TRUE(context.CreateSurface(200, 200, DrawingSurfaceKind::Image));
            const double opacity = DrawSettings().workspaceFillOpacity;
            layout->DrawBackground(context);
            layout->DrawForeground(context);
            EXPECT_DOUBLE_EQ(DrawSettings().workspaceFillOpacity, opacity) << MachineLayoutName(kind);
        }
    }
}

TEST(CutPreviewLayouts, PiecesArePlacedByTheirFamilysRule)
{
    PreviewBrand cameo(104, 0);
    cameo.SetModelIndex(1);
    {
        const auto documentPtr = MatDocumentPtr(12, 12, MatOrientation::Vertical);
        auto plain = CreateMachineLayout(MachineLayout::Cameo);
        PreviewBrand first(104, 0);
        plain->Setup(*documentPtr, 12, 12, &first);
        const double width12 = plain->Piece(PiecePlace::Middle)->GetWidth();
        auto layout = CreateMachineLayout(MachineLayout::Cameo);
        layout->Setup(*documentPtr, 12, 12, &cameo);
        CQN_VeskObject& middle = *layout->Piece(PiecePlace::Middle);
        EXPECT_NEAR(middle.GetWidth(), width12 * 15 / 12, 1e-6);
        EXPECT_NEAR(layout->matLeftOffset, layout->Piece(PiecePlace::Right)->GetLeft() - 17, 1e-6);
        EXPECT_DOUBLE_EQ(layout->displayedMatWidth, 15);
    }
    {
        // A roll cutter whose origin is not at the top: the machine drawn
        // below the mat's far end, so that none of the mat is hidden, and the
        // mat from the top of the picture.
        PreviewBrand roll(3, 3);
        const auto documentPtr = MatDocumentPtr(20, 12, MatOrientation::Vertical);
        auto layout = CreateMachineLayout(MachineLayout::Brondel);
        layout->Setup(*documentPtr, 12, 20, &roll);
        CQN_VeskObject& beam = *layout->Piece(PiecePlace::Middle);
        EXPECT_NEAR(beam.GetWidth(), 13, 1e-6);
        EXPECT_NEAR(GroupCorner(*layout).y, 20, 1e-6);
        EXPECT_DOUBLE_EQ(layout->matTopOffset, 0);
        EXPECT_NEAR(layout->matLeftOffset, layout->Piece(PiecePlace::Left)->GetWidth() + 0.5, 1e-6);

        // Landscape: turned, then moved right of the mat's end.
        const auto wide = MatDocumentPtr(20, 12, MatOrientation::Horizontal);
        auto turned = CreateMachineLayout(MachineLayout::Brondel);
        turned->Setup(*wide, 12, 20, &roll);
        EXPECT_NEAR(GroupCorner(*turned).x, 20, 1e-6);
        EXPECT_NEAR(turned->matTopOffset, turned->Piece(PiecePlace::Right)->GetHeight() + 0.5, 1e-6);
        EXPECT_DOUBLE_EQ(turned->matLeftOffset, 0);
    }
    {
        // Placed by the document alone, a roll cutter stands at the far end
        // like the desktop machines there: its beam's right edge at the mat
        // width, the group one beam height above the mat's length.
        const auto documentPtr = MatDocumentPtr(24, 15, MatOrientation::Vertical);
        auto layout = CreateMachineLayout(MachineLayout::Dorsk);
        ASSERT_TRUE(layout->SetupFromDocument(*documentPtr, 15, 24));
        CQN_VeskObject& beam = *layout->Piece(PiecePlace::Middle);
        EXPECT_NEAR(beam.GetWidth(), 25, 1e-6);
        EXPECT_NEAR(GroupCorner(*layout).y, 24 - beam.GetHeight(), 1e-6);
        EXPECT_NEAR(layout->matLeftOffset, beam.GetLeft() + 25 - 15, 1e-6);
        EXPECT_DOUBLE_EQ(layout->matTopOffset, 0);
        // The other machines take their picture from Setup alone.
        auto desktop = CreateMachineLayout(MachineLayout::Cameo);
        EXPECT_TRUE(desktop->SetupFromDocument(*documentPtr, 15, 24));
        EXPECT_EQ(desktop->Piece(PiecePlace::Left), nullptr);
    }
    {
        // The machines that stand at the far end of the mat stay there in
        // landscape, turned (the body 187/72 in across as drawn) and right of
        // the mat's length, whatever the mat's size.
        constexpr double kTurnedBodyWidth = 187.0 / 72.0;
        for (const MachineLayout kind : {MachineLayout::KnkForce, MachineLayout::KnkZing,
                                         MachineLayout::Pemmick, MachineLayout::SkyCut, MachineLayout::Siser})
            for (const double length : {11.811, 24.0}) {
                const auto documentPtr = MatDocumentPtr(length, 12, MatOrientation::Horizontal);
                auto layout = CreateMachineLayout(kind);
                layout->Setup(*documentPtr, 12, length, nullptr);
                ASSERT_NE(layout->Piece(PiecePlace::Middle), nullptr);
                EXPECT_NEAR(GroupCorner(*layout).x, length, 1e-6)
                    << MachineLayoutName(kind) << " on a mat " << length << " in long";
                EXPECT_NEAR(layout->Piece(PiecePlace::Middle)->GetWidth(), kTurnedBodyWidth, 1e-6);
                EXPECT_NEAR(GroupCorner(*layout).y, 0, 1e-9);
                EXPECT_DOUBLE_EQ(layout->matLeftOffset, 0) << MachineLayoutName(kind);
            }
    }
    {
        // In portrait the same machines stand below the mat's far end, so
        // that their body hides none of the mat, and the mat starts at the
        // top of the picture.
        for (const MachineLayout kind : {MachineLayout::KnkForce, MachineLayout::KnkZing,
                                         MachineLayout::Pemmick, MachineLayout::SkyCut, MachineLayout::Siser})
            for (const double length : {12.0, 24.0}) {
                const auto documentPtr = MatDocumentPtr(length, 12, MatOrientation::Vertical);
                auto layout = CreateMachineLayout(kind);
                layout->Setup(*documentPtr, 12, length, nullptr);
                ASSERT_NE(layout->Piece(PiecePlace::Middle), nullptr);
                EXPECT_NEAR(GroupCorner(*layout).y, length, 1e-6)
                    << MachineLayoutName(kind) << " on a mat " << length << " in long";
                EXPECT_DOUBLE_EQ(layout->matTopOffset, 0) << MachineLayoutName(kind);
            }
    }
    {
        PreviewBrand vimmer(65, 0);
        const auto documentPtr = MatDocumentPtr(24, 20, MatOrientation::Horizontal);
        auto layout = CreateMachineLayout(MachineLayout::Vimmer);
        auto fresh = LoadMachinePiece(1400);
        ASSERT_NE(fresh, nullptr);
        layout->Setup(*documentPtr, 20, 24, &vimmer);
        EXPECT_NEAR(layout->matTopOffset, 2 + fresh->GetWidth(), 1e-6);
    }
    {
        PreviewBrand ecraft(30, 2);
        const auto documentPtr = MatDocumentPtr(12, 12, MatOrientation::Vertical);
        auto layout = CreateMachineLayout(MachineLayout::Ecraft);
        layout->Setup(*documentPtr, 12, 12, &ecraft);
        EXPECT_TRUE(layout->rotate180);
        CQN_VeskObject& tray = *layout->Piece(PiecePlace::Fifth);
        EXPECT_NEAR(tray.GetTop() + tray.GetHeight(), 12, 1e-6);
    }
}

// Everything drawn over the job stays off a mat the machine takes, in both
// orientations and with the origin at either end: the body, beam, carriage and
// foot never wash out a shape placed at the mat's edge. Only the back shade
// lies under the mat. The tray-fed machine is left out: its tray takes the
// mat's end by design; the letter-size machines take no 12-inch mat.
TEST(CutPreviewLayouts, NoPartDrawnOverTheJobCoversTheMat)
{
    for (int k = 0; k < kMachineLayoutCount; ++k) {
        const auto kind = static_cast<MachineLayout>(k);
        if (kind == MachineLayout::Ecraft)
            continue;
        const bool letterSize = kind == MachineLayout::Portrait || kind == MachineLayout::SD;
        for (const MatOrientation orientation : {MatOrientation::Vertical, MatOrientation::Horizontal})
            for (const auto& [length, width] :
                 {std::pair{11.811, 7.874}, {24.0, 7.874}, {12.0, 12.0}, {24.0, 12.0}})
                for (const int corner : {0, 3}) {
                    if (letterSize && width > 8.5)
                        continue;
                    PreviewBrand brand(1, corner);
                    const auto documentPtr = MatDocumentPtr(length, width, orientation);
                    auto layout = CreateMachineLayout(kind);
                    layout->Setup(*documentPtr, width, length, &brand);
                    const double x0 = layout->matLeftOffset, y0 = layout->matTopOffset;
                    const double x1 = x0 + layout->displayedMatWidth, y1 = y0 + layout->displayedMatHeight;
                    for (const PiecePlace place : {PiecePlace::Left, PiecePlace::Right, PiecePlace::Middle,
                                                   PiecePlace::Fifth, PiecePlace::Sixth}) {
                        CQN_VeskObject* piece = layout->Piece(place);
                        if (piece == nullptr)
                            continue;
                        const double across = std::min(x1, piece->GetLeft() + piece->GetWidth()) -
                                              std::max(x0, piece->GetLeft());
                        const double down = std::min(y1, piece->GetTop() + piece->GetHeight()) -
                                            std::max(y0, piece->GetTop());
                        EXPECT_FALSE(across > 1e-6 && down > 1e-6)
                            << MachineLayoutName(kind)
                            << (orientation == MatOrientation::Vertical ? " portrait" : " landscape")
                            << " corner " << corner << " mat " << length << " x " << width << ": piece "
                            << static_cast<int>(place) << " covers " << across << " x " << down << " in";
                    }
                }
    }
}

// A roll cutter with its origin at the beam: the mat starts right at the
// machine. In portrait it lies under the carriage, which is centred on the
// beam and hangs below it (173 units tall on a 144-unit beam, units of 1/72
// in). Where the beam is dropped 0.6 in, the carriage's bottom lies 0.6 in + 158.5
// units down; otherwise its top stands out above the beam and is the
// picture's top, so its bottom lies at its height. In landscape the mat runs
// down the turned beam from the beam's upper end, after the right stand end
// (158 units), beside the carriage, and ends on the beam. The machine drawn
// with the letter-size pictures has no carriage: a 187-unit body and a
// 115-unit right end.
TEST(CutPreviewLayouts, RollCutterWithTheOriginAtTheBeamStartsTheMatAtTheMachine)
{
    constexpr double kUnit = 1.0 / 72;
    struct Case
    {
        MachineLayout kind;
        double portraitTop, landscapeLeft, landscapeTop;
    };
    const double dropped = 0.6 + (72 + 86.5) * kUnit, raised = 173 * kUnit;
    for (const auto& [kind, portraitTop, landscapeLeft, landscapeTop] :
         std::initializer_list<Case>{{MachineLayout::Brondel, dropped, dropped, 158 * kUnit},
                                     {MachineLayout::Dorsk, raised, raised, 158 * kUnit},
                                     {MachineLayout::SilverBullet, raised, raised, 158 * kUnit},
                                     {MachineLayout::Gazelle, raised, raised, 158 * kUnit},
                                     {MachineLayout::Roland, 187 * kUnit, 187 * kUnit, 115 * kUnit}})
        for (const double length : {12.0, 24.0}) {
            PreviewBrand brand(1, 0);
            const auto upright = MatDocumentPtr(length, 12, MatOrientation::Vertical);
            auto portrait = CreateMachineLayout(kind);
            portrait->Setup(*upright, 12, length, &brand);
            EXPECT_NEAR(portrait->matTopOffset, portraitTop, 1e-6) << MachineLayoutName(kind);

            const auto lying = MatDocumentPtr(length, 12, MatOrientation::Horizontal);
            auto landscape = CreateMachineLayout(kind);
            landscape->Setup(*lying, 12, length, &brand);
            EXPECT_NEAR(landscape->matLeftOffset, landscapeLeft, 1e-6) << MachineLayoutName(kind);
            EXPECT_NEAR(landscape->matTopOffset, landscapeTop, 1e-6) << MachineLayoutName(kind);
            CQN_VeskObject& beam = *landscape->Piece(PiecePlace::Middle);
            EXPECT_LE(landscape->matTopOffset + 12, beam.GetTop() + beam.GetHeight() + 1e-6)
                << MachineLayoutName(kind) << ": the mat runs past the beam";
        }
}

namespace {

/// A preview of its own size, not in a window.
struct PreviewFixture
{
    PreviewFixture(double length, double width, MatOrientation orientation, CQN_VeskCutter* cutter)
        : document(MatDocumentPtr(length, width, orientation)), preview(*document, cutter)
    {
        preview.SetSurfaceSize(400, 300);
        preview.UpdateLayout();
        preview.SetData(&data, false);
    }
    std::unique_ptr<CQN_VeskDocument> document;
    CQN_VeskControlCutPreviewData data;
    CQN_VeskControlCutPreview preview;
};

/// The lengths of the runs of lines with ink along a ruler, from one line
/// to the one before another; two blank lines or more part two labels.
template <class InkAt> std::vector<int> LabelRuns(int from, int to, InkAt inkAt)
{
    std::vector<int> runs;
    int blank = 99;
    for (int i = from; i < to; ++i) {
        if (inkAt(i)) {
            if (blank >= 2)
                runs.push_back(0);
            ++runs.back();
            blank = 0;
        } else {
            ++blank;
        }
    }
    return runs;
}

} // namespace

TEST(CutPreview, WithoutMachineTheMatFillsTheViewLessTheMargins)
{
    PreviewFixture f(12, 12, MatOrientation::Vertical, nullptr);
    EXPECT_EQ(f.preview.GetLayout(), nullptr);
    EXPECT_DOUBLE_EQ(f.preview.GetMatLeftOffset(), 0);
    const double exact = std::min((400 - 20 - 10) / 1152.0, (300 - 20 - 10) / 1152.0);
    EXPECT_NEAR(f.preview.GetZoom(), exact - 0.02, 1e-12);
    const std::int32_t* mat = f.preview.GetMatRect();
    EXPECT_LE(20 + (mat[3] - mat[1]) * f.preview.GetZoom(), 300 - 10);
}

TEST(CutPreview, AVeryLongMatKeepsAPositiveZoom)
{
    PreviewFixture f(600, 12, MatOrientation::Vertical, nullptr);
    EXPECT_GT(f.preview.GetZoom(), 0);
    f.preview.ZoomToFit();
    EXPECT_GT(f.preview.GetZoom(), 0);
}

TEST(CutPreview, DisplayedMatFollowsTheOrientation)
{
    PreviewFixture portrait(24, 12, MatOrientation::Vertical, nullptr);
    EXPECT_DOUBLE_EQ(portrait.preview.GetMatWidth(), 12);
    EXPECT_DOUBLE_EQ(portrait.preview.GetMatHeight(), 24);
    PreviewFixture landscape(24, 12, MatOrientation::Horizontal, nullptr);
    EXPECT_DOUBLE_EQ(landscape.preview.GetMatWidth(), 24);
    EXPECT_DOUBLE_EQ(landscape.preview.GetMatHeight(), 12);
    const auto ticks = CutPreviewRulerTicks(DocumentUnit::Millimetre, 20, 96, 2);
    ASSERT_EQ(ticks.size(), 6u); // 0 to 5 cm over 2 inches
    EXPECT_EQ(ticks[1].label, 10);
    EXPECT_NEAR(ticks[1].position - ticks[0].position, 96 / 2.54, 1e-9);
    EXPECT_EQ(CutPreviewRulerTicks(DocumentUnit::Inch, 0, 96, 24).size(), 25u);
}

TEST(CutPreview, TheTopRulersLabelsNeverRunIntoEachOther)
{
    // A 24 inch mat in millimetres, zoomed out to about 11 pixels a
    // centimetre: "100" and "110" are wider than the pitch. The labels
    // drawn stand apart, each a narrow cluster of dark pixels in the band.
    PreviewFixture f(24, 24, MatOrientation::Vertical, nullptr);
    f.document->units = DocumentUnit::Millimetre;
    f.preview.SetZoom(0.3);
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(1200, 40, DrawingSurfaceKind::Image));
    context.FillRect({0, 0, 1200, 40}, 0xFFFFFF);
    f.preview.DrawRulers(context, {0, 0, 1200, 40}, 0, 0);
    CQN_DrawingPixels image;
    ASSERT_TRUE(context.CopyToImage(image));
    const auto dark = [&image](int x, int y) {
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return p[0] < 128 && p[1] < 128 && p[2] < 128;
    };
    // Columns with ink in the label rows, between the left band and the
    // mat's far end; two blank columns or more part two labels.
    const int end = 20 + static_cast<int>(24 * 96 * 0.3);
    const std::vector<int> clusters = LabelRuns(17, end, [&dark](int x) {
        for (int y = 1; y < 11; ++y)
            if (dark(x, y))
                return true;
        return false;
    });
    EXPECT_GE(clusters.size(), 5u) << "labels are drawn";
    for (std::size_t i = 0; i < clusters.size(); ++i)
        EXPECT_LT(clusters[i], 24) << "label " << i << " runs into its neighbour";
}

TEST(CutPreview, TheLeftRulersLabelsShowWholeInsideTheBand)
{
    // A 24 inch mat in millimetres runs to "600": no label may be cut off at
    // the band's left edge (column 0 carries its outline, so column 1 must
    // stay clear), and the labels drawn stand apart down the band.
    PreviewFixture f(24, 24, MatOrientation::Vertical, nullptr);
    f.document->units = DocumentUnit::Millimetre;
    f.preview.SetZoom(0.3);
    const int end = 20 + static_cast<int>(24 * 96 * 0.3);
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(60, end + 20, DrawingSurfaceKind::Image));
    context.FillRect({0, 0, 60, end + 20}, 0xFFFFFF);
    f.preview.DrawRulers(context, {0, 0, 60, end + 20}, 0, 0);
    CQN_DrawingPixels image;
    ASSERT_TRUE(context.CopyToImage(image));
    const auto dark = [&image](int x, int y) {
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return p[0] < 128 && p[1] < 128 && p[2] < 128;
    };
    for (int y = 17; y < end + 10; ++y)
        EXPECT_FALSE(dark(1, y)) << "a label is cut off at row " << y;
    const std::vector<int> clusters = LabelRuns(17, end + 10, [&dark](int y) {
        for (int x = 1; x < 12; ++x)
            if (dark(x, y))
                return true;
        return false;
    });
    EXPECT_GE(clusters.size(), 5u) << "labels are drawn";
    for (std::size_t i = 0; i < clusters.size(); ++i)
        EXPECT_LT(clusters[i], 30) << "label " << i << " runs into its neighbour";
}

TEST(CutPreview, OriginModePushesTheJobIntoTheOriginCorner)
{
    PreviewBrand brand(37, 3); // no machine picture, origin corner 3
    PreviewFixture f(12, 12, MatOrientation::Vertical, &brand);
    ASSERT_EQ(f.preview.GetOriginCorner(), 3);
    double j = 0, k = 0;
    f.preview.GetPlacementShift({5, 5, 7, 6}, j, k);
    EXPECT_DOUBLE_EQ(j, 96 * 5.0); // right edge meets the mat's right edge
    EXPECT_DOUBLE_EQ(k, 96 * 6.0);
    f.preview.GetPlacementShift({11, 5, 13, 6}, j, k);
    EXPECT_DOUBLE_EQ(j, 0.0); // already past the edge: not pushed back
    PreviewBrand ecraft(30, 2);
    PreviewFixture landscape(12, 12, MatOrientation::Horizontal, &ecraft);
    ASSERT_EQ(landscape.preview.GetOriginCorner(), 2);
    landscape.preview.GetPlacementShift({1, 2, 3, 13}, j, k);
    EXPECT_DOUBLE_EQ(k, 96 * -1.0);
}

TEST(CutPreview, HeadModeReportsMatPointsAndJobModeDragsAfterFivePixels)
{
    PreviewFixture portrait(12, 12, MatOrientation::Vertical, nullptr);
    std::vector<CQN_Point> picked;
    portrait.preview.pointPicked.Connect([&](CQN_Point p) { picked.push_back(p); });
    portrait.preview.SetMode(CutPreviewMode::HeadPosition);
    portrait.preview.OnMouseDown(portrait.preview.GetViewOriginX(), portrait.preview.GetViewOriginY(), 0);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_NEAR(picked[0].x, 0, 1e-9);
    EXPECT_NEAR(picked[0].y, 0, 1e-9);

    PreviewFixture landscape(24, 12, MatOrientation::Horizontal, nullptr);
    landscape.preview.pointPicked.Connect([&](CQN_Point p) { picked.push_back(p); });
    landscape.preview.SetMode(CutPreviewMode::HeadPosition);
    landscape.preview.OnMouseDown(landscape.preview.GetViewOriginX(), landscape.preview.GetViewOriginY(), 0);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_NEAR(picked[1].x, 12, 1e-9);
    EXPECT_NEAR(picked[1].y, 0, 1e-9);

    portrait.preview.SetMode(CutPreviewMode::Job);
    portrait.preview.OnMouseDown(100, 100, 0);
    portrait.preview.OnMouseMove(105, 95, 0);
    EXPECT_FALSE(portrait.preview.UserDragged());
    portrait.preview.OnMouseMove(106, 100, 0);
    EXPECT_TRUE(portrait.preview.UserDragged());
    portrait.preview.OnMouseUp(106, 100, 0);
}

#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/jobs/CutGroups.h"
#include "cutjobs/jobs/CutJobList.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/rhinestone/Stone.h"

namespace {

/// Whether the surface pixel at a mat point (inches) is dark: drawn design.
bool DarkAt(CQN_VeskControlCutPreview& preview, double x, double y)
{
    CQN_DrawingContext& surface = preview.Surface();
    const int px = static_cast<int>(preview.GetViewOriginX() +
                                    preview.GetZoom() * 96 * (preview.GetMatLeftOffset() + x));
    const int py =
        static_cast<int>(preview.GetViewOriginY() + preview.GetZoom() * 96 * (preview.GetMatTopOffset() + y));
    const std::uint8_t* p = surface.GetData() + py * surface.GetStride() + px * 4;
    return p[0] < 128 && p[1] < 128 && p[2] < 128;
}

std::unique_ptr<CQN_VeskObjectShape> BlackSquare(double x, double y, double side)
{
    auto shape = Square(96 * x, 96 * y, 96 * side);
    shape->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
    return shape;
}

} // namespace

TEST(CutPreview, MirrorFlipsTheJobAndTheObjectsKeepTheirOpacity)
{
    PreviewFixture f(12, 12, MatOrientation::Vertical, nullptr);
    CQN_VeskCutJobList jobs;
    f.data.SetJobList(&jobs);
    auto big = BlackSquare(1, 1, 2);
    auto small = BlackSquare(5, 1, 1);
    f.data.AddObjects({big.get(), small.get()});
    f.preview.Paint(0);
    EXPECT_TRUE(DarkAt(f.preview, 2.5, 2.5));
    EXPECT_FALSE(DarkAt(f.preview, 4.5, 1.5));
    double opacity = 0;
    (void)big->GetFillOpacity(opacity);
    EXPECT_DOUBLE_EQ(opacity, 1.0); // drawn at 0.8, kept at 1

    f.data.SetMirrorHorizontal(true);
    EXPECT_TRUE(jobs.mirrorHorizontal); // the cut follows the same flag
    f.preview.Paint(0);
    EXPECT_FALSE(DarkAt(f.preview, 2.5, 2.5));
    EXPECT_TRUE(DarkAt(f.preview, 4.5, 1.5));
}

/// Whether any pixel of the mat square (x0, y0)-(x1, y1), in inches, differs
/// visibly from the white mat.
bool InkIn(CQN_VeskControlCutPreview& preview, double x0, double y0, double x1, double y1)
{
    CQN_DrawingContext& surface = preview.Surface();
    const auto px = [&](double x) {
        return static_cast<int>(preview.GetViewOriginX() +
                                preview.GetZoom() * 96 * (preview.GetMatLeftOffset() + x));
    };
    const auto py = [&](double y) {
        return static_cast<int>(preview.GetViewOriginY() +
                                preview.GetZoom() * 96 * (preview.GetMatTopOffset() + y));
    };
    for (int y = py(y0); y <= py(y1); ++y)
        for (int x = px(x0); x <= px(x1); ++x) {
            const std::uint8_t* p = surface.GetData() + y * surface.GetStride() + x * 4;
            if (p[0] < 200 || p[1] < 200 || p[2] < 200)
                return true;
        }
    return false;
}

// The stones of a rhinestoned shape reach the preview as the parts that the
// cut groups file by colour; each part shows its stones where they are cut,
// white stones (those of a shape without a stroke) with a dark edge.
TEST(CutPreview, TheStonesOfARhinestonedShapeShowWhereTheyAreCut)
{
    auto body = std::make_unique<CQN_VeskObjectShape>();
    body->GetPathList().AddCircle({0, 0, 10, 10});
    body->fill_color = CQN_Color::FromRgb(0, 0, 0);
    body->UpdateVisualBounds();
    auto design = std::make_unique<CQN_VeskObjectGroup>();
    design->AddChild(std::move(body));
    design->name = CQN_WideString("Stone Round.svg");
    const CQN_VeskStone stone(std::move(design));

    for (const CQN_Color& stroke : {CQN_Color::FromRgb(0, 0, 0), CQN_Color::FromRgb(1, 1, 1)}) {
        SCOPED_TRACE(CQN_Color(stroke).ToColorRef());
        auto heart = BlackSquare(1, 1, 3);
        heart->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
        heart->stroke_color = stroke;
        RhinestoneSettings settings;
        settings.stone = &stone;
        settings.outlineSizeMm = 10;
        auto layout = std::make_unique<CQN_VeskObjectRhinestone>();
        ASSERT_TRUE(layout->AttachToSource(*heart, settings));
        layout->ClearStoneList(StoneOutline);
        layout->ClearStoneList(StoneFill);
        ASSERT_TRUE(layout->AddStone(StoneOutline | StoneUnchecked, 96 * 2.5, 96 * 1));
        ASSERT_TRUE(layout->AddStone(StoneOutline | StoneUnchecked, 96 * 1, 96 * 2.5));
        layout->BuildStoneTemplates(StoneOutline);
        layout->BuildOutlinePart();
        heart->side.Edit().rhinestone_shape = std::move(layout);

        CQN_VeskCutByColor::CUT_COLOR_GROUPS groups;
        ASSERT_TRUE(groups.AddObject(heart.get(), false));
        std::vector<CQN_VeskObject*> objects;
        groups.CollectEnabledObjects(objects);
        ASSERT_EQ(objects.size(), 1u) << "the outline stones, as the cut takes them";
        CQN_VeskPathList cut;
        objects[0]->CollectCutPaths(cut);
        ASSERT_EQ(cut.GetCount(), 2u);

        PreviewFixture f(12, 12, MatOrientation::Vertical, nullptr);
        CQN_VeskCutJobList jobs;
        f.data.SetJobList(&jobs);
        f.data.AddObjects(objects);
        f.preview.Paint(0);
        const double r = 10 / 25.4 / 2;
        EXPECT_TRUE(InkIn(f.preview, 2.5 - r, 1 - r, 2.5 + r, 1 + r));
        EXPECT_TRUE(InkIn(f.preview, 1 - r, 2.5 - r, 1 + r, 2.5 + r));
        EXPECT_FALSE(InkIn(f.preview, 2, 2, 3, 3)) << "the shape itself is not cut";
    }
}

TEST(CutPreview, CopiesFillTheGridAndOriginModeMovesACentredDesign)
{
    PreviewBrand brand(37, 3); // no picture, origin bottom right
    PreviewFixture f(12, 12, MatOrientation::Vertical, &brand);
    CQN_VeskCutJobList jobs;
    jobs.copiesEnabled = true;
    jobs.materialSizeX = 12;
    jobs.materialSizeY = 12;
    jobs.copyColumns = 3;
    jobs.copyRows = 2;
    jobs.copySpacingX = 0.1;
    jobs.copySpacingY = 0.1;
    f.data.SetJobList(&jobs);
    auto square = BlackSquare(1, 1, 1);
    f.data.AddObject(square.get());
    f.preview.Paint(0);
    // Copies step left and up from the original at corner 3.
    EXPECT_TRUE(DarkAt(f.preview, 1.5, 1.5));
    EXPECT_FALSE(DarkAt(f.preview, 2.6 + 0.5, 1.5)); // no copy to the right
    jobs.copiesEnabled = false;

    brand.Model().cutmode = 1; // origin point
    auto centred = BlackSquare(5.5, 5.5, 1);
    f.data.Clear();
    f.data.AddObject(centred.get());
    f.preview.Paint(0);
    EXPECT_FALSE(DarkAt(f.preview, 6, 6));
    EXPECT_TRUE(DarkAt(f.preview, 11.5, 11.5));
}

TEST(CutPreview, TheFitZoomFitsTheMatAndTwoMachinesOpenOnTheWholePicture)
{
    // The fit zoom fills the view with the mat, machine or not, and scrolls
    // to the mat's top-left corner; driver types 36 and 37 open instead on
    // the whole picture with the mat beside it, seen from the top-left.
    for (const std::uint32_t type : {126u, 102u, 36u, 1u})
        for (const MatOrientation orientation : {MatOrientation::Vertical, MatOrientation::Horizontal}) {
            SCOPED_TRACE("type " + std::to_string(type) + " orientation " +
                         std::to_string(static_cast<int>(orientation)));
            PreviewBrand brand(type, 0);
            PreviewFixture f(12, 12, orientation, &brand);
            f.preview.SetSurfaceSize(450, 540);
            f.preview.UpdateLayout();
            CQN_VeskControlCutPreview_Cutter* layout = f.preview.GetLayout();
            ASSERT_NE(layout, nullptr);
            const std::int32_t* mat = f.preview.GetMatRect();
            const double w = mat[2] - mat[0], h = mat[3] - mat[1];
            const double matFit = std::min((450 - 20 - 10) / w, (540 - 20 - 10) / h) - 0.02;
            const double pw = 96 * layout->GetPictureWidth(), ph = 96 * layout->GetPictureHeight();
            const double wholeFit = orientation == MatOrientation::Vertical
                                        ? std::min((450 - 20 - 10) / pw, (540 - 20 - 10) / (ph + h))
                                        : std::min((450 - 20 - 10) / (ph + w), (540 - 20 - 10) / pw);
            int x = -1, y = -1;
            f.preview.GetScroll(x, y);
            if (type == 36 || type == 37) {
                EXPECT_NEAR(f.preview.GetZoom(), wholeFit, 1e-12);
                EXPECT_EQ(x, 0);
                EXPECT_EQ(y, 0);
                EXPECT_NEAR(f.preview.MachineFitZoom(), wholeFit, 1e-12);
            } else {
                // The host keeps the position inside the content.
                EXPECT_NEAR(f.preview.GetZoom(), matFit, 1e-12);
                int width = 0, height = 0;
                f.preview.GetContentSize(width, height);
                EXPECT_EQ(x, std::clamp(static_cast<int>(96 * f.preview.GetMatLeftOffset() * matFit), 0,
                                        std::max(0, width - 450)));
                EXPECT_EQ(y, std::clamp(static_cast<int>(96 * f.preview.GetMatTopOffset() * matFit), 0,
                                        std::max(0, height - 540)));
            }
            f.preview.ZoomToFit();
            EXPECT_NEAR(f.preview.GetZoom(), matFit, 1e-12) << "the fit button";
        }
    // Without a machine picture the machine zoom is 1.
    PreviewFixture bare(12, 12, MatOrientation::Vertical, nullptr);
    EXPECT_DOUBLE_EQ(bare.preview.MachineFitZoom(), 1.0);
}

TEST(CutPreview, AnotherModelShowsItsOwnMachine)
{
    PreviewBrand brand(102, 0);
    brand.SetModelIndex(0);
    PreviewFixture f(12, 12, MatOrientation::Vertical, &brand);
    EXPECT_EQ(f.preview.GetLayoutKind(), MachineLayout::SD);
    brand.SetModelIndex(1);
    f.preview.CreateCutterLayout(&brand);
    f.preview.Refresh(kPreviewRelayout | kPreviewNoPresent);
    EXPECT_EQ(f.preview.GetLayoutKind(), MachineLayout::Cameo);
    ASSERT_NE(f.preview.GetLayout(), nullptr);
    EXPECT_GT(f.preview.GetZoom(), 0);

    // The one-model DORSK brands list their model first; the machine is
    // chosen by its place among all DORSK machines.
    CQN_VeskCutterList catalogue{kCatalogueList};
    catalogue.PopulateCatalogue(0);
    int seen = 0;
    for (CQN_VeskCutter* dorsk : catalogue.Brands()) {
        const std::string company = dorsk->GetCompanyName().ToUtf8();
        if (company != "DORSK Orbel" && company != "DORSK DOVRINII")
            continue;
        ++seen;
        f.preview.CreateCutterLayout(dorsk);
        EXPECT_EQ(f.preview.GetLayoutKind(),
                  company == "DORSK Orbel" ? MachineLayout::Orbel : MachineLayout::Dorsk)
            << company;
    }
    EXPECT_EQ(seen, 2);
}

namespace {

/// The first and last pixel of a colour along one line of the surface; -1
/// when there is none. Along x in a row at `at`, or along y in a column.
std::pair<int, int> RunOf(CQN_DrawingContext& surface, bool alongX, int at, auto isColour)
{
    const int length = alongX ? surface.GetWidth() : surface.GetHeight();
    int first = -1, last = -1;
    for (int i = 0; i < length; ++i) {
        const int x = alongX ? i : at, y = alongX ? at : i;
        const std::uint8_t* p = surface.GetData() + y * surface.GetStride() + x * 4;
        if (isColour(p[2], p[1], p[0])) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    return {first, last};
}

} // namespace

// The arrows keep their screen size at any zoom and run from the mat's
// first corner to within one pitch (18 pixels) of its far corner, 12 x 96 x
// zoom pixels along a 12 inch edge.
TEST(CutPreview, EdgeArrowsReachTheFarCornerAtEveryZoom)
{
    const auto blue = [](int r, int g, int b) { return r == 30 && g == 85 && b == 152; };
    struct Case
    {
        std::uint32_t type; // 54 arrows beyond the far edge, no machine; 104 beyond the near edge
        MatOrientation orientation;
    };
    for (const auto& [type, orientation] : std::initializer_list<Case>{{54, MatOrientation::Vertical},
                                                                       {54, MatOrientation::Horizontal},
                                                                       {104, MatOrientation::Vertical},
                                                                       {104, MatOrientation::Horizontal}})
        for (const double zoom : {0.5, 0.906, 0.92, 1.25}) {
            PreviewBrand brand(type, 0);
            PreviewFixture f(12, 12, orientation, &brand);
            f.preview.SetSurfaceSize(2000, 2000);
            f.preview.SetZoom(zoom);
            f.preview.Paint(kPreviewKeepZoom);
            CQN_DrawingContext& surface = f.preview.Surface();
            const bool portrait = orientation == MatOrientation::Vertical;
            const bool far = type == 54;
            const std::string where = std::to_string(type) + (portrait ? " portrait" : " landscape") +
                                      " zoom " + std::to_string(zoom);
            // Surface pixels: the edge the arrows sit beyond, and the mat's
            // first corner along it.
            int sx = 0, sy = 0;
            f.preview.GetScroll(sx, sy);
            const std::int32_t* mat = f.preview.GetMatRect();
            const int across = portrait ? f.preview.GetViewOriginY() - sy : f.preview.GetViewOriginX() - sx;
            const int along = portrait ? f.preview.GetViewOriginX() - sx : f.preview.GetViewOriginY() - sy;
            const int edge =
                across + static_cast<int>(zoom * (portrait ? mat[far ? 3 : 1] : mat[far ? 2 : 0]));
            const double corner = along + zoom * (portrait ? mat[0] : mat[1]);
            const double farCorner = corner + 12 * 96 * zoom;
            // The line through the arrows is the one beyond the edge with the most blue.
            int line = -1, most = 0;
            for (int k = 1; k <= 16; ++k) {
                const int at = far ? edge + k : edge - k;
                int count = 0;
                for (int i = 0; i < 2000; ++i) {
                    const int x = portrait ? i : at, y = portrait ? at : i;
                    const std::uint8_t* p = surface.GetData() + y * surface.GetStride() + x * 4;
                    count += blue(p[2], p[1], p[0]);
                }
                if (count > most)
                    most = count, line = at;
            }
            ASSERT_GE(line, 0) << where;
            const auto [firstArrow, lastArrow] = RunOf(surface, portrait, line, blue);
            EXPECT_GE(firstArrow, corner - 1) << where;
            EXPECT_LE(firstArrow, corner + 3) << where;
            EXPECT_LT(lastArrow, farCorner) << where << ": no arrow runs past the corner";
            // The last blue pixel lies inside the arrow's white outline.
            EXPECT_LT(farCorner - (lastArrow + 1), 18) << where;
        }
}
