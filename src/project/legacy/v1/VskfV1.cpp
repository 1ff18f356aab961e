// Version-1 project files: the frame, the mat of designs, and the readers
// that take a version-1 shape or glyph straight into a design object.

#include "project/legacy/v1/VskfV1.h"

#include "project/VskfIo.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/group/ObjectRoot.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/text/ObjectGlyph.h"

#include "foundation/xml/XmlStreamReader.h"

#include <algorithm>
#include <cmath>

using vskf::Attributes;
using vskf::Children;

namespace {

struct MatSize
{
    int x, y;
};
// Width comes first and pairs are matched as written, so 24 x 12 is accepted while 12 x 24 is not.
constexpr MatSize kLegacyMats[] = {{12, 6}, {12, 12}, {24, 12}};

/// The em box of glyphs, in which the advance width of a glyph is measured.
constexpr double kGlyphEm = 1024;

} // namespace

// === The legacy document record ======================================================

void CQN_CricutDocument::Reset()
{
    matSizeX_ = 12;
    matSizeY_ = 6;
    groups_.clear();
}

bool CQN_CricutDocument::SetMatSize(int x, int y)
{
    const bool known = std::any_of(std::begin(kLegacyMats), std::end(kLegacyMats),
                                   [&](const MatSize& m) { return m.x == x && m.y == y; });
    // A refused pair leaves the former size in place.
    if (!known)
        return false;
    // Setting the size already held is accepted but does not count as a change.
    if (x != matSizeX_ || y != matSizeY_) {
        matSizeX_ = x;
        matSizeY_ = y;
        ++changes_.count;
    }
    return true;
}

bool ReadLegacyDocument(CQN_CricutDocument& record, const vskf::Element& element)
{
    Attributes a(element.Node());
    // The pair starts as the record's present size, which is 12 x 6 for a new record.
    std::int32_t x = record.GetMatSizeX(), y = record.GetMatSizeY();
    a.Int("mat_size_x", x);
    a.Int("mat_size_y", y);
    (void)record.SetMatSize(x, y);
    // A refused mat size does not end the read; the groups are still taken.
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (!child.IsNamed("group_data"))
            continue;
        auto group = std::make_unique<CQN_CricutObjectGroup>(record.Changes());
        // A group whose ReadXml answers false is dropped here with its unique_ptr.
        if (group->ReadXml(child.Whole()))
            record.Groups().push_back(std::move(group));
    }
    return true;
}

// === The file =============================================================================

bool CQN_VeskVskfV1::ReadDocument(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned flags)
{
    state_.filePath = path;
    state_.document = &document;
    lastError_ = VskfError::None;
    // Only the merge flag is carried over; other bits of the argument are ignored.
    state_.readFlags = (flags & VskfReadFlagMerge) ? std::uint32_t(VskfReadMerge) : 0u;
    CQN_XmlStreamReader reader;
    if (!reader.LoadFromFile(path)) {
        lastError_ = VskfError::NotLoadable;
        return false;
    }
    // ReadDocumentData appends this suffix to the new page's name, so it must be set before the
    // elements are walked. Merging "card.vskf" gives " (card)". It is emptied again after the
    // walk, whatever the outcome.
    if (state_.readFlags & VskfReadMerge)
        document.page_name_suffix.Format(u" (%s)",
                                         CQN_WideString(path.GetFileName(PathFlags::NoExtension)).View());
    bool read = false, result = false;
    const vskf::Element top = reader.GetRoot();
    if (top) {
        // Elements are searched until one holds the data element; just that first one is read, and
        // later ones are ignored.
        for (const vskf::Element element : vskf::ElementChildren(top)) {
            if (!element.IsNamed("vesklund"))
                continue;
            Attributes a(element.Node());
            a.Int("version_major", state_.fileMajor);
            a.Int("version_minor", state_.fileMinor);
            for (const vskf::Element child : vskf::ElementChildren(element))
                if (child.IsNamed(Row().dataElement)) {
                    result = ReadDocumentData(document, child);
                    read = true;
                    break;
                }
            if (read)
                break;
        }
    }
    document.page_name_suffix.Assign(u"");
    // A file without designs to read is no version-1 project: saying it was
    // opened would show an empty document under its name.
    if (!read || reader.Failed()) {
        // A reader error also ends here when a data element was read, so the result of
        // ReadDocumentData counts only for a file that parsed without error.
        lastError_ = VskfError::NotLoadable;
        return false;
    }
    return result;
}

bool CQN_VeskVskfV1::WriteDocument(const CQN_FilePath&, CQN_VeskDocument&, unsigned)
{
    lastError_ = VskfError::NoWritableFormat;
    return false;
}

bool CQN_VeskVskfV1::ReadDocumentData(CQN_VeskDocument& document, const vskf::Element& element)
{
    // A merge keeps the pages already there. Otherwise the document is emptied before the new page
    // is made, because the page's id depends on the pages present.
    if (!(state_.readFlags & VskfReadMerge))
        document.Reset();
    // The page takes an id no page of the document carries.
    auto made = std::make_unique<CQN_VeskPage>(&document);
    if (state_.readFlags & VskfReadMerge) {
        CQN_WideString name = made->name;
        name.AppendString(document.page_name_suffix);
        made->SetName(name);
    }
    CQN_VeskPage* page = document.AppendPage(std::move(made));
    document.SetCurrentPage(page);
    CQN_CricutDocument record;
    ReadLegacyDocument(record, element);
    CQN_VeskObject* root = page->GetRoot();
    for (const auto& group : record.Groups())
        group->ConvertToShape(*root, 0);
    // The groups were converted in legacy units, so one scaling of the root brings the whole page
    // over. An inch of 56 units becomes 56 * 1.71527, about 96.05. Scaling before the conversion
    // would miss the groups.
    root->Scale(kCricutToInternalUnits, kCricutToInternalUnits, TransformStore);
    return true;
}

// === Shapes and glyphs straight into design objects =========================================

bool CQN_VeskVskfV1::ReadShape(CQN_VeskObject& object, CQN_XmlNode element)
{
    Attributes a(element);
    double x = 0, y = 0, w = 0, h = 0;
    a.Double("x", x), a.Double("y", y), a.Double("w", w), a.Double("h", h);
    bool weld = false;
    if (a.Bool("weld", weld))
        object.SetWeld(weld);
    for (CQN_XmlNode child : Children(element))
        if (child.IsNamed("outlines"))
            ReadPathList(object, child);
    // With the ratio kept, width and height could not both be met. The outlines are read first
    // because the resize acts on them.
    object.SetKeepAspectRatio(false);
    object.Resize(w, h);
    object.MoveTo(x, y);
    return true;
}

bool CQN_VeskVskfV1::ReadGlyph(CQN_VeskObjectGlyph& glyph, CQN_XmlNode element)
{
    Attributes a(element);
    double x = 0, y = 0, w = 0, h = 0, advance = 0;
    a.Double("x", x), a.Double("y", y), a.Double("w", w), a.Double("h", h);
    a.Double("advance_width", advance);
    // A glyph without a usable advance width fills its em box.
    if (!(advance > 0) || !std::isfinite(advance))
        advance = kGlyphEm;
    bool weld = false;
    if (a.Bool("weld", weld))
        glyph.SetWeld(weld);
    for (CQN_XmlNode child : Children(element))
        if (child.IsNamed("outlines"))
            ReadPathList(glyph, child);
    glyph.SetKeepAspectRatio(false);
    // Taken before the resize, while the bounds are still in em units; both the size and the
    // position below need these values.
    const CQN_VeskBounds b = glyph.GetBounds();
    // The width belonging to a full em, since w covers only the advance. With w = 1 and advance =
    // 512, k is 2, and an outline 256 units wide becomes 256 / 1024 * 2 = 0.5.
    const double k = w / (advance / kGlyphEm);
    glyph.Resize((b.x1 - b.x0) / kGlyphEm * k, (b.y1 - b.y0) / kGlyphEm * h);
    // The outline's own bearing in the em box is kept: with k = 2, an x0 of 128 shifts the glyph
    // right by 0.25.
    glyph.MoveTo(x + b.x0 / kGlyphEm * k, y + b.y0 / kGlyphEm * h);
    return true;
}

CQN_VeskPath* CQN_VeskVskfV1::ReadPath(CQN_VeskObject& object, CQN_XmlNode element, std::uint32_t listKey)
{
    return vskf::ReadOutlinePath(object.path_list, element, nullptr, listKey);
}
