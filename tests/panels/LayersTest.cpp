// The layers panel: rows, clicks, drag and drop, the layer commands and the
// layer properties dialog.
#include <gtest/gtest.h>

#include "../ui/UiTest.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "document/undo/UndoManager.h"
#include "foundation/draw/DrawingContext.h"
#include "generators/stones/StoneLibrary.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/DerivedBuilders.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/text/ObjectGroupText.h"
#include "panels/FakePanelHost.h"
#include "panels/layers/LayerPropertiesDialog.h"
#include "panels/layers/LayersList.h"
#include "panels/layers/LayersUI.h"
#include "pathops/fill/LineFillBuilder.h"
#include "pathops/ops/LatticeBuilder.h"
#include "pathops/stones/RhinestoneLayouts.h"
#include "project/ProjectStones.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using panelfixtures::FakePanelHost;
using G = LayerRowGeometry;

/// The list's host without a section: a plain scroll position.
class ListHost : public CQN_VeskLayersUI
{
public:
    explicit ListHost(CQN_VeskPanelHost& host) : CQN_VeskLayersUI(host), list(host, *this) {}
    CQN_VeskControlLayersUI* GetLayerList() override { return &list; }
    int GetScrollPosition() const override { return scroll; }
    void SetScrollPosition(int row) override { scroll = row; }
    CQN_VeskControlLayersUI list;
    int scroll = 0;
};

class LayersTest : public UiTest
{
protected:
    /// The page holds, bottom to top: rectangle A, folder F with B, rectangle C.
    void SetUp() override
    {
        UiTest::SetUp();
        page = host.GetCurrentPage();
        a = Add(documentfixtures::MakeRect(0, 0, 1, 1), "A");
        auto folderObject = std::make_unique<CQN_VeskObjectGroupFolder>();
        folder = folderObject.get();
        folder->name = CQN_WideString("F");
        page->GetRoot()->AddChild(std::move(folderObject));
        auto rect = documentfixtures::MakeRect(2, 0, 1, 1);
        b = rect.get();
        b->name = CQN_WideString("B");
        folder->AddChild(std::move(rect));
        c = Add(documentfixtures::MakeRect(4, 0, 1, 1), "C");
        layers.Refresh();
    }
    CQN_VeskObject* Add(std::unique_ptr<CQN_VeskObject> object, const char* name)
    {
        object->name = CQN_WideString(name);
        CQN_VeskObject* added = object.get();
        page->GetRoot()->AddChild(std::move(object));
        return added;
    }
    std::vector<std::string> RowNames()
    {
        layers.list.InvalidateRows();
        std::vector<std::string> names;
        for (int row = 0; row < layers.list.GetRowCount(); ++row)
            names.push_back(layers.list.GetRowObject(row)->name.ToUtf8String());
        return names;
    }
    static int RowY(int row) { return row * G::kRowHeight + 10; }

    documentfixtures::CodecGuard codec;
    FakePanelHost host;
    ListHost layers{host};
    CQN_VeskPage* page = nullptr;
    CQN_VeskObject *a = nullptr, *b = nullptr, *c = nullptr, *folder = nullptr;
};

TEST_F(LayersTest, FrontMostRowsComeFirstAndFoldersOpen)
{
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"C", "F", "A"}));
    folder->expanded = true;
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"C", "F", "B", "A"}));
    EXPECT_EQ(layers.list.GetRowDepth(2), 1);
    // A click on the expander closes the folder again.
    layers.list.OnLButtonDown(G::kExpanderLeft + 4, RowY(1), false);
    EXPECT_FALSE(folder->expanded);
    EXPECT_EQ(layers.list.GetRowCount(), 3);
    EXPECT_EQ(layers.list.GetScrollRange(64, false), 1); // three rows in a view of two
}

TEST_F(LayersTest, HidingAndLockingClearTheSelectionWithoutAStepButCountAsChanges)
{
    page->GetSelection().Add(c);
    layers.list.OnLButtonDown(G::kEyeLeft + 2, RowY(0), false);
    EXPECT_FALSE(c->IsVisible());
    EXPECT_TRUE(page->GetSelection().IsEmpty());
    EXPECT_TRUE(host.UndoNames().empty());
    EXPECT_TRUE(host.GetCurrentDocument()->IsModified());
    // Hidden objects are still selected by their names.
    layers.list.OnLButtonDown(G::kNameLeft + 5, RowY(0), false);
    layers.list.OnLButtonUp(G::kNameLeft + 5, RowY(0), false);
    EXPECT_TRUE(c->IsSelected());
    // Showing again leaves the selection alone; locking clears it.
    layers.list.OnLButtonDown(G::kEyeLeft + 2, RowY(0), false);
    EXPECT_TRUE(c->IsSelected());
    layers.list.OnLButtonDown(G::kLockLeft + 4, RowY(0), false);
    EXPECT_TRUE(c->IsLocked());
    EXPECT_TRUE(page->GetSelection().IsEmpty());
    // Locked ones are selected by their names too, and a click on a selected
    // one keeps it selected; Shift takes it out.
    for (int click = 0; click < 2; ++click) {
        layers.list.OnLButtonDown(G::kNameLeft + 5, RowY(0), false);
        layers.list.OnLButtonUp(G::kNameLeft + 5, RowY(0), false);
        EXPECT_TRUE(c->IsSelected()) << click;
        EXPECT_EQ(page->GetSelection().Count(), 1u) << click;
    }
    layers.list.OnLButtonDown(G::kNameLeft + 5, RowY(0), true);
    layers.list.OnLButtonUp(G::kNameLeft + 5, RowY(0), true);
    EXPECT_FALSE(c->IsSelected());
}

TEST_F(LayersTest, ClickingAnEmptyTextDeletesItAsAnUndoStep)
{
    auto textObject = std::make_unique<CQN_VeskObjectGroupText>();
    CQN_VeskObject* text = Add(std::move(textObject), "T");
    const std::int32_t id = text->id;
    layers.Refresh();
    layers.list.OnLButtonDown(G::kNameLeft + 5, RowY(0), false);
    EXPECT_EQ(page->FindObjectById(id), nullptr);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Delete text"});
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    EXPECT_NE(host.GetCurrentPage()->FindObjectById(id), nullptr);
}

TEST_F(LayersTest, DropTargetsTakeOnlyContainers)
{
    folder->expanded = false;
    layers.Refresh();
    CQN_VeskObject* parent = nullptr;
    CQN_VeskObject* reference = nullptr;
    // Rows C, F, A. One level deeper just below the collapsed folder: into it, front-most.
    page->GetSelection().Add(c);
    ASSERT_TRUE(layers.list.ResolveDropTarget(2, 1, parent, reference));
    EXPECT_EQ(parent, folder);
    EXPECT_EQ(reference, b);
    // Two levels deeper than the row below names that row: a plain shape takes no rows.
    EXPECT_FALSE(layers.list.ResolveDropTarget(2, 2, parent, reference));
    // At the row's own depth: its parent, directly above it.
    ASSERT_TRUE(layers.list.ResolveDropTarget(2, 0, parent, reference));
    EXPECT_EQ(parent, page->GetRoot());
    EXPECT_EQ(reference, a);
    // A folder never moves into itself.
    page->GetSelection().Clear();
    page->GetSelection().Add(folder);
    EXPECT_FALSE(layers.list.ResolveDropTarget(2, 1, parent, reference));
}

TEST_F(LayersTest, DraggingARowMovesItAsOneStep)
{
    // Press on C's name, drag below A, drop: C becomes the back-most object.
    layers.list.OnLButtonDown(G::kNameLeft + 5, RowY(0), false);
    layers.list.OnMouseMove(G::kNameLeft + 5, RowY(0) + 20);
    EXPECT_EQ(layers.list.GetDragState(), 2);
    layers.list.OnMouseMove(G::kMarkerLeft, 3 * G::kRowHeight + 2);
    EXPECT_EQ(layers.list.GetInsertRow(), 3);
    EXPECT_EQ(layers.list.GetInsertDepth(), 0);
    layers.list.OnLButtonUp(G::kMarkerLeft, 3 * G::kRowHeight + 2, false);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"F", "A", "C"}));
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Move layer"});
}

TEST_F(LayersTest, MenuGreysWhatCannotRun)
{
    auto enabled = [this](LayerCommand command) {
        const CQN_Menu::Item* item = layers.Menu().FindCommand(static_cast<int>(command));
        return item != nullptr && item->enabled;
    };
    int commands = 0;
    for (int i = 0; i < layers.Menu().GetItemCount(); ++i)
        if (const CQN_Menu* popup = layers.Menu().GetSubMenu(i))
            for (int j = 0; j < popup->GetItemCount(); ++j)
                commands += popup->GetItem(j)->separator ? 0 : 1;
    EXPECT_EQ(commands, 19);
    // A selection of an empty folder stands for nothing.
    folder->RemoveAllChildren(true);
    page->GetSelection().Add(folder);
    layers.UpdateMenu();
    EXPECT_FALSE(enabled(LayerCommand::DeleteCurrentLayer));
    EXPECT_FALSE(enabled(LayerCommand::LayerProperties));
    EXPECT_TRUE(enabled(LayerCommand::AddLayerFolder));
    page->GetSelection().Clear();
    page->GetSelection().Add(a);
    layers.UpdateMenu();
    EXPECT_TRUE(enabled(LayerCommand::RaiseLayer));
    host.CloseAll();
    layers.UpdateMenu();
    EXPECT_FALSE(enabled(LayerCommand::ShowAll));
}

TEST_F(LayersTest, VisibilityCommandsAndTheSelection)
{
    struct Case
    {
        LayerCommand command;
        bool selectionKept;
    };
    for (const auto& [command, kept] : std::initializer_list<Case>{{LayerCommand::HideAll, false},
                                                                    {LayerCommand::ShowAll, true},
                                                                    {LayerCommand::LockAll, true},
                                                                    {LayerCommand::UnlockAll, false},
                                                                    {LayerCommand::ToggleAllVisible, false},
                                                                    {LayerCommand::ToggleAllLocked, false}}) {
        page->GetRoot()->SetVisible(true);
        page->GetRoot()->SetLocked(false);
        page->GetSelection().Clear();
        page->GetSelection().Add(a);
        ASSERT_TRUE(layers.DispatchCommand(static_cast<int>(command)));
        EXPECT_EQ(a->IsSelected(), kept) << static_cast<int>(command);
        EXPECT_EQ(page->GetSelection().Objects().size(), kept ? 1u : 0u) << static_cast<int>(command);
    }
    EXPECT_TRUE(host.UndoNames().empty());
    // Delete Current Layer deletes the layers through the main window, not a key.
    ASSERT_TRUE(layers.DispatchCommand(static_cast<int>(LayerCommand::RaiseLayer)));
    EXPECT_EQ(host.commands.back(), 32973);
}

TEST_F(LayersTest, FoldersAreAddedAndEmptyOnesRemoved)
{
    page->GetSelection().Add(b);
    layers.AddLayerFolder();
    ASSERT_EQ(folder->Children().size(), 2u);
    EXPECT_EQ(folder->Children().back()->name.ToUtf8String(), "<Folder>");
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Add layer folder"});
    layers.RemoveEmptyLayers();
    EXPECT_EQ(folder->Children().size(), 1u);
    EXPECT_EQ(host.UndoNames().size(), 2u);
    layers.RemoveEmptyLayers(); // nothing left to remove: no step
    EXPECT_EQ(host.UndoNames().size(), 2u);
    // Expanding everything never opens a text.
    CQN_VeskObject* text = Add(std::make_unique<CQN_VeskObjectGroupText>(), "T");
    layers.SetAllExpanded(true);
    EXPECT_TRUE(folder->expanded);
    EXPECT_FALSE(text->expanded);
}

TEST_F(LayersTest, PropertiesOfSeveralObjectsChangeOnlyWhatTheUserChanged)
{
    a->layer_color = CQN_Color::FromRgb(1, 0, 0);
    c->layer_color = CQN_Color::FromRgb(0, 0, 1);
    c->SetVisible(false);
    page->GetSelection().Add(a);
    page->GetSelection().Add(c, false, true);
    CQN_VeskLayerPropertiesDialog dialog(host, nullptr);
    const int result = RunModal(dialog, CQN_VeskLayerPropertiesDialog::Template(), [](CQN_DialogDriver& driver) {
        driver.Click(CQN_VeskLayerPropertiesDialog::Ok);
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_TRUE(dialog.GetShown().mixedColor);
    EXPECT_TRUE(dialog.GetShown().mixedVisible);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(c->IsVisible());
    EXPECT_TRUE(a->layer_color.Equals(CQN_Color::FromRgb(1, 0, 0)));
    EXPECT_TRUE(host.UndoNames().empty());
}

// A mixed selection shows Show and Lock unticked; a box the user clicks
// (here ticked and unticked again) gives its state to every selected object,
// so all can be hidden or unlocked, as one undo step.
TEST_F(LayersTest, AClickedBoxReachesEveryObjectOfAMixedSelection)
{
    struct Case
    {
        int box;
        const char* what;
    };
    for (const auto& [box, what] :
         std::initializer_list<Case>{{CQN_VeskLayerPropertiesDialog::Show, "hide all"},
                                     {CQN_VeskLayerPropertiesDialog::Lock, "unlock all"}}) {
        SCOPED_TRACE(what);
        const bool showing = box == CQN_VeskLayerPropertiesDialog::Show;
        CQN_VeskSelection& selection = host.GetCurrentPage()->GetSelection();
        selection.Clear();
        for (CQN_VeskObject* o : {a, c}) {
            o->SetVisible(true);
            o->SetLocked(false);
        }
        // a shows, or is locked; c is hidden, or unlocked
        if (showing)
            c->SetVisible(false);
        else
            a->SetLocked(true);
        selection.AddByName(a, false);
        selection.AddByName(c, false);
        const std::size_t stepsBefore = host.UndoNames().size();
        CQN_VeskLayerPropertiesDialog dialog(host, nullptr);
        RunModal(dialog, CQN_VeskLayerPropertiesDialog::Template(), [box](CQN_DialogDriver& driver) {
            driver.Click(box);
            driver.Click(box);
            driver.Click(CQN_VeskLayerPropertiesDialog::Ok);
        });
        for (const CQN_VeskObject* o : {a, c})
            EXPECT_FALSE(showing ? o->IsVisible() : o->IsLocked()) << o->name.ToUtf8String();
        EXPECT_EQ(host.UndoNames().size(), stepsBefore + 1);
        ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
        const CQN_VeskObject* first = host.GetCurrentPage()->FindObjectById(a->id);
        EXPECT_TRUE(showing ? first->IsVisible() : first->IsLocked()) << "undone";
    }
}

TEST_F(LayersTest, ARenameAloneIsAnUndoStep)
{
    CQN_VeskLayerPropertiesDialog dialog(host, a);
    RunModal(dialog, CQN_VeskLayerPropertiesDialog::Template(), [](CQN_DialogDriver& driver) {
        driver.ClearText(CQN_VeskLayerPropertiesDialog::Name);
        driver.Type(CQN_VeskLayerPropertiesDialog::Name, "Outline");
        driver.Click(CQN_VeskLayerPropertiesDialog::Ok);
    });
    EXPECT_EQ(a->name.ToUtf8String(), "Outline");
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Layer Properties"});
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    EXPECT_EQ(host.GetCurrentPage()->FindObjectById(a->id)->name.ToUtf8String(), "A");
}

// Hiding and locking reach what a folder holds; Undo gives it back as it was
// and Redo takes it away again.
TEST_F(LayersTest, UndoOfHidingAFolderShowsWhatItHolds)
{
    CQN_VeskLayerPropertiesDialog dialog(host, folder);
    RunModal(dialog, CQN_VeskLayerPropertiesDialog::Template(), [](CQN_DialogDriver& driver) {
        driver.Click(CQN_VeskLayerPropertiesDialog::Show);
        driver.Click(CQN_VeskLayerPropertiesDialog::Lock);
        driver.Click(CQN_VeskLayerPropertiesDialog::Ok);
    });
    ASSERT_FALSE(b->IsVisible());
    ASSERT_TRUE(b->IsLocked());
    CQN_UndoManager& undo = host.GetCurrentDocument()->GetUndoManager();
    ASSERT_TRUE(undo.Undo());
    const CQN_VeskPage* now = host.GetCurrentPage();
    EXPECT_TRUE(now->FindObjectById(folder->id)->IsVisible());
    EXPECT_TRUE(now->FindObjectById(b->id)->IsVisible()) << "the folder's rectangle stays hidden";
    EXPECT_FALSE(now->FindObjectById(b->id)->IsLocked()) << "the folder's rectangle stays locked";
    ASSERT_TRUE(undo.Redo());
    EXPECT_FALSE(now->FindObjectById(b->id)->IsVisible());
    EXPECT_TRUE(now->FindObjectById(b->id)->IsLocked());
}

// With several objects selected, Undo gives each one's contents back as they
// stood, a part that was hidden before staying hidden.
TEST_F(LayersTest, UndoOfHidingTheSelectionKeepsWhatWasHiddenBefore)
{
    auto groupObject = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* group = groupObject.get();
    auto shown = documentfixtures::MakeRect(6, 0, 1, 1);
    auto hidden = documentfixtures::MakeRect(8, 0, 1, 1);
    CQN_VeskObject* shownPart = shown.get();
    CQN_VeskObject* hiddenPart = hidden.get();
    group->AddChild(std::move(shown));
    group->AddChild(std::move(hidden));
    Add(std::move(groupObject), "G");
    hiddenPart->SetVisible(false);
    page->GetSelection().Add(a);
    page->GetSelection().Add(group, false, true);
    CQN_VeskLayerPropertiesDialog dialog(host, nullptr);
    RunModal(dialog, CQN_VeskLayerPropertiesDialog::Template(), [](CQN_DialogDriver& driver) {
        driver.Click(CQN_VeskLayerPropertiesDialog::Show); // both shown, so ticked
        driver.Click(CQN_VeskLayerPropertiesDialog::Ok);
    });
    ASSERT_FALSE(shownPart->IsVisible());
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    const CQN_VeskPage* now = host.GetCurrentPage();
    EXPECT_TRUE(now->FindObjectById(a->id)->IsVisible());
    EXPECT_TRUE(now->FindObjectById(group->id)->IsVisible());
    EXPECT_TRUE(now->FindObjectById(shownPart->id)->IsVisible());
    EXPECT_FALSE(now->FindObjectById(hiddenPart->id)->IsVisible());
}

} // namespace

namespace {

/// The list painted onto an image, as its window paints it.
class PaintedList : public CQN_VeskControlLayersUI
{
public:
    using CQN_VeskControlLayersUI::CQN_VeskControlLayersUI;
    void Paint(int height)
    {
        CQN_DrawingContext context;
        ASSERT_TRUE(context.CreateSurface(300, height, DrawingSurfaceKind::Image));
        PaintRows(context, 300, height);
    }
    void PaintInto(CQN_DrawingContext& context, int width, int height) { PaintRows(context, width, height); }
};

class ScrolledHost : public CQN_VeskLayersUI
{
public:
    using CQN_VeskLayersUI::CQN_VeskLayersUI;
    int GetScrollPosition() const override { return scroll; }
    void SetScrollPosition(int row) override { scroll = row; }
    int scroll = 0;
};

class LayersPreviews : public UiTest
{
protected:
    /// The list's first row painted on a 300-pixel-wide picture.
    static CQN_DrawingPixels PaintFirstRow(PaintedList& list)
    {
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(300, G::kRowHeight, DrawingSurfaceKind::Image));
        list.PaintInto(context, 300, G::kRowHeight);
        return context.CreateImage();
    }
};

TEST_F(LayersPreviews, OnlyTenOutOfViewStayAndDeletedObjectsAreForgotten)
{
    documentfixtures::CodecGuard codec;
    FakePanelHost host;
    CQN_VeskPage& page = *host.GetCurrentPage();
    for (int i = 0; i < 40; ++i)
        page.GetRoot()->AddChild(documentfixtures::MakeRect(i * 0.1, 0, 0.1, 0.1));
    ScrolledHost layers(host);
    PaintedList list(host, layers);
    list.Paint(20 * G::kRowHeight); // rows 0 to 19
    EXPECT_EQ(list.CachedPreviewCount(), 20u);
    layers.scroll = 20;
    list.Paint(20 * G::kRowHeight); // rows 20 to 39: ten of the first twenty stay
    EXPECT_EQ(list.CachedPreviewCount(), 30u);
    // Deleting objects whose previews are cached leaves no entry behind.
    while (page.GetRoot()->Children().size() > 5)
        page.DeleteObject(page.GetRoot()->Children().back().get());
    layers.scroll = 0;
    list.InvalidateRows();
    list.Paint(20 * G::kRowHeight);
    EXPECT_LE(list.CachedPreviewCount(), 5u);
}

TEST_F(LayersPreviews, RowsWithoutANameShowOneAndEveryRowItsThumbnail)
{
    documentfixtures::CodecGuard codec;
    FakePanelHost host;
    CQN_VeskPage& page = *host.GetCurrentPage();
    auto shape = documentfixtures::MakeRect(0, 0, 1, 1); // made by a tool: no name
    shape->SetFillType(FillType::Color);
    shape->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
    page.GetRoot()->AddChild(std::move(shape));
    ScrolledHost layers(host);
    PaintedList list(host, layers);
    const CQN_DrawingPixels image = PaintFirstRow(list);
    auto darkPixels = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += image.pixels[(static_cast<std::size_t>(y) * 300 + x) * 4] < 100 ? 1 : 0;
        return count;
    };
    // The name area right of the kind icon holds text, the thumbnail the black square.
    EXPECT_GT(darkPixels(G::kNameLeft, 4, 300, G::kRowHeight - 4), 20);
    EXPECT_GT(darkPixels(G::kPreviewLeft + 6, 9, G::kPreviewLeft + 20, 23), 100);
}

// A thumbnail is 26 pixels across, so an outline drawn at its own width in
// units would fade to nothing on a large object. A shape with rhinestones is
// outlined, not filled, and its stones are not drawn in its place.
TEST_F(LayersPreviews, LargeOutlinesAndRhinestoneShapesShowTheirOutline)
{
    documentfixtures::CodecGuard codec;
    RegisterStoneLibrary();
    const auto builder = DerivedBuilders().rhinestones;
    const CQN_VeskRhinestonePlacement placement = RhinestonePlacement();
    RegisterRhinestonePlacement();
    const RhinestoneShapeLibrary* stones = RhinestoneShapeLibrary::GetMain();
    ASSERT_TRUE(stones != nullptr && stones->GetDefault() != nullptr);
    for (const bool withStones : {false, true}) {
        SCOPED_TRACE(withStones ? "filled, with rhinestones" : "unfilled");
        FakePanelHost host;
        auto shape = documentfixtures::MakeRect(0, 0, 3, 1.5);
        shape->stroke_type = StrokeType::Color;
        shape->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
        shape->SetFillType(withStones ? FillType::Color : FillType::None);
        shape->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
        if (withStones) {
            RhinestoneSettings settings;
            settings.stone = stones->GetDefault();
            settings.fill = true;
            ASSERT_TRUE(shape->SetRhinestoneSettings(&settings, true));
            ASSERT_GT(RhinestoneLayoutOf(*shape)->GetFillStoneCount(), 10);
        }
        host.GetCurrentPage()->GetRoot()->AddChild(std::move(shape));
        ScrolledHost layers(host);
        PaintedList list(host, layers);
        const CQN_DrawingPixels image = PaintFirstRow(list);
        // Thumbnail pixel (x, y) of the first row; its darkest channel.
        auto value = [&](int x, int y) {
            const std::uint8_t* p =
                &image.pixels[(static_cast<std::size_t>(3 + y) * 300 + G::kPreviewLeft + x) * 4];
            return std::min({p[0], p[1], p[2]});
        };
        // Fitted into the square from (2, 2) to (24, 24), the 2:1 outline
        // spans x 2 to 24 and y 7.5 to 18.5: its top edge covers row 7.
        int edge = 0, inside = 0;
        for (int x = 4; x < 22; ++x) {
            edge += value(x, 7) < 128 ? 1 : 0;
            inside += value(x, 13) < 230 ? 1 : 0;
        }
        EXPECT_EQ(edge, 18) << "the top edge shows";
        EXPECT_EQ(inside, 0) << "nothing inside is painted";
    }
    RhinestonePlacement() = placement;
    DerivedBuilders().rhinestones = builder;
    SetProjectStones(nullptr);
}

// Giving a shape rhinestones, a lattice or a line fill changes its thumbnail
// at the next paint. Before, the black-filled shape is solid inside; after,
// rhinestones leave only its outline, and the lattice's holes and the gaps
// between the lines show the white behind them. What is measured is how much
// lighter than the solid fill the pixels get, summed, not how many come out
// nearly white: the 3 x 1.5 inch shape is drawn at 22 / 3 pixels an inch, so
// a lattice hole 0.3 inch tall and 0.3 / cos 30 = 0.35 inch across is 2.2 x
// 2.5 pixels, and its one-pixel outline leaves a clear opening 1.2 pixels tall
// and 1.4 across, slanted by 30 degrees, that holds no whole pixel. How light
// its best pixel gets turns on where the holes fall against the pixel grid;
// the clear area does not: 1.7 of every 0.4 x 0.46 inch cell of 9.9 square
// pixels, some 24 pixels' worth of the 18 x 8 looked at. A fifth of that
// leaves room for the smoothed edges.
TEST_F(LayersPreviews, AThumbnailShowsRhinestonesLatticesAndLineFillsOnceApplied)
{
    documentfixtures::CodecGuard codec;
    RegisterStoneLibrary();
    const CQN_VeskDerivedBuilders builders = DerivedBuilders();
    const CQN_VeskRhinestonePlacement placement = RhinestonePlacement();
    RegisterRhinestonePlacement();
    RegisterLatticeBuilder();
    RegisterLineFillBuilder();
    const RhinestoneShapeLibrary* stones = RhinestoneShapeLibrary::GetMain();
    ASSERT_TRUE(stones != nullptr && stones->GetDefault() != nullptr);
    struct Case
    {
        const char* kind;
        std::function<bool(CQN_VeskObject&)> apply;
        double leastLighter; // in pixels, of the 18 x 8 inside the outline
    };
    const std::initializer_list<Case> cases{
        {"rhinestones",
         [&](CQN_VeskObject& shape) {
             RhinestoneSettings settings;
             settings.stone = stones->GetDefault();
             settings.fill = true;
             return shape.SetRhinestoneSettings(&settings, true);
         },
         18 * 8},
        {"lattice",
         [](CQN_VeskObject& shape) {
             CQN_VeskLatticeSettings settings; // bars 0.1 in wide, 0.3 in apart
             return shape.SetLatticeSettings(&settings, true);
         },
         5},
        {"line fill",
         [](CQN_VeskObject& shape) {
             CQN_VeskLineFillSettings settings; // lines 0.5 in apart: about 3.7 pixels here
             settings.style = LineFillStyle::Linear;
             settings.angle = 0;
             settings.spacing = 0.5;
             return shape.SetLineFillSettings(&settings, true);
         },
         10},
    };
    for (const auto& [kind, apply, leastLighter] : cases) {
        SCOPED_TRACE(kind);
        FakePanelHost host;
        auto made = documentfixtures::MakeRect(0, 0, 3, 1.5);
        CQN_VeskObject& shape = *made;
        shape.stroke_type = StrokeType::Color;
        shape.SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
        shape.SetFillType(FillType::Color);
        shape.SetFillColor(CQN_Color::FromRgb(0, 0, 0));
        host.GetCurrentPage()->GetRoot()->AddChild(std::move(made));
        ScrolledHost layers(host);
        PaintedList list(host, layers);
        // The darkest channel of each pixel inside the outline, which spans
        // x 2 to 24 and y 7.5 to 18.5 of the thumbnail.
        const auto tonesInside = [&] {
            const CQN_DrawingPixels image = PaintFirstRow(list);
            std::vector<int> tones;
            for (int y = 9; y < 17; ++y)
                for (int x = 4; x < 22; ++x) {
                    const std::uint8_t* p =
                        &image.pixels[(static_cast<std::size_t>(3 + y) * 300 + G::kPreviewLeft + x) * 4];
                    tones.push_back(std::min({p[0], p[1], p[2]}));
                }
            return tones;
        };
        const std::vector<int> solid = tonesInside();
        const int fill = *std::max_element(solid.begin(), solid.end());
        EXPECT_EQ(*std::min_element(solid.begin(), solid.end()), fill) << "the solid fill is even";
        ASSERT_LT(fill, 128) << "the solid fill is dark";
        ASSERT_TRUE(apply(shape));
        double lighter = 0; // pixels' worth of white over the fill
        for (const int tone : tonesInside())
            lighter += std::max(0, tone - fill) / (255.0 - fill);
        EXPECT_GE(lighter, leastLighter);
    }
    RhinestonePlacement() = placement;
    DerivedBuilders() = builders;
    SetProjectStones(nullptr);
}

TEST_F(LayersPreviews, BelowTheRowsAndWhenEmptyTheListIsDarkGrey)
{
    documentfixtures::CodecGuard codec;
    for (const int rows : {1, 0}) {
        FakePanelHost host;
        for (int i = 0; i < rows; ++i)
            host.GetCurrentPage()->GetRoot()->AddChild(documentfixtures::MakeRect(0, 0, 1, 1));
        ScrolledHost layers(host);
        PaintedList list(host, layers);
        CQN_DrawingContext context;
        const int height = 3 * G::kRowHeight;
        ASSERT_TRUE(context.CreateSurface(300, height, DrawingSurfaceKind::Image));
        list.PaintInto(context, 300, height);
        const CQN_DrawingPixels image = context.CreateImage();
        for (const int y : {height - 5, G::kRowHeight + 2}) {
            const std::uint8_t* below = &image.pixels[(static_cast<std::size_t>(y) * 300 + 150) * 4];
            EXPECT_EQ((std::vector<int>{below[0], below[1], below[2]}), (std::vector<int>{0x32, 0x32, 0x32}))
                << rows << " rows, y " << y;
        }
    }
}

} // namespace
