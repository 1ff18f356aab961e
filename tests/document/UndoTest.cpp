// Undo steps of every item kind and of page snapshots, replayed backwards and
// forwards; the stack limit; autosave after pushes; asset references.

#include "document/ShapeCodec.h"
#include "model/TextFixtures.h"

#include "document/DataList.h"
#include "document/autosave/Autosave.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"

#include "model/object/ObjectPath.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include "model/group/ObjectGroup.h"

#include <functional>
#include <sstream>
#include <map>

using documentfixtures::MakeRect;

namespace {

/// Everything a step may change, as text: pages by id, every object's id,
/// kind, rounded bounds, appearance, layer attributes, text details and each
/// page's selection.
std::string Describe(const CQN_VeskDocument& doc)
{
    // Pages are gathered as raw pointers so that they can be sorted without touching the
    // document's own order.
    std::vector<const CQN_VeskPage*> pages;
    for (const auto& p : doc.Pages())
        pages.push_back(p.get());
    // Sorting by id makes the text independent of page order. MovePage records no step, so after a
    // move an undo cannot put the old order back, and unsorted texts would differ for that reason
    // alone.
    std::sort(pages.begin(), pages.end(), [](auto* a, auto* b) { return a->id < b->id; });
    std::string out;
    // A std::function rather than auto, because the lambda has to call itself for the children.
    std::function<void(CQN_VeskObject&, int)> walk = [&](CQN_VeskObject& o, int depth) {
        const CQN_VeskBounds b = o.GetBounds();
        // The first field pads an empty string to two spaces per depth, so moving an object into
        // or out of a group changes the text even if the object itself is the same. Bounds are
        // rounded to three decimals to hide arithmetic noise, and paths appear as a node count,
        // not as coordinates.
        out += fmt::format("{:{}}#{} k{} [{:.3f} {:.3f} {:.3f} {:.3f}] fill {:.2f},{:.2f},{:.2f} sw {} cut {} "
                           "name '{}' v{} l{} paths {}",
                           "", depth * 2, o.GetId(), int(o.kind), b.x0, b.y0, b.x1, b.y1, o.fill_color.red,
                           o.fill_color.green, o.fill_color.blue, o.stroke_width, int(o.cutdraw_type),
                           o.name.ToUtf8String(), int(o.visible), int(o.locked), o.path_list.CountNodes());
        // The radius exists on arched texts alone. Without it, a radius step would show merely
        // through whatever bounds it happens to change.
        if (auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(&o))
            out += fmt::format(" radius {}", arch->GetArchRadius());
        out += "\n";
        for (auto& c : o.children)
            walk(*c, depth + 1);
    };
    for (const CQN_VeskPage* p : pages) {
        out += fmt::format("page {} '{}' selected:", p->id, p->name.ToUtf8String());
        // Ids come in selection order, so the same objects selected in another order give a
        // different text.
        for (const CQN_VeskObject* o : p->GetSelection().Objects())
            out += fmt::format(" {}", o->GetId());
        out += "\n";
        // The root itself is not printed; its children start at depth 1, which indents them by two
        // spaces. Page lines start at column 0, and a later test uses that to tell the two apart.
        for (auto& c : p->GetRoot()->children)
            walk(*c, 1);
    }
    return out;
}

/// Every kind of text that typing makes, each with a maker of an empty one.
struct TextKindCase
{
    const char* what;
    // A plain function pointer is enough because the makers capture nothing. The returned pointer
    // owns a text that is not yet on a page.
    std::unique_ptr<CQN_VeskObjectGroupText> (*make)();
};
const TextKindCase kTextKinds[] = {
    {"plain", [] { return std::make_unique<CQN_VeskObjectGroupText>(); }},
    {"arched outside",
     []() -> std::unique_ptr<CQN_VeskObjectGroupText> {
         // The lambda needs its explicit return type: deduced, it would return a unique_ptr to the
         // arch class, and such a lambda does not convert to the pointer type of make.
         return std::make_unique<CQN_VeskObjectGroupTextArch>(3.0, ArchType::Outside);
     }},
    {"arched inside",
     []() -> std::unique_ptr<CQN_VeskObjectGroupText> {
         return std::make_unique<CQN_VeskObjectGroupTextArch>(3.0, ArchType::Inside);
     }},
    {"arched straight",
     []() -> std::unique_ptr<CQN_VeskObjectGroupText> {
         return std::make_unique<CQN_VeskObjectGroupTextArch>(3.0, ArchType::Other);
     }},
    {"vertical",
     []() -> std::unique_ptr<CQN_VeskObjectGroupText> {
         return std::make_unique<CQN_VeskObjectGroupTextVertical>();
     }},
};

// Gives each test a fresh document with its own undo stack. Tests change the document either
// through Step, which leaves one entry on the stack, or directly, which leaves none; many set up
// their starting state the second way.
struct UndoFixture : ::testing::Test
{
    // Declared first, so it is built before the list and destroyed after it. The members below
    // rely on declaration order too: doc needs list, and undo needs doc.
    documentfixtures::CodecGuard codec;
    CQN_VeskDataList list{true};
    // The list owns the document; doc and undo merely point into it.
    CQN_VeskDocument* doc = list.AddDocument(std::make_unique<CQN_VeskDocument>());
    CQN_UndoManager_Vesk& undo = doc->GetUndoManager();

    /// One command: an action around the change, committed when it recorded
    /// something, as the main window does.
    void Step(int snapshot, const std::function<void(CQN_UndoAction_Vesk&)>& change)
    {
        // A snapshot value of 0 means the change must record its own items through the action it
        // is given. With 1 the callers record nothing and leave it to the page snapshot. The value
        // is not a page id: the same 1 is used for page 1 and page 2.
        auto action = std::make_unique<CQN_UndoAction_Vesk>(doc);
        // The undo side has to be saved before the change and the redo side after it. A failing
        // ASSERT leaves just the function it stands in, so one inside a change lambda returns to
        // Step, which then carries on.
        ASSERT_TRUE(action->SaveUndoState(snapshot));
        change(*action);
        ASSERT_TRUE(action->SaveRedoState(snapshot));
        // The stack takes ownership here, so neither the action nor a pointer to it may be used
        // afterwards.
        undo.Push(std::move(action));
    }
};

using Undo = UndoFixture;

// Keeps a text of the document after each step, then walks the whole stack down and up and
// compares at each stop. states[0] is the start and states[k] the result of step k, so each Step
// needs exactly one record() after it: 17 steps give 18 texts.
TEST_F(Undo, EveryItemKindAndSnapshotsReplayBothWays)
{
    // Counts acquires minus releases per path. A positive number means something still holds the
    // file, and zero means that all holds were given back.
    std::map<std::string, int> references;
    AssetReferences().acquire = [&](const CQN_FilePath& f) { ++references[f.GetPathUtf8()]; };
    AssetReferences().release = [&](const CQN_FilePath& f) { --references[f.GetPathUtf8()]; };
    CQN_FilePath picture;
    picture.SetToTempFolder();
    picture.AppendComponent("picture.png");
    ASSERT_TRUE(picture.WriteData(std::string_view("pixels"), true));

    // Added without an action, so this page belongs to the starting state and is still there when
    // everything has been undone.
    CQN_VeskPage* first = doc->AddNewPage();
    std::vector<std::string> states{Describe(*doc)};
    auto record = [&] { states.push_back(Describe(*doc)); };

    // The raw pointers kept from here on are good until the replay loop. Restoring a page snapshot
    // brings new objects, so none of them is used once undoing has begun.
    CQN_VeskObject* rect = nullptr;
    CQN_VeskObject* image = nullptr;
    Step(0, [&](CQN_UndoAction_Vesk& a) { // AddLayer
        auto r = MakeRect(1, 1, 2, 1);
        // Taken before the move, since r is empty after its object is handed to the page.
        rect = r.get();
        first->AddObject(std::move(r), AddNextLayerColor, &a);
        auto i = MakeRect(5, 5, 1, 1);
        // The picture's path travels in name2; this is what ties the object to the file whose
        // references are counted.
        i->name2 = CQN_WideString(picture.GetPathUtf8());
        image = i.get();
        first->AddObject(std::move(i), 0, &a);
        first->GetSelection().Add(rect);
    });
    record();
    // Nothing is given to the action here. The move comes back only because the whole page was
    // saved on both sides of it.
    Step(1, [&](CQN_UndoAction_Vesk&) { first->GetSelection().MoveBy(1, 0); }); // snapshot of page 1
    record();
    EXPECT_GT(references[picture.GetPathUtf8()], 0) << "a snapshot naming the picture holds it";

    CQN_VeskPage* second = nullptr;
    Step(0, [&](CQN_UndoAction_Vesk& a) { second = doc->AddNewPage(&a); }); // AddPage
    record();
    CQN_VeskObject* square = nullptr;
    Step(1, [&](CQN_UndoAction_Vesk&) { // snapshot of page 2
        auto s = MakeRect(0, 0, 1, 1);
        square = s.get();
        second->AddObject(std::move(s));
    });
    record();
    Step(0, [&](CQN_UndoAction_Vesk& a) { // EditObjectTransform
        CQN_VeskSelection& sel = second->GetSelection();
        sel.ReplaceWith(square);
        sel.BeginTransform();
        sel.MoveBy(2, 3);
        sel.SetSize(2, 2, false, true);
        // Transform items are added after the change, with BeginTransform called before it to mark
        // the starting point. Leaving out BeginTransform or adding the items first would break the
        // pair.
        sel.AddTransformUndoItems(&a);
    });
    record();
    Step(0, [&](CQN_UndoAction_Vesk& a) { // EditObjectAppearance
        // Appearance works the other way round from transforms: the items go in first, while the
        // objects still have their old look.
        second->GetSelection().AddAppearanceUndoItems(&a);
        second->GetSelection().SetFillColor(CQN_Color::FromRgb(0, 0, 1));
        second->GetSelection().SetCutStyle(CutStyle::Draw);
    });
    record();
    Step(0, [&](CQN_UndoAction_Vesk& a) { // EditObjectLayerAttributes
        // The item is built from the object as it stands, so it has to come before the name and
        // the lock change.
        a.AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectLayerAttributes>(*square, 0xFFFF));
        square->name = CQN_WideString("renamed");
        square->locked = true;
    });
    record();

    // The current page is not part of Describe, so this switch needs neither a step nor a record.
    doc->SetCurrentPage(first);
    CQN_VeskObjectGroupText* text = nullptr;
    Step(0, [&](CQN_UndoAction_Vesk& a) { // a glyph starts a text: AddLayer
        // With nothing selected, a glyph added to the page starts a new text. Were a text still
        // selected, the glyph would join it, as the next step shows.
        first->GetSelection().Clear();
        ASSERT_TRUE(first->AddObject(textfixtures::MakeBoxGlyph(u'A', 0.5), 0, &a));
        // The new text is the last child of the root. The cast gives null for any other kind of
        // object, which is checked after the step.
        text = dynamic_cast<CQN_VeskObjectGroupText*>(first->GetRoot()->children.back().get());
        first->GetSelection().Add(text);
    });
    record();
    ASSERT_NE(text, nullptr);
    Step(0, [&](CQN_UndoAction_Vesk& a) { // AddGlyph
        // The text selected in the step before receives this glyph, so the page gets no new object
        // and the count goes from 1 to 2.
        ASSERT_TRUE(first->AddObject(textfixtures::MakeBoxGlyph(u'B', 0.5), 0, &a));
    });
    record();
    EXPECT_EQ(text->GlyphCount(), 2);
    Step(0, [&](CQN_UndoAction_Vesk& a) { // DeleteGlyph
        // The range 0 to 1 covers the first glyph, 'A', and leaves 'B'.
        text->SetSelection(0, 1);
        text->DeleteText(0, &a);
    });
    record();
    EXPECT_EQ(text->GlyphCount(), 1);
    Step(0, [&](CQN_UndoAction_Vesk& a) { // EditText
        // Built before the tracking and the name change, so that it holds the old values of both.
        a.AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditText>(*text));
        text->SetTextTracking(3.0, true);
        text->name = CQN_WideString("edited");
    });
    record();
    CQN_VeskObjectGroupTextArch* arch = nullptr;
    Step(0, [&](CQN_UndoAction_Vesk& a) {
        auto t = CQN_VeskObjectGroupTextArch::CreateDefault();
        ASSERT_TRUE(t->InsertGlyph(textfixtures::MakeBoxGlyph(u'C', 0.5)));
        arch = t.get();
        first->AddObject(std::move(t), 0, &a);
        // Selected because the next step sets the radius through the selection, not on the object.
        first->GetSelection().ReplaceWith(arch);
    });
    record();
    Step(0, [&](CQN_UndoAction_Vesk& a) { // EditTextArchProperties
        ASSERT_TRUE(first->GetSelection().SetArchRadius(4.0, &a));
    });
    record();
    Step(0, [&](CQN_UndoAction_Vesk& a) { // DrawBezierPath
        first->GetSelection().Clear();
        // As with the other edits of an object, the item comes before the path is touched.
        a.AddItem(std::make_unique<CQN_UndoActionItem_Vesk_DrawBezierPath>(*rect));
        rect->path_list.GetPath(0)->LineTo(10 * 96, 10 * 96);
        // LineTo works on one path inside the list, so the list's bounds are recomputed first and
        // the object's visual bounds after them. Describe prints bounds, and stale ones would make
        // the recorded state wrong.
        rect->path_list.RecomputeBounds();
        rect->UpdateVisualBounds();
    });
    record();
    Step(0, [&](CQN_UndoAction_Vesk& a) { // DrawBezierPathEdit
        a.AddItem(std::make_unique<CQN_UndoActionItem_Vesk_DrawBezierPathEdit>(*rect));
        rect->path_list.Clear();
        // Two rectangles replace the old outline, so the node count changes as well as the bounds.
        rect->path_list.AddRect(0, 0, 48, 48);
        rect->path_list.AddRect(60, 60, 70, 70);
        rect->UpdateVisualBounds();
    });
    record();
    // From here page 2 stands before page 1, so earlier steps are replayed with their pages at
    // other indexes than when they were recorded. A step that found its page by index would change
    // the wrong one.
    ASSERT_TRUE(doc->MovePage(1, 0)) << "pages move without an undo step";
    Step(0, [&](CQN_UndoAction_Vesk& a) { // DeleteLayer of the picture
        ASSERT_TRUE(first->DeleteObject(image, nullptr, &a));
    });
    record();
    Step(0, [&](CQN_UndoAction_Vesk& a) { // DeletePage
        // The page is added, filled and deleted inside one action. Undo must first bring it back
        // with its rectangle and then remove it; replaying the items in forward order would fail.
        // The rectangle has no item of its own.
        CQN_VeskPage* third = doc->AddNewPage(&a);
        third->AddObject(MakeRect(2, 2, 1, 1));
        ASSERT_TRUE(doc->DeletePage(third, &a));
    });
    record();

    // Checked first, because a step that was not pushed would shift each comparison below by one.
    ASSERT_EQ(undo.Count(), states.size() - 1);
    // Undoing step i must give states[i - 1]: the first round undoes step 17 and expects
    // states[16], the last undoes step 1 and expects states[0].
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(undo.Undo()) << "undo to state " << i - 1;
        ASSERT_EQ(Describe(*doc), states[i - 1]) << "after undoing step " << i;
    }
    // At the bottom of the stack Undo reports false, just as Redo does at the top after the second
    // loop.
    EXPECT_FALSE(undo.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(undo.Redo()) << "redo to state " << i;
        ASSERT_EQ(Describe(*doc), states[i]) << "after redoing step " << i;
    }
    EXPECT_FALSE(undo.Redo());
    // The object showing the picture is deleted in this final state, but an undo could still bring
    // it back, so the file must have survived the replay.
    EXPECT_TRUE(picture.Exists());

    // Dropping the actions has to release what their snapshots acquired, so this comes before the
    // count is read.
    undo.Clear();
    EXPECT_EQ(references[picture.GetPathUtf8()], 0) << "clearing the stack lets the picture go";
    // The hooks refer to the local map, and the fixture's document outlives this function body.
    // They are taken out so that no later release writes to a map that is gone.
    AssetReferences() = {};
}

TEST_F(Undo, TheStackKeepsFiveHundredStepsAndANewStepDropsRedo)
{
    CQN_VeskPage* page = doc->AddNewPage();
    // One push more than the limit, so the oldest step has to drop out: 501 pushes leave 500.
    for (int i = 0; i < 501; ++i)
        Step(0, [&](CQN_UndoAction_Vesk& a) { page->AddObject(MakeRect(i, 0, 1, 1), 0, &a); });
    EXPECT_EQ(undo.Count(), 500u);
    EXPECT_EQ(undo.GetLimit(), kUndoLimit);

    ASSERT_TRUE(undo.Undo());
    ASSERT_TRUE(undo.CanRedo());
    Step(0, [&](CQN_UndoAction_Vesk& a) { page->AddObject(MakeRect(0, 5, 1, 1), 0, &a); });
    EXPECT_FALSE(undo.CanRedo());
    // One step was undone and one pushed, 500 - 1 + 1. The count alone would not show that the
    // redo step was dropped, hence the CanRedo check before it.
    EXPECT_EQ(undo.Count(), 500u);
}

TEST_F(Undo, AutosaveRunsOnTheFirstPushAndEverySixteenthAfter)
{
    CQN_VeskPage* page = doc->AddNewPage();
    std::vector<int> at;
    // Forty pushes cover two full intervals: 1, 1 + 16 = 17 and 17 + 16 = 33, with the next one
    // due at 49.
    for (int push = 1; push <= 40; ++push) {
        // Comparing the counter around each push tells which push caused the autosave, not merely
        // how many there were.
        const int before = undo.AutosaveCount();
        Step(0, [&](CQN_UndoAction_Vesk& a) { page->AddObject(MakeRect(push, 0, 1, 1), 0, &a); });
        if (undo.AutosaveCount() != before)
            at.push_back(push);
    }
    EXPECT_EQ(at, (std::vector<int>{1, 17, 33}));
    // The counter could rise with nothing written, so the manifest is looked for on disk as well.
    CQN_FilePath manifest = doc->autosave_folder;
    manifest.AppendComponent(kAutosaveManifestName);
    EXPECT_TRUE(manifest.Exists());
}

// Hiding makes no step, so a redone paste finds its object hidden: it comes
// back unselected, with no handles around what cannot be seen, while a
// visible one, locked or not, is selected again.
TEST_F(Undo, ARedoneStepLeavesAHiddenObjectUnselected)
{
    CQN_VeskPage* page = doc->AddNewPage();
    CQN_VeskObject *hidden = nullptr, *locked = nullptr;
    Step(0, [&](CQN_UndoAction_Vesk& a) {
        auto first = MakeRect(0, 0, 1, 1), second = MakeRect(2, 0, 1, 1);
        hidden = first.get();
        locked = second.get();
        page->AddObject(std::move(first), 0, &a);
        page->AddObject(std::move(second), 0, &a);
        page->GetSelection().Add(hidden);
        page->GetSelection().Add(locked);
    });
    // The step ended with both objects selected. This clearing, the hiding and the locking come
    // after it and are not recorded, so redo meets objects that differ from those it left.
    page->GetSelection().Clear();
    hidden->SetVisible(false);
    locked->SetLocked(true);
    ASSERT_TRUE(undo.Undo());
    ASSERT_TRUE(undo.Redo());
    // Asked for again rather than trusting the pointer from before the undo.
    page = doc->GetCurrentPage();
    ASSERT_EQ(page->GetSelection().Objects().size(), 1u);
    const CQN_VeskObject* selected = page->GetSelection().Objects()[0];
    EXPECT_TRUE(selected->IsVisible());
    EXPECT_TRUE(selected->locked);
    EXPECT_TRUE(selected->IsSelected());
    // Each object keeps its own selected flag besides the selection's list. The two must agree, so
    // the hidden object's flag has to be off too.
    for (const auto& o : page->GetRoot()->children)
        EXPECT_EQ(o->IsSelected(), o->IsVisible());
}

TEST_F(Undo, AnUncommittedActionUndoesToItsCheckpointAndDeletingOneChangesNothing)
{
    CQN_VeskPage* page = doc->AddNewPage();
    page->AddObject(MakeRect(0, 0, 1, 1));
    const std::string before = Describe(*doc);
    {
        // Lives on the stack and is not pushed, so the end of this block destroys it.
        CQN_UndoAction_Vesk action(doc);
        ASSERT_TRUE(action.SaveUndoState(0));
        // Undo below goes back to this checkpoint although no redo state has been saved.
        ASSERT_TRUE(action.SaveTempCheckpoint());
        page->SelectAll(true);
        page->GetSelection().MoveBy(3, 0);
        ASSERT_TRUE(action.Undo());
        EXPECT_EQ(Describe(*doc), before);
        page = doc->GetCurrentPage(); // the checkpoint brought a new page object
        page->SelectAll(true);
        // A second change with no Undo after it; it is what must still be there once the action is
        // gone.
        page->GetSelection().MoveBy(1, 0);
    }
    EXPECT_NE(Describe(*doc), before) << "dropping an action leaves the document as it is";
    EXPECT_EQ(undo.Count(), 0u);
}

TEST_F(Undo, ARestoredPageSnapshotIsNoNewPageSoTheNextPageIsStillTheSecond)
{
    CQN_VeskPage* page = doc->AddNewPage();
    page->AddObject(MakeRect(0, 0, 1, 1));
    Step(1, [&](CQN_UndoAction_Vesk&) {
        doc->GetCurrentPage()->SelectAll(true);
        doc->GetCurrentPage()->GetSelection().MoveBy(2, 0);
    });
    // Eight rounds restore the page sixteen times. If a restore counted as adding a page, the
    // number, id or colour of the next page would have moved on.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(undo.Undo());
        ASSERT_TRUE(undo.Redo());
    }
    {
        CQN_UndoAction_Vesk action(doc); // a dialog's preview going back to its checkpoint
        ASSERT_TRUE(action.SaveUndoState(0));
        ASSERT_TRUE(action.SaveTempCheckpoint());
        ASSERT_TRUE(action.Undo());
        // Going back a second time must work too, so the first Undo may not use the checkpoint up.
        ASSERT_TRUE(action.Undo());
    }
    CQN_WideString proposed;
    // Asking for a name does not reserve it: the page added below is expected to get the same
    // "Page 2".
    doc->MakePageName(proposed);
    EXPECT_EQ(proposed.ToUtf8String(), "Page 2");

    // A control for the colour: its second page shows what comes next when nothing was restored,
    // so the test need not name a colour.
    CQN_VeskDocument plain; // a document of one page that nothing restored
    (void)plain.AddNewPage();
    const CQN_VeskPage* second = doc->AddNewPage();
    const CQN_VeskPage* expected = plain.AddNewPage();
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(second->name.ToUtf8String(), "Page 2");
    EXPECT_TRUE(second->color == expected->color) << "the second colour of the cycle";
}

TEST_F(Undo, TheModifiedStateFollowsTheUndoPosition)
{
    CQN_VeskPage* page = doc->AddNewPage();
    // Adding the first page without an action does not count as a modification.
    EXPECT_FALSE(doc->IsModified());
    Step(0, [&](CQN_UndoAction_Vesk& a) { page->AddObject(MakeRect(0, 0, 1, 1), 0, &a); });
    EXPECT_TRUE(doc->IsModified());
    doc->MarkSaved();
    EXPECT_FALSE(doc->IsModified());
    Step(0, [&](CQN_UndoAction_Vesk& a) { page->AddObject(MakeRect(2, 0, 1, 1), 0, &a); });
    EXPECT_TRUE(doc->IsModified()) << "an edit after saving counts";
    ASSERT_TRUE(undo.Undo());
    EXPECT_FALSE(doc->IsModified()) << "back at the saved step";
    // Saved after step 1, so position 1 is the clean one. Position 2 lies after it and position 0
    // before it, and both count as modified; the redo returns to 1.
    ASSERT_TRUE(undo.Undo());
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(undo.Redo());
    EXPECT_FALSE(doc->IsModified());
    doc->AddNewPage();
    // With two pages, target 2 is one past the last index, so the first page goes to the end.
    ASSERT_TRUE(doc->MovePage(0, 2));
    EXPECT_TRUE(doc->IsModified()) << "moving a page has no step but counts";
    doc->MarkSaved();
    ASSERT_NE(doc->DuplicatePage(doc->GetPage(0)), nullptr);
    EXPECT_TRUE(doc->IsModified()) << "so does duplicating one";
    EXPECT_EQ(doc->PageCount(), 3u);
}

} // namespace

#include "foundation/files/FilePath.h"

#include <cstdlib>
#include <filesystem>

// Uses no fixture, as it needs no document. The expected path is built from XDG_STATE_HOME, which
// the environment of the test run must therefore set.
TEST(UndoFolders, LieInTheProgramsOwnStateFolderThatOnlyThisUserEnters)
{
    // Snapshots and autosave copies outlive a reboot, and no other user can
    // see or replace them.
    const std::string state = std::getenv("XDG_STATE_HOME");
    const std::string root = UndoRootFolder().GetPathUtf8();
    EXPECT_EQ(root, state + "/Holmvik/ru");
    // The parent folder is checked as well as the root. Masking with perms::all leaves the nine
    // read, write and enter bits, which must equal 0700; a folder with 0755 would fail.
    for (const std::string& folder : {state + "/Holmvik", root})
        EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all)
            << folder;
}

TEST_F(Undo, DeletingManyObjectsAtOnceUndoesToTheSameOrder)
{
    CQN_VeskPage* page = doc->AddNewPage();
    // Pointers kept in drawing order, so that the test can select by index and look the ids up
    // after the deletion.
    std::vector<CQN_VeskObject*> shapes;
    for (int i = 0; i < 6; ++i) {
        auto r = MakeRect(i, 0, 0.5, 0.5);
        shapes.push_back(r.get());
        ASSERT_TRUE(page->AddObject(std::move(r)));
    }
    // A group in a layer of its own whose only member is deleted goes too.
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto member = MakeRect(0, 2, 1, 1);
    // Kept because the group owns the member after AddChild, and the selection needs the member,
    // not the group.
    CQN_VeskObject* inner = member.get();
    group->AddChild(std::move(member));
    CQN_VeskObject* g = group.get();
    ASSERT_TRUE(page->AddObject(std::move(group)));
    // The text lists objects in child order, so comparing it later also proves that each one
    // returned to its old place.
    const std::string before = Describe(*doc);

    Step(0, [&](CQN_UndoAction_Vesk& action) {
        // Out of drawing order, and a member of a group.
        for (CQN_VeskObject* o : {shapes[4], shapes[1], shapes[3], shapes[0]})
            page->GetSelection().Add(o);
        page->GetSelection().Add(inner, false, true);
        ASSERT_TRUE(page->DeleteSelection(nullptr, &action));
    });
    const std::string after = Describe(*doc);
    // The space after the id matters: "#1 " does not match inside "#12 ", while "#1" would.
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(after.find(fmt::format("#{} ", shapes[size_t(i)]->GetId())), std::string::npos) << i;
    EXPECT_EQ(after.find(fmt::format("#{} ", g->GetId())), std::string::npos) << "the emptied group went too";
    EXPECT_NE(after.find(fmt::format("#{} ", shapes[2]->GetId())), std::string::npos);

    ASSERT_TRUE(undo.Undo());
    // Compare the trees; the selections are another matter.
    auto trees = [](const std::string& text) {
        std::string out;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("page ", 0) != 0)
                out += line + "\n";
        return out;
    };
    EXPECT_EQ(trees(Describe(*doc)), trees(before));
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(trees(Describe(*doc)), trees(after));

    // Without an action the objects are simply gone.
    page->GetSelection().Clear();
    page->SelectAll(true);
    ASSERT_TRUE(page->DeleteSelection());
    std::size_t left = 0;
    for (auto& layer : page->GetRoot()->children)
        left += layer->GetChildCount();
    EXPECT_EQ(left, 0u);
}

TEST_F(Undo, TypedAndDeletedRunsOfATextReplayToTheirPlaces)
{
    // Undo and redo put a run of glyphs back, or take it out, as one edit;
    // every glyph comes back to where it stood.
    struct Place
    {
        double x, y, angle;
        int line;
    };
    // Copies the numbers out, so a list taken before an edit stays as it was while the glyphs
    // move.
    const auto places = [](const CQN_VeskObjectGroupText& text) {
        std::vector<Place> out;
        for (int i = 0; i < text.GlyphCount(); ++i) {
            const CQN_VeskObjectGlyph* g = text.GlyphAt(i);
            out.push_back({g->PlacementX(), g->PlacementY(), g->rotation_angle, g->line});
        }
        return out;
    };
    const auto expectAt = [](const std::vector<Place>& got, const std::vector<Place>& want,
                             const std::string& what) {
        // Must stop on unequal sizes, since the loop below indexes both lists by the first one's
        // length.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Positions and angles come out of a new layout and may differ in the last bits; line
            // numbers are integers and must match exactly.
            EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << what << " " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << what << " " << i;
            EXPECT_NEAR(got[i].angle, want[i].angle, 1e-9) << what << " " << i;
            EXPECT_EQ(got[i].line, want[i].line) << what << " " << i;
        }
    };
    for (const TextKindCase& kind : kTextKinds) {
        // Each kind gets its own page, while the undo stack simply goes on growing from one kind
        // to the next.
        CQN_VeskPage* page = doc->AddNewPage();
        std::unique_ptr<CQN_VeskObjectGroupText> made = kind.make();
        textfixtures::TypeBoxText(*made, "abcd ef", 0.5, 0.25);
        CQN_VeskObjectGroupText* text = made.get();
        ASSERT_TRUE(page->AddObject(std::move(made)));
        const std::vector<Place> whole = places(*text);

        Step(0, [&](CQN_UndoAction_Vesk& a) {
            // In "abcd ef" the range 2 to 6 covers "cd e". The space is a glyph like the others,
            // so four are deleted and "abf" remains.
            text->SetSelection(2, 6);
            EXPECT_EQ(text->DeleteText(0, &a), 4);
        });
        const std::vector<Place> deleted = places(*text);
        ASSERT_TRUE(undo.Undo());
        expectAt(places(*text), whole, std::string(kind.what) + " deletion undone");
        ASSERT_TRUE(undo.Redo());
        expectAt(places(*text), deleted, std::string(kind.what) + " deletion redone");
        // Brings the full text back, so the typing part starts from the same places as the
        // deletion did.
        ASSERT_TRUE(undo.Undo());

        page->GetSelection().Clear();
        page->GetSelection().Add(text);
        // Equal ends select nothing and set the cursor at 4, before the space, so the glyphs after
        // it have to move.
        text->SetSelection(4, 4);
        Step(0, [&](CQN_UndoAction_Vesk& a) {
            // Three glyphs in one action make one step, so a single Undo must remove them all: 7 +
            // 3 = 10 glyphs go back to 7. They are wider than the others, 0.75 against 0.5.
            for (char16_t c : {u'X', u'Y', u'Z'})
                ASSERT_TRUE(page->AddObject(textfixtures::MakeBoxGlyph(c, 0.75), 0, &a));
        });
        const std::vector<Place> typed = places(*text);
        ASSERT_EQ(typed.size(), whole.size() + 3) << kind.what;
        ASSERT_TRUE(undo.Undo());
        expectAt(places(*text), whole, std::string(kind.what) + " typing undone");
        ASSERT_TRUE(undo.Redo());
        expectAt(places(*text), typed, std::string(kind.what) + " typing redone");
    }
}

// Swap Fill & Stroke and the other appearance commands record the selected
// objects; a text's letters carry their own fill and stroke, and undo and
// redo must give those back too.
TEST_F(Undo, AnAppearanceStepOnATextReplaysItsLettersLook)
{
    CQN_VeskPage* page = doc->AddNewPage();
    auto made = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*made, "ab", 0.5, 0.25);
    CQN_VeskObjectGroupText* text = made.get();
    ASSERT_TRUE(page->AddObject(std::move(made)));
    text->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    text->SetStrokeType(StrokeType::None);
    page->GetSelection().Clear();
    page->GetSelection().Add(text);
    Step(0, [&](CQN_UndoAction_Vesk& a) {
        // Recorded before the swap. Only the text is selected, so the items must cover its letters
        // without their being selected.
        page->GetSelection().AddAppearanceUndoItems(&a);
        text->SwapFillAndStroke();
    });
    const auto expectLetters = [&](FillType fill, StrokeType stroke, const char* what) {
        for (int i = 0; i < text->GlyphCount(); ++i) {
            const CQN_VeskObjectGlyph* g = text->GlyphAt(i);
            EXPECT_EQ(g->fill_type, fill) << what << " " << i;
            EXPECT_EQ(g->stroke_type, stroke) << what << " " << i;
            // Reads the colour from whichever of fill and stroke is in use. The letters began red,
            // so red must be 1 on the fill before the swap and on the stroke after it.
            EXPECT_DOUBLE_EQ((fill == FillType::Color ? g->fill_color : g->stroke_color).red, 1)
                << what << " " << i;
        }
    };
    expectLetters(FillType::None, StrokeType::Color, "swapped");
    ASSERT_TRUE(undo.Undo());
    expectLetters(FillType::Color, StrokeType::None, "undone");
    ASSERT_TRUE(undo.Redo());
    expectLetters(FillType::None, StrokeType::Color, "redone");
}

// A text on a path keeps its start offset on the guide, which is also what a
// save writes. Undo and redo of an offset step give the guide its offset back,
// so the letters, the offset the bar reads and the saved offset agree, and a
// later offset still moves the letters.
TEST_F(Undo, ATextPathOffsetStepPutsTheOffsetBackOnTheGuide)
{
    CQN_VeskPage* page = doc->AddNewPage();
    auto group = textfixtures::MakeTextOnLine(u"ab", 96);
    ASSERT_NE(group, nullptr);
    CQN_VeskObjectGroupPath* entry = group.get();
    ASSERT_TRUE(page->AddObject(std::move(group)));
    CQN_VeskSelection& selection = page->GetSelection();
    // The offset is read and set through the selection, so the group has to be the selected
    // object.
    selection.ReplaceWith(entry);

    // Along a straight guide from x = 0 each letter's baseline starts at the
    // offset plus the advances before it (half an inch, 48 units, each).
    const auto expectAt = [&](double offset, const std::string& what) {
        EXPECT_DOUBLE_EQ(selection.GetTextPathOffset(), offset) << what;
        // Fetched anew on each call, because undo and redo can swap the guide and an older pointer
        // would then be stale.
        CQN_VeskObject* guide = entry->GetGuide();
        ASSERT_NE(guide, nullptr) << what;
        ASSERT_TRUE(guide->side.Get().path_object) << what;
        // The guide's stored offset is checked apart from the one the selection reports, so a step
        // that restores one and misses the other fails.
        EXPECT_DOUBLE_EQ(guide->side.Get().path_object->start_offset, offset) << what;
        CQN_VeskObjectGroupTextPath* onPath = entry->GetPathText();
        ASSERT_NE(onPath, nullptr) << what;
        ASSERT_EQ(onPath->GlyphCount(), 2) << what;
        EXPECT_NEAR(onPath->GlyphAt(0)->HiliteBox().BottomLeft().x, offset, 1e-6) << what;
        // With offset 96 the letters start at 96 and 144; with 192, at 192 and 240.
        EXPECT_NEAR(onPath->GlyphAt(1)->HiliteBox().BottomLeft().x, offset + 48, 1e-6) << what;
    };
    expectAt(96, "made");
    Step(0, [&](CQN_UndoAction_Vesk& a) { ASSERT_TRUE(selection.SetTextPathOffset(192, &a)); });
    expectAt(192, "set");
    ASSERT_TRUE(undo.Undo());
    expectAt(96, "undone");
    ASSERT_TRUE(undo.Redo());
    expectAt(192, "redone");
    ASSERT_TRUE(undo.Undo());
    // Set after an undo, so it starts from a guide that was put back. If the text still followed
    // the old guide, the offset would change and the letters would stay.
    Step(0, [&](CQN_UndoAction_Vesk& a) { ASSERT_TRUE(selection.SetTextPathOffset(144, &a)); });
    expectAt(144, "set after an undo");
    ASSERT_TRUE(undo.Undo());
    expectAt(96, "second step undone");
    // The guide leads the text after every swap: moving the guide's group
    // takes the letters with it.
    const double before = entry->GetPathText()->GlyphAt(0)->HiliteBox().BottomLeft().y;
    // A move by 96 units in y with no scaling or turning, so the first letter must move by just
    // that much.
    entry->ConcatMatrix(CQN_Matrix(1, 0, 0, 1, 0, 96), TransformStore);
    EXPECT_NEAR(entry->GetPathText()->GlyphAt(0)->HiliteBox().BottomLeft().y - before, 96, 1e-6);
}

TEST_F(Undo, EditsSpanningLinesComeBackExactly)
{
    // Everything the user sees of a text: each glyph's place, turn, line and
    // bounds, the cursor, the selection end and the caret.
    const auto state = [](CQN_VeskObjectGroupText& text) {
        std::vector<double> out;
        for (int i = 0; i < text.GlyphCount(); ++i) {
            CQN_VeskObjectGlyph* g = text.GlyphAt(i);
            const CQN_VeskBounds b = g->GetBounds();
            // Nine numbers for each glyph, then ten for the text as a whole, all as doubles so
            // that one comparison covers them. A text of 11 glyphs gives 109 values.
            out.insert(out.end(), {double(g->glyph_id), g->PlacementX(), g->PlacementY(), g->rotation_angle,
                                   double(g->line), b.x0, b.y0, b.x1, b.y1});
        }
        const CQN_VeskBounds b = text.GetBounds();
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        text.GetCaret(x0, y0, x1, y1);
        out.insert(out.end(), {b.x0, b.y0, b.x1, b.y1, double(text.GetCursor()),
                               double(text.GetSelectionEnd()), x0, y0, x1, y1});
        return out;
    };
    const auto expectSame = [](const std::vector<double>& got, const std::vector<double>& want,
                               const std::string& what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9) << what << " value " << i;
    };
    // Glyphs of unequal advances, so that a line put back at another x or a
    // glyph on another line shows.
    const auto glyph = [](char16_t c) { return textfixtures::MakeBoxGlyph(c, 0.2 + 0.1 * (c % 4)); };
    struct Edit
    {
        // Names the edit in failure messages; together with the kind of text it tells which of the
        // runs failed.
        const char* what;
        int cursor, end; ///< the text's selection when the command starts
        std::function<void(CQN_VeskPage&, CQN_VeskObjectGroupText&, CQN_UndoAction_Vesk&)> run;
    };
    const auto del = [](unsigned flags) {
        // Captures flags by value, because the returned function is called long after del has
        // returned.
        return [flags](CQN_VeskPage&, CQN_VeskObjectGroupText& text, CQN_UndoAction_Vesk& a) {
            EXPECT_GT(text.DeleteText(flags, &a), 0);
        };
    };
    const auto type = [&](std::u16string_view chars) {
        // The view is copied but not its characters, which is enough for string literals. glyph is
        // held by reference and lives in the same scope as the table of edits.
        return [chars, &glyph](CQN_VeskPage& page, CQN_VeskObjectGroupText&, CQN_UndoAction_Vesk& a) {
            for (char16_t c : chars)
                ASSERT_TRUE(page.AddObject(glyph(c), 0, &a));
        };
    };
    // The text is "ab\ncde\nfg\nh".
    const Edit edits[] = {
        {"deletion across two lines", 1, 5, del(0)},
        {"deletion across three lines", 8, 1, del(0)},
        {"backspace over a newline", 3, 3, del(TextDeleteFlags::Backspace)},
        {"forward deletion of a newline", 6, 6, del(0)},
        {"typed run with newlines", 4, 4, type(u"X\nY\n\nZ")},
        {"typing over a selection across lines", 1, 9, type(u"Q\nR")},
    };
    for (const TextKindCase& kind : kTextKinds) {
        // Each edit starts from a new text, so an error in one cannot carry over into the next.
        for (const Edit& edit : edits) {
            const std::string what = std::string(kind.what) + ", " + edit.what;
            CQN_VeskPage* page = doc->AddNewPage();
            std::unique_ptr<CQN_VeskObjectGroupText> made = kind.make();
            // Newlines are typed as glyphs and count as such: 11 in all, with newlines at 2, 6 and
            // 9. So 1 to 5 deletes "b", a newline and "cd", and the range 8 to 1 runs backwards
            // and deletes seven glyphs.
            for (char16_t c : std::u16string_view(u"ab\ncde\nfg\nh"))
                ASSERT_TRUE(made->TypeGlyph(glyph(c), nullptr));
            CQN_VeskObjectGroupText* text = made.get();
            ASSERT_TRUE(page->AddObject(std::move(made)));
            page->GetSelection().Clear();
            page->GetSelection().Add(text);
            text->SetSelection(edit.cursor, edit.end);
            // Taken after the selection is set, since cursor, selection end and caret are part of
            // what undo must restore.
            const std::vector<double> before = state(*text);

            Step(0, [&](CQN_UndoAction_Vesk& a) { edit.run(*page, *text, a); });
            const std::vector<double> after = state(*text);
            // Each edit changes the number of glyphs, so equal sizes would mean that it did
            // nothing and that the comparisons below prove little. Typing over 1 to 9, for
            // example, removes eight and adds three: 11 becomes 6.
            ASSERT_NE(after.size(), before.size()) << what;

            ASSERT_TRUE(undo.Undo());
            expectSame(state(*text), before, what + " undone");
            ASSERT_TRUE(undo.Redo());
            expectSame(state(*text), after, what + " redone");
            // A second undo after the redo shows that replaying a step leaves it fit to be
            // replayed again.
            ASSERT_TRUE(undo.Undo());
            expectSame(state(*text), before, what + " undone again");
        }
    }
}
