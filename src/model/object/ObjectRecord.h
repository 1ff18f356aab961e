#pragma once
/// The binary object record: how the key offsets are derived, and reading a
/// whole object (with its children) of a stored kind.
///
/// Layout of the current record, little-endian:
///   key 1 (uint32), name (uint16 length + UTF-8), key 2 (uint32), kind (byte),
///   cut style (byte), fill type (byte), fill colour (uint32 0x00BBGGRR),
///   fill opacity (float32), marker 0xAABBCCDD, [pattern block when the fill
///   type is 2], stroke type (byte), stroke colour (uint32), stroke opacity,
///   stroke width (float32), cap, join (bytes), dash count (int16) [custom
///   flag (byte), eight lengths (float64)], marker, transform (9 x float64),
///   child field (uint32), stored scale x, y (float64), path count (uint16),
///   per path its node count (uint32) and per node x, y (float64) and type
///   (uint16); then a kind's own block (images: their picture); then per
///   child its kind (byte) and its record.
///
/// Key offsets. Every stored scale, node coordinate and node type, and the
/// child field, carry an offset that `RecordKeyOffset` derives from the two
/// keys, a role and an index (the path's position plus the path offset for
/// nodes, 0 otherwise). Doubles take it on their 64-bit pattern, the node
/// type on its 16 bits and the child field on its 32 bits, each added modulo
/// the width, so the reader's subtraction restores every value exactly.
/// The node type is the node kind (0 anchor, 2 control) with the anchor type
/// (cusp, corner, smooth, symmetric) in bits 8 to 9.

#include "model/object/ObjectTypes.h"

#include <cstdint>
#include <memory>
#include <random>

class CQN_BitReader;
class CQN_VeskObject;

enum class RecordKeyRole : std::uint32_t {
    ScaleX = 1,
    ScaleY = 2,
    NodeX = 3,
    NodeY = 4,
    NodeType = 5,
    ChildField = 6,
};

/// The offset of one stored value: a 64-bit mix (splitmix64 rounds) of the
/// keys, the role and the index.
std::uint64_t RecordKeyOffset(std::uint32_t key1, std::uint32_t key2, RecordKeyRole role, std::uint32_t index);

/// Where the writers draw their keys; tests seed it.
std::minstd_rand& RecordKeyGenerator();

/// A new, empty object of a stored kind (groups, layers, images; any other
/// kind becomes a shape that keeps the kind code).
std::unique_ptr<CQN_VeskObject> MakeObjectOfKind(ObjectKind kind);

/// Reads one object record of the given kind with all its children; null
/// when the record is cut short or a count exceeds the bytes left.
std::unique_ptr<CQN_VeskObject> ReadBinaryObject(CQN_BitReader& in, ObjectKind kind, int pathOffset = 0);
