// The main window with its mat canvas: the document shown on the mat, the
// palette following the tool, and commands that end the cut preview.
#include "WorkspaceFixture.h"

#include "canvas/ControlMatUI.h"
#include "canvas/ToolsPalette.h"

namespace {

class CanvasWindowTest : public WorkspaceFixture
{
protected:
    CQN_VeskControlMat& Canvas() { return *window->GetMatCanvas(); }
};

TEST_F(CanvasWindowTest, ANewProjectShowsItsWholeMatWithTheArrowTool)
{
    EXPECT_DOUBLE_EQ(Canvas().GetMatWidth(), Document().mat_wu / 1000.0);
    EXPECT_DOUBLE_EQ(Canvas().GetZoom(), Document().zoom);
    EXPECT_EQ(Canvas().GetCurrentToolId(), 0);
    // The mat's centre lies in the window.
    double x = 0, y = 0;
    Canvas().MatToDevice(Canvas().GetMatWidth() / 2, Canvas().GetMatHeight() / 2, x, y);
    EXPECT_GT(x, 0);
    EXPECT_LT(x, Canvas().GetClientWidth());
}

TEST_F(CanvasWindowTest, ToolKeysMoveThePaletteAndZoomStepsByATenth)
{
    Canvas().OnCharInput(U'h');
    EXPECT_EQ(Document().tool_id, 8);
    EXPECT_EQ(Canvas().GetCurrentToolId(), 8);
    const double zoom = Document().zoom;
    Run(Command::ZoomIn);
    EXPECT_NEAR(Document().zoom, zoom + 0.1, 1e-9);
    Run(Command::ZoomOut);
    Run(Command::ZoomOut);
    EXPECT_NEAR(Document().zoom, std::max(0.1, zoom - 0.1), 1e-9);
}

TEST_F(CanvasWindowTest, ACommandThatMayChangeTheDocumentEndsTheCutPreview)
{
    CQN_VeskObject* square = AddSquare(1, 1);
    Canvas().ShowCutPreview({square}, {}, 0);
    Run(Command::ZoomIn); // views keep it
    EXPECT_TRUE(Canvas().IsInCutPreview());
    Run(Command::SelectAll);
    EXPECT_FALSE(Canvas().IsInCutPreview());
}

} // namespace
