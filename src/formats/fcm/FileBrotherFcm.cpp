/*
 * Builds the bytes of an FCM file from pieces, paths and segments, and reads such a file back as a
 * stream of callbacks. Write puts the headers, the preview block and the piece table in front of
 * the piece records, which are built first because the table needs their sizes. Read walks the
 * same layout in the same order and reports geometry without filling the stored pieces. Points are
 * kept relative to their piece's centre, so the piece's box must be final, and paths and segments
 * attached to their owners, before coordinates are added.
 */
#include "formats/fcm/FileBrotherFcm.h"

#include "foundation/bits/BitReader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr char kMagic[] = "#FCM0100";
constexpr std::uint32_t kVersion = 400000001;
// Read sees these bytes as the 16-bit values 0x2001, 0x0100, 0x0020 and 0x0303, and the last of
// them ends its search for the bitmap size.
constexpr std::uint8_t kNameEnd[8] = {0x01, 0x20, 0x00, 0x01, 0x20, 0x00, 0x03, 0x03};
constexpr std::uint32_t kMatWidth = 29667;      ///< 296.67 mm
constexpr std::uint32_t kMatHeight = 29880;     ///< 298.80 mm
constexpr std::uint32_t kLongMatHeight = 60360; ///< 603.60 mm
/// The shortest records, for checking counts against the bytes left.
constexpr std::uint32_t kPieceBytes = 68;
// Record length, the constant 4 and the flags. Stones and outlines differ after that, so this is a
// lower bound for the count check and not a full record.
constexpr std::uint32_t kPathBytes = 12;
constexpr std::uint32_t kSegmentBytes = 8;
constexpr std::uint32_t kPointBytes = 8;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Shifting makes the order independent of the host: 0x436 becomes 36 04 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    PutU32(out, static_cast<std::uint32_t>(v));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutFloat(std::vector<std::uint8_t>& out, float f)
{
    std::uint32_t v = 0;
    // Copies the bit pattern of the float; reading it through a cast pointer would break the
    // aliasing rules.
    std::memcpy(&v, &f, sizeof v);
    PutU32(out, v);
}
void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::uint32_t Left(const CQN_BitReader& reader)
{
    // The values are unsigned, so a position at or past the end has to give 0 here instead of
    // wrapping to a huge remainder.
    return reader.GetLength() > reader.GetBytePosition() ? reader.GetLength() - reader.GetBytePosition() : 0;
}

/// True when `count` records of at least `size` bytes can still follow.
bool Fits(const CQN_BitReader& reader, std::uint32_t count, std::uint32_t size)
{
    // The product is taken in 64 bits: 0x20000000 records of 8 bytes would wrap to 0 in 32 bits
    // and pass.
    return static_cast<std::uint64_t>(count) * size <= Left(reader);
}

/// How far below a whole file unit a size may fall and still count as it: the
/// conversion from internal units leaves 12.70 mm as 1269.9999999999998.
constexpr double kSizeSlack = 1e-6;

} // namespace

std::uint32_t FcmSizeUnits(double mm)
{
    // 12.70 mm arriving as 1269.9999999999998 becomes 1270 through the slack, while 12.345 mm is
    // still cut to 1234.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(mm * 100 + kSizeSlack));
}

std::int32_t FcmUnitsFromCentre(double mm, double centre)
{
    const double v = (mm - centre) * 100;
    // Adding the half on the side of the sign keeps points mirrored about the centre symmetrical:
    // 12.5 gives 13 and -12.5 gives -13.
    return static_cast<std::int32_t>(v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
}

void CQN_FileBrotherFcm_Segment::AddPoint(double x, double y)
{
    // The centre is looked up through the owners at the moment of the call. A segment not yet in a
    // path, or a path not yet in a piece, takes 0 as centre, and a later attachment or change of
    // the box does not convert the stored points.
    const CQN_FileBrotherFcm_Piece* owner = path != nullptr ? path->piece : nullptr;
    const double cx = owner != nullptr ? owner->CentreX() : 0, cy = owner != nullptr ? owner->CentreY() : 0;
    points.emplace_back(FcmUnitsFromCentre(x, cx), FcmUnitsFromCentre(y, cy));
}

void CQN_FileBrotherFcm_Path::SetStart(double x, double y)
{
    // As with AddPoint, the path has to be in its piece, with the box set, before this is called.
    const double cx = piece != nullptr ? piece->CentreX() : 0, cy = piece != nullptr ? piece->CentreY() : 0;
    startX = FcmUnitsFromCentre(x, cx);
    startY = FcmUnitsFromCentre(y, cy);
}

bool CQN_FileBrotherFcm_Path::AddSegment(std::unique_ptr<CQN_FileBrotherFcm_Segment> segment)
{
    if (segment == nullptr)
        return false;
    // The back pointer does not own anything. The segment lives in a unique_ptr, so its address
    // holds when the vector grows, and the path must stay at its own address too.
    segment->path = this;
    segments.push_back(std::move(segment));
    return true;
}

bool CQN_FileBrotherFcm_Piece::AddPath(std::unique_ptr<CQN_FileBrotherFcm_Path> path)
{
    if (path == nullptr)
        return false;
    path->piece = this;
    paths.push_back(std::move(path));
    return true;
}

CQN_FileBrotherFcm::CQN_FileBrotherFcm() = default;
CQN_FileBrotherFcm::~CQN_FileBrotherFcm() = default;

bool CQN_FileBrotherFcm::AddPiece(std::unique_ptr<CQN_FileBrotherFcm_Piece> piece)
{
    if (piece == nullptr)
        return false;
    pieces.push_back(std::move(piece));
    return true;
}

// --- writing ----------------------------------------------------------------------------------------

void CQN_FileBrotherFcm::WritePreviewBlock(std::vector<std::uint8_t>& out) const
{
    std::vector<std::uint8_t> name;
    std::string utf8 = designName.ToUtf8String();
    utf8.resize(8, '\0'); // cut to 8 bytes or padded with zeros
    Append(name, {reinterpret_cast<const std::uint8_t*>(utf8.data()), 8});
    // The length byte counts the UTF-16 code units that follow, so a longer
    // name is cut where the byte can still say its length.
    std::u16string units = designName.ToStdString();
    // Without the cut, a name of 300 units would store 44 in its length byte and a reader would
    // lose its place.
    if (units.size() > 255)
        units.resize(255);
    name.push_back(static_cast<std::uint8_t>(units.size()));
    for (char16_t unit : units)
        PutU16(name, static_cast<std::uint16_t>(unit));
    Append(name, kNameEnd);
    // Works on a copy, so the stored preview keeps its own size field. Bytes 2 to 5 are
    // overwritten, which is why Write refuses a preview shorter than 6 bytes.
    std::vector<std::uint8_t> bitmap = preview;
    const auto size = static_cast<std::uint32_t>(bitmap.size());
    for (int i = 0; i < 4; ++i)
        bitmap[static_cast<std::size_t>(2 + i)] = static_cast<std::uint8_t>(size >> (8 * i));
    PutU32(name, size);
    std::vector<std::uint8_t> web = {'1', 'W', 'E', 'B'};
    PutU32(web, 200);
    // The length counts what follows it and not its own four bytes, so the three parts are
    // finished before it is written.
    PutU32(out, static_cast<std::uint32_t>(name.size() + bitmap.size() + web.size()));
    Append(out, name);
    Append(out, bitmap);
    Append(out, web);
}

// Writes 68 fixed bytes and then the path records. Each call takes the next id from pieceCounter,
// so the order of the calls decides the ids.
void CQN_FileBrotherFcm::WritePiece(const CQN_FileBrotherFcm_Piece& piece, std::vector<std::uint8_t>& out)
{
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, FcmSizeUnits(piece.maxX - piece.minX));
    PutU32(out, FcmSizeUnits(piece.maxY - piece.minY));
    PutU32(out, 1);
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f})
        PutFloat(out, f);
    PutFloat(out, static_cast<float>(piece.CentreX() * 100));
    PutFloat(out, static_cast<float>(piece.CentreY() * 100));
    for (std::uint32_t v : {0u, 0u, 4u, 4u})
        PutU32(out, v);
    out.push_back(1);
    // "A01" for the first piece, "A99", then "B00".
    const int c = pieceCounter++;
    // For counter 7 this gives 'A', "0" and "7"; for 100 it gives 'B', "0" and "0". Up to
    // kMostPieces the letter stays within Z and the id is exactly three bytes.
    const std::string id = std::string(1, static_cast<char>('A' + c / 100)) + (c % 100 < 10 ? "0" : "") +
                           std::to_string(c % 100);
    Append(out, {reinterpret_cast<const std::uint8_t*>(id.data()), 3});
    PutU32(out, static_cast<std::uint32_t>(piece.paths.size()));
    for (const auto& path : piece.paths) {
        // Each path is built in its own buffer because its length goes in front of it.
        std::vector<std::uint8_t> record;
        PutU32(record, 4);
        PutU32(record, path->flags);
        // A stone is written as one centre with its radius, taken from the start point; segments
        // of such a path are ignored.
        if ((path->flags & FcmStone) != 0) {
            PutU32(record, 0);
            PutU32(record, 1);
            PutI32(record, path->radius);
            PutI32(record, path->startX);
            PutI32(record, path->startY);
        } else {
            PutU32(record, static_cast<std::uint32_t>(path->segments.size()));
            PutU32(record, 0);
            // Only bit 0 decides this: flags 2 is closed and 3 is open.
            const bool closed = (path->flags & FcmOpen) == 0;
            Append(record,
                   std::array<std::uint8_t, 4>{0, 0, 0, static_cast<std::uint8_t>(closed ? 0x3F : 0)});
            PutI32(record, path->startX);
            PutI32(record, path->startY);
            for (const auto& segment : path->segments) {
                PutU32(record, static_cast<std::uint32_t>(segment->kind));
                const std::size_t count = segment->points.size();
                PutU32(record, static_cast<std::uint32_t>(segment->kind == FcmSegmentKind::Curves ? count / 3
                                                                                                  : count));
                // Points that do not complete a curve are left out, to agree with the count above:
                // 7 points give a count of 2 and 6 written points.
                const std::size_t written = segment->kind == FcmSegmentKind::Curves ? count / 3 * 3 : count;
                for (std::size_t i = 0; i < written; ++i) {
                    PutI32(record, segment->points[i].first);
                    PutI32(record, segment->points[i].second);
                }
            }
        }
        PutU32(out, static_cast<std::uint32_t>(record.size()));
        Append(out, record);
    }
}

bool CQN_FileBrotherFcm::Write(std::vector<std::uint8_t>& out)
{
    if (pieces.size() > kMostPieces || preview.size() < 6)
        return false;
    // Starting again at 1 gives the same ids when the same object is written twice.
    pieceCounter = 1;
    out.assign(kMagic, kMagic + 8);
    PutU32(out, kVersion);
    WritePreviewBlock(out);
    const auto count = static_cast<std::uint32_t>(pieces.size());
    for (std::uint32_t v : {16u, 0u, kMatWidth, matKind == 1 ? kLongMatHeight : kMatHeight, 700u, count, 0u})
        PutU32(out, v);
    std::vector<std::vector<std::uint8_t>> records(pieces.size());
    // The table holds running end offsets, not sizes: records of 100 and 60 bytes are entered as
    // 100 and 160.
    std::uint32_t total = 0;
    std::vector<std::uint8_t> table;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        WritePiece(*pieces[i], records[i]);
        total += static_cast<std::uint32_t>(records[i].size());
        PutU32(table, total);
    }
    Append(out, table);
    PutU32(out, count);
    // The piece order list is simply 0, 1, 2 and so on; kMostPieces keeps each number within 16
    // bits.
    for (std::uint32_t i = 0; i < count; ++i)
        PutU16(out, static_cast<std::uint16_t>(i));
    for (const auto& record : records)
        Append(out, record);
    return true;
}

// --- reading ----------------------------------------------------------------------------------------

bool CQN_FileBrotherFcm::Read(CQN_BitReader& reader)
{
    const std::uint8_t a = reader.ReadByte(), b = reader.ReadByte(), c = reader.ReadByte(),
                       d = reader.ReadByte();
    // Both "#FCM" and "#VCM" are accepted, though Write makes only the first.
    if (a != '#' || (b != 'F' && b != 'V') || c != 'C' || d != 'M')
        return false;
    (void)reader.Skip(4); // the version digits
    (void)reader.ReadUInt32();
    (void)reader.ReadUInt32(); // L
    (void)reader.Skip(8);      // the UTF-8 name
    // The count is in UTF-16 units, hence two bytes are skipped for each.
    const std::uint8_t nameUnits = reader.ReadByte();
    (void)reader.Skip(2u * nameUnits);
    std::uint16_t marker = 0;
    for (int i = 0; i < 20; ++i) {
        marker = reader.ReadUInt16();
        if (marker == 0x0303 || marker == 0x0403)
            break;
    }
    if (marker == 0)
        return false;
    const std::uint32_t bitmap = reader.ReadUInt32();
    if (!reader.Skip(bitmap))
        return false;
    (void)reader.Skip(4); // "1WEB"
    // In a file from Write these are 200, 16, 0, the mat width, the mat height and 700.
    for (int i = 0; i < 6; ++i)
        (void)reader.ReadUInt32();
    const std::uint32_t count = reader.ReadUInt32();
    (void)reader.ReadUInt32();
    // Counts come from the file, so each is checked against the bytes left before a loop trusts
    // it; a damaged count then fails at once instead of running billions of rounds.
    if (!Fits(reader, count, 4))
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        (void)reader.ReadUInt32();
    const std::uint32_t ids = reader.ReadUInt32();
    // Passing this check also means that 2 * ids below cannot overflow 32 bits.
    if (!Fits(reader, ids, 2))
        return false;
    (void)reader.Skip(2 * ids);
    if (!Fits(reader, count, kPieceBytes))
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!ReadPiece(reader))
            return false;
    return true;
}

bool CQN_FileBrotherFcm::ReadPiece(CQN_BitReader& reader)
{
    const Callbacks& cb = callbacks;
    for (int i = 0; i < 5; ++i)
        (void)reader.ReadUInt32();
    for (int i = 0; i < 4; ++i)
        (void)reader.ReadFloat();
    // The centre is stored in file units, like the points. A centre of 150 mm is 15000, and a
    // point stored as -100 is reported at 14900.
    const double cx = reader.ReadFloat(), cy = reader.ReadFloat();
    // Every point of the piece lies about its centre: a centre of no number refuses the file.
    if (!std::isfinite(cx) || !std::isfinite(cy))
        return false;
    // The fifth value covers the single byte 1 and the three id characters, which together take
    // four bytes.
    for (int i = 0; i < 5; ++i)
        (void)reader.ReadUInt32();
    const std::uint32_t paths = reader.ReadUInt32();
    if (!Fits(reader, paths, kPathBytes))
        return false;
    // Called only after the piece's header has passed its checks, so a refused header opens no
    // piece.
    if (cb.OnBeginPiece)
        cb.OnBeginPiece(cb.user);
    // Coordinates are signed although the reader returns unsigned values: 0xFFFFFF9C becomes -100.
    const auto next = [&reader] {
        return static_cast<double>(static_cast<std::int32_t>(reader.ReadUInt32()));
    };
    for (std::uint32_t p = 0; p < paths; ++p) {
        if (cb.IsCancelled != nullptr && cb.IsCancelled(cb.user))
            return false;
        (void)reader.ReadUInt32(); // the record's length
        (void)reader.ReadUInt32(); // 4
        const std::uint32_t flags = reader.ReadUInt32();
        if ((flags & FcmStone) != 0) {
            (void)reader.ReadUInt32();
            // One record may hold several centres that share a radius, and each is reported by its
            // own call.
            const std::uint32_t points = reader.ReadUInt32();
            const double radius = next();
            if (!Fits(reader, points, kPointBytes))
                return false;
            for (std::uint32_t k = 0; k < points; ++k) {
                // Each declarator is finished before the next, so x is read before y. Calls to
                // next() placed directly among function arguments would have no fixed order.
                const double x = next(), y = next();
                if (cb.OnPoint)
                    cb.OnPoint(radius, x + cx, y + cy, cb.user);
            }
            continue;
        }
        const std::uint32_t segments = reader.ReadUInt32();
        (void)reader.ReadUInt32();
        (void)reader.ReadUInt32();
        const double sx = next(), sy = next();
        if (!Fits(reader, segments, kSegmentBytes))
            return false;
        if (cb.OnMoveTo)
            cb.OnMoveTo(sx + cx, sy + cy, cb.user);
        for (std::uint32_t s = 0; s < segments; ++s) {
            const std::uint32_t kind = reader.ReadUInt32();
            const std::uint32_t n = reader.ReadUInt32();
            if (kind == static_cast<std::uint32_t>(FcmSegmentKind::Lines)) {
                if (!Fits(reader, n, kPointBytes))
                    return false;
                for (std::uint32_t k = 0; k < n; ++k) {
                    const double x = next(), y = next();
                    if (cb.OnLineTo)
                        cb.OnLineTo(x + cx, y + cy, cb.user);
                }
            } else if (kind == static_cast<std::uint32_t>(FcmSegmentKind::Curves)) {
                // A curve's count stands for three points, so 24 bytes are needed for each.
                if (!Fits(reader, n, 3 * kPointBytes))
                    return false;
                for (std::uint32_t k = 0; k < n; ++k) {
                    const double x1 = next(), y1 = next(), x2 = next(), y2 = next(), x3 = next(), y3 = next();
                    if (cb.OnCurveTo)
                        cb.OnCurveTo(x1 + cx, y1 + cy, x2 + cx, y2 + cy, x3 + cx, y3 + cy, cb.user);
                }
            } else {
                // The size of an unknown kind cannot be told, so there is no way to step over it
                // and the read ends.
                return false;
            }
        }
    }
    // Not reached when a path fails or the read is cancelled, so the receiver must finish an open
    // outline itself.
    if (cb.OnEndPiece)
        cb.OnEndPiece(cb.user);
    return true;
}
