// The whole file of versions 2 and 3: the root with its notes and help, the
// three data elements, the page lists with their read options, and the
// version-2 notes.

#include "project/legacy/VskfLegacy.h"

#include "project/ProjectCutter.h"
#include "project/VskfFront.h"
#include "project/VskfInternal.h"
#include "project/VskfIo.h"
#include "project/VskfWords.h"

#include "document/CurrentCutter.h"
#include "document/Document.h"
#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "model/group/ObjectRoot.h"

#include "foundation/xml/XmlStreamReader.h"
#include "foundation/xml/XmlWriter.h"

#include <algorithm>
#include <cmath>
#include <set>

using vskf::Attributes;
using vskf::Keyword;
using vskf::Next;
using vskf::WordOf;
using namespace vskf::words;

namespace {

/// The tools that versions 2 and 3 have words for, by id.
constexpr Keyword<std::int32_t> kTools[] = {
    {"arrow", 0},       {"arrow_node", 1}, {"text", 2},     {"text_vert", 3}, {"text_path", 4},
    {"text_circle", 5}, {"zoom", 6},       {"zoom_out", 7}, {"hand", 8},      {"draw_bezier", 9}};
/// The early layout's mat choices: width x height in inches.
struct MatChoice
{
    // `mat_size` must equal this word in full to pick the row. "24x12" stores 2 in the document's
    // `size_choice` and starts the mat at 24 by 12 inches.
    const char* word;
    std::int32_t choice;
    double width, height;
};
constexpr MatChoice kMatChoices[] = {{"12x6", 0, 12, 6}, {"12x12", 1, 12, 12}, {"24x12", 2, 24, 12}};

// `PlacePage` asks this twice: to find the page an update is to replace, and to see whether an
// added page's id is already taken.
bool HasPageId(const CQN_VeskDocument& document, std::int32_t pageId)
{
    for (const auto& page : document.Pages())
        if (page->GetId() == pageId)
            return true;
    return false;
}

// Both data readers call this only when the pages do not join an open document, so a merge leaves
// the tool in use as it is.
void ReadToolType(Attributes& a, CQN_VeskDocument& d)
{
    a.Word<std::int32_t>("tool_type", kTools, d.tool_id);
}

} // namespace

// === Construction and registration ===================================================

CQN_VeskVskfV2::CQN_VeskVskfV2() : CQN_VeskVskf(kVskfV2)
{
}
// Version 3 passes its own row here, which is why the shared methods of this class branch on
// `GetVersion()` and `InLayout2()` instead of assuming version 2.
CQN_VeskVskfV2::CQN_VeskVskfV2(const VskfVersionRow& row) : CQN_VeskVskf(row)
{
}
CQN_VeskVskfV3::CQN_VeskVskfV3() : CQN_VeskVskfV2(kVskfV3)
{
}

void RegisterLegacyProjectFormats23()
{
    // Each call makes a new object, so the layout flag and the pending groups of one file cannot
    // reach the next.
    RegisterLegacyProjectFormat(2, [] { return std::make_unique<CQN_VeskVskfV2>(); });
    RegisterLegacyProjectFormat(3, [] { return std::make_unique<CQN_VeskVskfV3>(); });
}

// === The whole file ====================================================================

bool CQN_VeskVskfV2::ReadDocument(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned flags)
{
    // Decides which children count below: `vesk3_data` and `project_help` only for version 3,
    // `vesk_data` only for version 2. `vesk2_data` is taken by both.
    const bool v3 = GetVersion() == 3;
    state_.filePath = path;
    state_.document = &document;
    lastError_ = VskfError::None;
    // Kept as a member because the data readers and `PlacePage`, several calls down, choose by
    // these options and do not get the flags themselves.
    options_ = {.addToDocument = (flags & VskfReadFlagMerge) != 0,
                .appendPages = (flags & VskfReadFlagAppendPages) != 0,
                .updatePages = (flags & VskfReadFlagUpdatePages) != 0};
    pagePlaced_ = false;
    state_.readFlags = options_.addToDocument ? std::uint32_t(VskfReadMerge) : 0u;
    CQN_XmlStreamReader reader;
    const vskf::Element top = OpenForwardRead(path, reader);
    if (!top)
        return false;
    if (options_.addToDocument)
        NameAddedPages(document, path);
    bool result = false;
    // Both values come from a `vesk_undo` element and are used by a `vesk2_data` that follows it
    // at the same level. With no `vesk_undo` they stay 0 and false, and the document is neither
    // cleared nor given a new name number.
    std::int32_t undoPageIndex = 0;
    bool undoWithoutPage = false;
    // Two shapes are accepted. A project has `vesklund` here with its data element inside; a page
    // update has `vesk_undo` and a bare `vesk2_data` directly at this level.
    for (const vskf::Element element : vskf::ElementChildren(top)) {
        if (element.IsNamed("vesklund")) {
            Attributes a(element.Node());
            a.Int("version_major", state_.fileMajor);
            a.Int("version_minor", state_.fileMinor);
            // Notes and help join the document only with its data element, so
            // that a file that cannot be read leaves the document as it was;
            // pages added to an open document keep that document's notes.
            CQN_XmlNode notes, help;
            for (const vskf::Element child : vskf::ElementChildren(element)) {
                if (child.IsNamed("project_notes")) {
                    // Notes and help count only when they stand before the data element, because
                    // the loop returns as soon as that has been read. Of several `project_notes`
                    // the last one wins, of several `project_help` the first.
                    notes = child.Kept();
                    continue;
                }
                if (child.IsNamed("project_help") && v3 && !help) {
                    help = child.Kept();
                    continue;
                }
                bool known = false;
                if (child.IsNamed("vesk2_data")) {
                    // The flag has to be set before `ReadDocumentData`: the version-3 `ReadPage`
                    // asks `InLayout2()` for each page and so picks the layer tree (0) or the
                    // object list (1).
                    state_.legacyLayout3 = 0;
                    known = true;
                } else if (child.IsNamed("vesk3_data") && v3) {
                    state_.legacyLayout3 = 1;
                    known = true;
                } else if (child.IsNamed("vesk_data") && !v3)
                    known = true;
                if (!known)
                    continue;
                if (!options_.addToDocument && notes)
                    ReadProjectNotes(document.notes, notes);
                if (!options_.addToDocument && help)
                    (void)CQN_VeskVskf::ReadProjectHelp(document.notes, help, HelpFolderFor(document));
                // The first data element ends the read, so a second one in the same root is not
                // looked at.
                result = child.IsNamed("vesk_data") ? ReadDocumentDataEarly(document, child)
                                                    : ReadDocumentData(document, child);
                // The suffix is cleared on this exit as well as on the one at the end. If it
                // stayed, `PlacePage` would append it to the page names of a later merge into this
                // document.
                document.page_name_suffix.Assign(u"");
                return result;
            }
        } else if (element.IsNamed("vesk_undo")) {
            Attributes a(element.Node());
            a.Int("page_index", undoPageIndex);
            // A `vesk_undo` without a `page` attribute means that the marker below empties the
            // document.
            undoWithoutPage = !element.Node().HasAttribute("page");
        } else if (element.IsNamed("vesk2_data")) {
            // The marker of a page update written for undo.
            if (undoWithoutPage)
                document.Clear();
            // The marker carries no data that is read here, but finding it counts as success;
            // otherwise the end of the method would report `NotLoadable`.
            result = true;
            // Only a page update takes over the name number and stops here. An index of 0 or less
            // leaves the document's own number in place.
            if (flags & VskfReadFlagUpdatePages) {
                if (undoPageIndex > 0)
                    document.page_name_number = undoPageIndex;
                break;
            }
        }
    }
    document.page_name_suffix.Assign(u"");
    // Reached with `result` still false when neither a data element this version knows nor the
    // undo marker was found.
    if (!result)
        lastError_ = VskfError::NotLoadable;
    return result;
}

// === Notes of version 2 ===================================================================

void CQN_VeskVskfV2::WriteProjectNotes(const CQN_VeskProjectNotes& n, CQN_XmlWriter& w)
{
    // Version 3 inherits this method but writes the notes of the later versions, so only version 2
    // goes on to the short form below.
    if (GetVersion() != 2)
        return CQN_VeskVskf::WriteProjectNotes(n, w);
    // `Next` closes the quote of the value before it and opens the named attribute. Each value
    // therefore has to be followed by another `Next` or by the closing string, or the element is
    // left malformed.
    w.PutString("<project_notes title=\""), w.WriteTextString(n.title);
    Next(w, "author"), w.WriteTextString(n.author);
    Next(w, "email"), w.WriteTextString(n.email);
    Next(w, "website"), w.WriteTextString(n.website);
    Next(w, "notes"), w.WriteTextString(n.notes);
    w.PutString("\" />\n");
}

bool CQN_VeskVskfV2::ReadProjectNotes(CQN_VeskProjectNotes& n, CQN_XmlNode element)
{
    if (GetVersion() != 2)
        return CQN_VeskVskf::ReadProjectNotes(n, element);
    // The version-2 writer puts out no `id`, so notes it wrote come back with id 0 and not with
    // the id that `n` held before.
    n.id = 0;
    Attributes a(element);
    a.Text("title", n.title), a.Text("author", n.author), a.Text("email", n.email);
    a.Text("website", n.website), a.Text("notes", n.notes), a.UInt("id", n.id);
    return true;
}

// === Document data ===========================================================================

void CQN_VeskVskfV2::WriteDocumentData(CQN_VeskDocument& d, CQN_XmlWriter& w)
{
    // Chosen once and used for both the opening and the closing tag. A version-3 object gives
    // `vesk2_data` only while its layout flag is 0.
    const char* element = InLayout2() ? "vesk2_data" : "vesk3_data";
    w.PutString("<").PutString(element).PutString(" ");
    w.PutString("mat_wu=\"").PutInt(d.mat_wu);
    Next(w, "mat_hu"), w.PutInt(d.mat_hu);
    Next(w, "material_wu"), w.PutInt(d.material_wu);
    Next(w, "material_hu"), w.PutInt(d.material_hu);
    Next(w, "mat_orientation"), w.PutString(WordOf<MatOrientation>(kOrientations, d.orientation));
    Next(w, "mat_units"), w.PutString(WordOf<DocumentUnit>(kUnits, d.units));
    Next(w, "mat_zoom"), w.PutDouble(d.zoom);
    // Without a project cutter both attributes are left out, not written empty.
    if (CQN_VeskProjectCutter* cutter = GetProjectCutter()) {
        Next(w, "cut_machine"), w.WriteTextString(cutter->GetCompanyName());
        Next(w, "cut_model"), w.WriteTextString(cutter->GetModelName());
    }
    Next(w, "tool_type"), w.PutString(WordOf<std::int32_t>(kTools, d.tool_id));
    w.PutString("\" >\n");
    w.PutString("<pages ");
    // With no current page the attribute is missing, and `ReadPages` then starts from index 0.
    if (d.GetCurrentPage())
        w.PutString("current=\"").PutInt(d.GetCurrentPageIndex()).PutString("\"");
    w.PutString(">\n");
    for (const auto& page : d.Pages())
        WritePage(*page, w);
    w.PutString("</pages>\n");
    w.PutString("</").PutString(element).PutString(">\n");
}

bool CQN_VeskVskfV2::ReadDocumentData(CQN_VeskDocument& d, const vskf::Element& element)
{
    // An update swaps single pages by id and a merge adds to what is there, so both need the
    // document's present pages; only a plain read starts from a reset document.
    if (!options_.addToDocument && !options_.updatePages)
        d.Reset();
    // The counters start again for this file. `ReadPageHead` raises the page one with each id it
    // reads, and `FinishDocument` takes the next free id from it.
    state_.highestPageId = 0;
    state_.highestObjectId = 0;
    Attributes a(element.Node());
    // A plain read takes mat and tool, a page update takes the tool only, and a merge takes
    // neither.
    if (!options_.addToDocument) {
        if (!options_.updatePages)
            vskf::ReadMatAttributes(a, d, vskf::MaterialRead::BeforeMat);
        ReadToolType(a, d);
    }
    for (const vskf::Element child : vskf::ElementChildren(element))
        if (child.IsNamed("pages"))
            ReadPages(d, child);
    FinishDocument(d);
    return true;
}

bool CQN_VeskVskfV2::ReadDocumentDataEarly(CQN_VeskDocument& d, const vskf::Element& element)
{
    if (!options_.addToDocument)
        d.Reset();
    state_.highestPageId = 0;
    state_.highestObjectId = 0;
    if (!options_.addToDocument) {
        Attributes a(element.Node());
        double width = 12, height = 6;
        std::u16string size;
        if (a.Text("mat_size", size))
            for (const auto& row : kMatChoices)
                if (vskf::EqualsAscii(size, row.word)) {
                    width = row.width, height = row.height;
                    d.size_choice = row.choice;
                }
        // Explicit sizes override the one from `mat_size`, each on its own: `mat_size="24x12"`
        // with `mat_w="20"` and no `mat_h` gives 20 by 12 inches, while `size_choice` stays 2.
        // With none of the three the mat is 12 by 6.
        a.Double("mat_w", width);
        a.Double("mat_h", height);
        // NaN, infinities and sizes of a million inches or more in either direction are passed
        // over, and the mat keeps the size it has after `Reset`.
        if (std::isfinite(width) && std::isfinite(height) && std::fabs(width) < 1e6 &&
            std::fabs(height) < 1e6)
            (void)d.SetMatSizeInches(width, height);
        a.Word<MatOrientation>("mat_orientation", kOrientations, d.orientation);
        a.Word<DocumentUnit>("mat_units", kUnits, d.units);
        double zoom = 0;
        // A zoom that is no positive number would leave the mat unviewable.
        if (a.Double("mat_zoom", zoom) && zoom > 0 && std::isfinite(zoom))
            d.zoom = zoom;
        ReadToolType(a, d);
    }
    for (const vskf::Element child : vskf::ElementChildren(element))
        if (child.IsNamed("pages"))
            ReadPagesEarly(d, child);
    FinishDocument(d);
    return true;
}

void CQN_VeskVskfV2::FinishDocument(CQN_VeskDocument& d)
{
    // Covers a file without pages and one whose pages were all dropped, so a document has at least
    // one page after its data element is read.
    if (d.PageCount() == 0) {
        auto page = std::make_unique<CQN_VeskPage>(&d);
        d.SetCurrentPage(d.AppendPage(std::move(page)));
        BumpDocumentChangeCounter();
    }
    d.UpdateCuttableArea();
    // Above every page id in use, not only those of this file.
    d.next_page_id = CQN_VeskDocument::PageIdAfter(std::max(state_.highestPageId, vskf::HighestPageId(d)));
}

// === Page lists ================================================================================

bool CQN_VeskVskfV2::PlacePage(CQN_VeskDocument& d, std::unique_ptr<CQN_VeskPage> page, std::int32_t& current)
{
    // An added page shows where it came from: its name gets the suffix that is in force for the
    // duration of this merge.
    if (options_.addToDocument) {
        CQN_WideString name = page->name;
        name.AppendString(d.page_name_suffix);
        page->SetName(name);
    }
    vskf::RenewRootId(*page);
    if (page->GetRoot())
        page->GetRoot()->ApplyIdentity(0);
    if (options_.updatePages && !options_.addToDocument && !options_.appendPages) {
        // An update only replaces. A page whose id the document lacks is dropped: with pages 1 and
        // 2 open, an incoming page 4 goes nowhere. Merge or append switches this branch off, even
        // when the update flag is set too.
        const std::int32_t pageId = page->GetId();
        if (!HasPageId(d, pageId))
            return false;
        (void)d.ReplacePage(std::move(page), pageId);
        return true;
    }
    // Only the document's own empty page gives way, to the first page read:
    // a later page would replace an empty page of the same file.
    const bool replaceEmpty = options_.addToDocument && !options_.appendPages && !pagePlaced_ &&
                              d.PageCount() == 1 && d.GetPage(0)->IsEmpty();
    // Set only after `replaceEmpty` has been worked out, which needs to know whether an earlier
    // page was placed. Set sooner, it would keep the empty page from ever being replaced.
    pagePlaced_ = true;
    // Pages and objects are found by id: a page joining other pages takes
    // fresh object ids, and one repeating a page id in use a fresh page id.
    if (options_.addToDocument && page->GetRoot())
        for (const auto& object : page->GetRoot()->Children())
            vskf::RenumberTree(*object);
    // A page that takes the empty page's place may share its id, since that page leaves. The check
    // also runs on plain reads, where it catches two pages of one file with the same id.
    if (!replaceEmpty && HasPageId(d, page->GetId())) {
        // `next_page_id` is brought up to date only in `FinishDocument`, so in the middle of a
        // read it may lag behind the pages already placed. It is raised before an id is taken, and
        // `max` never lowers it.
        d.next_page_id = std::max(d.next_page_id, CQN_VeskDocument::PageIdAfter(vskf::HighestPageId(d)));
        page->id = d.TakePageId();
    }
    if (replaceEmpty) {
        // The id of the page that is leaving, fetched while that page still exists; the incoming
        // page may have another.
        const std::int32_t oldId = d.GetPage(0)->GetId();
        (void)d.ReplacePage(std::move(page), oldId);
    } else {
        // Each appended page becomes current for the moment; `ReadPages` settles the final choice
        // after its loop.
        d.SetCurrentPage(d.AppendPage(std::move(page)));
        BumpDocumentChangeCounter();
    }
    // In a merge the file's own `current` would point into the wrong list, so the last page placed
    // is used instead: three open pages plus two added ones end at index 4.
    if (options_.addToDocument)
        current = static_cast<std::int32_t>(d.PageCount()) - 1;
    return true;
}

bool CQN_VeskVskfV2::ReadPages(CQN_VeskDocument& d, const vskf::Element& element)
{
    Attributes a(element.Node());
    std::int32_t current = 0;
    a.Int("current", current);
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (!child.IsNamed("page"))
            continue;
        auto page = std::make_unique<CQN_VeskPage>(&d);
        if (!ReadPage(*page, child))
            continue;
        (void)PlacePage(d, std::move(page), current);
    }
    // Checked only after all pages are placed, as the index counts pages of the finished document.
    // A negative index or one past the end leaves the current page unchanged.
    if (current >= 0 && static_cast<std::size_t>(current) < d.PageCount())
        d.SetCurrentPage(d.GetPage(static_cast<std::size_t>(current)));
    return true;
}

bool CQN_VeskVskfV2::ReadPagesEarly(CQN_VeskDocument& d, const vskf::Element& element)
{
    // The early list's own current page is not read. The variable is there because `PlacePage`
    // needs one to write to, and its value is not used afterwards.
    std::int32_t current = -1;
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (!child.IsNamed("page"))
            continue;
        auto page = std::make_unique<CQN_VeskPage>(&d);
        ReadPageEarly(*page, child);
        (void)PlacePage(d, std::move(page), current);
    }
    return true;
}

// === Pages ==========================================================================================

void CQN_VeskVskfV2::ReadPageHead(CQN_VeskPage& page, CQN_XmlNode element, bool wholeColor)
{
    Attributes a(element);
    std::int32_t pageId = 0;
    // A page without an `id` keeps the one it was made with, and does not raise the highest id
    // seen.
    if (a.Int("id", pageId)) {
        page.id = pageId;
        state_.highestPageId = std::max(state_.highestPageId, pageId);
    }
    a.Text("name", page.name);
    std::uint32_t number = 0;
    if (a.UInt("color", number)) {
        // A version-2 page of `vesk2_data` takes the components only.
        if (GetVersion() == 2 && !wholeColor) {
            const CQN_Color read = vskf::ColorFromNumber(number);
            page.color.red = read.red, page.color.green = read.green, page.color.blue = read.blue;
        } else
            page.color = vskf::ColorFromNumber(number);
    }
}

void CQN_VeskVskfV2::WritePageHead(CQN_VeskPage& page, CQN_XmlWriter& w)
{
    // Writes the opening tag only; what the page holds and its closing tag are left to the caller.
    w.PutString("<page id=\"").PutInt(page.id);
    Next(w, "name"), w.WriteTextString(page.name);
    CQN_Color color = page.color;
    Next(w, "color"), w.PutUInt(color.ToColorRef());
    w.PutString("\" >\n");
}

void CQN_VeskVskfV2::WritePage(CQN_VeskPage& page, CQN_XmlWriter& w)
{
    WritePageHead(page, w);
    if (GetVersion() == 3)
        WriteTiles(page, w);
    WriteSelection(page, w);
    WriteLayers(page, w);
    w.PutString("</page>\n");
}

bool CQN_VeskVskfV2::ReadPage(CQN_VeskPage& page, const vskf::Element& element)
{
    ReadPageHead(page, element.Node(), false);
    // Selection entries belong to one page. They are cleared before the page and again at its end,
    // so that ids noted for one page are not applied to another.
    state_.pendingSelection.clear();
    state_.unresolvedSelection.clear();
    if (page.GetRoot())
        WaitForId(*page.GetRoot());
    // The elements are handled in file order, and `groups` depends on `layers` coming first:
    // `ReadGroups` looks its members up among the objects already on the page.
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (child.IsNamed("selection"))
            ReadSelection(page, child.Whole());
        else if (child.IsNamed("layers") && page.GetRoot())
            ReadLayers(*page.GetRoot(), child, true);
        else if (child.IsNamed("groups") && GetVersion() == 2)
            ReadGroups(page, child.Whole());
        else if (child.IsNamed("tiles") && GetVersion() == 3)
            ReadTiles(page, child.Whole());
    }
    // The table holds plain pointers to groups. Entries whose member never turned up have to go
    // here, or an object with the same id on the next page would be put into a group of this one.
    state_.legacyGroups.clear();
    if (page.GetRoot())
        AssignWaitingIds(*page.GetRoot());
    if (GetVersion() == 3) {
        if (page.GetRoot())
            vskf::PlaceReadObjects(*page.GetRoot());
        // Objects of this layout are never matched, so nothing is selected.
        ApplyPendingSelection(page.GetSelection());
    }
    state_.pendingSelection.clear();
    state_.unresolvedSelection.clear();
    return true;
}

bool CQN_VeskVskfV2::ReadPageEarly(CQN_VeskPage& page, const vskf::Element& element)
{
    ReadPageHead(page, element.Node(), true);
    if (page.GetRoot())
        WaitForId(*page.GetRoot());
    // The early layout takes nothing but layers from a page; selections, tiles and a separate
    // `groups` list are passed over.
    for (const vskf::Element child : vskf::ElementChildren(element))
        if (child.IsNamed("layers") && page.GetRoot())
            ReadLayers(*page.GetRoot(), child, true);
    state_.legacyGroups.clear();
    if (page.GetRoot())
        AssignWaitingIds(*page.GetRoot());
    if (page.GetRoot())
        vskf::PlaceReadObjects(*page.GetRoot());
    return true;
}

// === Version 3 ===========================================================================================

void CQN_VeskVskfV3::WritePage(CQN_VeskPage& page, CQN_XmlWriter& w)
{
    // The page follows the same flag that named the data element in `WriteDocumentData`, so the
    // two always agree on the layout.
    if (InLayout2())
        return CQN_VeskVskfV2::WritePage(page, w);
    WritePageHead(page, w);
    WritePageContents(page, w);
}

bool CQN_VeskVskfV3::ReadPage(CQN_VeskPage& page, const vskf::Element& element)
{
    // `ReadDocument` set the flag from the name of the data element before the first page was
    // reached.
    if (InLayout2())
        return CQN_VeskVskfV2::ReadPage(page, element);
    // The later versions' page reader: objects, tiles, selection.
    return CQN_VeskVskf::ReadPage(page, element);
}
