// The path list element: every path of an object with its nodes, each
// coordinate offset by keys drawn afresh for every save.

#include "project/Vskf.h"
#include "project/VskfIo.h"

#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include "foundation/xml/XmlWriter.h"

#include <fmt/format.h>

#include <cmath>

#include <charconv>
#include <cwctype>

using vskf::Attributes;
using vskf::Children;

namespace {

// Turns the paths of an object into XML text and back, with coordinates shifted by offsets derived
// from two keys, the path's sequence number and the node's index. WritePathList draws the keys,
// stores them beside the points and adds the offsets; ReadPathList reads the list key, and
// ReadPath reads the path key and sequence, then leaves the base offsets in baseX_ and baseY_ for
// ParsePathPoints to subtract. Both directions share ComputeBase and ComputeNode, so a change to
// either function changes what existing files decode to. Nodes must also be numbered in the same
// order when written and when read.
constexpr char kNodeLetters[4] = {'p', 'c', 's', 'y'};
// A letter's position is the numeric value of the PathContainment it stands for, as kNodeLetters
// does for the node type. Reordering either table changes the meaning of saved files.
constexpr char kMarkLetters[3] = {'u', 'e', 'i'};

/// The longest number token the reader takes; a longer one is malformed.
constexpr std::size_t kMaxToken = 127;
/// Past this magnitude a coordinate's four-place plain form no longer fits a
/// token, so it could not be read again; such numbers are malformed.
constexpr double kMaxCoordinate = 1e121;

using BaseOffsets = vskf::PathOffsets;
using NodeOffsets = vskf::PathOffsets;

BaseOffsets ComputeBase(const VskfPathKeyConstants& k, std::uint32_t listKey, std::uint32_t pathKey,
                        std::uint32_t sequence)
{
    // The remainder keeps the shift within 0 to 31, the range defined for a 32-bit value: a sum of
    // 35 shifts by 3. Products and sums wrap modulo 2^32 before the mask, identically on both
    // sides.
    const std::uint32_t shift = (sequence + k.pathShiftDisplacement) % 32;
    return {((listKey << shift) + k.baseMultiplier * pathKey) & k.baseMaskX,
            ((pathKey << shift) + k.baseMultiplier * listKey) & k.baseMaskY};
}

NodeOffsets ComputeNode(const VskfPathKeyConstants& k, std::uint32_t listKey, std::uint32_t pathKey,
                        std::uint32_t index)
{
    // With list key 18, path key 5 and index 3, x is 3 << 2 = 12 and y is 23 >> 3 = 2, each then
    // masked. Index 0 always gives x an offset of 0, and the y offsets repeat after 16 nodes.
    return {(index << (listKey % 16)) & k.nodeMask, ((listKey + pathKey) >> (index % 16)) & k.nodeMask};
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

int NodeTypeOfLetter(char16_t c)
{
    for (int i = 0; i < 4; ++i)
        if (c == char16_t(kNodeLetters[i]))
            return i;
    return -1;
}

/// The C library's reading of a token: the longest prefix that is a number.
/// The nodes of the path that begins at `from`: one for each "M" and "L",
/// three for each "C", up to the next "M" or the end of the path.
std::size_t CountPathNodes(std::u16string_view text, std::size_t from)
{
    // Starts at 1 for the "M" whose pair the caller has already consumed. If " Cs:… Lp:… Z;"
    // follows, the result is 1 + 3 + 1 = 5. Only capitals count, so the type letter "c" adds
    // nothing.
    std::size_t count = 1;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'M' || c == u'Z' || c == u';')
            break;
        count += c == u'C' ? 3 : c == u'L' ? 1 : 0;
    }
    return count;
}

double ParseToken(std::u16string_view token)
{
    // There is no bounds check here: ReadPointPair must have limited the token to kMaxToken
    // characters, and to digits, signs, points and exponent letters, which makes the narrowing to
    // char lossless.
    char buffer[kMaxToken + 1];
    std::size_t n = 0;
    for (char16_t c : token)
        buffer[n++] = static_cast<char>(c);
    double value = 0;
    const char* begin = buffer;
    const char* end = buffer + n;
    // from_chars does not accept a leading plus, so it is stepped over. A token with no number in
    // it, such as an empty one, leaves the value at 0.
    if (begin != end && *begin == '+')
        ++begin;
    std::from_chars(begin, end, value);
    return value;
}

} // namespace

vskf::PathOffsets vskf::PathBaseOffsets(const VskfPathKeyConstants& keys, std::uint32_t listKey,
                                        std::uint32_t pathKey, std::uint32_t sequence)
{
    return ComputeBase(keys, listKey, pathKey, sequence);
}

vskf::PathOffsets vskf::PathNodeOffsets(const VskfPathKeyConstants& keys, std::uint32_t listKey,
                                        std::uint32_t pathKey, std::uint32_t index)
{
    return ComputeNode(keys, listKey, pathKey, index);
}

/// Plain decimals with four places: the grammar of the points needs no
/// exponents, and a fixed number of places keeps a coordinate stable across
/// saves.
void vskf::PutCoordinate(std::string& out, double value, bool exact)
{
    // The exact form is the shortest text that reads back as the same double. The buffer is as
    // long as the reader's token limit, so a fixed form that is too long, as for 1e-200, is
    // retried in the shorter form with an exponent.
    if (exact) {
        char digits[kMaxToken];
        auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
        if (result.ec != std::errc{})
            result = std::to_chars(digits, digits + sizeof digits, value);
        if (result.ec == std::errc{}) {
            out.append(digits, result.ptr);
            return;
        }
    }
    fmt::format_to(std::back_inserter(out), "{:.4f}", value);
    // A small negative such as -0.00001 rounds to "-0.0000"; dropping the sign gives it the same
    // text as zero. Only the last seven characters are examined, since out may already hold
    // earlier points.
    if (out.size() >= 7 && out.compare(out.size() - 7, 7, "-0.0000") == 0)
        out.erase(out.size() - 7, 1);
}

std::uint32_t CQN_VeskVskf::DrawListKey()
{
    // The mask leaves 0 to 32767 before the addend; DrawPathKey leaves 0 to 4095. The result is
    // written to the file in full, so a reader needs no knowledge of the draw.
    return (keys_() & 0x7FFF) + row_.keys.listKeyAddend;
}

std::uint32_t CQN_VeskVskf::DrawPathKey()
{
    return (keys_() & 0xFFF) + row_.keys.pathKeyAddend;
}

void CQN_VeskVskf::WritePathList(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    const auto& k = row_.keys;
    const std::uint32_t listKey = DrawListKey();
    w.PutString("<path_list emw=\"").PutDouble(object.stored_scale_x);
    w.PutString("\" emh=\"").PutDouble(object.stored_scale_y);
    w.PutString("\" emx=\"").PutUInt(listKey).PutString("\" >\n");
    std::string points;
    const CQN_VeskPathList& list = object.path_list;
    for (std::size_t p = 0; p < list.GetCount(); ++p) {
        const CQN_VeskPath& path = *list.GetPath(p);
        const std::uint32_t sequence = static_cast<std::uint32_t>(p + 1);
        const std::uint32_t pathKey = DrawPathKey();
        const int mark = static_cast<int>(path.containment);
        w.PutString("<").PutString(row_.pathElement).PutString(" i=\"").PutInt(std::int32_t(sequence));
        w.PutString("\" t=\"");
        // A value outside the table leaves the attribute empty, which ReadPath takes as Outer.
        if (mark >= 0 && mark <= 2)
            w.PutChar(kMarkLetters[mark]);
        w.PutString("\" s=\"").PutUInt(pathKey);
        // A pen suspended by a held key hides its rubber band: the file holds
        // the nodes the mat shows, not a segment nobody placed.
        const auto nodes = path.Nodes().first(path.DrawnNodeCount());
        // A path without drawn nodes gets no "pts" attribute, and ReadPath then returns without
        // adding a path for it.
        if (!nodes.empty()) {
            const BaseOffsets base = ComputeBase(k, listKey, pathKey, sequence);
            std::uint32_t index = 0;
            points.clear();
            const bool exact = (state_.writeFlags & VskfWriteFlagsSnapshot) != 0;
            auto pair = [&](const CQN_VeskPathNode& node) {
                // The index advances once per node, control points included, and runs on through
                // the whole path. ParsePathPoints counts the same way; a node skipped on one side
                // only would shift those after it.
                const NodeOffsets off = ComputeNode(k, listKey, pathKey, index++);
                vskf::PutCoordinate(points, node.bx + double(base.x) + double(off.x), exact);
                points += ',';
                vskf::PutCoordinate(points, node.by + double(base.y) + double(off.y), exact);
            };
            auto letter = [&](const CQN_VeskPathNode& node) {
                const int type = static_cast<int>(node.nodeType);
                if (type >= 0 && type <= 3)
                    points += kNodeLetters[type];
                points += ':';
            };
            points += 'M';
            letter(nodes[0]);
            pair(nodes[0]);
            for (std::size_t i = 1; i < nodes.size();) {
                if (nodes[i].IsControl()) {
                    // A curve needs two controls and an end node. With three nodes in total, i = 1
                    // gives 3 >= 3, so the incomplete curve is left out and the text ends at the
                    // last whole segment.
                    if (i + 2 >= nodes.size())
                        break;
                    points += " C";
                    // The letter belongs to the end node but precedes all three pairs. The
                    // controls' own types are not written; they come back as type 0.
                    letter(nodes[i + 2]);
                    pair(nodes[i]);
                    points += ',';
                    pair(nodes[i + 1]);
                    points += ',';
                    pair(nodes[i + 2]);
                    i += 3;
                } else {
                    points += " L";
                    letter(nodes[i]);
                    pair(nodes[i]);
                    ++i;
                }
            }
            // The space before the terminator is required: ReadPointPair accepts a number only
            // when a comma or white space follows it.
            points += path.closed ? " Z;" : " ;";
            w.PutString("\" pts=\"").PutString(points);
        }
        // Closes the quote of whichever attribute was written last, "pts" or, for an empty path,
        // "s".
        w.PutString("\"/>\n");
    }
    w.PutString("</path_list>\n");
}

bool CQN_VeskVskf::ReadPathList(CQN_VeskObject& object, CQN_XmlNode element)
{
    // From version 5 on the element replaces the object's paths, even when it is absent; for
    // earlier versions the paths read are added to those already there.
    if (GetVersion() >= 5)
        object.path_list.Clear();
    if (!element)
        return true;
    Attributes a(element);
    a.Double("emw", object.stored_scale_x);
    a.Double("emh", object.stored_scale_y);
    std::uint32_t listKey = 0;
    a.UInt("emx", listKey);
    // The result of ReadPath is ignored, so a path with malformed points does not stop the ones
    // after it from being read.
    for (CQN_XmlNode child : Children(element))
        if (child.IsNamed(row_.pathElement))
            ReadPath(object, child, listKey);
    // A last points text without its "Z" or ";" leaves its path unfinished;
    // the list's end finishes it as the "M" of a further path would have.
    object.path_list.EndPath(PathEndCloseIfEndsMeet);
    return true;
}

CQN_VeskPath* CQN_VeskVskf::ReadPath(CQN_VeskObject& object, CQN_XmlNode element, std::uint32_t listKey)
{
    Attributes a(element);
    std::uint32_t sequence = 0, pathKey = 0;
    a.UInt("i", sequence);
    a.UInt("s", pathKey);
    PathContainment mark = PathContainment::Outer;
    std::u16string text;
    if (a.Text("t", text) && text.size() == 1)
        for (int m = 0; m < 3; ++m)
            if (text[0] == char16_t(kMarkLetters[m]))
                mark = static_cast<PathContainment>(m);
    // Uses the sequence number stored in the file, not the element's position, because the writer
    // derived the offsets from that number. The members must be set before ParsePathPoints runs.
    const BaseOffsets base = ComputeBase(row_.keys, listKey, pathKey, sequence);
    baseX_ = base.x;
    baseY_ = base.y;
    std::u16string points;
    if (!a.Text("pts", points))
        return nullptr;
    CQN_VeskPath* path = ParsePathPoints(object, points, listKey, pathKey);
    if (path)
        path->containment = mark;
    return path;
}

// On success the position moves just past the colon: in "Mp:1,2" it goes from "p" to "1". On
// failure the position stays where it was and detailCode is set to 1.
bool CQN_VeskVskf::ReadNodeTypeLetter(std::u16string_view text, std::size_t& at, int& nodeType)
{
    nodeType = at < text.size() ? NodeTypeOfLetter(text[at]) : -1;
    if (nodeType < 0) {
        state_.detailCode = 1;
        return false;
    }
    const std::size_t colon = text.find(u':', at + 1);
    if (colon == std::u16string_view::npos) {
        state_.detailCode = 1;
        return false;
    }
    at = colon + 1;
    return true;
}

bool CQN_VeskVskf::ReadPointPair(std::u16string_view text, std::size_t& at, double& x, double& y)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    // Exponents too: files written with the default number form carry them
    // for very small and very large values, and their paths would be lost.
    auto numeric = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'e' || c == u'E' || c == u'+';
    };
    auto token = [&](double& out, bool last) {
        // The oldest files read a pair cut off after its comma as 0.
        if (last && row_.olderPoints && at >= text.size()) {
            out = 0;
            return true;
        }
        const std::size_t start = at;
        while (at < text.size() && numeric(text[at]))
            ++at;
        if (at - start > kMaxToken || at >= text.size() || (text[at] != u',' && !IsSpace(text[at])))
            return false;
        out = ParseToken(text.substr(start, at - start));
        // Below 1e121 a number has at most 121 whole digits; with a sign, the point and four
        // places that makes 127 characters, exactly kMaxToken.
        if (!(std::fabs(out) < kMaxCoordinate))
            return false;
        ++at;
        return true;
    };
    if (!token(x, false) || !token(y, true)) {
        state_.detailCode = 1;
        return false;
    }
    return true;
}

// Returns the path begun by the last "M", or nullptr if there was none or a command is malformed.
// Nodes are added to the list as they are parsed, so those before a malformed command remain
// there.
CQN_VeskPath* CQN_VeskVskf::ParsePathPoints(CQN_VeskObject& object, std::u16string_view text, std::uint32_t listKey,
                                            std::uint32_t pathKey)
{
    if (text.empty())
        return nullptr;
    const auto& k = row_.keys;
    CQN_VeskPathList& list = object.path_list;
    CQN_VeskPath* result = nullptr;
    std::uint32_t index = 0;
    auto node = [&](double x, double y, PathNodeKind kind, int type) {
        const NodeOffsets off = ComputeNode(k, listKey, pathKey, index++);
        return CQN_VeskPathNode(x - double(baseX_) - double(off.x), y - double(baseY_) - double(off.y), kind,
                                static_cast<PathNodeType>(type));
    };
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (at >= text.size())
            break;
        const char16_t command = text[at++];
        if (command == u'M' || command == u'C' || command == u'L') {
            int type = 0;
            if (!ReadNodeTypeLetter(text, at, type))
                return nullptr;
            const int pairs = command == u'C' ? 3 : 1;
            double xy[6] = {};
            for (int p = 0; p < pairs; ++p)
                if (!ReadPointPair(text, at, xy[2 * p], xy[2 * p + 1]))
                    return nullptr;
            if (command == u'M') {
                // The node count lets MoveToNode know the size of the path ahead. A further "M" in
                // the same text continues the node index instead of restarting it.
                result = list.MoveToNode(node(xy[0], xy[1], PathNodeKind::Anchor, type), PathEndCloseIfEndsMeet,
                                         CountPathNodes(text, at));
            } else if (command == u'L') {
                list.LineToNode(node(xy[0], xy[1], PathNodeKind::Anchor, type));
            } else {
                // Each node call advances the index, so the three are separate statements: as
                // arguments of a single call their order of evaluation would be unspecified, and
                // the offsets could be swapped.
                const CQN_VeskPathNode c1 = node(xy[0], xy[1], PathNodeKind::Control, 0);
                const CQN_VeskPathNode c2 = node(xy[2], xy[3], PathNodeKind::Control, 0);
                const CQN_VeskPathNode end = node(xy[4], xy[5], PathNodeKind::Anchor, type);
                // Without a current path the curve is dropped, but its three indexes are already
                // used, which keeps later nodes matched to their offsets.
                if (CQN_VeskPath* current = list.GetCurrentPath())
                    current->CurveToNodes(c1, c2, end);
            }
        } else if (command == u'Z') {
            // Reading stops here, so the ";" that the writer puts after "Z" is never taken as a
            // second, open ending.
            list.EndPath(row_.olderPoints ? PathEndCloseIfEndsMeet : PathEndClose);
            break;
        } else if (command == u';') {
            list.EndPath(0);
            break;
        }
    }
    return result;
}
