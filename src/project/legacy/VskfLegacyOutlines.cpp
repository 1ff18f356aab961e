// The `outlines` element of the older object layout: one `path` per path of
// the object and one `pt` per node, each coordinate offset by the keys
// written beside it.

#include "project/legacy/VskfLegacy.h"

#include "project/VskfIo.h"

#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include "foundation/xml/XmlWriter.h"

#include <cmath>
#include <vector>

using vskf::Attributes;
using vskf::Children;

namespace {

// The position of a letter is the numeric value of PathNodeType: a node of type 2 is written as
// 's' and 's' is read back as 2. Reordering either the table or the enum changes the meaning of
// files.
constexpr char kNodeLetters[4] = {'p', 'c', 's', 'y'};
// Indexed by PathContainment in the same way, so 'i' stands for the value 2.
constexpr char kMarkLetters[3] = {'u', 'e', 'i'};

/// A letter of a table by exact one-letter text; -1 for any other text.
int IndexOfLetter(const std::u16string& text, const char* letters, int count)
{
    // Rejects empty and longer text before looking at the first character, so "co" does not pass
    // as 'c'.
    if (text.size() != 1)
        return -1;
    for (int i = 0; i < count; ++i)
        if (text[0] == char16_t(letters[i]))
            return i;
    return -1;
}

} // namespace

void CQN_VeskVskfV2::WritePathList(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    WriteOutlinesOf(object, w);
}

void CQN_VeskVskfV3::WritePathList(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    // Version 2 has one form; version 3 writes `outlines` in the older layout and leaves the newer
    // one to the base class.
    if (InLayout2())
        return WriteOutlinesOf(object, w);
    CQN_VeskVskf::WritePathList(object, w);
}

void CQN_VeskVskfV2::WriteOutlinesOf(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    const VskfPathKeyConstants& keys = Row().keys;
    // One key is drawn per object and another per path, and both are written beside the
    // coordinates, as `emx` and `s`. The reader needs these exact numbers to take the offsets off
    // again, so a key must not be drawn anew between its use and its writing.
    const std::uint32_t listKey = DrawListKey();
    w.PutString("<outlines emw=\"").PutDouble(object.stored_scale_x);
    w.PutString("\" emh=\"").PutDouble(object.stored_scale_y);
    w.PutString("\" emx=\"").PutUInt(listKey).PutString("\" >\n");
    std::string number;
    // Adds the offset as a double and writes through a shared buffer, cleared for each number. A
    // value of 1.25 with a combined offset of 300 is written as 301.25.
    auto coordinate = [&](double value, std::uint32_t offset) {
        number.clear();
        vskf::PutCoordinate(number, value + double(offset));
        w.PutString(number);
    };
    const CQN_VeskPathList& list = object.path_list;
    for (std::size_t p = 0; p < list.GetCount(); ++p) {
        const CQN_VeskPath& path = *list.GetPath(p);
        // Path numbers start at 1, and the number enters the base offset as well as the `i`
        // attribute. Renumbering one without the other would shift the whole path.
        const auto sequence = static_cast<std::uint32_t>(p + 1);
        const std::uint32_t pathKey = DrawPathKey();
        const int mark = static_cast<int>(path.containment);
        w.PutString("<path i=\"").PutUInt(sequence).PutString("\" t=\"");
        // A containment outside the table leaves `t` empty, which reads back as 0.
        if (mark >= 0 && mark <= 2)
            w.PutChar(kMarkLetters[mark]);
        w.PutString("\" s=\"").PutUInt(pathKey).PutString("\" >\n");
        const vskf::PathOffsets base = vskf::PathBaseOffsets(keys, listKey, pathKey, sequence);
        std::uint32_t index = 0;
        for (const CQN_VeskPathNode& node : path.Nodes()) {
            // Node numbers start again at 1 in each path and also feed the offsets, so they are
            // raised before being used.
            ++index;
            const vskf::PathOffsets off = vskf::PathNodeOffsets(keys, listKey, pathKey, index);
            w.PutString("<pt i=\"").PutUInt(index).PutString("\" x=\"");
            coordinate(node.bx, base.x + off.x);
            w.PutString("\" y=\"");
            coordinate(node.by, base.y + off.y);
            // The reader looks only for "co"; "l" and empty text both come back as anchors.
            w.PutString("\" t=\"").PutString(node.IsControl() ? "co" : node.IsAnchor() ? "l" : "");
            w.PutString("\" a=\"");
            const int type = static_cast<int>(node.nodeType);
            if (type >= 0 && type <= 3)
                w.PutChar(kNodeLetters[type]);
            w.PutString("\" />\n");
        }
        w.PutString("</path>\n");
    }
    w.PutString("</outlines>\n");
}

bool CQN_VeskVskfV2::ReadPathList(CQN_VeskObject& object, CQN_XmlNode element)
{
    // A picture has made its frame already: the file's outline replaces it.
    if (object.GetKind() == ObjectKind::Image)
        object.path_list.Clear();
    // The element's own name decides the reader here, whereas IsOutlineElement answers by the
    // layout of the file.
    if (element.IsNamed("outlines"))
        return ReadOutlines(object, element);
    return CQN_VeskVskf::ReadPathList(object, element);
}

bool CQN_VeskVskfV2::IsOutlineElement(CQN_XmlNode element) const
{
    return element.IsNamed(InLayout2() ? "outlines" : "path_list");
}

bool CQN_VeskVskfV2::ReadOutlines(CQN_VeskObject& object, CQN_XmlNode element)
{
    if (!element)
        return true;
    Attributes a(element);
    a.Double("emw", object.stored_scale_x);
    a.Double("emh", object.stored_scale_y);
    std::uint32_t listKey = 0;
    // Stays 0 when the attribute is missing, which makes ReadOutlinePath take the coordinates as
    // they stand.
    a.UInt("emx", listKey);
    for (CQN_XmlNode child : Children(element))
        if (child.IsNamed("path"))
            vskf::ReadOutlinePath(object.path_list, child, &Row().keys, listKey);
    return true;
}

// Appends one path to the list and returns it, or null when no `pt` has finite coordinates. The
// list owns the path. The constants may be null for callers whose coordinates carry no offsets.
CQN_VeskPath* vskf::ReadOutlinePath(CQN_VeskPathList& list, CQN_XmlNode element,
                                    const VskfPathKeyConstants* keys, std::uint32_t listKey)
{
    Attributes pa(element);
    std::uint32_t sequence = 0, pathKey = 0;
    pa.UInt("i", sequence);
    pa.UInt("s", pathKey);
    std::u16string text;
    // A missing mark and an unknown one both end as 0.
    int mark = pa.Text("t", text) ? IndexOfLetter(text, kMarkLetters, 3) : 0;
    if (mark < 0)
        mark = 0;
    // Files without keys carry plain coordinates.
    const bool keyed = keys != nullptr && listKey != 0 && pathKey != 0;
    const vskf::PathOffsets base =
        keyed ? vskf::PathBaseOffsets(*keys, listKey, pathKey, sequence) : vskf::PathOffsets{};
    std::vector<CQN_VeskPathNode> controls;
    CQN_VeskPath* started = nullptr;
    for (CQN_XmlNode pt : Children(element)) {
        if (!pt.IsNamed("pt"))
            continue;
        Attributes na(pt);
        // The index comes from the attribute and not from a count, so a skipped point does not
        // shift the offsets of those after it.
        std::uint32_t index = 0;
        double x = 0, y = 0;
        na.UInt("i", index);
        na.Double("x", x);
        na.Double("y", y);
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        const bool control = na.Text("t", text) && text == u"co";
        int type = na.Text("a", text) ? IndexOfLetter(text, kNodeLetters, 4) : 0;
        if (type < 0)
            type = 0;
        if (keyed) {
            const vskf::PathOffsets off = vskf::PathNodeOffsets(*keys, listKey, pathKey, index);
            // Undoes the writer's addition: with base 100 and node offset 200, a stored 301.25
            // becomes 1.25 again.
            x -= double(base.x) + double(off.x);
            y -= double(base.y) + double(off.y);
        }
        const CQN_VeskPathNode node(x, y, control ? PathNodeKind::Control : PathNodeKind::Anchor,
                                    static_cast<PathNodeType>(type));
        // The first usable point starts the path whatever its kind, so a leading control point is
        // not collected for a curve. The containment is set here because there is no path to hold
        // it before.
        if (started == nullptr) {
            started = list.MoveToNode(node, PathEndCloseIfEndsMeet);
            started->containment = static_cast<PathContainment>(mark);
        } else if (control) {
            controls.push_back(node);
        } else {
            // An anchor closes the run of control points before it: none gives a line, two give a
            // cubic curve. Points l, co, co, l, l make a move, a curve and a line; in l, co, l, l
            // the third point is dropped and the line runs from the first to the fourth.
            if (controls.empty())
                list.LineToNode(node);
            else if (controls.size() == 2)
                if (CQN_VeskPath* current = list.GetCurrentPath())
                    current->CurveToNodes(controls[0], controls[1], node);
            // A curve without its two control points is dropped with them.
            controls.clear();
        }
    }
    if (list.GetCurrentPath())
        list.EndPath(PathEndCloseIfEndsMeet);
    return started;
}
