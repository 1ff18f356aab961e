#pragma once
/// The thin layer between the font code and FreeType. Font records, the font
/// cache and the glyph builders reach FreeType only through these functions,
/// so no FreeType header leaks into the model's headers. A face is an opaque
/// handle owned by whoever opened it (the font cache for font files, the
/// system-face cache for installed fonts).
///
/// Coordinates handed to an OutlineSink are font units as stored in the font:
/// y grows upward from the baseline.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct FT_FaceRec_;
using FontFaceHandle = FT_FaceRec_*;

/// Receives the segments of one glyph outline in font units.
class OutlineSink
{
public:
    virtual ~OutlineSink() = default;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void ConicTo(double cx, double cy, double x, double y) = 0;
    virtual void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
};

/// What a face says about itself, in font units.
struct FontFaceInfo
{
    std::string family;        ///< UTF-8 family name; "" when the font names none
    std::string style;         ///< UTF-8 style name; "" when none
    double unitsPerEm = 0;
    double ascender = 0;       ///< above the baseline, positive
    double descender = 0;      ///< below the baseline, negative as FreeType gives it
    double height = 0;         ///< default line spacing
    double maxAdvanceHeight = 0;
    long glyphCount = 0;
    /// The box that holds every glyph of a scalable face.
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

/// Line metrics of a face drawn at a whole number of pixels per em, rounded the
/// way screen text metrics are: ascent and descent from the face's Windows
/// metrics (the OS/2 table, the horizontal header when there is none), and the
/// external leading that the horizontal header's line gap leaves over them.
struct ScreenTextMetrics
{
    int ascent = 0;
    int descent = 0;
    int externalLeading = 0;
};

/// The outcome of reading one glyph outline.
enum class OutlineStatus
{
    Ok,
    LoadFailed,   ///< FreeType could not load the glyph
    BadContour,   ///< a single-line contour with an impossible point sequence
};

/// Horizontal metrics of one glyph, font units.
struct GlyphHorizontalMetrics
{
    double advance = 0;
    double leftBearing = 0;
};

/// One point of an outline as FreeType stores it: tag bit 0 set is on the
/// curve; otherwise bit 1 set marks a cubic control, clear a conic control.
struct OutlinePoint
{
    long x = 0;
    long y = 0;
    unsigned char tag = 1;
};

/// The process-wide FreeType instance, counted by its users. Acquire makes it
/// on first use; the last Release frees it. Answers false when FreeType cannot
/// start (then faces cannot be opened).
bool AcquireFreeType();
void ReleaseFreeType();

/// Counts as a user of the FreeType instance while it lives: work that makes
/// and drops font records one after another (an importer's text runs) keeps
/// the instance instead of making and freeing it for each record.
class FreeTypeHold
{
public:
    FreeTypeHold() : held_(AcquireFreeType()) {}
    ~FreeTypeHold()
    {
        if (held_)
            ReleaseFreeType();
    }
    FreeTypeHold(const FreeTypeHold&) = delete;
    FreeTypeHold& operator=(const FreeTypeHold&) = delete;

private:
    bool held_;
};

/// Opens a face over bytes that stay alive and unchanged while the face is
/// open. Null on failure.
[[nodiscard]] FontFaceHandle OpenMemoryFace(const unsigned char* bytes, std::size_t length, int index);
void CloseFace(FontFaceHandle face);

[[nodiscard]] FontFaceInfo DescribeFace(FontFaceHandle face);
[[nodiscard]] ScreenTextMetrics MeasureScreenMetrics(FontFaceHandle face, int pixelsPerEm);

/// Sets the face's pixel size; 0 counts as 1 and sizes above 65534 as 65535.
void SetFacePixelSize(FontFaceHandle face, long size);

/// The glyph index the face's charmap gives a character; 0 when it has no
/// charmap or the index is not below the glyph count.
[[nodiscard]] unsigned FaceCharIndex(FontFaceHandle face, unsigned character);

/// The glyph a one-byte code names through the face's own encodings: the
/// symbol or Macintosh charmaps of a TrueType face (a symbol charmap may
/// hold the code at 0xF000 and up), the built-in encoding of a Type 1 or
/// CFF face. 0 when none has it.
[[nodiscard]] unsigned FaceEncodedIndex(FontFaceHandle face, unsigned code);

/// The glyph of a glyph name, for faces that keep names; 0 when none.
[[nodiscard]] unsigned FaceNamedIndex(FontFaceHandle face, const char* name);

/// The name a face that keeps names gives a glyph; "" when it gives none.
[[nodiscard]] std::string FaceGlyphName(FontFaceHandle face, unsigned glyphIndex);

/// The glyph count of the face (0 for none).
[[nodiscard]] unsigned FaceGlyphCount(FontFaceHandle face);

/// Every character of the Basic Multilingual Plane that the face's charmap
/// maps, ascending.
[[nodiscard]] std::vector<char16_t> FaceCoveredCharacters(FontFaceHandle face);

/// Loads a glyph unscaled and hands its outline to the sink. With singleLine,
/// contours ending on an on-curve point stay open (WalkOpenContours); else
/// every contour is closed. The metrics are those of the loaded glyph slot.
[[nodiscard]] OutlineStatus ReadGlyphOutline(FontFaceHandle face, unsigned glyphIndex, bool singleLine,
                                             OutlineSink& sink, GlyphHorizontalMetrics& metrics);

/// The horizontal metrics of a glyph without its outline (what the face's
/// glyph slot holds after loading it unscaled). False when it cannot load.
[[nodiscard]] bool ReadGlyphMetrics(FontFaceHandle face, unsigned glyphIndex, GlyphHorizontalMetrics& metrics);

/// Walks contours by FreeType's decomposition rules, except that a contour
/// ending on an on-curve point is not closed back to its start. contourEnds
/// holds the index of each contour's last point.
[[nodiscard]] OutlineStatus WalkOpenContours(std::span<const OutlinePoint> points,
                                             std::span<const short> contourEnds, OutlineSink& sink);
