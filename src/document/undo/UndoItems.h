#pragma once
/// The typed items of an undo step. Each records what one change did, by page
/// and object id, and can take it back and do it again. Items that remove
/// something keep it (the item owns the layer, glyph or page), so that undo
/// can put back the very object.

#include "model/path/Path.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGroupText.h"

#include "foundation/geometry/Matrix.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskPage;

/// The item kinds, as numbered in stored steps.
enum class UndoItemKind : std::int32_t {
    AddLayer = 1,
    DeleteLayer = 2,
    EditObjectTransform = 3,
    EditObjectAppearance = 4,
    EditObjectLayerAttributes = 5,
    EditText = 6,
    EditTextArchProperties = 7,
    AddGlyph = 10,
    AddPage = 11, ///< page-structure changes are 11 and 13
    DeleteGlyph = 12,
    DeletePage = 13,
    DrawBezierPath = 16,
    DrawBezierPathEdit = 17,
    EditLineStyle = 18,
};

/// Finds pages and objects by id while items replay; it indexes a page's
/// tree once and drops the index when an item changes the tree.
class CQN_UndoContext
{
public:
    explicit CQN_UndoContext(CQN_VeskDocument& doc) : document(doc) {}
    [[nodiscard]] CQN_VeskPage* Page(std::int32_t pageId) const;
    [[nodiscard]] CQN_VeskObject* Object(std::int32_t pageId, std::int32_t objectId);
    void TreeChanged(std::int32_t pageId) { index_.erase(pageId); }
    /// Objects whose placement changed; their ancestors are refreshed once
    /// when the replay ends.
    void Touch(CQN_VeskObject* object) { touched.push_back(object); }

    CQN_VeskDocument& document;
    std::vector<CQN_VeskObject*> touched;

private:
    /// Per page, (id, object) sorted by id: built in one walk, searched by
    /// halves, which stays cheap for pages of many thousand objects.
    std::unordered_map<std::int32_t, std::vector<std::pair<std::int32_t, CQN_VeskObject*>>> index_;
};

class CQN_UndoActionItem_Vesk
{
public:
    virtual ~CQN_UndoActionItem_Vesk() = default;
    [[nodiscard]] virtual UndoItemKind Kind() const = 0;
    /// The page the item changes; 0 for the page-structure items.
    [[nodiscard]] virtual std::int32_t PageId() const { return page_id; }
    virtual bool Undo(CQN_UndoContext& context) = 0;
    virtual bool Redo(CQN_UndoContext& context) = 0;

protected:
    std::int32_t page_id = 0;
};

/// An object added as a layer (or into a layer). Undo takes it out and keeps
/// it; redo puts it back at its index.
class CQN_UndoActionItem_Vesk_AddLayer : public CQN_UndoActionItem_Vesk
{
public:
    explicit CQN_UndoActionItem_Vesk_AddLayer(CQN_VeskObject& object);
    /// The same with the object's index in its parent already known.
    CQN_UndoActionItem_Vesk_AddLayer(CQN_VeskObject& object, int knownIndex);
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::AddLayer; }
    bool Undo(CQN_UndoContext& context) override;
    bool Redo(CQN_UndoContext& context) override;

protected:
    bool TakeOut(CQN_UndoContext& context);
    bool PutBack(CQN_UndoContext& context);
    std::int32_t parent_id = 0, object_id = 0;
    int index = 0;
    std::unique_ptr<CQN_VeskObject> kept;
};

/// An object taken out of its parent; the item owns it.
class CQN_UndoActionItem_Vesk_DeleteLayer : public CQN_UndoActionItem_Vesk_AddLayer
{
public:
    /// Records where the object is; `Take` then hands it over.
    explicit CQN_UndoActionItem_Vesk_DeleteLayer(CQN_VeskObject& object);
    /// For a deletion of many: the index the object has when its turn
    /// comes, after the ones deleted before it in the same step.
    CQN_UndoActionItem_Vesk_DeleteLayer(CQN_VeskObject& object, int knownIndex);
    void Take(std::unique_ptr<CQN_VeskObject> object) { kept = std::move(object); }
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::DeleteLayer; }
    bool Undo(CQN_UndoContext& context) override { return PutBack(context); }
    bool Redo(CQN_UndoContext& context) override { return TakeOut(context); }
};

/// A glyph typed into a text.
class CQN_UndoActionItem_Vesk_AddGlyph : public CQN_UndoActionItem_Vesk
{
public:
    explicit CQN_UndoActionItem_Vesk_AddGlyph(CQN_VeskObjectGlyph& glyph);
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::AddGlyph; }
    bool Undo(CQN_UndoContext& context) override;
    bool Redo(CQN_UndoContext& context) override;

    /// Whether undoing (or redoing) the item puts its glyph back into the text.
    [[nodiscard]] bool PutsBack(bool undo) const { return (Kind() == UndoItemKind::DeleteGlyph) == undo; }
    [[nodiscard]] std::int32_t TextId() const { return text_id; }
    [[nodiscard]] int Position() const { return position; }
    /// Replays, as one edit of the text, items that put glyphs back at
    /// rising places one after another, or take them out at falling ones;
    /// false (nothing done) when the run does not fit the text.
    static bool ReplayRun(CQN_UndoContext& context, const std::vector<CQN_UndoActionItem_Vesk_AddGlyph*>& run,
                          bool putBack);

protected:
    CQN_UndoActionItem_Vesk_AddGlyph() = default;
    bool TakeOut(CQN_UndoContext& context);
    bool PutBack(CQN_UndoContext& context);
    std::int32_t text_id = 0;
    int position = 0;
    std::unique_ptr<CQN_VeskObjectGlyph> kept;
};

/// A glyph deleted from a text; the item owns it.
class CQN_UndoActionItem_Vesk_DeleteGlyph : public CQN_UndoActionItem_Vesk_AddGlyph
{
public:
    CQN_UndoActionItem_Vesk_DeleteGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, std::int32_t pageId,
                                        std::int32_t textId, int position);
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::DeleteGlyph; }
    bool Undo(CQN_UndoContext& context) override { return PutBack(context); }
    bool Redo(CQN_UndoContext& context) override { return TakeOut(context); }
};

/// A page added to the document.
class CQN_UndoActionItem_Vesk_AddPage : public CQN_UndoActionItem_Vesk
{
public:
    explicit CQN_UndoActionItem_Vesk_AddPage(const CQN_VeskPage& page);
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::AddPage; }
    [[nodiscard]] std::int32_t PageId() const override { return 0; }
    bool Undo(CQN_UndoContext& context) override;
    bool Redo(CQN_UndoContext& context) override;

protected:
    bool TakeOut(CQN_UndoContext& context);
    bool PutBack(CQN_UndoContext& context);
    std::int32_t added_page = 0;
    int index = 0;
    bool was_current = true;
    std::unique_ptr<CQN_VeskPage> kept;
};

/// A page deleted from the document; the item owns it.
class CQN_UndoActionItem_Vesk_DeletePage : public CQN_UndoActionItem_Vesk_AddPage
{
public:
    CQN_UndoActionItem_Vesk_DeletePage(std::unique_ptr<CQN_VeskPage> page, int index, bool wasCurrent);
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::DeletePage; }
    bool Undo(CQN_UndoContext& context) override { return PutBack(context); }
    bool Redo(CQN_UndoContext& context) override { return TakeOut(context); }
};

/// A pen-tool step: the object's first path before the step, as drawing
/// leaves it once it ends. Undo and redo exchange it with the current first
/// path.
class CQN_UndoActionItem_Vesk_DrawBezierPath : public CQN_UndoActionItem_Vesk
{
public:
    explicit CQN_UndoActionItem_Vesk_DrawBezierPath(CQN_VeskObject& object);
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::DrawBezierPath; }
    bool Undo(CQN_UndoContext& context) override { return Swap(context); }
    bool Redo(CQN_UndoContext& context) override { return Swap(context); }

protected:
    bool Swap(CQN_UndoContext& context);
    std::int32_t object_id = 0;
    std::unique_ptr<CQN_VeskPath> path; ///< null when the object had no path
};

/// A node-tool edit of a pen path: all of its paths before the edit, the
/// path being drawn as drawing leaves it once it ends.
class CQN_UndoActionItem_Vesk_DrawBezierPathEdit : public CQN_UndoActionItem_Vesk
{
public:
    explicit CQN_UndoActionItem_Vesk_DrawBezierPathEdit(CQN_VeskObject& object);
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::DrawBezierPathEdit; }
    bool Undo(CQN_UndoContext& context) override { return Swap(context); }
    bool Redo(CQN_UndoContext& context) override { return Swap(context); }

private:
    bool Swap(CQN_UndoContext& context);
    std::int32_t object_id = 0;
    std::vector<std::unique_ptr<CQN_VeskPath>> paths;
};

/// A change of placement: the difference between the saved state (from
/// `SaveMatrix`) and the current one, replayed on whatever placement the
/// object has, so that transforms baked in between do not matter.
class CQN_UndoActionItem_Vesk_EditObjectTransform : public CQN_UndoActionItem_Vesk
{
public:
    explicit CQN_UndoActionItem_Vesk_EditObjectTransform(CQN_VeskObject& object);
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::EditObjectTransform; }
    bool Undo(CQN_UndoContext& context) override;
    bool Redo(CQN_UndoContext& context) override;
    [[nodiscard]] bool IsIdentity() const { return change.IsIdentity() && width_before == width_after; }

private:
    bool Apply(CQN_UndoContext& context, bool forward);
    std::int32_t object_id = 0;
    CQN_Matrix change; ///< saved^-1 x current
    double width_before = 1, width_after = 1;
    double ref_before[2] = {0, 0}, ref_after[2] = {0, 0};
};

/// Appearance: all of it, or one part (fill, stroke, weld, cut style, tool,
/// material preset, style and shadow). Undo and redo exchange the kept values with the
/// object's.
class CQN_UndoActionItem_Vesk_EditObjectAppearance : public CQN_UndoActionItem_Vesk
{
public:
    /// Part 0 keeps everything.
    CQN_UndoActionItem_Vesk_EditObjectAppearance(CQN_VeskObject& object, int part = 0);
    ~CQN_UndoActionItem_Vesk_EditObjectAppearance() override;
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::EditObjectAppearance; }
    bool Undo(CQN_UndoContext& context) override { return Swap(context); }
    bool Redo(CQN_UndoContext& context) override { return Swap(context); }

    /// The kept appearance fields.
    struct Values;

private:
    bool Swap(CQN_UndoContext& context);
    std::int32_t object_id = 0;
    int part = 0;
    std::unique_ptr<Values> values;
};

/// Layer attributes (name, visibility, lock, layer colour, expanded) before
/// a change; the mask's bit 0 also keeps the name. Showing, hiding, locking
/// and colouring an object reach everything it holds, so the item also keeps
/// the shown, locked and colour values of every descendant, parents first.
class CQN_UndoActionItem_Vesk_EditObjectLayerAttributes : public CQN_UndoActionItem_Vesk
{
public:
    CQN_UndoActionItem_Vesk_EditObjectLayerAttributes(CQN_VeskObject& object, unsigned mask);
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::EditObjectLayerAttributes; }
    bool Undo(CQN_UndoContext& context) override { return Swap(context); }
    bool Redo(CQN_UndoContext& context) override { return Swap(context); }

private:
    bool Swap(CQN_UndoContext& context);
    std::int32_t object_id = 0;
    unsigned mask = 0xFFFF;
    CQN_WideString name;
    bool visible = true, locked = false, expanded = false;
    CQN_Color layer_color;
    struct Kept
    {
        bool visible = true, locked = false;
        CQN_Color layer_color;
    };
    /// The descendants' values in the order of a walk, parents first; undo
    /// runs in step order, so the object holds the same tree when they swap.
    std::vector<Kept> descendants;
};

/// A text before an edit of its settings or glyphs: a whole copy that undo
/// and redo exchange with the text in the tree (same id).
class CQN_UndoActionItem_Vesk_EditText : public CQN_UndoActionItem_Vesk
{
public:
    explicit CQN_UndoActionItem_Vesk_EditText(CQN_VeskObject& text);
    ~CQN_UndoActionItem_Vesk_EditText() override;
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::EditText; }
    bool Undo(CQN_UndoContext& context) override { return Swap(context); }
    bool Redo(CQN_UndoContext& context) override { return Swap(context); }

private:
    bool Swap(CQN_UndoContext& context);
    std::int32_t object_id = 0;
    std::unique_ptr<CQN_VeskObject> copy;
    double start_offset = 0; ///< of a text on a path, internal units
};

/// The arch of an arched text: radius, start angle and position.
class CQN_UndoActionItem_Vesk_EditTextArchProperties : public CQN_UndoActionItem_Vesk
{
public:
    explicit CQN_UndoActionItem_Vesk_EditTextArchProperties(CQN_VeskObject& text);
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::EditTextArchProperties; }
    bool Undo(CQN_UndoContext& context) override { return Swap(context); }
    bool Redo(CQN_UndoContext& context) override { return Swap(context); }

private:
    bool Swap(CQN_UndoContext& context);
    std::int32_t object_id = 0;
    double radius = 0, angle = 0;
    std::int32_t type = 0;
};

/// Line styles that an edit changed in place, and the objects that draw with
/// them. Undo and redo exchange the kept lengths with the styles' own and
/// rebuild those objects' dashed copies. The styles belong to the user's
/// line style list and dash set, which outlive every document's undo list.
class CQN_UndoActionItem_Vesk_EditLineStyle : public CQN_UndoActionItem_Vesk
{
public:
    /// The style as it is now, and the lengths it had before the edit.
    void KeepStyle(StrokeDash& style, const StrokeDash& before);
    /// An object whose dashed copy follows the style.
    void KeepObject(const CQN_VeskObject& object);
    [[nodiscard]] bool IsEmpty() const { return styles.empty(); }
    [[nodiscard]] UndoItemKind Kind() const override { return UndoItemKind::EditLineStyle; }
    bool Undo(CQN_UndoContext& context) override { return Swap(context); }
    bool Redo(CQN_UndoContext& context) override { return Swap(context); }

    /// Runs after each exchange (the user's styles file is written again).
    std::function<void()> changed;

private:
    bool Swap(CQN_UndoContext& context);
    std::vector<std::pair<StrokeDash*, StrokeDash>> styles;
    std::vector<std::pair<std::int32_t, std::int32_t>> objects; ///< page id, object id
};

/// The page id of the page that holds the object (0 without one).
[[nodiscard]] std::int32_t PageIdOf(const CQN_VeskObject& object);
