// Path > Path Details: the rows of a rectangle and a circle, in inches
// whatever the document unit.
#include "ObjectOpsTest.h"

#include "document/Document.h"
#include "fxdialogs/objectops/PathDetailDialog.h"
#include "model/object/ObjectShape.h"
#include "ui/qt/QtSupport.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace {

using D = CQN_VeskPathDetailDialog;

class PathDetailDialogTest : public ObjectOpsTest
{
};

TEST_F(PathDetailDialogTest, ARectangleListsLinesAndACircleFourCubicsInInches)
{
    host.GetCurrentDocument()->units = DocumentUnit::Millimetre; // the rows stay in inches
    AddSelectedRect(1, 1, 2, 1);
    auto circle = std::make_unique<CQN_VeskObjectShape>();
    circle->path_list.AddCircle({0, 0, 192, 192}); // radius 1 inch about (1, 1)
    circle->UpdateVisualBounds();
    CQN_VeskObject* c = circle.get();
    ASSERT_TRUE(Page().AddObject(std::move(circle)));
    Page().GetSelection().Add(c);

    D dialog(Page().GetSelection().Objects());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) { driver.Click(D::Close); });
    const std::vector<std::string>& rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 10u);
    // The rectangle runs clockwise from its top-left corner.
    EXPECT_EQ(rows[0], "M (1.0000, 1.0000)");
    EXPECT_EQ(rows[1], "L (3.0000, 1.0000)");
    EXPECT_EQ(rows[2], "L (3.0000, 2.0000)");
    EXPECT_EQ(rows[3], "L (1.0000, 2.0000)");
    EXPECT_EQ(rows[4], "L (1.0000, 1.0000) close");
    // The circle starts at its top: one move, four cubics, closed.
    EXPECT_EQ(rows[5], "M (1.0000, 0.0000)");
    for (int i = 6; i < 10; ++i)
        EXPECT_EQ(rows[i].rfind("C (", 0), 0u) << rows[i];
    EXPECT_NE(rows[7].find("(1.0000, 2.0000)"), std::string::npos)
        << "the second curve ends at the bottom: " << rows[7];
    EXPECT_EQ(rows[9].substr(rows[9].size() - 6), " close");
}

// The list's one column is 400 pixels wide, so that a curve's row with its
// three points can be read whole; the list is as wide as that column, so
// no row is cut off at the side, also beside the vertical scroll bar that
// many rows bring.
class PathDetailColumnSpy : public D
{
public:
    using D::D;
    bool AttachControls() override { return D::AttachControls() && Bind(spy, D::CommandList); }
    CQN_ControlListView spy;
};

TEST_F(PathDetailDialogTest, TheListShowsItsWholeColumnBesideTheScrollBar)
{
    for (int i = 0; i < 4; ++i) { // 20 rows, more than the list shows at once
        auto circle = std::make_unique<CQN_VeskObjectShape>();
        circle->path_list.AddCircle({0, 0, 192.0 + i, 192.0 + i});
        circle->UpdateVisualBounds();
        CQN_VeskObject* c = circle.get();
        ASSERT_TRUE(Page().AddObject(std::move(circle)));
        Page().GetSelection().Add(c);
    }

    PathDetailColumnSpy dialog(Page().GetSelection().Objects());
    int column = 0, shown = 0;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        column = dialog.spy.GetColumnWidth(0);
        shown = dialog.spy.GetRowAreaWidth();
        driver.Click(D::Close);
    });
    EXPECT_EQ(dialog.Rows().size(), 20u);
    EXPECT_GE(column, 400);
    EXPECT_GE(shown, column);
}

// Growing the dialog widens only the preview; the list takes only the added
// height, and the note and Close keep their distance to the bottom right
// corner.
TEST_F(PathDetailDialogTest, GrowingTheDialogWidensThePreviewAndLengthensTheList)
{
    AddSelectedRect(1, 1, 2, 1);
    PathDetailColumnSpy dialog(Page().GetSelection().Objects());
    constexpr int dx = 300, dy = 200;
    bool found = false;
    QSize grown;
    QRect listBefore, listAfter, previewBefore, previewAfter;
    QPoint statusBefore, statusAfter, closeBefore, closeAfter;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        QWidget* window = WidgetOf(dialog.spy)->window();
        const auto item = [window](int id) {
            return window->findChild<QWidget*>(QStringLiteral("item_%1").arg(id));
        };
        QWidget* list = item(D::CommandList);
        QWidget* preview = item(D::PathPreview);
        QWidget* status = qobject_cast<QLabel*>(item(D::Status));
        QWidget* close = item(D::Close);
        found = list != nullptr && preview != nullptr && status != nullptr && close != nullptr;
        if (found) {
            // where a widget's bottom right corner is, seen from the window's
            const auto fromCorner = [window](QWidget* w) {
                return QPoint(window->width(), window->height()) - w->mapTo(window, QPoint(w->width(), w->height()));
            };
            const QSize before = window->size();
            listBefore = list->geometry();
            previewBefore = preview->geometry();
            statusBefore = fromCorner(status);
            closeBefore = fromCorner(close);
            window->resize(before.width() + dx, before.height() + dy);
            window->layout()->activate();
            grown = window->size() - before;
            listAfter = list->geometry();
            previewAfter = preview->geometry();
            statusAfter = fromCorner(status);
            closeAfter = fromCorner(close);
        }
        driver.Click(D::Close);
    });
    ASSERT_TRUE(found) << "the list, the preview, the note and Close are shown";
    ASSERT_EQ(grown, QSize(dx, dy));
    EXPECT_EQ(listAfter.width(), listBefore.width());
    EXPECT_EQ(listAfter.height(), listBefore.height() + dy);
    EXPECT_EQ(previewAfter.width(), previewBefore.width() + dx);
    EXPECT_EQ(previewAfter.height(), previewBefore.height() + dy);
    EXPECT_EQ(statusAfter, statusBefore);
    EXPECT_EQ(closeAfter, closeBefore);
}

} // namespace
