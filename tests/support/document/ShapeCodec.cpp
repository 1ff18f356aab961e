/*
 * Turns pages, document data and whole projects into whitespace-separated text and back. Writing
 * walks the object tree parent first and puts a depth on each object line; reading rebuilds the
 * tree from those depths with a stack, so the order and number of fields must match on both sides.
 * Names travel as hex, because the reader splits at spaces and newlines. A project is the document
 * line followed by its pages, each behind a header with its size in bytes. Reading reports failure
 * through false or null.
 */
#include "document/ShapeCodec.h"

#include "document/Document.h"

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/DerivedSettings.h"
#include "model/object/ObjectShape.h"

#include <fmt/format.h>

#include <charconv>
#include <sstream>

namespace documentfixtures {

namespace {

std::string Hex(std::string_view bytes)
{
    // The leading "x" makes even an empty name a word that the reader can pick up; "Hi" becomes
    // "x4869".
    std::string out = "x";
    for (unsigned char c : bytes)
        out += fmt::format("{:02x}", c);
    return out;
}

std::string Unhex(std::string_view text)
{
    std::string out;
    // Starts behind the "x" and takes two digits at a time, so "x4869" gives the bytes 48 and 69.
    // A lone digit at the end is dropped.
    for (std::size_t i = 1; i + 1 < text.size(); i += 2) {
        unsigned v = 0;
        std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
        out += char(v);
    }
    return out;
}

void WriteObject(const CQN_VeskObject& o, int depth, std::string& out)
{
    // The path count closes the object line and each path line carries its node count, since the
    // reader has no end marks to go by. fmt prints a floating-point value in the shortest form
    // that reads back to the same value.
    out += fmt::format("obj {} {} {} {} {} {} {} {} {} {} {} {} {} {}\n", depth, int(o.kind), o.GetId(),
                       o.fill_color.red, o.fill_color.green, o.fill_color.blue, int(o.fill_type),
                       o.stroke_width, int(o.cutdraw_type), int(o.visible), int(o.locked),
                       Hex(o.name.ToUtf8String()), Hex(o.name2.Get().ToUtf8String()), o.path_list.GetCount());
    for (std::size_t i = 0; i < o.path_list.GetCount(); ++i) {
        const CQN_VeskPath& p = *o.path_list.GetPath(i);
        out += fmt::format("path {} {} {}\n", int(p.closed), int(p.containment), p.GetNodeCount());
        for (const CQN_VeskPathNode& n : p.Nodes())
            out += fmt::format("n {} {} {}\n", n.x, n.y, int(n.kind));
    }
    // Must come before the children: the reader gives an "lf" line to the object it read last,
    // which after the recursion would be a descendant.
    if (const CQN_VeskLineFillSettings* f = o.GetLineFillSettings())
        out += fmt::format("lf {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {} {}\n", int(f->style),
                           f->angle, f->spacing, f->crossHatch, f->rayAngle, f->startGap, f->fadeAmount,
                           f->fadeLength, int(f->alternate), int(f->keepOriginal), int(f->fitMode),
                           int(f->fitSpacing), f->fitTolerance, int(f->origin), f->originX, f->originY,
                           int(f->applyIndividually), int(f->reverse), int(f->centred));
    for (const auto& c : o.children)
        WriteObject(*c, depth + 1, out);
}

// Takes the next word and accepts it only if the number uses up the whole word: "12" is read,
// "12x" fails, and so does "1.5" for an integer. The end of the stream fails too. A string takes
// the word as it is, still in hex.
template <class T> bool Read(std::istringstream& in, T& v)
{
    std::string word;
    if (!(in >> word))
        return false;
    if constexpr (std::is_same_v<T, std::string>) {
        v = word;
        return true;
    } else {
        const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        return ec == std::errc() && p == word.data() + word.size();
    }
}

// Serves both directions: the reader builds objects with it, and WritePage calls it just to learn
// whether a kind can be read back. A new kind therefore has to be added here before pages that
// hold it can be written.
std::unique_ptr<CQN_VeskObject> NewOfKind(int kind)
{
    switch (ObjectKind(kind)) {
    case ObjectKind::Shape:
        return std::make_unique<CQN_VeskObjectShape>();
    case ObjectKind::Group:
        return std::make_unique<CQN_VeskObjectGroup>();
    case ObjectKind::Layer:
        return std::make_unique<CQN_VeskObjectGroupFolder>();
    default:
        return nullptr;
    }
}

bool ReadLineFill(std::istringstream& in, CQN_VeskObject& object)
{
    // Flags and enums are read as int first, because from_chars takes neither bool nor enum types.
    // The object is touched only after all the fields have parsed.
    CQN_VeskLineFillSettings f;
    int style = 0, alternate = 0, keep = 0, fitMode = 0, fitSpacing = 0, origin = 0, individually = 0,
        reverse = 0, centred = 0;
    if (!Read(in, style) || !Read(in, f.angle) || !Read(in, f.spacing) || !Read(in, f.crossHatch) ||
        !Read(in, f.rayAngle) || !Read(in, f.startGap) || !Read(in, f.fadeAmount) ||
        !Read(in, f.fadeLength) || !Read(in, alternate) || !Read(in, keep) || !Read(in, fitMode) ||
        !Read(in, fitSpacing) || !Read(in, f.fitTolerance) || !Read(in, origin) || !Read(in, f.originX) ||
        !Read(in, f.originY) || !Read(in, individually) || !Read(in, reverse) || !Read(in, centred))
        return false;
    f.style = LineFillStyle(style);
    f.alternate = alternate != 0;
    f.keepOriginal = keep != 0;
    f.fitMode = LineFillFitMode(fitMode);
    f.fitSpacing = fitSpacing != 0;
    f.origin = LineFillOrigin(origin);
    f.applyIndividually = individually != 0;
    f.reverse = reverse != 0;
    f.centred = centred != 0;
    return object.SetLineFillSettings(&f, false);
}

/// Reads objects below `parent` until the stream ends or a line of another
/// section starts; depth 0 are the root's children.
bool ReadObjects(std::istringstream& in, CQN_VeskObject& root)
{
    // Holds the path from the root to the object read last: entry 0 is the root and entry d + 1
    // the latest object at depth d. The pointers don't own; the tree does.
    std::vector<CQN_VeskObject*> stack{&root};
    std::string word;
    while (in >> word) {
        if (word == "lf") {
            // The line fill of the object read last.
            if (stack.size() < 2 || !ReadLineFill(in, *stack.back()))
                return false;
            continue;
        }
        // Only the end of the stream finishes the read with success; an unexpected word here fails
        // it.
        if (word != "obj")
            return false;
        int depth = 0, kind = 0, id = 0, fillType = 0, cut = 0, visible = 1, locked = 0;
        double r = 0, g = 0, b = 0, sw = 1;
        std::string name, name2;
        std::size_t paths = 0;
        if (!Read(in, depth) || !Read(in, kind) || !Read(in, id) || !Read(in, r) || !Read(in, g) ||
            !Read(in, b) || !Read(in, fillType) || !Read(in, sw) || !Read(in, cut) || !Read(in, visible) ||
            !Read(in, locked) || !Read(in, name) || !Read(in, name2) || !Read(in, paths))
            return false;
        auto o = NewOfKind(kind);
        // An object may go at most one level below the one before it. With only the root on the
        // stack, depth 0 passes and depth 1 fails; let through, it would make the resize below add
        // null parents.
        if (!o || depth < 0 || std::size_t(depth) + 1 > stack.size())
            return false;
        o->SetIdFromFile(id);
        o->fill_color = CQN_Color::FromRgb(r, g, b);
        o->fill_type = FillType(fillType);
        o->stroke_width = sw;
        o->cutdraw_type = CutStyle(cut);
        o->visible = visible != 0;
        o->locked = locked != 0;
        o->name = CQN_WideString::FromUtf8(Unhex(name));
        o->name2 = CQN_WideString::FromUtf8(Unhex(name2));
        for (std::size_t i = 0; i < paths; ++i) {
            int closed = 0, containment = 0;
            std::size_t count = 0;
            if (!(in >> word) || word != "path" || !Read(in, closed) || !Read(in, containment) ||
                !Read(in, count))
                return false;
            auto path = std::make_unique<CQN_VeskPath>();
            for (std::size_t k = 0; k < count; ++k) {
                double x = 0, y = 0;
                int nodeKind = 0;
                if (!(in >> word) || word != "n" || !Read(in, x) || !Read(in, y) || !Read(in, nodeKind))
                    return false;
                CQN_VeskPathNode node(x, y, PathNodeKind(nodeKind));
                // The first node starts the path and the later ones extend it, in the order they
                // were written.
                if (k == 0)
                    path->MoveToNode(node);
                else
                    path->AppendNode(node);
            }
            path->closed = closed != 0;
            path->containment = PathContainment(containment);
            // Follows the last node, so that the bounds cover the whole path, and precedes the
            // move that gives the path away.
            path->RecomputeBounds();
            o->path_list.AddPath(std::move(path));
        }
        o->UpdateVisualBounds();
        // Cuts the stack back to the parent. After objects at depths 0 and 1 it has three entries;
        // another object at depth 1 shrinks it to two, leaving the depth 0 object as the parent.
        stack.resize(std::size_t(depth) + 1);
        // Taken before the move below empties `o`; the pointer goes on the stack for the children
        // or line fill that may follow.
        CQN_VeskObject* added = o.get();
        stack.back()->AddChild(std::move(o));
        stack.push_back(added);
    }
    return true;
}

} // namespace

bool ShapeCodec::WritePage(const CQN_VeskPage& page, std::string& out) const
{
    // Replaces what `out` held. When a later object turns out to be unsupported, `out` keeps the
    // lines written up to then, so callers must discard it on false.
    out = fmt::format("page {} {}\n", page.id, Hex(page.name.ToUtf8String()));
    for (const auto& c : page.GetRoot()->children) {
        bool supported = true;
        // Only the kinds this codec knows can come back.
        std::vector<const CQN_VeskObject*> todo{c.get()};
        // Checks the whole subtree before the first of its lines is written, so an unsupported
        // object deep in a group fails the page as well.
        while (!todo.empty()) {
            const CQN_VeskObject* o = todo.back();
            todo.pop_back();
            if (!NewOfKind(int(o->kind)))
                supported = false;
            for (const auto& k : o->children)
                todo.push_back(k.get());
        }
        if (!supported)
            return false;
        WriteObject(*c, 0, out);
    }
    return true;
}

std::unique_ptr<CQN_VeskPage> ShapeCodec::ReadPage(CQN_VeskDocument& document, std::string_view bytes,
                                                   const CQN_VeskMovedAssets& moved) const
{
    std::istringstream in{std::string(bytes)};
    std::string word, name;
    std::int32_t id = 0;
    if (!(in >> word) || word != "page" || !Read(in, id) || !Read(in, name))
        return nullptr;
    // The page is tied to the document but not added to it; that is left to the caller, as
    // ReadProject does. On a failed read it is simply destroyed.
    auto page = std::make_unique<CQN_VeskPage>(&document);
    page->id = id;
    page->name = CQN_WideString::FromUtf8(Unhex(name));
    if (!ReadObjects(in, *page->GetRoot()))
        return nullptr;
    std::vector<CQN_VeskObject*> todo{page->GetRoot()};
    while (!todo.empty()) {
        CQN_VeskObject* o = todo.back();
        todo.pop_back();
        // Replaces `name2` only where the whole text equals a key of `moved`; other names stay as
        // read. The walk uses its own stack instead of recursion.
        const auto it = moved.find(o->name2.Get().ToUtf8String());
        if (it != moved.end())
            o->name2 = CQN_WideString::FromUtf8(it->second.GetPathUtf8());
        for (const auto& c : o->children)
            todo.push_back(c.get());
    }
    return page;
}

bool ShapeCodec::WriteDocumentData(const CQN_VeskDocument& d, std::string& out) const
{
    // Has to stay a single line, since ReadProject takes everything up to the first newline as the
    // document data. The hex keeps a newline in the title from breaking that.
    out =
        fmt::format("doc {} {} {} {}\n", d.mat_wu, d.mat_hu, int(d.orientation), Hex(d.title.ToUtf8String()));
    return true;
}

bool ShapeCodec::ReadDocumentData(CQN_VeskDocument& d, std::string_view bytes) const
{
    std::istringstream in{std::string(bytes)};
    std::string word, title;
    int orientation = 0;
    // The two sizes are parsed straight into the document, so a failure further along the line can
    // leave them changed.
    if (!(in >> word) || word != "doc" || !Read(in, d.mat_wu) || !Read(in, d.mat_hu) ||
        !Read(in, orientation) || !Read(in, title))
        return false;
    d.orientation = MatOrientation(orientation);
    return true;
}

bool ShapeCodec::WriteProject(const CQN_VeskDocument& document, const CQN_FilePath& path) const
{
    // Everything is gathered in memory first, so a page that can't be written returns false before
    // the file is touched.
    std::string all;
    if (!WriteDocumentData(document, all))
        return false;
    for (const auto& p : document.Pages()) {
        std::string page;
        if (!WritePage(*p, page))
            return false;
        // The size counts the bytes of the page text without this header: a page of 120 bytes is
        // preceded by "=== 120" and a newline.
        all += "=== " + std::to_string(page.size()) + "\n" + page;
    }
    return path.WriteData(all, true);
}

bool ShapeCodec::ReadProject(const CQN_FilePath& path, CQN_VeskDocument& into)
{
    const auto data = path.ReadData();
    if (!data)
        return false;
    const std::string text(reinterpret_cast<const char*>(data->data()), data->size());
    ShapeCodec codec;
    std::size_t at = text.find('\n');
    // The newline is included in the part handed over, and `at` then moves past it to the first
    // page header. A file without pages is accepted.
    if (at == std::string::npos || !codec.ReadDocumentData(into, std::string_view(text).substr(0, at + 1)))
        return false;
    ++at;
    while (at < text.size()) {
        std::size_t size = 0;
        if (text.compare(at, 4, "=== ") != 0)
            return false;
        const std::size_t eol = text.find('\n', at);
        std::from_chars(text.data() + at + 4, text.data() + eol, size);
        // The empty map means that no asset paths are replaced here.
        auto page = codec.ReadPage(into, std::string_view(text).substr(eol + 1, size), {});
        if (!page)
            return false;
        // Pages are added as they are read, so when a later one fails, the earlier ones remain in
        // the document.
        into.AppendPage(std::move(page));
        // With a header at 50 and a size of 120, the digits start at 54, the newline is at 57, the
        // page runs from 58 to 177 and the next header is due at 178.
        at = eol + 1 + size;
    }
    return true;
}

void ShapeCodec::CollectAssetFiles(const CQN_VeskPage& page, std::vector<CQN_FilePath>& out) const
{
    // Appends to `out` without clearing it. A file used by two objects is listed twice, and
    // siblings are visited last first.
    std::vector<const CQN_VeskObject*> todo{page.GetRoot()};
    while (!todo.empty()) {
        const CQN_VeskObject* o = todo.back();
        todo.pop_back();
        const std::string file = o->name2.Get().ToUtf8String();
        // The test for empty comes first because front() on an empty string is undefined.
        if (!file.empty() && file.front() == '/')
            out.emplace_back(file);
        for (const auto& c : o->children)
            todo.push_back(c.get());
    }
}

CodecGuard::CodecGuard()
{
    RegisterPageCodec(std::make_unique<ShapeCodec>());
}

CodecGuard::~CodecGuard()
{
    // Passes null and not the codec registered before, so guards aren't meant to be nested.
    RegisterPageCodec(nullptr);
}

std::unique_ptr<CQN_VeskObject> MakeRect(double x, double y, double width, double height)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    // AddRect is given two corners, not a size: x = 1 and width = 2 give edges at 1 and 3 inches,
    // each scaled to document units.
    shape->path_list.AddRect(x * UnitsPerInch, y * UnitsPerInch, (x + width) * UnitsPerInch,
                             (y + height) * UnitsPerInch);
    shape->UpdateVisualBounds();
    return shape;
}

} // namespace documentfixtures
