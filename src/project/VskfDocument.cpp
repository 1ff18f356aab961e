// The whole file: the root element, the document data element with the mat
// and the pages, each page with its placement, tiles, selection and objects.

#include "project/ProjectCutter.h"
#include "project/Vskf.h"
#include "project/VskfInternal.h"
#include "project/VskfIo.h"
#include "project/VskfWords.h"

#include "document/CurrentCutter.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/text/ObjectGlyph.h"

#include "foundation/files/AtomicFileWriter.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <algorithm>
#include <cmath>

using vskf::Attributes;
using vskf::Children;
using vskf::Keyword;
using vskf::Next;
using vskf::WordOf;
using namespace vskf::words;

namespace {

// Saves a document as one XML file and loads it back, either in place of the open document or
// merged into it. Writing goes down from the root to the data element, the pages and their
// objects. Reading takes the same path forward through a stream, so notes, help and data sources
// must stand before the data element to be found. The member state_ carries flags, path, document
// and the waiting selection between the levels. Objects take new ids from one shared counter,
// while page ids are kept unique within the document.
constexpr Keyword<MarkPlacement> kPlacements[] = {
    {"n", MarkPlacement::Default}, {"r", MarkPlacement::Relative}, {"a", MarkPlacement::Absolute}};
constexpr Keyword<TileMode> kTileModes[] = {
    {"even", TileMode::Even}, {"fixed", TileMode::Fixed}, {"custom", TileMode::Custom}};

/// The editing tools by id; an empty word has no keyword.
constexpr const char* kToolWords[31] = {"arrow",
                                        "arrow_node",
                                        "text",
                                        "text_vert",
                                        "text_path",
                                        "",
                                        "zoom",
                                        "zoom_out",
                                        "hand",
                                        "draw_bezier",
                                        "distort",
                                        "cut",
                                        "",
                                        "dropper",
                                        "freehand",
                                        "lasso",
                                        "brush",
                                        "erase",
                                        "gradient",
                                        "ruler",
                                        "crop",
                                        "shape_rect",
                                        "shape_circle",
                                        "shape_star",
                                        "shape_arrow",
                                        "shape_triangle",
                                        "shape_roundrect",
                                        "shape_polygon",
                                        "stencil",
                                        "text_arch",
                                        "shape_spiral"};
constexpr int kArrowShapeTool = 24; ///< has its keyword from version 6 on

// Gives an empty string for an id outside 0 to 30, for the unused ids 5 and 12, and for tool 24
// below version 6. It never returns null, so the writer can put the result straight into the file
// and the reader can test its first character.
const char* ToolWord(std::int32_t tool, int version)
{
    if (tool < 0 || tool > 30 || (tool == kArrowShapeTool && version < 6))
        return "";
    return kToolWords[tool];
}

} // namespace

/// Gives every object below `object` an id no object has had, so that a
/// merged file cannot repeat the ids of the document it joins.
void vskf::RenumberTree(CQN_VeskObject& object)
{
    object.id = ObjectIdCounter++;
    for (const auto& child : object.Children())
        vskf::RenumberTree(*child);
}

// The root takes the next number whatever id it had. At INT32_MAX the counter stays where it is,
// because one more step would overflow it.
void vskf::RenewRootId(CQN_VeskPage& page)
{
    CQN_VeskObject* root = page.GetRoot();
    if (!root)
        return;
    root->id = ObjectIdCounter;
    if (ObjectIdCounter < INT32_MAX)
        ++ObjectIdCounter;
}

// Id 0 means that the object has no number yet. AssignWaitingIds looks for exactly this value
// later and leaves objects with any other id alone.
void vskf::WaitForId(CQN_VeskObject& object)
{
    object.id = 0;
}

// The order matters: the mark 2 is set on the whole tree just for the rebuild of the derived parts
// and taken back to 0 after it. A return in between would leave the tree marked.
void vskf::PlaceReadObjects(CQN_VeskObject& root)
{
    root.ApplyIdentity(0);
    root.SetMarkRecursive(2);
    root.RebuildDerived(0);
    root.SetMarkRecursive(0);
}

namespace {
// Only an id of 0 is replaced. With the counter at 50, a waiting object becomes 50 and the counter
// 51, while an object that already has id 7 keeps it. At INT32_MAX the counter is handed out
// without moving on.
void GiveFreshId(CQN_VeskObject& object)
{
    if (object.id == 0)
        object.id = ObjectIdCounter < INT32_MAX ? ObjectIdCounter++ : ObjectIdCounter;
}
} // namespace

// Numbers are given from the top down, an object before its children. If a glyph, its box and its
// one child all wait and the counter is at 40, the box gets 40, the glyph 41 and the child 42.
void vskf::AssignWaitingIds(CQN_VeskObject& tree)
{
    // A glyph's box is no child of it; it is numbered just before its glyph.
    if (auto* glyph = dynamic_cast<CQN_VeskObjectGlyph*>(&tree))
        GiveFreshId(glyph->HiliteBox());
    GiveFreshId(tree);
    for (const auto& child : tree.Children())
        vskf::AssignWaitingIds(*child);
}

// Starts from 0, which is also the answer for a document without pages or with negative ids only.
std::int32_t vskf::HighestPageId(const CQN_VeskDocument& document)
{
    std::int32_t highest = 0;
    for (const auto& page : document.Pages())
        highest = std::max(highest, page->GetId());
    return highest;
}

// The size starts from the document's own, so a file that gives no size asks SetMatSize for the
// present one. The caller chooses through `material` on which side of that call the material
// fields are filled.
void vskf::ReadMatAttributes(Attributes& a, CQN_VeskDocument& d, MaterialRead material)
{
    std::int32_t matW = d.mat_wu, matH = d.mat_hu;
    double inches = 0;
    // Thousandths past the 32-bit range are refused below like any size too large.
    if (!a.Int("mat_wu", matW) && a.Double("mat_w", inches))
        matW = InchesToThousandths(inches);
    if (!a.Int("mat_hu", matH) && a.Double("mat_h", inches))
        matH = InchesToThousandths(inches);
    const auto readMaterial = [&] {
        a.Int("material_xu", d.material_left);
        a.Int("material_yu", d.material_top);
        a.Int("material_wu", d.material_wu);
        a.Int("material_hu", d.material_hu);
    };
    if (material == MaterialRead::BeforeMat)
        readMaterial();
    (void)d.SetMatSize(matW, matH);
    // Read at this point, the file's material values replace whatever SetMatSize left in those
    // fields. Read before it, SetMatSize has the last word.
    if (material == MaterialRead::AfterMat)
        readMaterial();
    MatOrientation orientation = d.orientation;
    if (a.Word<MatOrientation>("mat_orientation", kOrientations, orientation)) {
        // The cutter is told only of a real change, and the comparison has to come before
        // d.orientation is overwritten. The cuttable area is updated for any known word, even an
        // unchanged one.
        if (orientation != d.orientation)
            if (CQN_VeskCurrentCutter* current = GetCurrentCutterSource())
                current->MarkRegMarksChanged();
        d.orientation = orientation;
        d.UpdateCuttableArea();
    }
    a.Word<DocumentUnit>("mat_units", kUnits, d.units);
}

void ReadDocumentSettings(CQN_VeskDocument& d, CQN_XmlNode element, int v)
{
    Attributes a(element);
    vskf::ReadMatAttributes(a, d, vskf::MaterialRead::AfterMat);
    std::u16string tool;
    // The word is compared with those of all 31 ids under the same version rule as in writing.
    // Empty entries are skipped, so an empty or unknown tool_type leaves tool_id as it was. A
    // version 5 reader passes over "shape_arrow" in this way.
    if (a.Text("tool_type", tool))
        for (std::int32_t id = 0; id <= 30; ++id)
            if (*ToolWord(id, v) && vskf::EqualsAscii(tool, ToolWord(id, v)))
                d.tool_id = id;
}

// === Root =========================================================================

bool CQN_VeskVskf::WriteDocument(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned flags)
{
    const int v = GetVersion();
    if (v == 0)
        return true;
    // The preview stays in memory: no temporary file lies around while the
    // output is written, and none is left when the output cannot be opened.
    std::vector<std::uint8_t> preview;
    if (!(flags & VskfWriteNoPreview))
        preview = RenderPreviewPng(document, (flags & VskfWritePagePreview) != 0, v);
    // What killed saves of this project left beside it goes first.
    (void)CQN_AtomicFileWriter::RemoveStaleTemporaries(path.GetPathUtf8());
    CQN_XmlWriter w;
    CQN_XmlWriterOptions options;
    systemError_ = 0;
    // Opening comes after the preview is rendered. On failure the caller gets CannotWrite, with
    // the system's own error code in systemError_.
    if (!w.Open(path, options, true)) {
        lastError_ = VskfError::CannotWrite;
        systemError_ = w.SystemError();
        return false;
    }
    // The root carries 6.23 whichever version is being written. The reader tells versions apart by
    // the name of the data element, not by these numbers.
    w.PutString("<vesklund version_major=\"").PutUInt(6);
    w.PutString("\" version_minor=\"").PutUInt(23);
    w.PutString("\" product=\"").PutWideString(u"vardeno6").PutString("\">\n");
    if (v >= 5 && (flags & VskfWriteSpool))
        WriteSpoolData(document, w);
    // Notes, data sources and help are written ahead of the data element because ReadDocument
    // stops at that element and would not see them after it.
    if (!(flags & VskfWriteNoNotesFlag)) {
        WriteProjectNotes(document.notes, w);
        if (v >= 6)
            WriteTemplateDataSourceList(document, w);
    }
    if (!(flags & VskfWriteNoPreview) && !preview.empty()) {
        w.PutString("<preview data=\"");
        w.WriteBase64(preview);
        w.PutString("\" />\n");
    }
    if (!(flags & VskfWriteNoNotesFlag))
        WriteProjectHelp(document.notes, w);
    // Starting from 0 keeps the flags of an earlier save by the same object out of this one. The
    // document and path are set here too, before WriteDocumentData goes down to the pages and
    // objects.
    state_.writeFlags = 0;
    if (flags & VskfWriteNoNotesFlag)
        state_.writeFlags |= VskfWriteNoNotes;
    if (v >= 5 && (flags & VskfWriteLinkImages))
        state_.writeFlags |= VskfWriteLinkedImages;
    state_.document = &document;
    state_.filePath = path;
    WriteDocumentData(document, w);
    w.PutString("</vesklund>\n");
    // Success is reported only once Close has returned true, so an error that first shows when the
    // file is finished still reaches the caller.
    if (!w.Close()) {
        lastError_ = VskfError::CannotWrite;
        systemError_ = w.SystemError();
        return false;
    }
    lastError_ = VskfError::None;
    return true;
}

// A file that cannot be loaded and one without a root give the same result, an empty element with
// NotLoadable set, so one test is enough for the caller. The reader is the caller's because the
// returned element is read through it.
vskf::Element CQN_VeskVskf::OpenForwardRead(const CQN_FilePath& path, CQN_XmlStreamReader& reader)
{
    if (reader.LoadFromFile(path)) {
        const vskf::Element top = reader.GetRoot();
        if (top)
            return top;
    }
    lastError_ = VskfError::NotLoadable;
    return vskf::Element(CQN_XmlNode());
}

// Merging a file called flowers gives the suffix " (flowers)", and ReadPages then turns its page
// "Front" into "Front (flowers)". ReadDocument empties the suffix again on each way out that
// follows this call.
void CQN_VeskVskf::NameAddedPages(CQN_VeskDocument& document, const CQN_FilePath& path)
{
    document.page_name_suffix.Format(u" (%s)",
                                     CQN_WideString(path.GetFileName(PathFlags::NoExtension)).View());
}

bool CQN_VeskVskf::ReadDocument(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned flags)
{
    const int v = GetVersion();
    state_.filePath = path;
    state_.document = &document;
    lastError_ = VskfError::None;
    state_.readFlags = 0;
    // VskfReadFlagReplaceEmptyPage counts only together with the merge flag. On its own it is
    // ignored and the file replaces the document as usual.
    if (flags & VskfReadFlagMerge) {
        state_.readFlags |= VskfReadMerge;
        if (flags & VskfReadFlagReplaceEmptyPage)
            state_.readFlags |= VskfReadReplaceEmptyPage;
    }
    if (v == 0) {
        lastError_ = VskfError::NotLoadable;
        return false;
    }
    // Read forward: a design of many thousand objects never becomes one tree.
    CQN_XmlStreamReader reader;
    const vskf::Element top = OpenForwardRead(path, reader);
    if (!top)
        return false;
    const bool merging = (state_.readFlags & VskfReadMerge) != 0;
    if (merging)
        NameAddedPages(document, path);
    bool result = false;
    bool undoWithoutPage = false;
    bool otherVersion = false;
    // The notes and help join the document only once the file's own data
    // element is found, so that a file that cannot be read leaves the
    // document as it was. They come before it, in its root or in an earlier
    // one, and are kept whole until then.
    CQN_XmlNode notes, help, sources;
    for (const vskf::Element element : vskf::ElementChildren(top)) {
        if (element.IsNamed("vesklund")) {
            Attributes a(element.Node());
            a.Int("version_major", state_.fileMajor);
            a.Int("version_minor", state_.fileMinor);
            bool dataRead = false;
            for (const vskf::Element child : vskf::ElementChildren(element)) {
                // Of several notes elements the last one before the data counts, but of help and
                // data sources the first. Kept holds on to the node while the stream moves
                // forward.
                if (child.IsNamed("project_notes"))
                    notes = child.Kept();
                else if (child.IsNamed("project_help") && !help)
                    help = child.Kept();
                else if (child.IsNamed("template_dsrc_list") && v >= 6 && !sources)
                    sources = child.Kept();
                else if (child.IsNamed(Row().dataElement)) {
                    if (!merging && notes)
                        ReadProjectNotes(document.notes, notes);
                    if (sources)
                        ReadTemplateDataSourceList(document, sources);
                    layoutMark_ = 1;
                    result = ReadDocumentData(document, child);
                    dataRead = true;
                    // The first matching data element ends the read, and nothing after it is
                    // looked at.
                    break;
                } else if (child.IsNamed("vesk4_data") || child.IsNamed("vesk5_data"))
                    otherVersion = true;
            }
            // Help is taken in only after the data has been read, and like the notes it is left
            // out of a merge. Data sources are read in both cases.
            if (dataRead) {
                if (!merging && help)
                    ReadProjectHelp(document.notes, help, HelpFolderFor(document));
                document.page_name_suffix.Assign(u"");
                return result;
            }
            // A root without any data element counts as read, with nothing taken from it. One that
            // holds only data of another version gives false here and NotLoadable at the end.
            result = !otherVersion;
        } else if (element.IsNamed("vesk_undo")) {
            // Only remembered for now: the document is cleared if a vesk2_data element follows an
            // undo element that has no page attribute. The order in the file decides.
            undoWithoutPage = !element.Node().HasAttribute("page");
        } else if (element.IsNamed("vesk2_data")) {
            if (undoWithoutPage) {
                document.Clear();
                notes = help = sources = CQN_XmlNode(); // cleared with the rest
            }
            result = true;
        }
    }
    document.page_name_suffix.Assign(u"");
    if (otherVersion && !result)
        lastError_ = VskfError::NotLoadable;
    return result;
}

// === Document data ==================================================================

void CQN_VeskVskf::WriteDocumentData(CQN_VeskDocument& d, CQN_XmlWriter& w)
{
    const int v = GetVersion();
    // Each version has its own element name, taken from Row, and ReadDocument looks for the same
    // one. The opening and closing tags must both use it.
    w.PutString("<").PutString(Row().dataElement).PutString(" ");
    w.PutString("mat_wu=\"").PutInt(d.mat_wu);
    Next(w, "mat_hu"), w.PutInt(d.mat_hu);
    Next(w, "material_wu"), w.PutInt(d.material_wu);
    Next(w, "material_hu"), w.PutInt(d.material_hu);
    Next(w, "mat_orientation"), w.PutString(WordOf<MatOrientation>(kOrientations, d.orientation));
    Next(w, "mat_units"), w.PutString(WordOf<DocumentUnit>(kUnits, d.units));
    Next(w, "mat_zoom"), w.PutDouble(d.zoom);
    CQN_VeskProjectCutter* cutter = GetProjectCutter();
    // Without a project cutter both names and the registration mark element are left out, but the
    // rest of the data is written as usual.
    if (cutter) {
        Next(w, "cut_machine"), w.WriteTextString(cutter->GetCompanyName());
        Next(w, "cut_model"), w.WriteTextString(cutter->GetModelName());
    }
    Next(w, "tool_type"), w.PutString(ToolWord(d.tool_id, v));
    w.PutString("\" >\n");
    if (v >= 5 && cutter) {
        CQN_XmlWriterMemory marks;
        CQN_XmlWriterOptions options;
        // The text is placed inside a tag that is already open, so an XML header must not come
        // before it. The last value arrives with its quote still open, and the string below closes
        // it.
        options.header = false;
        (void)marks.OpenMemory(options);
        // Read from the open writer: closing it would end the attributes with a line break.
        if (cutter->WriteRegMarkAttributes(marks))
            w.PutString("<regmark ").PutString(marks.Text()).PutString("\" ></regmark>");
    }
    if (writePages_) {
        w.PutString("<pages ");
        // Without a current page the attribute is missing, and the reader then starts from index
        // 0.
        if (d.GetCurrentPage())
            w.PutString("current=\"").PutInt(d.GetCurrentPageIndex()).PutString("\"");
        w.PutString(">\n");
        for (const auto& page : d.Pages())
            WritePage(*page, w);
        w.PutString("</pages>\n");
    }
    w.PutString("</").PutString(Row().dataElement).PutString(">\n");
}

// Writes the same data element without its pages. The switch must go back to true, or the next
// full save by this object would lose its pages.
void CQN_VeskVskf::WriteDocumentSettings(CQN_VeskDocument& document, CQN_XmlWriter& writer)
{
    writePages_ = false;
    WriteDocumentData(document, writer);
    writePages_ = true;
}

// Resets the document and reads the mat and tool only when not merging. In a merge the document
// keeps its own settings, though pages and registration marks still come from the file.
bool CQN_VeskVskf::ReadDocumentData(CQN_VeskDocument& d, const vskf::Element& element)
{
    const int v = GetVersion();
    // Starts again for every data element, because ReadPage only ever raises the page number.
    state_.highestPageId = 0;
    state_.highestObjectId = 0;
    const bool merging = (state_.readFlags & VskfReadMerge) != 0;
    if (!merging) {
        d.Reset();
        ReadDocumentSettings(d, element.Node(), v);
    }
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (child.IsNamed("pages"))
            ReadPages(d, child);
        else if (child.IsNamed("regmark") && v >= 5)
            if (CQN_VeskProjectCutter* cutter = GetProjectCutter())
                cutter->ReadRegMark(child.Whole());
    }
    // A document must have at least one page, so a file without any gets a new empty one, which
    // also becomes current.
    if (d.PageCount() == 0) {
        auto page = std::make_unique<CQN_VeskPage>(&d);
        d.SetCurrentPage(d.AppendPage(std::move(page)));
    }
    d.UpdateCuttableArea();
    // Above every page id in use, not only those of this file.
    d.next_page_id = CQN_VeskDocument::PageIdAfter(std::max(state_.highestPageId, vskf::HighestPageId(d)));
    return true;
}

// Every page is first read into an object of its own and then takes one of three ways. A plain
// load appends it. A merge that may replace an empty page swaps or appends it. Any other merge
// moves the first page's objects into the current page and appends the later ones. Merging three
// pages into a document of two thus gives four, with the last one current.
bool CQN_VeskVskf::ReadPages(CQN_VeskDocument& d, const vskf::Element& element)
{
    const int v = GetVersion();
    const bool merging = (state_.readFlags & VskfReadMerge) != 0;
    const bool replaceEmpty = merging && (state_.readFlags & VskfReadReplaceEmptyPage);
    Attributes a(element.Node());
    std::int32_t current = 0;
    a.Int("current", current);
    int count = 0;
    // Only the document's own empty page gives way, to the first page read:
    // a later page would replace a page of the same file that has no objects.
    bool placed = false;
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (!child.IsNamed("page"))
            continue;
        ++count;
        auto page = std::make_unique<CQN_VeskPage>(&d);
        if (!ReadPage(*page, child))
            continue;
        // Remembered before the page finds its place. With one empty page open and two pages in
        // the file, the first replaces it and the second is appended, even if the first has no
        // objects itself.
        const bool first = !placed;
        placed = true;
        if (merging) {
            CQN_WideString name = page->name;
            name.AppendString(d.page_name_suffix);
            page->SetName(name);
            // A merged page joins pages that may carry its ids already.
            d.next_page_id = std::max(d.next_page_id, CQN_VeskDocument::PageIdAfter(vskf::HighestPageId(d)));
            page->id = d.TakePageId();
            // Only the objects below the root are renumbered, since ReadPage has already given the
            // root a new id. Without this, two objects of the joined document could share a
            // number.
            for (const auto& object : page->GetRoot()->Children())
                vskf::RenumberTree(*object);
        }
        if (page->GetRoot())
            page->GetRoot()->ApplyIdentity(0);
        if (!merging) {
            // Pages are found by id: a page repeating the id of one read
            // before it takes an id of its own.
            if (d.FindPageById(page->id)) {
                // The counter is first raised above all pages appended so far, because it is not
                // brought up to date for the whole file until ReadDocumentData has read every
                // page.
                d.next_page_id =
                    std::max(d.next_page_id, CQN_VeskDocument::PageIdAfter(vskf::HighestPageId(d)));
                page->id = d.TakePageId();
            }
            d.SetCurrentPage(d.AppendPage(std::move(page)));
        } else if (replaceEmpty) {
            if (first && d.PageCount() == 1 && d.GetPage(0)->IsEmpty()) {
                const std::int32_t oldId = d.GetPage(0)->GetId();
                (void)d.ReplacePage(std::move(page), oldId);
            } else
                d.SetCurrentPage(d.AppendPage(std::move(page)));
            current = static_cast<std::int32_t>(d.PageCount()) - 1;
        } else if (count == 1) {
            if (CQN_VeskPage* target = d.GetCurrentPage()) {
                CQN_VeskObject* receiver = target->GetRoot();
                if (v >= 5) {
                    // From version 5 on, the merged objects stay together in a new layer named
                    // after the document's title. Older versions put them directly into the root
                    // of the current page.
                    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
                    layer->name = d.title;
                    layer->id = ObjectIdCounter++;
                    // The plain pointer is taken before the layer moves into the tree. It stays
                    // valid, as only ownership passes on and the layer itself stays where it is.
                    receiver = layer.get();
                    target->GetRoot()->AddChild(std::move(layer));
                }
                // The objects leave the temporary page before it is destroyed at the end of this
                // round, so they live on under their new parent.
                for (auto& object : page->GetRoot()->RemoveAllChildren(false))
                    receiver->AddChild(std::move(object));
                current = d.GetCurrentPageIndex();
            }
        } else {
            d.SetCurrentPage(d.AppendPage(std::move(page)));
            current = static_cast<std::int32_t>(d.PageCount()) - 1;
        }
    }
    // An index outside the pages is ignored. With current="7" in a file of three pages, the last
    // page appended stays current.
    if (current >= 0 && static_cast<std::size_t>(current) < d.PageCount())
        d.SetCurrentPage(d.GetPage(static_cast<std::size_t>(current)));
    return true;
}

// === Pages ============================================================================

void CQN_VeskVskf::WritePage(CQN_VeskPage& page, CQN_XmlWriter& w)
{
    const int v = GetVersion();
    w.PutString("<page id=\"").PutInt(page.id);
    Next(w, "name"), w.WriteTextString(page.name);
    CQN_Color color = page.color;
    Next(w, "color"), w.PutUInt(color.ToColorRef());
    Next(w, "regmark"), w.PutString(WordOf<MarkPlacement>(kPlacements, page.regmark));
    // Only the margins of the placement in use are written, so switching a page to the default
    // placement drops its other values from the next save.
    if (page.regmark == MarkPlacement::Relative) {
        Next(w, "rreg_l"), w.PutDouble(page.rreg_l);
        Next(w, "rreg_r"), w.PutDouble(page.rreg_r);
        Next(w, "rreg_t"), w.PutDouble(page.rreg_t);
        Next(w, "rreg_b"), w.PutDouble(page.rreg_b);
        if (v >= 6) {
            Next(w, "reg_usesegx"), w.PutBool(page.reg_usesegx);
            Next(w, "reg_usesegy"), w.PutBool(page.reg_usesegy);
            Next(w, "reg_segx"), w.PutDouble(page.reg_segx);
            Next(w, "reg_segy"), w.PutDouble(page.reg_segy);
        }
    } else if (page.regmark == MarkPlacement::Absolute) {
        const std::pair<const char*, double> corners[] = {
            {"areg_tlx", page.areg_tlx}, {"areg_tly", page.areg_tly}, {"areg_trx", page.areg_trx},
            {"areg_try", page.areg_try}, {"areg_blx", page.areg_blx}, {"areg_bly", page.areg_bly},
            {"areg_brx", page.areg_brx}, {"areg_bry", page.areg_bry}};
        for (const auto& [name, value] : corners)
            Next(w, name), w.PutDouble(value);
    }
    if (v >= 5) {
        Next(w, "guides"), w.PutBool(page.show_guidelines);
        Next(w, "canvas"), w.PutBool(page.show_template);
    }
    w.PutString("\" >\n");
    if (v >= 5) {
        WriteGuides(page, w);
        WriteCanvas(page, w);
    }
    WritePageContents(page, w);
}

// Closes the page element that its caller opened, so the page tag must already be open. The
// selection goes before the objects, in the order the file format has them.
void CQN_VeskVskf::WritePageContents(CQN_VeskPage& page, CQN_XmlWriter& w)
{
    WriteTiles(page, w);
    WriteSelection(page, w);
    w.PutString("<objects>");
    if (page.GetRoot())
        for (const auto& object : page.GetRoot()->Children())
            WriteObject(*object, w);
    w.PutString("</objects></page>\n");
}

// Reads the children in the order of the file, then settles ids, derived parts and selection once
// they are all there. It returns true in every case, so missing attributes or elements do not make
// a page fail.
bool CQN_VeskVskf::ReadPage(CQN_VeskPage& page, const vskf::Element& element)
{
    const int v = GetVersion();
    Attributes a(element.Node());
    std::int32_t pageId = 0;
    if (a.Int("id", pageId)) {
        page.id = pageId;
        // Noted as the file gives it, before ReadPages may change the id. ReadDocumentData uses it
        // to set the next free one.
        state_.highestPageId = std::max(state_.highestPageId, pageId);
    }
    a.Text("name", page.name);
    std::uint32_t number = 0;
    if (a.UInt("color", number))
        page.color = vskf::ColorFromNumber(number);
    MarkPlacement placement = page.regmark;
    if (a.Word<MarkPlacement>("regmark", kPlacements, placement)) {
        page.regmark = placement;
        if (placement == MarkPlacement::Relative) {
            // Cleared first, so a margin missing from the file becomes 0 and not the page's
            // default. The corners of the absolute placement below are not cleared and keep their
            // values.
            page.rreg_l = page.rreg_t = page.rreg_r = page.rreg_b = 0;
            a.Double("rreg_l", page.rreg_l), a.Double("rreg_t", page.rreg_t);
            a.Double("rreg_r", page.rreg_r), a.Double("rreg_b", page.rreg_b);
            if (v >= 6) {
                // The segment length is read only when its switch is both present and on.
                // Otherwise the page keeps the length it had.
                if (a.Bool("reg_usesegx", page.reg_usesegx) && page.reg_usesegx)
                    a.Double("reg_segx", page.reg_segx);
                if (a.Bool("reg_usesegy", page.reg_usesegy) && page.reg_usesegy)
                    a.Double("reg_segy", page.reg_segy);
            }
        } else if (placement == MarkPlacement::Absolute) {
            a.Double("areg_tlx", page.areg_tlx), a.Double("areg_tly", page.areg_tly);
            a.Double("areg_trx", page.areg_trx), a.Double("areg_try", page.areg_try);
            a.Double("areg_blx", page.areg_blx), a.Double("areg_bly", page.areg_bly);
            a.Double("areg_brx", page.areg_brx), a.Double("areg_bry", page.areg_bry);
        }
    }
    if (v >= 5) {
        a.Bool("canvas", page.show_template);
        a.Bool("guides", page.show_guidelines);
    }
    // Both lists belong to one page. Entries left over from the page before would otherwise be
    // applied to this one.
    state_.pendingSelection.clear();
    state_.unresolvedSelection.clear();
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (child.IsNamed("selection"))
            ReadSelection(page, child.Whole());
        else if (child.IsNamed("objects") && page.GetRoot())
            ReadObjects(*page.GetRoot(), child);
        else if (child.IsNamed("tiles"))
            ReadTiles(page, child.Whole());
        else if (child.IsNamed("guides") && v >= 5)
            ReadGuides(page, child.Whole());
        else if (child.IsNamed("canvas") && v >= 5)
            ReadCanvas(page, child.Whole());
    }
    // Waiting objects are numbered once all children are read, the page's own tree before the
    // canvas, and the root takes its new id last. The derived parts are rebuilt after that, when
    // the numbers are settled.
    if (page.GetRoot())
        vskf::AssignWaitingIds(*page.GetRoot());
    if (page.GetCanvas())
        vskf::AssignWaitingIds(*page.GetCanvas());
    vskf::RenewRootId(page);
    if (page.GetRoot())
        vskf::PlaceReadObjects(*page.GetRoot());
    // Has to wait until the objects exist, as the selection holds pointers to them and not ids.
    ApplyPendingSelection(page.GetSelection());
    return true;
}

void CQN_VeskVskf::WriteSelection(CQN_VeskPage& page, CQN_XmlWriter& w)
{
    w.PutString("<selection>");
    for (CQN_VeskObject* object : page.GetSelection().Objects())
        w.PutString("<select id=\"").PutInt(object->GetId()).PutString("\" />\n");
    w.PutString("</selection>");
}

// Only collects the ids. From version 5 on a merge ignores them, so merged pages bring no
// selection with them, while an older file keeps its selection even then.
bool CQN_VeskVskf::ReadSelection(CQN_VeskPage&, CQN_XmlNode element)
{
    if (GetVersion() >= 5 && (state_.readFlags & VskfReadMerge))
        return true;
    for (CQN_XmlNode child : Children(element)) {
        std::int32_t objectId = 0;
        Attributes a(child);
        if (child.IsNamed("select") && a.Int("id", objectId))
            state_.AddPendingSelection(objectId);
    }
    return true;
}

void CQN_VeskVskf::ApplyPendingSelection(CQN_VeskSelection& selection)
{
    selection.Clear();
    // Entries that never found their object are skipped, as are locked and hidden objects. The
    // last test keeps an object that is already selected from being added again.
    for (const auto& entry : state_.pendingSelection)
        if (entry.object && !entry.object->IsLocked() && entry.object->IsVisible() &&
            !(selection.HasPage() && entry.object->IsSelected()))
            selection.Add(entry.object);
    state_.pendingSelection.clear();
}

// All settings are written whatever the mode, so the even counts survive a save made with fixed
// sizes. The tiles themselves follow as whole-number rectangles.
void CQN_VeskVskf::WriteTiles(CQN_VeskPage& page, CQN_XmlWriter& w)
{
    const CQN_VeskTileLayout& t = page.tile_layout;
    w.PutString("<tiles col_type=\"").PutString(WordOf<TileMode>(kTileModes, t.columnMode));
    Next(w, "row_type"), w.PutString(WordOf<TileMode>(kTileModes, t.rowMode));
    Next(w, "col_even"), w.PutInt(t.columnCount);
    Next(w, "row_even"), w.PutInt(t.rowCount);
    Next(w, "col_fixed"), w.PutDouble(t.tileWidth);
    Next(w, "row_fixed"), w.PutDouble(t.tileHeight);
    Next(w, "col_overlap"), w.PutBool(t.overlapXOn);
    Next(w, "col_overlap_inch"), w.PutDouble(t.overlapX);
    Next(w, "row_overlap"), w.PutBool(t.overlapYOn);
    Next(w, "row_overlap_inch"), w.PutDouble(t.overlapY);
    w.PutString("\" >\n");
    for (const auto& tile : t.tiles) {
        w.PutString("<tile l=\"").PutInt(tile->x0);
        Next(w, "t"), w.PutInt(tile->y0);
        Next(w, "r"), w.PutInt(tile->x1);
        Next(w, "b"), w.PutInt(tile->y1);
        Next(w, "active"), w.PutBool(tile->enabled);
        w.PutString("\" />\n");
    }
    w.PutString("</tiles>");
}

bool CQN_VeskVskf::ReadTiles(CQN_VeskPage& page, CQN_XmlNode element)
{
    CQN_VeskTileLayout& t = page.tile_layout;
    Attributes a(element);
    a.Word<TileMode>("col_type", kTileModes, t.columnMode);
    a.Word<TileMode>("row_type", kTileModes, t.rowMode);
    a.Int("col_even", t.columnCount), a.Int("row_even", t.rowCount);
    a.Double("col_fixed", t.tileWidth), a.Double("row_fixed", t.tileHeight);
    a.Bool("col_overlap", t.overlapXOn), a.Double("col_overlap_inch", t.overlapX);
    a.Bool("row_overlap", t.overlapYOn), a.Double("row_overlap_inch", t.overlapY);
    // The page's former tiles go first, so the list holds just those of the file, in their order
    // there. An element without tiles leaves it empty.
    t.tiles.clear();
    for (CQN_XmlNode child : Children(element)) {
        if (!child.IsNamed("tile"))
            continue;
        auto tile = std::make_unique<CQN_VeskTile>();
        Attributes ta(child);
        ta.Int("l", tile->x0), ta.Int("t", tile->y0), ta.Int("r", tile->x1), ta.Int("b", tile->y1);
        ta.Bool("active", tile->enabled);
        // Each tile points back to the layout inside its page. That holds while the page stays at
        // its address, which it does because pages are passed on by pointer.
        tile->layout = &t;
        t.tiles.push_back(std::move(tile));
    }
    return true;
}
