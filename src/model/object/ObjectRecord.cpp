// Writing and reading the binary object record.

#include "model/object/ObjectRecord.h"

#include "model/group/ObjectCanvas.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/pattern/PatternFill.h"
#include "model/stroke/StrokeDash.h"

#include "foundation/bits/BitReader.h"
#include "foundation/bits/BitStream.h"

#include <bit>
#include <limits>

namespace {

constexpr std::uint32_t kMarker = 0xAABBCCDD;
// All eight slots are written whatever the dash count is, so the block after a non-zero count has
// a fixed size of 1 + 8 * 8 = 65 bytes.
constexpr int kStoredDashLengths = 8;
/// Bytes of one node: x, y and type.
constexpr std::uint32_t kNodeBytes = 8 + 8 + 2;
/// Nesting deeper than this is no design; it stops a record that nests without end.
constexpr int kMaxDepth = 256;

// Writer and reader both derive their offsets from this function, so changing a constant or a
// shift makes records already written unreadable.
std::uint64_t Mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The comparison comes first because the subtraction is unsigned: a position past the end would
// otherwise wrap to a huge number of bytes left.
std::uint32_t Remaining(const CQN_BitReader& in)
{
    return in.GetLength() > in.GetBytePosition() ? in.GetLength() - in.GetBytePosition() : 0;
}

// The size is 64-bit so that a count from the record times an element size cannot wrap. In 32
// bits, 238609295 nodes of 18 bytes would come out as 14 and pass the check.
bool Has(const CQN_BitReader& in, std::uint64_t bytes)
{
    return Remaining(in) >= bytes;
}

// The offset is added to the bit pattern, not to the number, so no rounding occurs. 1.0 has the
// pattern 0x3FF0000000000000; with the offset 0xC010000000000000 the sum wraps to 0, and
// subtracting the offset gives the pattern back.
void WriteKeyedDouble(CQN_BitStream& out, double value, std::uint64_t offset)
{
    out.WriteUInt64(std::bit_cast<std::uint64_t>(value) + offset);
}

double ReadKeyedDouble(CQN_BitReader& in, std::uint64_t offset)
{
    // The low half is stored first. Two separate statements fix the order of the reads, which a
    // single expression would leave open.
    const std::uint64_t low = in.ReadUInt32();
    const std::uint64_t high = in.ReadUInt32();
    return std::bit_cast<double>(((high << 32) | low) - offset);
}

// Red sits in the lowest byte and the top byte is ignored: 0x000080FF gives red 1.0, green 128 /
// 255 and blue 0.
CQN_Color ColorFromRef(std::uint32_t ref)
{
    CQN_Color c = CQN_Color::FromRgb((ref & 0xFF) / 255.0, ((ref >> 8) & 0xFF) / 255.0, ((ref >> 16) & 0xFF) / 255.0);
    return c;
}

bool ReadText(CQN_BitReader& in, CQN_WideString& text)
{
    if (!Has(in, 2))
        return false;
    // The length is peeked at without moving the reader, so the whole string can be checked before
    // ReadStringLen16 consumes it. Length bytes 05 00 require 7 bytes in all.
    const std::uint32_t at = in.GetBytePosition();
    const std::uint32_t length = std::uint32_t(in.Data()[at]) | (std::uint32_t(in.Data()[at + 1]) << 8);
    if (!Has(in, 2ull + length))
        return false;
    in.ReadStringLen16(text);
    return true;
}

}  // namespace

std::uint64_t RecordKeyOffset(std::uint32_t key1, std::uint32_t key2, RecordKeyRole role, std::uint32_t index)
{
    // The role fills the upper 32 bits and the index the lower 32, so no two pairs collide before
    // mixing: NodeX with index 2 gives 0x0000000300000002.
    return Mix(Mix((std::uint64_t(key1) << 32) | key2) ^ (std::uint64_t(role) << 32 | index));
}

std::minstd_rand& RecordKeyGenerator()
{
    // The fixed seed repeats the same sequence in every run. All writers share the one generator,
    // so the keys of a record depend on how many were drawn before it.
    static std::minstd_rand generator{0x5EED1u};
    return generator;
}

// --- Writing ------------------------------------------------------------------

void CQN_VeskObject::WriteBinaryMatrix(CQN_BitStream& out) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.WriteDouble(transform.m[r][c]);
}

bool CQN_VeskObject::WriteBinaryPaths(CQN_BitStream& out, int pathOffset, std::uint32_t key1, std::uint32_t key2)
{
    const CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::All);
    // This check runs before the paths write anything, but WriteBinary has already put out the
    // head of the record. After a false result the caller must discard the stream's partial
    // record.
    if (list->GetCount() > std::numeric_limits<std::uint16_t>::max())
        return false;  // the count would wrap and the rest would misread
    WriteKeyedDouble(out, stored_scale_x, RecordKeyOffset(key1, key2, RecordKeyRole::ScaleX, 0));
    WriteKeyedDouble(out, stored_scale_y, RecordKeyOffset(key1, key2, RecordKeyRole::ScaleY, 0));
    out.WriteUInt16(std::uint16_t(list->GetCount()));
    for (std::size_t p = 0; p < list->GetCount(); ++p) {
        const CQN_VeskPath& path = *list->GetPath(p);
        // All nodes of a path share its three offsets, and the index moves on per path: with a
        // pathOffset of 10 the third path uses 12. The reader must be given the same pathOffset,
        // or the coordinates decode to other values.
        const std::uint32_t index = std::uint32_t(p) + std::uint32_t(pathOffset);
        const std::uint64_t ox = RecordKeyOffset(key1, key2, RecordKeyRole::NodeX, index);
        const std::uint64_t oy = RecordKeyOffset(key1, key2, RecordKeyRole::NodeY, index);
        const auto ot = std::uint16_t(RecordKeyOffset(key1, key2, RecordKeyRole::NodeType, index));
        out.WriteUInt32(std::uint32_t(path.GetNodeCount()));
        for (const CQN_VeskPathNode& n : path.Nodes()) {
            WriteKeyedDouble(out, n.bx, ox);
            WriteKeyedDouble(out, n.by, oy);
            const auto type = std::uint16_t(std::uint16_t(n.kind) | (std::uint16_t(n.nodeType) << 8));
            // The cast keeps the sum to 16 bits. Type 0x0302 with ot 0xFFFF is stored as 0x0301,
            // and the reader's 16-bit subtraction turns that back into 0x0302.
            out.WriteUInt16(std::uint16_t(type + ot));
        }
    }
    return true;
}

bool CQN_VeskObject::WriteBinary(CQN_BitStream& out, int pathOffset)
{
    // A rhinestone shape, or failing that a lattice shape, is written in place of this object,
    // with its own name, style and children. Nothing of this object's own record goes out then.
    if (side.Get().rhinestone_shape)
        return side.Get().rhinestone_shape->WriteBinary(out, pathOffset);
    if (side.Get().lattice_shape)
        return side.Get().lattice_shape->WriteBinary(out, pathOffset);
    // Each record, children included, draws its own pair of keys. They are stored as they are,
    // because the reader needs both before it can undo an offset.
    const std::uint32_t key1 = std::uint32_t(RecordKeyGenerator()());
    const std::uint32_t key2 = std::uint32_t(RecordKeyGenerator()());
    out.WriteUInt32(key1);
    out.WriteStringLen16(name);
    out.WriteUInt32(key2);
    out.WriteByte(std::uint8_t(kind));
    out.WriteByte(std::uint8_t(cutdraw_type));
    // Without a pattern record, a pattern fill is written as its colour: the
    // reader of type 2 expects the block.
    const FillType storedFill =
        fill_type == FillType::Pattern && !side.Get().pattern_fill ? FillType::Color : fill_type;
    out.WriteByte(std::uint8_t(storedFill));
    CQN_Color fill = fill_color;
    out.WriteUInt32(fill.ToColorRef());
    out.WriteFloat(float(fill_alpha));
    out.WriteUInt32(kMarker);
    if (storedFill == FillType::Pattern)
        side.Get().pattern_fill->WriteBinary(out);
    out.WriteByte(std::uint8_t(stroke_type));
    CQN_Color stroke;
    GetStrokeColor(stroke);
    out.WriteUInt32(stroke.ToColorRef());
    out.WriteFloat(float(stroke_alpha));
    out.WriteFloat(float(stroke_width));
    out.WriteByte(std::uint8_t(stroke_cap));
    out.WriteByte(std::uint8_t(stroke_join));
    if (HasStrokeDash()) {
        // The reader uses this count only to tell whether a dash block follows; it rebuilds the
        // dash from the eight lengths and Normalize.
        out.WriteInt16(std::int16_t(std::min(stroke_dash->count, kStoredDashLengths)));
        out.WriteByte(stroke_dash->custom ? 1 : 0);
        for (int i = 0; i < kStoredDashLengths; ++i)
            out.WriteDouble(stroke_dash->lengths[std::size_t(i)]);
    } else {
        out.WriteInt16(0);
    }
    out.WriteUInt32(kMarker);
    WriteBinaryMatrix(out);
    // Only the low 32 bits of the offset are used and the sum wraps: 3 children with 0xFFFFFFFE
    // are stored as 1, and 1 - 0xFFFFFFFE gives 3 again.
    out.WriteUInt32(std::uint32_t(children.size()) +
                    std::uint32_t(RecordKeyOffset(key1, key2, RecordKeyRole::ChildField, 0)));
    if (!WriteBinaryPaths(out, pathOffset, key1, key2) || !WriteBinaryBlock(out))
        return false;
    for (auto& c : children) {
        // The kind goes ahead of the child's record because ReadObject must create an object of
        // the right class before it can read the record. The kind byte inside the record is
        // skipped on reading.
        out.WriteByte(std::uint8_t(c->kind));
        if (!c->WriteBinary(out, pathOffset))
            return false;
    }
    return true;
}

// --- Reading --------------------------------------------------------------------

bool CQN_VeskObject::ReadBinaryMatrix(CQN_BitReader& in)
{
    if (!Has(in, 9 * 8))
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            transform.m[r][c] = in.ReadDouble();
    return true;
}

// Fields are assigned as they are read, so a false result leaves the style partly replaced. The
// order and sizes must match WriteBinary exactly, since no field carries a tag.
bool CQN_VeskObject::ReadBinaryStyle(CQN_BitReader& in)
{
    if (!Has(in, 1 + 4 + 4 + 4))
        return false;
    const auto fill = std::int32_t(in.ReadByte());
    fill_type = FillType(fill);
    fill_color = ColorFromRef(in.ReadUInt32());
    fill_alpha = in.ReadFloat();
    (void)in.ReadUInt32();
    if (fill_type == FillType::Pattern) {
        PatternFill read;
        if (!read.ReadBinary(in))
            return false;
        SetPatternFill(&read);
    }
    if (!Has(in, 1 + 4 + 4 + 4 + 1 + 1 + 2))
        return false;
    stroke_type = StrokeType(std::int32_t(in.ReadByte()));
    stroke_color = ColorFromRef(in.ReadUInt32());
    stroke_alpha = in.ReadFloat();
    const double width = in.ReadFloat();
    // A width that is zero, negative or not a number leaves the current stroke width in place.
    if (width > 0)
        stroke_width = width;
    stroke_cap = StrokeCap(std::int32_t(in.ReadByte()));
    stroke_join = StrokeJoin(std::int32_t(in.ReadByte()));
    const auto dashCount = std::int16_t(in.ReadUInt16());
    if (dashCount != 0) {
        if (!Has(in, 1 + kStoredDashLengths * 8))
            return false;
        auto dash = std::make_unique<StrokeDash>();
        dash->custom = in.ReadByte() != 0;
        for (int i = 0; i < kStoredDashLengths; ++i)
            dash->lengths[std::size_t(i)] = in.ReadDouble();
        dash->Normalize();
        StrokeDash* entry = nullptr;
        // A custom dash is added to the user's set when it is not there yet, and the set takes
        // ownership of it; a standard dash is only looked up. Without a set or a match, entry
        // stays null and the object's dash is not touched.
        if (StrokeDashSet* set = GetUserStrokeDashSet())
            entry = dash->custom ? set->FindOrAdd(std::move(dash)) : set->FindDash(*dash);
        if (entry)
            SetStrokeDash(entry, false);
    }
    if (!Has(in, 4))
        return false;
    (void)in.ReadUInt32();
    return true;
}

bool CQN_VeskObject::ReadBinaryPaths(CQN_BitReader& in, int pathOffset, std::uint32_t key1, std::uint32_t key2)
{
    if (!Has(in, 8 + 8 + 2))
        return false;
    stored_scale_x = ReadKeyedDouble(in, RecordKeyOffset(key1, key2, RecordKeyRole::ScaleX, 0));
    stored_scale_y = ReadKeyedDouble(in, RecordKeyOffset(key1, key2, RecordKeyRole::ScaleY, 0));
    // In this layout the point scales equal the stored ones, and the scale is only remembered, not
    // applied to the nodes as ReadBinary does.
    stored_scale = 1.0;
    stored_scale_x_pt = stored_scale_x;
    stored_scale_y_pt = stored_scale_y;
    const std::uint32_t pathCount = in.ReadUInt16();
    // Each path needs at least its 4-byte node count, so an oversized path count is turned down
    // before the loop starts.
    if (!Has(in, std::uint64_t(pathCount) * 4))
        return false;
    for (std::uint32_t p = 0; p < pathCount; ++p) {
        if (!Has(in, 4))
            return false;
        const std::uint32_t nodeCount = in.ReadUInt32();
        if (!Has(in, std::uint64_t(nodeCount) * kNodeBytes))
            return false;
        const std::uint32_t index = p + std::uint32_t(pathOffset);
        const std::uint64_t ox = RecordKeyOffset(key1, key2, RecordKeyRole::NodeX, index);
        const std::uint64_t oy = RecordKeyOffset(key1, key2, RecordKeyRole::NodeY, index);
        const auto ot = std::uint16_t(RecordKeyOffset(key1, key2, RecordKeyRole::NodeType, index));
        struct Read
        {
            double x, y;
            std::uint16_t type;
        };
        // Every node is read through here, so the reader moves on by exactly kNodeBytes even for
        // nodes that are dropped. Separate statements keep the order x, y, type.
        auto next = [&] {
            Read r;
            r.x = ReadKeyedDouble(in, ox);
            r.y = ReadKeyedDouble(in, oy);
            r.type = std::uint16_t(in.ReadUInt16() - ot);
            return r;
        };
        auto path = std::make_unique<CQN_VeskPath>();
        std::uint32_t left = nodeCount;
        if (left > 0) {
            // The first node starts the path whatever its kind bit says.
            const Read first = next();
            --left;
            path->MoveTo(first.x, first.y);
            if (CQN_VeskPathNode* n = path->LastNode())
                n->nodeType = PathNodeType((first.type >> 8) & 3);
        }
        // Bit 1 of the type marks a control node, and a curve takes three nodes: r, c2 and the
        // end. The nodes anchor, control, control, anchor, anchor give MoveTo, CurveTo, LineTo,
        // with left going 5, 4, 1, 0. The anchor type comes from the node that ends the piece.
        while (left > 0) {
            const Read r = next();
            --left;
            if (!(r.type & 2)) {
                path->LineTo(r.x, r.y);
                if (CQN_VeskPathNode* n = path->LastNode())
                    n->nodeType = PathNodeType((r.type >> 8) & 3);
                continue;
            }
            if (left < 2) {
                // A curve without its end: the path ends; the announced nodes are passed over.
                while (left > 0) {
                    (void)next();
                    --left;
                }
                break;
            }
            const Read c2 = next();
            const Read end = next();
            left -= 2;
            path->CurveTo(r.x, r.y, c2.x, c2.y, end.x, end.y);
            if (CQN_VeskPathNode* n = path->LastNode())
                n->nodeType = PathNodeType((end.type >> 8) & 3);
        }
        // The record stores no closed flag, so closing is derived from the end points.
        path->CloseIfEndsMeet();
        path_list.AddPath(std::move(path));
    }
    path_list.RecomputeBounds();
    return true;
}

// Reads everything of a record up to its children and hands their number back through childCount,
// which may be null. ReadObject then reads that many child records from the same position.
bool CQN_VeskObject::ReadBinaryAttributes(CQN_BitReader& in, int pathOffset, std::uint32_t* childCount)
{
    if (!Has(in, 4))
        return false;
    const std::uint32_t key1 = in.ReadUInt32();
    if (!ReadText(in, name) || !Has(in, 4 + 1 + 1))
        return false;
    const std::uint32_t key2 = in.ReadUInt32();
    (void)in.ReadByte();
    const auto cut = CutStyle(std::int32_t(in.ReadByte()));
    cutdraw_type = cut;
    if (!ReadBinaryStyle(in) || !ReadBinaryMatrix(in) || !Has(in, 4))
        return false;
    const std::uint32_t children =
        in.ReadUInt32() - std::uint32_t(RecordKeyOffset(key1, key2, RecordKeyRole::ChildField, 0));
    if (!ReadBinaryPaths(in, pathOffset, key1, key2) || !ReadBinaryBlock(in))
        return false;
    ApplyIdentity(TransformNoParentBounds);
    UpdateAfterTransform();
    if (cut == CutStyle::Score) {
        // Old score lines arrive as dashed cuts.
        cutdraw_type = CutStyle::Cut;
        // The second entry of the user's set supplies the dash. With no set or fewer than two
        // entries, a null dash is set instead.
        const StrokeDashSet* set = GetUserStrokeDashSet();
        SetStrokeDash(set && set->GetCount() >= 2 ? set->GetDash(1) : nullptr, false);
    }
    // Each child needs at least its kind byte and a few fields.
    if (children > Remaining(in))
        return false;
    if (childCount)
        *childCount = children;
    return true;
}

// Reads another layout than the one WriteBinary produces: no style, matrix or children, a 32-bit
// path count, and node offsets indexed by the path's position alone, without a path offset.
bool CQN_VeskObject::ReadBinary(CQN_BitReader& in)
{
    if (!Has(in, 4))
        return false;
    const std::uint32_t key1 = in.ReadUInt32();
    if (!ReadText(in, name) || !Has(in, 4 + 4 + 16 + 4))
        return false;
    const std::uint32_t key2 = in.ReadUInt32();
    (void)in.ReadUInt32();
    stored_scale_x = ReadKeyedDouble(in, RecordKeyOffset(key1, key2, RecordKeyRole::ScaleX, 0));
    stored_scale_y = ReadKeyedDouble(in, RecordKeyOffset(key1, key2, RecordKeyRole::ScaleY, 0));
    stored_scale = 96;
    // The factor is 4/3, so a stored scale of 0.75 becomes 1.0.
    stored_scale_x_pt = stored_scale_x * 96 / 72;
    stored_scale_y_pt = stored_scale_y * 96 / 72;
    const std::uint32_t pathCount = in.ReadUInt32();
    if (!Has(in, std::uint64_t(pathCount) * 4))
        return false;
    for (std::uint32_t p = 0; p < pathCount; ++p) {
        if (!Has(in, 4))
            return false;
        const std::uint32_t nodeCount = in.ReadUInt32();
        // A node takes 20 bytes here, 8 + 8 + 4, because its type is a 32-bit field; ot below is
        // therefore cut to 32 bits, not to 16.
        if (!Has(in, std::uint64_t(nodeCount) * 20))
            return false;
        const std::uint64_t ox = RecordKeyOffset(key1, key2, RecordKeyRole::NodeX, p);
        const std::uint64_t oy = RecordKeyOffset(key1, key2, RecordKeyRole::NodeY, p);
        const auto ot = std::uint32_t(RecordKeyOffset(key1, key2, RecordKeyRole::NodeType, p));
        auto path = std::make_unique<CQN_VeskPath>();
        for (std::uint32_t i = 0; i < nodeCount; ++i) {
            CQN_VeskPathNode node;
            // Nodes are appended directly instead of through MoveTo or CurveTo, so both coordinate
            // pairs are filled in here.
            node.x = node.bx = ReadKeyedDouble(in, ox);
            node.y = node.by = ReadKeyedDouble(in, oy);
            const std::uint32_t type = in.ReadUInt32() - ot;
            node.kind = (type & 2) ? PathNodeKind::Control : PathNodeKind::Anchor;
            path->AppendNode(node);
        }
        path_list.AddPath(std::move(path));
    }
    path_list.RecomputeBounds();
    // The stored scale is applied to the object at once, after all paths have been added.
    Scale(stored_scale_x, stored_scale_y, 0);
    return true;
}

// --- Whole objects ---------------------------------------------------------------

std::unique_ptr<CQN_VeskObject> MakeObjectOfKind(ObjectKind kind)
{
    std::unique_ptr<CQN_VeskObject> object;
    switch (kind) {
    case ObjectKind::Group:
    case ObjectKind::ClipChild:
    case ObjectKind::GroupLike23:
    case ObjectKind::GroupLike24:
        object = std::make_unique<CQN_VeskObjectGroup>();
        break;
    case ObjectKind::Layer:
        object = std::make_unique<CQN_VeskObjectGroupFolder>();
        break;
    case ObjectKind::Canvas:
        object = std::make_unique<CQN_VeskObjectCanvas>();
        break;
    case ObjectKind::Image:
        object = std::make_unique<CQN_VeskObjectImage>();
        break;
    // Kinds without a case end up here, path objects included: they are read back as a plain shape
    // carrying their kind code.
    default:
        object = std::make_unique<CQN_VeskObjectShape>();
        break;
    }
    // Several kinds share one class, so the code is set after construction. Without this a
    // ClipChild could not be told from a Group when it is written again.
    object->kind = kind;
    return object;
}

namespace {

// Builds the tree depth first: the attributes, then each child's kind byte and record. The root
// has depth 0, so depth 256 is the deepest accepted. One failing child makes the whole result
// null, and the objects built so far are freed with their owners.
std::unique_ptr<CQN_VeskObject> ReadObject(CQN_BitReader& in, ObjectKind kind, int pathOffset, int depth)
{
    if (depth > kMaxDepth)
        return nullptr;
    auto object = MakeObjectOfKind(kind);
    std::uint32_t childCount = 0;
    if (!object->ReadBinaryAttributes(in, pathOffset, &childCount))
        return nullptr;
    // Children follow for every kind; they are read (and kept) whatever the parent.
    for (std::uint32_t i = 0; i < childCount; ++i) {
        if (!Has(in, 1))
            return nullptr;
        const auto childKind = ObjectKind(std::int32_t(in.ReadByte()));
        auto child = ReadObject(in, childKind, pathOffset, depth + 1);
        if (!child)
            return nullptr;
        object->AddChild(std::move(child));
    }
    return object;
}

}  // namespace

// The caller supplies the root's kind because no kind byte precedes the root record. The one
// pathOffset applies to the whole tree and must equal the value given to WriteBinary.
std::unique_ptr<CQN_VeskObject> ReadBinaryObject(CQN_BitReader& in, ObjectKind kind, int pathOffset)
{
    return ReadObject(in, kind, pathOffset, 0);
}
