#pragma once
/// The FCM cutting file of the ScanNCut machines, in both directions. The
/// exporter fills pieces, paths and segments and asks for the file's bytes;
/// the importer sets the callbacks and reads a file, receiving its geometry
/// as a stream of calls. Everything is little-endian; lengths in the file are
/// hundredths of a millimetre, relative to each piece's centre, with y down
/// as on the mat.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CQN_BitReader;
class CQN_FileBrotherFcm_Path;
class CQN_FileBrotherFcm_Piece;

/// Flags of a path: bit 0 marks an open path.
enum FcmPathFlag : std::uint32_t {
    FcmCutClosed = 2,
    FcmCutOpen = 3,
    FcmDrawClosed = 4,
    FcmDrawOpen = 5,
    FcmPrintCutClosed = 6,
    FcmPrintCutOpen = 7,
    FcmOpen = 0x1,
    FcmStone = 0x10, ///< a rhinestone record: centres with a radius instead of segments
};

enum class FcmSegmentKind : std::uint32_t { Lines = 0, Curves = 1 };

/// A run of straight lines or of cubics (control, control, end per curve).
class CQN_FileBrotherFcm_Segment
{
public:
    explicit CQN_FileBrotherFcm_Segment(FcmSegmentKind k) : kind(k) {}
    /// Millimetres on the mat, stored relative to the owning piece's centre.
    void AddPoint(double x, double y);

    FcmSegmentKind kind;
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
    CQN_FileBrotherFcm_Path* path = nullptr;
};

class CQN_FileBrotherFcm_Path
{
public:
    /// Millimetres on the mat, stored relative to the owning piece's centre.
    void SetStart(double x, double y);
    bool AddSegment(std::unique_ptr<CQN_FileBrotherFcm_Segment> segment);
    [[nodiscard]] CQN_FileBrotherFcm_Segment* LastSegment() const
    {
        return segments.empty() ? nullptr : segments.back().get();
    }

    std::uint32_t flags = FcmCutClosed;
    std::int32_t startX = 0, startY = 0; ///< file units from the piece centre
    std::int32_t radius = 0;             ///< of a stone, file units
    std::vector<std::unique_ptr<CQN_FileBrotherFcm_Segment>> segments;
    double minX = 0, minY = 0, maxX = 0, maxY = 0; ///< the path's own box, millimetres; kept, never written
    CQN_FileBrotherFcm_Piece* piece = nullptr;
};

class CQN_FileBrotherFcm_Piece
{
public:
    bool AddPath(std::unique_ptr<CQN_FileBrotherFcm_Path> path);
    /// The centre of the box, millimetres.
    [[nodiscard]] double CentreX() const { return (maxX - minX) * 0.5 + minX; }
    [[nodiscard]] double CentreY() const { return (maxY - minY) * 0.5 + minY; }

    std::vector<std::unique_ptr<CQN_FileBrotherFcm_Path>> paths;
    double minX = 0, minY = 0, maxX = 0, maxY = 0; ///< millimetres; the piece's size and centre
};

/// A piece's width or height in millimetres as whole file units, cut toward
/// zero; a size that falls short of a whole unit only by the error of the unit
/// conversion keeps that unit.
[[nodiscard]] std::uint32_t FcmSizeUnits(double mm);
/// A value in millimetres as file units from a centre, rounded half away from zero.
[[nodiscard]] std::int32_t FcmUnitsFromCentre(double mm, double centre);

class CQN_FileBrotherFcm
{
public:
    /// What reading reports, in file units (0.01 mm), absolute on the mat.
    struct Callbacks
    {
        void* user = nullptr;
        void (*OnBeginPiece)(void* user) = nullptr;
        void (*OnEndPiece)(void* user) = nullptr;
        void (*OnMoveTo)(double x, double y, void* user) = nullptr;
        void (*OnLineTo)(double x, double y, void* user) = nullptr;
        void (*OnCurveTo)(double x1, double y1, double x2, double y2, double x3, double y3,
                          void* user) = nullptr;
        void (*OnPoint)(double radius, double x, double y, void* user) = nullptr;
        /// Asked before each path; true ends the read, which then fails.
        bool (*IsCancelled)(void* user) = nullptr;
    };

    /// The most pieces a file can name: "A01" to "Z99".
    static constexpr std::size_t kMostPieces = 2599;

    CQN_FileBrotherFcm();
    ~CQN_FileBrotherFcm();
    CQN_FileBrotherFcm(const CQN_FileBrotherFcm&) = delete;
    CQN_FileBrotherFcm& operator=(const CQN_FileBrotherFcm&) = delete;

    bool AddPiece(std::unique_ptr<CQN_FileBrotherFcm_Piece> piece);
    void ClearPieces() { pieces.clear(); }

    /// The whole file: header, preview block with the bitmap, job header,
    /// piece table and pieces. False, with nothing made, when there are more
    /// pieces than ids or no preview bitmap.
    [[nodiscard]] bool Write(std::vector<std::uint8_t>& out);
    /// Reads the file from the reader and calls the callbacks; true when the
    /// whole file was read. Geometry delivered before a failure stays delivered.
    [[nodiscard]] bool Read(CQN_BitReader& reader);

    CQN_WideString designName;
    std::int32_t matKind = 0;          ///< 1: the long mat
    std::vector<std::uint8_t> preview; ///< a complete BMP file; its size field is set on writing
    std::vector<std::unique_ptr<CQN_FileBrotherFcm_Piece>> pieces;
    std::int32_t pieceCounter = 0;
    Callbacks callbacks;

private:
    void WritePreviewBlock(std::vector<std::uint8_t>& out) const;
    void WritePiece(const CQN_FileBrotherFcm_Piece& piece, std::vector<std::uint8_t>& out);
    [[nodiscard]] bool ReadPiece(CQN_BitReader& reader);
};
