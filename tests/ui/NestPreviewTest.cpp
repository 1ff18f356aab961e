// The nest preview: the mat as the document shows it, the rulers, the zoom
// after a resize and by mode, and print-and-cut groups.
#include "UiTest.h"
#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "foundation/draw/DrawingContext.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "ui/controls/NestPreview.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/GdiText.h"

namespace {

using documentfixtures::MakeRect;

enum Item : int { kView = 10, kAcross = 11, kDown = 12 };

class NestHost : public CQN_Dialog
{
public:
    static Layout Template()
    {
        return Window("Nest", Column({Row({Canvas(kView, "nest").MinSize(400, 300).Name("Nest preview"),
                                           ScrollBar(kDown).Vertical()}),
                                      ScrollBar(kAcross)}));
    }
    bool OnInitDialog() override
    {
        Bind(across, kAcross);
        Bind(down, kDown);
        view.SetBars(&across, &down);
        preview.SetHost(&view);
        return Bind(preview, kView);
    }
    CQN_ControlScrollBar across, down;
    CQN_ControlScrollView view;
    CQN_VeskControlFxNestPreview preview;
};

class NestPreview : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        document.mat_wu = 12000;
        document.mat_hu = 24000;
        document.orientation = MatOrientation::Horizontal;
        dialog.preview.SetDocument(&document);
        GetDialogTemplates().Register(990912, &NestHost::Template);
        ASSERT_TRUE(dialog.CreateModelessWindow(990912, nullptr, 0));
        dialog.Show(true);
        ProcessPendingEvents();
    }
    void TearDown() override
    {
        dialog.preview.nestedObjects.clear();
        dialog.DestroyModeless();
        UiTest::TearDown();
    }
    CQN_DrawingPixels Picture(int width, int height)
    {
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(width, height, DrawingSurfaceKind::Image));
        EXPECT_TRUE(dialog.preview.RenderTo(context, width, height, 1.0));
        return context.CreateImage();
    }
    static std::uint32_t Rgb(const CQN_DrawingPixels& p, int x, int y)
    {
        const std::uint8_t* px = &p.pixels[(static_cast<std::size_t>(y) * p.width + x) * 4];
        return std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
    }
    documentfixtures::CodecGuard codec;
    CQN_VeskDocument document;
    NestHost dialog;
};

TEST_F(NestPreview, TheMatFollowsTheOrientationAndTheRulerCountsItsInches)
{
    double w = 0, h = 0;
    GetShownMatSize(document, w, h);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 24);
    document.orientation = MatOrientation::Vertical;
    GetShownMatSize(document, w, h);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 12);

    (void)Picture(400, 300);
    EXPECT_EQ(dialog.preview.GetMatWidth(), 24) << "the rendering takes the orientation too";
    document.orientation = MatOrientation::Horizontal;
    dialog.preview.Zoom(PreviewZoomMode::Actual, 0);
    const CQN_DrawingPixels p = Picture(400, 300);
    EXPECT_EQ(dialog.preview.GetMatWidth(), 12);
    EXPECT_EQ(dialog.preview.GetMatHeight(), 24);
    std::vector<int> expected;
    for (int i = 0; i <= 12; ++i)
        expected.push_back(i);
    EXPECT_EQ(dialog.preview.GetTopRulerLabels(), expected);
    // At zoom 1 the mat's left edge lies 20 + 96 pixels in: its tick is black,
    // the mat below the ruler white, the field before it grey.
    EXPECT_EQ(Rgb(p, 116, 14), 0x000000u);
    EXPECT_EQ(Rgb(p, 150, 150), 0xFFFFFFu);
    EXPECT_EQ(Rgb(p, 60, 150), 0x777777u);
    EXPECT_EQ(Rgb(p, 5, 5), 0xDDDDDDu) << "the corner square";
}

// At small zooms the numbers of both rulers stay apart, as the 8-point
// ruler font measures them: only every few inches is numbered then,
// counting from the mat's edge.
TEST_F(NestPreview, RulerNumbersStayApartAtSmallZooms)
{
    document.mat_wu = 48000; // a 48 x 12 inch roll, fitted to the width
    document.mat_hu = 12000;
    (void)Picture(400, 300);
    dialog.preview.Zoom(PreviewZoomMode::FitWidth, 0);
    (void)Picture(400, 300);
    const double f = 96 * dialog.preview.GetZoom();
    ASSERT_LT(f, 8);
    GdiTextContext text;
    InitGdiTextContext(text);
    ASSERT_TRUE(SetGdiTextContextFontSize(text, 8));
    for (const bool across : {true, false}) {
        SCOPED_TRACE(across ? "top ruler" : "left ruler");
        const auto extent = [&](int number) {
            const std::string digits = std::to_string(number);
            const std::u16string label(digits.begin(), digits.end());
            double width = 0, height = 0;
            MeasureGdiText(text, label, width, height);
            return across ? width : height;
        };
        const std::vector<int>& labels =
            across ? dialog.preview.GetTopRulerLabels() : dialog.preview.GetLeftRulerLabels();
        ASSERT_GE(labels.size(), 3u);
        EXPECT_EQ(labels.front(), 0);
        for (std::size_t k = 1; k < labels.size(); ++k)
            EXPECT_GE((labels[k] - labels[k - 1]) * f, (extent(labels[k - 1]) + extent(labels[k])) / 2)
                << labels[k - 1] << " and " << labels[k];
    }
}

TEST_F(NestPreview, ZoomModesAndResizes)
{
    dialog.preview.Zoom(PreviewZoomMode::ZoomIn, 0.5);
    dialog.preview.Zoom(PreviewZoomMode::Actual, 0.3);
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), 1.0);
    int x = -1, y = -1;
    dialog.view.GetScrollPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // Nothing nested: fitting the objects fits the mat, above zero.
    dialog.preview.Zoom(PreviewZoomMode::FitObjects, 0);
    const double fitMat = dialog.preview.GetZoom();
    EXPECT_GT(fitMat, 0);
    dialog.preview.Zoom(PreviewZoomMode::FitAll, 0);
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), fitMat);

    // A resize with Render (2) keeps the zoom; with Render (0) the mat and
    // the inch before it fill the width.
    dialog.preview.Zoom(PreviewZoomMode::Actual, 0);
    ASSERT_TRUE(dialog.preview.SetSize(500, 300));
    dialog.preview.Render(CQN_VeskControlFxNestPreview::kKeepZoom);
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), 1.0);
    ASSERT_TRUE(dialog.preview.SetSize(460, 300));
    dialog.preview.Render(0);
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), (460.0 - 40) / (1152 + 96));
}

// The nested shapes are outlines: at the zoom the dialog opens with, a 12 x 24
// mat fitted into a small view, their edges still show dark.
TEST_F(NestPreview, UnfilledOutlinesShowAtTheOpeningZoom)
{
    auto square = MakeRect(1, 1, 3, 3);
    square->SetFillType(FillType::None);
    square->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
    dialog.preview.nestedObjects = {square.get()};
    // The view is 400 x 300 and the mat 1152 x 2304 units: the opening zoom
    // is (300 - 20 - 10) / 2304 - 0.02.
    const double zoom = 270.0 / 2304 - 0.02;
    const CQN_DrawingPixels p = Picture(400, 300);
    ASSERT_NEAR(dialog.preview.GetZoom(), zoom, 1e-9);
    int sx = -1, sy = -1;
    dialog.view.GetScrollPosition(sx, sy);
    // The square's left edge, 1 + 1 inches from the content origin.
    const int x = static_cast<int>(20 - sx + 96 * zoom * 2);
    const int y = static_cast<int>(20 - sy + 96 * zoom * 3.5);
    const std::uint32_t edge = Rgb(p, x, y);
    EXPECT_LT(std::max({edge >> 16, (edge >> 8) & 0xFF, edge & 0xFF}), 64u) << x << ", " << y;
    EXPECT_EQ(Rgb(p, x + 10, y), 0xFFFFFFu) << "inside, the mat";
    dialog.preview.nestedObjects.clear();
}

TEST_F(NestPreview, APrintAndCutGroupShowsItsCutOutline)
{
    auto filled = [](double x, double y, int r, int g, int b) {
        auto rect = MakeRect(x, y, 0.5, 0.5);
        rect->SetFillType(FillType::Color);
        rect->SetFillColor(CQN_Color::FromRgb(r, g, b));
        return rect;
    };
    // The printed picture first: the second child shows.
    auto printed = std::make_unique<CQN_VeskObjectGroup>();
    printed->SetPrintCutGroup(true);
    ASSERT_TRUE(printed->AddChild(std::make_unique<CQN_VeskObjectImage>()));
    ASSERT_TRUE(printed->AddChild(filled(1, 1, 0, 0, 255)));
    // The outline first: only it shows, not what follows it.
    auto outlined = std::make_unique<CQN_VeskObjectGroup>();
    outlined->SetPrintCutGroup(true);
    ASSERT_TRUE(outlined->AddChild(filled(2, 1, 255, 0, 0)));
    ASSERT_TRUE(outlined->AddChild(filled(2, 1, 0, 255, 0)));
    dialog.preview.nestedObjects = {printed.get(), outlined.get()};
    dialog.preview.Zoom(PreviewZoomMode::Actual, 0);
    const CQN_DrawingPixels p = Picture(400, 300);
    // One inch on the mat lies 20 + 96 + 96 pixels in at zoom 1.
    EXPECT_EQ(Rgb(p, 212 + 24, 212 + 24), 0x0000FFu);
    EXPECT_EQ(Rgb(p, 212 + 96 + 24, 212 + 24), 0xFF0000u);
    dialog.preview.nestedObjects.clear();
}

} // namespace
