/*
 * Holds a document's pages, mat geometry and modified state together. Pages are added through
 * InsertPage and taken out through TakePage, which keep the current page in step and count the
 * change; the methods that take an undo action build on these two and add an item to it. Mat sizes
 * are converted to thousandths, checked against the process-wide limits and stored, after which
 * the cuttable area is worked out again from the cutter's margins. The document counts as modified
 * by its undo position or by an explicit mark, so changes made without an undo item have to set
 * that mark.
 */
#include "document/Document.h"

#include "document/CurrentCutter.h"
#include "document/TreeUtil.h"
#include "document/autosave/Autosave.h"
#include "document/datasource/DataSourceList.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"

#include "model/font/FontSet.h"
#include "model/image/ObjectImage.h"
#include "model/text/ObjectGroupText.h"

#include "platform/system/Processes.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace vd::document;

namespace {

/// The colours pages take in turn (pale, so that the mat stays readable).
constexpr double kPageColors[][3] = {
    {1.00, 1.00, 1.00}, {0.93, 0.96, 1.00}, {1.00, 0.96, 0.90}, {0.92, 1.00, 0.93},
    {1.00, 0.93, 0.96}, {0.96, 0.94, 1.00}, {0.94, 1.00, 1.00}, {1.00, 1.00, 0.90},
};

// Counts up from 1, and closing a document does not free its number. The serial keys the data
// source list and names the undo folder, so two documents of one process must not share it.
std::int32_t NextSerial()
{
    static std::int32_t serial = 0;
    return ++serial;
}

/// Thousandths of an inch to inches, as whole thousands plus the remainder.
double ThouToInches(std::int32_t v)
{
    // 8030 becomes 8 + 30 / 1000 = 8.03.
    return double(v / 1000) + double(v % 1000) / 1000.0;
}

} // namespace

// One shared, changeable record: a new limit applies from the next size setter call, and mats
// already set are not checked again.
CQN_VeskMaterialLimits& MaterialLimits()
{
    static CQN_VeskMaterialLimits limits;
    return limits;
}

std::int32_t InchesToThousandths(double inches)
{
    // Not-a-number would pass through the clamp, and casting it to an integer is undefined.
    if (std::isnan(inches))
        return 0;
    // 8.03 * 1000 is 8029.999... in binary floating point.
    const double thou = std::clamp(inches * 1000, -2.0e9, 2.0e9);
    const double whole = std::round(thou);
    return static_cast<std::int32_t>(std::fabs(thou - whole) < 1e-6 ? whole : std::trunc(thou));
}

// The undo manager and autosave receive `this` before the body runs. They are declared last, so
// the other fields are initialised by then, though `data_sources` is still null.
CQN_VeskDocument::CQN_VeskDocument()
    : serial(NextSerial()), cut_order(DefaultCutOrderSettings()),
      undo_manager(std::make_unique<CQN_UndoManager_Vesk>(this, 50)),
      autosave(std::make_unique<CQN_VeskAutosave>(this))
{
    data_sources = CreateTemplateDataSourceList(serial);
    template_dsrc_settings = std::make_unique<CQN_VeskTemplateDataSourceSettings>();
    // Replaces the 0 to 12 field defaults with the current cutter's margins.
    UpdateCuttableArea();
}

CQN_VeskDocument::~CQN_VeskDocument()
{
    // Actions own objects of these pages; they go first.
    undo_manager->Clear();
    // Pages go while the undo manager, autosave and data sources still exist; their objects may
    // hold links to those sources.
    DeleteAllPages();
    if (autosave)
        autosave->Remove();
    // The autosave folder lies below the undo folder, so autosave removes its files before this
    // step.
    undo_manager->DeleteTempFiles(CQN_UndoManager::kRemoveFolder);
    // The list is held by a plain pointer and released by serial number, once no page can link to
    // it.
    DeleteTemplateDataSourceList(serial);
}

// ---------------------------------------------------------------------------
// Pages

void CQN_VeskDocument::SetCurrentPage(CQN_VeskPage* page)
{
    // A page that is not listed is ignored and the current page stays.
    if (!page || IndexOfPage(page) >= 0)
        current_page = page;
}

int CQN_VeskDocument::GetCurrentPageIndex() const
{
    const int i = IndexOfPage(current_page);
    // An answer of 0 can also mean that no page is current; use IndexOfPage where the difference
    // matters.
    return i < 0 ? 0 : i;
}

int CQN_VeskDocument::IndexOfPage(const CQN_VeskPage* page) const
{
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].get() == page)
            return int(i);
    return -1;
}

CQN_VeskPage* CQN_VeskDocument::FindPageById(std::int32_t pageId) const
{
    for (const auto& p : pages)
        if (p->id == pageId)
            return p.get();
    return nullptr;
}

std::int32_t CQN_VeskDocument::PageIdAfter(std::int32_t pageId)
{
    // The comparison comes first because adding one to the largest id would overflow.
    return pageId < std::numeric_limits<std::int32_t>::max() ? std::max(pageId, 0) + 1 : pageId;
}

std::int32_t CQN_VeskDocument::TakePageId()
{
    std::int32_t id = next_page_id;
    if (id < 1 || FindPageById(id)) {
        std::vector<std::int32_t> used;
        used.reserve(pages.size());
        for (const auto& p : pages)
            used.push_back(p->id);
        std::sort(used.begin(), used.end());
        id = 1;
        // Needs the sorted order: with 1, 2 and 4 taken, `id` climbs to 3 and the loop stops at 4.
        // Duplicates and ids below 1 match neither branch and are passed over.
        for (const std::int32_t taken : used)
            if (taken == id)
                ++id;
            else if (taken > id)
                break;
    }
    // The id stored here may itself be taken; the next call tests it again and searches if so.
    next_page_id = PageIdAfter(id);
    return id;
}

CQN_VeskPage* CQN_VeskDocument::AddNewPage(CQN_UndoAction_Vesk* action)
{
    CQN_VeskPage* page = AppendPage(std::make_unique<CQN_VeskPage>(this));
    // The item refers to the page, which stays owned by the document.
    if (action)
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddPage>(*page));
    return page;
}

CQN_VeskPage* CQN_VeskDocument::AppendPage(std::unique_ptr<CQN_VeskPage> page)
{
    return InsertPage(std::move(page), pages.size());
}

CQN_VeskPage* CQN_VeskDocument::InsertPage(std::unique_ptr<CQN_VeskPage> page, std::size_t index)
{
    if (!page)
        return nullptr;
    // The page may have been made for another document or cloned, so its back pointer is set here.
    page->document = this;
    CQN_VeskPage* p = page.get();
    // `page` is empty after the move, hence the plain pointer taken above.
    pages.insert(pages.begin() + std::ptrdiff_t(std::min(index, pages.size())), std::move(page));
    current_page = p;
    // This counts the change but does not set `changed`; MovePage and DuplicatePage set it
    // themselves.
    BumpDocumentChangeCounter();
    return p;
}

std::unique_ptr<CQN_VeskPage> CQN_VeskDocument::TakePage(CQN_VeskPage* page)
{
    const int i = IndexOfPage(page);
    if (i < 0)
        return nullptr;
    std::unique_ptr<CQN_VeskPage> taken = std::move(pages[std::size_t(i)]);
    pages.erase(pages.begin() + i);
    // Taking out index 2 selects index 1; taking out index 0 selects the page that is now first.
    // The taken page keeps its `document` pointer.
    if (current_page == page)
        current_page = pages.empty() ? nullptr : pages[std::size_t(std::max(0, i - 1))].get();
    BumpDocumentChangeCounter();
    return taken;
}

// `pageId` only finds the slot; the new page keeps the id it came with.
bool CQN_VeskDocument::ReplacePage(std::unique_ptr<CQN_VeskPage> page, std::int32_t pageId)
{
    if (!page)
        return false;
    for (auto& slot : pages) {
        if (slot->id != pageId)
            continue;
        const bool wasCurrent = slot.get() == current_page;
        page->document = this;
        // The old page is kept alive until the slot and `current_page` point to the new one, so
        // its destructor never runs while it is still current.
        std::unique_ptr<CQN_VeskPage> old = std::move(slot);
        slot = std::move(page);
        if (wasCurrent)
            current_page = slot.get();
        old.reset();
        BumpDocumentChangeCounter();
        return true;
    }
    return false;
}

bool CQN_VeskDocument::DeletePage(CQN_VeskPage* page, CQN_UndoAction_Vesk* action)
{
    const int i = IndexOfPage(page);
    if (i < 0)
        return false;
    // Read before TakePage, which moves `current_page` on.
    const bool wasCurrent = page == current_page;
    std::unique_ptr<CQN_VeskPage> taken = TakePage(page);
    // The item becomes the owner of the page and records its index and whether it was current.
    if (action)
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_DeletePage>(std::move(taken), i, wasCurrent));
    // Destroys the page only when there was no action; otherwise the pointer is already empty.
    taken.reset();
    if (pages.empty())
        AddNewPage(action);
    return true;
}

bool CQN_VeskDocument::MovePage(int from, int to)
{
    from = std::max(0, from);
    to = std::max(0, to);
    // A `from` past the end is refused too, whereas a `to` past the end is clamped below.
    if (from == to || std::size_t(from) >= pages.size())
        return false;
    std::unique_ptr<CQN_VeskPage> moving = std::move(pages[std::size_t(from)]);
    pages.erase(pages.begin() + from);
    // In A B C D, moving 0 to 3 gives B C A D, and moving 3 to 1 gives A D B C.
    const int at = std::min(to > from ? to - 1 : to, int(pages.size()));
    pages.insert(pages.begin() + at, std::move(moving));
    // No undo item records a move, so only this mark makes the document modified.
    changed = true;
    BumpDocumentChangeCounter();
    return true;
}

CQN_VeskPage* CQN_VeskDocument::DuplicatePage(CQN_VeskPage* page, CQN_UndoAction_Vesk* action)
{
    const int i = IndexOfPage(page);
    if (i < 0)
        return nullptr;
    CQN_VeskPage* copy = InsertPage(page->Clone(), std::size_t(i) + 1);
    if (action)
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddPage>(*copy));
    // Set even when an action records the copy, so undoing the duplication does not make the
    // document unmodified again.
    changed = true;
    return copy;
}

void CQN_VeskDocument::DeleteAllPages()
{
    // The borrowed pointers are cleared before the objects they point into are destroyed. No undo
    // item is made.
    current_page = nullptr;
    penObject = PendingShape = nullptr;
    pages.clear();
}

void CQN_VeskDocument::MakePageName(CQN_WideString& out) const
{
    // Does not advance the counter: two calls in a row give the same name.
    out.Format("Page %d", page_name_number);
}

CQN_Color CQN_VeskDocument::NextPageColor()
{
    // The index runs on and wraps only here: with eight colours, 8 gives the first again. A
    // negative index counts as 0.
    const auto& c = kPageColors[std::size_t(std::max(0, color_index)) % std::size(kPageColors)];
    ++color_index;
    return CQN_Color::FromRgb(c[0], c[1], c[2]);
}

// ---------------------------------------------------------------------------
// Reset and naming

void CQN_VeskDocument::Reset()
{
    next_page_id = 1;
    page_name_number = 1;
    color_index = 0;
    if (!autosave_file.IsEmpty() && autosave_file.Exists())
        (void)autosave_file.Delete();
    mat_wu = mat_hu = 12000;
    material_wu = material_hu = 12000;
    orientation = MatOrientation::Vertical;
    size_choice = 1;
    material_left = material_top = material_unit = 0;
    // Assigns into the existing object, so pointers obtained from GetAutosave stay valid.
    if (autosave)
        *autosave = CQN_VeskAutosave(this);
    tool_id = 0;
    // Needs the mat size set above, and the origin below needs its result.
    UpdateCuttableArea();
    origin_x = cut_left;
    origin_y = cut_top;
    DeleteAllPages();
}

// Unlike Reset, this leaves the mat, the tool, the origin and the autosave file as they are.
void CQN_VeskDocument::Clear()
{
    next_page_id = 1;
    page_name_number = 1;
    color_index = 0;
    DeleteAllPages();
    notes = CQN_VeskProjectNotes();
}

void CQN_VeskDocument::ResetTitle()
{
    file_path = CQN_FilePath();
    title = CQN_WideString("Untitled");
}

void CQN_VeskDocument::SetFilePath(const CQN_FilePath& path)
{
    file_path = path;
    CQN_WideString name;
    path.GetFileNameText(name, PathFlags::NoExtension);
    title = name;
}

// ---------------------------------------------------------------------------
// Mat

bool CQN_VeskDocument::SetMatSize(std::int32_t x, std::int32_t y)
{
    const CQN_VeskMaterialLimits& lim = MaterialLimits();
    if (x < 1000 || x > lim.max_width_thou || y < 1000 || y > lim.max_height_thou)
        return false;
    mat_wu = x;
    mat_hu = y;
    // Reads `mat_wu` and `mat_hu`, so both must be stored first.
    UpdateCuttableArea();
    material_wu = x;
    material_hu = y;
    return true;
}

bool CQN_VeskDocument::SetMatSizeInches(double x, double y)
{
    // Bad input is refused by the range check: not-a-number arrives as 0, and 0.9995 inches as
    // 999, just below the minimum.
    return SetMatSize(InchesToThousandths(x), InchesToThousandths(y));
}

bool CQN_VeskDocument::SetMatSizeSwapped(double y, double x)
{
    return SetMatSizeSwappedInt(InchesToThousandths(y), InchesToThousandths(x));
}

bool CQN_VeskDocument::SetMatSizeSwappedInt(std::int32_t a, std::int32_t b)
{
    const CQN_VeskMaterialLimits& lim = MaterialLimits();
    // `a` is the y extent and is held against the height limit. A call with 6000, 12000 stores
    // `mat_wu` 12000 and `mat_hu` 6000.
    if (a < 1000 || a > lim.max_height_thou || b < 1000 || b > lim.max_width_thou)
        return false;
    mat_wu = b;
    mat_hu = a;
    UpdateCuttableArea();
    material_wu = b;
    material_hu = a;
    return true;
}

// Reads the requested size, not the mat fields. A stored 12000 x 6000 is answered as 6 and 12
// under the vertical orientation, the argument order SetMatSizeSwapped takes.
void CQN_VeskDocument::GetMatSizeInches(double& a, double& b) const
{
    a = ThouToInches(material_wu);
    b = ThouToInches(material_hu);
    if (orientation == MatOrientation::Vertical)
        std::swap(a, b);
}

void CQN_VeskDocument::UpdateCuttableArea()
{
    const double X = ThouToInches(mat_wu), Y = ThouToInches(mat_hu);
    double lm = 0, rm = 0, tm = 0, bm = 0;
    if (CQN_VeskCurrentCutter* cutter = GetCurrentCutterSource())
        if (!cutter->GetMargins(lm, rm, tm, bm))
            lm = rm = tm = bm = 0;
    const double r = std::trunc(X + 0.5), s = std::trunc(Y + 0.5);
    cut_left = lm;
    cut_top = tm;
    // The rounded extent cancels out, leaving the mat size less the margin: 11.7 with a margin of
    // 0.25 gives 12 - (0.3 + 0.25) = 11.45.
    cut_right = r - ((r - X) + rm);
    cut_bottom = s - ((s - Y) + bm);
}

void CQN_VeskDocument::SetMatOrientation(MatOrientation value, bool rotate)
{
    double angle = 0;
    if (value != orientation) {
        angle = value == MatOrientation::Horizontal ? 90 : -90;
        if (CQN_VeskCurrentCutter* cutter = GetCurrentCutterSource())
            cutter->MarkRegMarksChanged();
    }
    orientation = value;
    UpdateCuttableArea();
    // `angle` stays 0 when the orientation did not change, so setting the same value twice does
    // not turn the layers twice.
    if (!rotate || angle == 0)
        return;
    const double X = ThouToInches(mat_wu), Y = ThouToInches(mat_hu);
    // `P` is used only when turning to vertical and `Q` only when turning to horizontal; in both
    // cases the value used is the mat's y extent.
    const double P = value == MatOrientation::Vertical ? Y : X;
    const double Q = value == MatOrientation::Vertical ? X : Y;
    for (auto& page : pages)
        for (auto& child : page->GetRoot()->children) {
            CQN_VeskObject& o = *child;
            double left = 0, top = 0, w = 0, h = 0;
            // Position and size are read before the turn, because the moves below are worked out
            // from the old box.
            o.GetPosition(left, top);
            o.GetSize(w, h);
            o.RotateAboutCentre(angle, angle, 0, 0, TransformStore);
            // On a 12 x 6 mat, a layer at (1, 2) sized 3 x 1 goes to (6 - (2 + 1), 1) = (3, 1)
            // when turned to vertical. Turning back, its box is 1 x 3 and it goes to (1, 6 - (3 +
            // 1)) = (1, 2), where it began.
            if (angle < 0)
                o.MoveTo(P - (top + h), left);
            else
                o.MoveTo(top, Q - (left + w));
            // The turn does not carry the stones, lattices and fills of a
            // text's glyphs along: they are laid anew on the turned outlines.
            o.RebuildDerived(0);
        }
}

void CQN_VeskDocument::GetCutterOriginPoint(double& x, double& y) const
{
    // Stays the answer when there is no cutter, the corner is negative or its number is not in the
    // tables below.
    x = y = 0;
    CQN_VeskCurrentCutter* cutter = GetCurrentCutterSource();
    if (!cutter)
        return;
    const int k = cutter->GetOriginCorner();
    if (k < 0)
        return;
    const double X = ThouToInches(mat_wu), Y = ThouToInches(mat_hu);
    // Both tables name the same corner of the mat, carried along by the turn in SetMatOrientation.
    // On a 12 x 6 mat, corner 0 is (0, 0) in vertical and (0, 6) in horizontal; corner 3 is (6,
    // 12) and (12, 0).
    if (orientation == MatOrientation::Vertical) {
        switch (k) {
        case 0: x = 0, y = 0; break;
        case 1: x = Y, y = 0; break;
        case 2: x = 0, y = X; break;
        case 3: x = Y, y = X; break;
        default: break;
        }
    } else {
        switch (k) {
        case 0: x = 0, y = Y; break;
        case 1: x = 0, y = 0; break;
        case 2: x = X, y = Y; break;
        case 3: x = X, y = 0; break;
        default: break;
        }
    }
}

// ---------------------------------------------------------------------------
// Autosave and ids

void CQN_VeskDocument::SetAutosaveFolder(const CQN_FilePath& base)
{
    process_id = std::uint32_t(vd::platform::CurrentProcessId());
    autosave_folder = base;
    if (!autosave_folder.IsEmpty()) // no undo folder, no autosave
        autosave_folder.AppendComponent(std::string(kAutosaveFolderPrefix) + std::to_string(process_id));
}

void CQN_VeskDocument::CollectZIds(std::vector<std::uint32_t>& out, unsigned flags) const
{
    out.clear();
    // The pages add to one shared vector; this loop does no sorting or removal of duplicates
    // itself. With the flag set and no current page, the result is empty.
    for (const auto& p : pages)
        if (!(flags & kCurrentPageOnly) || p.get() == current_page)
            p->CollectZIds(out);
}

void CQN_VeskDocument::CollectZ2Ids(std::vector<std::uint32_t>& out, unsigned flags) const
{
    out.clear();
    for (const auto& p : pages)
        if (!(flags & kCurrentPageOnly) || p.get() == current_page)
            p->CollectZ2Ids(out);
}

// ---------------------------------------------------------------------------
// Fonts and data sources

void CQN_VeskDocument::CollectUsedFonts(FontSet& fonts) const
{
    for (const auto& p : pages)
        fonts.CollectDocumentFonts(*p->GetRoot());
}

void CQN_VeskDocument::ReplaceFonts(const std::map<CQN_WideString, const FontRecord*>& faces)
{
    for (auto& p : pages)
        Walk(*p->GetRoot(), [&](CQN_VeskObject& o) {
            // The walk meets objects of many kinds; those that are not group texts are passed
            // over.
            if (auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(&o))
                text->ReplaceFonts(faces);
        });
}

void CQN_VeskDocument::ClearDataSourceLinks(CQN_VeskObject* object, bool dropAll)
{
    if (!object)
        return;
    for (auto& c : object->children)
        ClearDataSourceLinks(c.get(), dropAll);
    CQN_VeskTemplateDataSource* source = object->side.Get().template_dsrc;
    if (!source)
        return;
    // A link holds only if this document's own list finds the very same source under its id.
    // Comparing the pointer, not just the id, rejects a source of another document that carries an
    // equal id. The source is read through the link, so it must still exist even when marked
    // deleted.
    const bool keep = !dropAll && !source->IsDeleted() && data_sources && data_sources->FindById(source->id) == source &&
                      source->AcceptsObject(*object);
    if (!keep)
        object->side.Set(&CQN_VeskObjectSide::template_dsrc, nullptr);
}

void CQN_VeskDocument::ValidateDataSourceLinks(bool dropAll)
{
    for (auto& p : pages) {
        for (auto& c : p->GetRoot()->children)
            ClearDataSourceLinks(c.get(), dropAll);
        CQN_VeskObject* root = p->GetRoot();
        if (root->side.Get().template_dsrc) {
            CQN_VeskTemplateDataSource* s = root->side.Get().template_dsrc;
            // The same test as in ClearDataSourceLinks, applied to the root alone since its
            // children are done above; change both together.
            if (dropAll || s->IsDeleted() || !data_sources || data_sources->FindById(s->id) != s || !s->AcceptsObject(*root))
                root->side.Set(&CQN_VeskObjectSide::template_dsrc, nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// Modified state

bool CQN_VeskDocument::IsModified() const
{
    // Saved at position 5, edited to 7 and undone back to 5, the document is unmodified again,
    // unless `changed` is set: undoing does not clear that mark.
    return changed || undo_manager->GetPosition() != saved_undo_position;
}

void CQN_VeskDocument::MarkSaved()
{
    saved_undo_position = undo_manager->GetPosition();
    changed = false;
    saved = true;
}

int RelinkMissingImages(CQN_VeskDocument& document, const std::vector<CQN_VeskImageRelink>& relinks)
{
    int relinked = 0;
    for (const CQN_VeskImageRelink& relink : relinks) {
        if (relink.replacement.IsEmpty())
            continue;
        // Only a successful load changes `user_file`, so an image that failed still names its old
        // file. The count is of objects, not files: one replacement used by three images can add
        // 3.
        for (CQN_VeskObjectImage* image : relink.users)
            if (image != nullptr && image->ReplaceImageFile(relink.replacement)) {
                image->user_file = relink.replacement;
                ++relinked;
            }
    }
    // The relinking adds no undo item here, so the mark is what makes the document modified.
    if (relinked > 0)
        document.SetChanged(true);
    return relinked;
}
