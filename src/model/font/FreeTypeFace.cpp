/*
 * Opens font faces held in memory through FreeType, reads their metrics, character maps and glyph
 * names, and sends glyph outlines to an OutlineSink. The faces share one library object with a use
 * count: OpenMemoryFace takes a use and CloseFace gives it back, so each opened face needs its
 * close. ReadGlyphOutline loads a glyph in font units, then lets FreeType decompose filled
 * outlines, while single-line fonts go through WalkOpenContours, which leaves strokes open. Glyph
 * lookups answer 0, the missing glyph, when they find nothing.
 */
#include "model/font/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace {

FT_Library g_library = nullptr;
int g_users = 0;

constexpr unsigned char kTagOn = 1;
constexpr unsigned char kTagConic = 0;
constexpr unsigned char kTagCubic = 2;

// The low two bits hold the kind of point; FreeType uses higher bits of the tag for drop-out
// hints, so comparing the whole byte would miss points: 0x25 & 3 gives 1, a point on the curve.
unsigned char CurveTag(unsigned char tag) { return tag & 3; }

// Adapts FreeType's decomposition callbacks to an OutlineSink.
int CallMoveTo(const FT_Vector* to, void* user)
{
    // `user` is the sink that ReadGlyphOutline hands to FT_Outline_Decompose. Answering 0 lets the
    // decomposition go on; any other value would stop it.
    static_cast<OutlineSink*>(user)->MoveTo(double(to->x), double(to->y));
    return 0;
}
int CallLineTo(const FT_Vector* to, void* user)
{
    static_cast<OutlineSink*>(user)->LineTo(double(to->x), double(to->y));
    return 0;
}
int CallConicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
    static_cast<OutlineSink*>(user)->ConicTo(double(c->x), double(c->y), double(to->x), double(to->y));
    return 0;
}
int CallCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    static_cast<OutlineSink*>(user)->CubicTo(double(c1->x), double(c1->y), double(c2->x), double(c2->y),
                                             double(to->x), double(to->y));
    return 0;
}

}  // namespace

bool AcquireFreeType()
{
    if (g_library == nullptr) {
        if (FT_Init_FreeType(&g_library) != 0) {
            // Reset so that the next call tries again; a failed start takes no use.
            g_library = nullptr;
            return false;
        }
        g_users = 0;
    }
    ++g_users;
    return true;
}

void ReleaseFreeType()
{
    if (g_library == nullptr || g_users <= 0)
        return;
    // The last use closes the library, and a later AcquireFreeType starts it afresh. Calls beyond
    // the number of uses are ignored by the test above.
    if (--g_users == 0) {
        FT_Done_FreeType(g_library);
        g_library = nullptr;
    }
}

FontFaceHandle OpenMemoryFace(const unsigned char* bytes, std::size_t length, int index)
{
    // AcquireFreeType comes last in the condition, so refused arguments take no use that would
    // have to be given back.
    if (bytes == nullptr || length == 0 || !AcquireFreeType())
        return nullptr;
    FT_Face face = nullptr;
    // FreeType reads from `bytes` without copying them, so the caller has to keep the buffer alive
    // and unchanged until CloseFace.
    if (FT_New_Memory_Face(g_library, bytes, FT_Long(length), index, &face) != 0) {
        ReleaseFreeType();
        return nullptr;
    }
    return face;
}

void CloseFace(FontFaceHandle face)
{
    if (face == nullptr)
        return;
    // The face goes before the use is released, because that release may close the library the
    // face belongs to.
    FT_Done_Face(face);
    ReleaseFreeType();
}

FontFaceInfo DescribeFace(FontFaceHandle face)
{
    FontFaceInfo info;
    if (face == nullptr)
        return info;
    if (face->family_name != nullptr)
        info.family = face->family_name;
    if (face->style_name != nullptr)
        info.style = face->style_name;
    info.unitsPerEm = face->units_per_EM;
    info.ascender = face->ascender;
    info.descender = face->descender;
    info.height = face->height;
    info.maxAdvanceHeight = face->max_advance_height;
    info.glyphCount = face->num_glyphs;
    // Only scalable faces have a meaningful bounding box; for others the limits keep their initial
    // values.
    if (FT_IS_SCALABLE(face)) {
        info.xMin = face->bbox.xMin;
        info.yMin = face->bbox.yMin;
        info.xMax = face->bbox.xMax;
        info.yMax = face->bbox.yMax;
    }
    return info;
}

// Works in font units and rounds each result on its own. With 2048 units per em at 16 pixels, an
// ascent of 1854 gives 14.48, so 14, a descent of 434 gives 3.39, so 3, and a line gap of 67
// leaves a leading of 0.52, so 1.
ScreenTextMetrics MeasureScreenMetrics(FontFaceHandle face, int pixelsPerEm)
{
    ScreenTextMetrics m;
    if (face == nullptr || face->units_per_EM == 0)
        return m;
    const double scale = double(pixelsPerEm) / face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const double hheaAscent = hhea ? hhea->Ascender : face->ascender;
    // The table stores depths below the baseline as negative numbers; the sign is turned so that
    // ascent and descent add up to a height.
    const double hheaDescent = hhea ? -hhea->Descender : -face->descender;
    // Without the table, the gap is what the face's line height leaves over ascent and descent, at
    // least 0.
    const double lineGap = hhea ? hhea->Line_Gap : std::max(0.0, face->height - hheaAscent - hheaDescent);
    double ascent = hheaAscent;
    double descent = hheaDescent;
    // FreeType marks a missing OS/2 table with version 0xFFFF. If both Windows values are 0, the
    // ascent and descent found above stay in use.
    if (os2 != nullptr && os2->version != 0xFFFF && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    m.ascent = int(std::lround(ascent * scale));
    m.descent = int(std::lround(descent * scale));
    // The part of the line height that the chosen ascent and descent do not cover. Windows values
    // larger than the whole line make it negative, and it is then cut to 0.
    const double leading = hheaAscent + hheaDescent + lineGap - (ascent + descent);
    m.externalLeading = std::max(0, int(std::lround(leading * scale)));
    return m;
}

void SetFacePixelSize(FontFaceHandle face, long size)
{
    if (face == nullptr || !FT_IS_SCALABLE(face))
        return;
    // Zero and negative sizes become 1. The upper limit is the largest value FreeType's 16-bit
    // pixels-per-em fields can hold.
    const FT_UInt pixels = FT_UInt(std::clamp<long>(size <= 0 ? 1 : size, 1, 65535));
    FT_Set_Pixel_Sizes(face, pixels, pixels);
}

unsigned FaceCharIndex(FontFaceHandle face, unsigned character)
{
    if (face == nullptr || face->charmap == nullptr)
        return 0;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // A character map may name a glyph the font does not have; such an index counts as missing, so
    // callers can use the answer to load a glyph.
    return index < FT_UInt(face->num_glyphs) ? index : 0;
}

// Looks a raw code up in the font's non-Unicode character maps, in the order listed, and stops at
// the first that knows it. Encodings the face lacks are skipped.
unsigned FaceEncodedIndex(FontFaceHandle face, unsigned code)
{
    if (face == nullptr)
        return 0;
    // Selecting a map changes the face itself. The earlier one is put back at the end, since
    // FaceCharIndex and FaceCoveredCharacters read whichever map is active.
    const FT_CharMap saved = face->charmap;
    FT_UInt index = 0;
    for (const FT_Encoding encoding :
         {FT_ENCODING_MS_SYMBOL, FT_ENCODING_APPLE_ROMAN, FT_ENCODING_ADOBE_CUSTOM,
          FT_ENCODING_ADOBE_STANDARD, FT_ENCODING_ADOBE_EXPERT}) {
        if (FT_Select_Charmap(face, encoding) != 0)
            continue;
        index = FT_Get_Char_Index(face, code);
        // Symbol fonts often keep their codes in the private use area: if 0x41 finds nothing,
        // 0xF041, 0xF141 and 0xF241 are tried, and the first hit stays.
        for (const FT_ULong page : {0xF000UL, 0xF100UL, 0xF200UL})
            if (index == 0 && encoding == FT_ENCODING_MS_SYMBOL)
                index = FT_Get_Char_Index(face, page + code);
        if (index != 0)
            break;
    }
    // FT_Set_Charmap refuses a null map, so a face that had none gets its field cleared directly.
    if (saved != nullptr)
        FT_Set_Charmap(face, saved);
    else
        face->charmap = nullptr; // as the face was opened: no charmap
    return index < FT_UInt(face->num_glyphs) ? index : 0;
}

unsigned FaceNamedIndex(FontFaceHandle face, const char* name)
{
    if (face == nullptr || name == nullptr || !FT_HAS_GLYPH_NAMES(face))
        return 0;
    const FT_UInt index = FT_Get_Name_Index(face, name);
    return index < FT_UInt(face->num_glyphs) ? index : 0;
}

std::string FaceGlyphName(FontFaceHandle face, unsigned glyphIndex)
{
    char name[128] = {};
    // FreeType cuts a name longer than the buffer and still ends it with a zero, so the array can
    // be returned as a string.
    if (face == nullptr || !FT_HAS_GLYPH_NAMES(face) || glyphIndex >= FT_UInt(face->num_glyphs) ||
        FT_Get_Glyph_Name(face, glyphIndex, name, sizeof name) != 0)
        return {};
    return name;
}

unsigned FaceGlyphCount(FontFaceHandle face)
{
    return face != nullptr && face->num_glyphs > 0 ? unsigned(face->num_glyphs) : 0;
}

std::vector<char16_t> FaceCoveredCharacters(FontFaceHandle face)
{
    std::vector<char16_t> chars;
    if (face == nullptr || face->charmap == nullptr)
        return chars;
    FT_UInt index = 0;
    // Codes come in rising order and index 0 marks the end, so the loop can stop at the first code
    // too large for a char16_t.
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0 && code <= 0xFFFF;
         code = FT_Get_Next_Char(face, code, &index))
        chars.push_back(char16_t(code));
    return chars;
}

bool ReadGlyphMetrics(FontFaceHandle face, unsigned glyphIndex, GlyphHorizontalMetrics& metrics)
{
    // Unscaled loading gives font units, whatever SetFacePixelSize has set. On failure `metrics`
    // keeps its old values.
    if (face == nullptr || FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
        return false;
    metrics.advance = double(face->glyph->metrics.horiAdvance);
    metrics.leftBearing = double(face->glyph->metrics.horiBearingX);
    return true;
}

OutlineStatus ReadGlyphOutline(FontFaceHandle face, unsigned glyphIndex, bool singleLine, OutlineSink& sink,
                               GlyphHorizontalMetrics& metrics)
{
    if (!ReadGlyphMetrics(face, glyphIndex, metrics))
        return OutlineStatus::LoadFailed;
    const FT_GlyphSlot slot = face->glyph;
    // A glyph without points, such as a space, is a success: its metrics are set and the sink
    // receives nothing.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points <= 0)
        return OutlineStatus::Ok;
    FT_Outline& outline = slot->outline;
    if (!singleLine) {
        FT_Outline_Funcs funcs{};
        funcs.move_to = CallMoveTo;
        funcs.line_to = CallLineTo;
        funcs.conic_to = CallConicTo;
        funcs.cubic_to = CallCubicTo;
        funcs.shift = 0;
        funcs.delta = 0;
        // The sink may already have received part of the glyph when the outline turns out to be
        // broken, so its contents count only with Ok.
        return FT_Outline_Decompose(&outline, &funcs, &sink) == 0 ? OutlineStatus::Ok
                                                                 : OutlineStatus::BadContour;
    }
    std::vector<OutlinePoint> points(std::size_t(outline.n_points));
    for (int i = 0; i < outline.n_points; ++i)
        points[std::size_t(i)] = {outline.points[i].x, outline.points[i].y,
                                  static_cast<unsigned char>(outline.tags[i])};
    std::vector<short> ends(outline.contours, outline.contours + outline.n_contours);
    return WalkOpenContours(points, ends, sink);
}

// Follows the rules of FreeType's own decomposition but adds no closing line. `contourEnds` holds
// the index of each contour's last point: ends of 3 and 7 mean points 0 to 3 and 4 to 7.
OutlineStatus WalkOpenContours(std::span<const OutlinePoint> points, std::span<const short> contourEnds,
                               OutlineSink& sink)
{
    long first = 0;
    for (const short endIndex : contourEnds) {
        long last = endIndex;
        // Ends must rise and stay inside the points; this also refuses a contour without points.
        if (last < first || last >= long(points.size()))
            return OutlineStatus::BadContour;
        OutlinePoint start = points[std::size_t(first)];
        const OutlinePoint lastPoint = points[std::size_t(last)];
        long limit = last;
        long at = first;
        unsigned char tag = CurveTag(start.tag);
        if (tag == kTagCubic)
            return OutlineStatus::BadContour;
        // The contour begins on a control point, so a start on the curve has to be found: the last
        // point if it lies on the curve, otherwise the middle between the two controls.
        if (tag == kTagConic) {
            if (CurveTag(lastPoint.tag) == kTagOn) {
                start = lastPoint;
                // The last point now serves as the start and must not be drawn to a second time.
                --limit;
            } else {
                start.x = (start.x + lastPoint.x) / 2;
                start.y = (start.y + lastPoint.y) / 2;
            }
            // One step back, so that the loop's first increment lands on the opening control point
            // instead of passing it.
            --at;
        }
        sink.MoveTo(double(start.x), double(start.y));
        bool closed = false;
        while (at < limit && !closed) {
            ++at;
            const OutlinePoint& p = points[std::size_t(at)];
            tag = CurveTag(p.tag);
            if (tag == kTagOn) {
                sink.LineTo(double(p.x), double(p.y));
                continue;
            }
            if (tag == kTagConic) {
                OutlinePoint control = p;
                for (;;) {
                    if (at < limit) {
                        ++at;
                        const OutlinePoint& next = points[std::size_t(at)];
                        const unsigned char nextTag = CurveTag(next.tag);
                        if (nextTag == kTagOn) {
                            sink.ConicTo(double(control.x), double(control.y), double(next.x), double(next.y));
                            break;
                        }
                        if (nextTag != kTagConic)
                            return OutlineStatus::BadContour;
                        // Two conic controls in a row imply a curve point halfway between them:
                        // controls at (0,100) and (100,100) end the first curve at (50,100), and
                        // the second control then opens the next curve.
                        const double mx = double((control.x + next.x) / 2);
                        const double my = double((control.y + next.y) / 2);
                        sink.ConicTo(double(control.x), double(control.y), mx, my);
                        control = next;
                        continue;
                    }
                    // The contour ends on a control point: it curves back to its start.
                    sink.ConicTo(double(control.x), double(control.y), double(start.x), double(start.y));
                    closed = true;
                    break;
                }
                continue;
            }
            // Cubic: two controls, then an end point or the contour's start.
            if (at + 1 > limit || CurveTag(points[std::size_t(at + 1)].tag) != kTagCubic)
                return OutlineStatus::BadContour;
            const OutlinePoint c1 = points[std::size_t(at)];
            const OutlinePoint c2 = points[std::size_t(at + 1)];
            // Moves from the first control to the end point. If that lies past the limit, as for
            // one curve point and two controls with limit 2, where `at` goes from 1 to 3, the
            // curve runs back to the start.
            at += 2;
            if (at <= limit) {
                const OutlinePoint& to = points[std::size_t(at)];
                sink.CubicTo(double(c1.x), double(c1.y), double(c2.x), double(c2.y), double(to.x), double(to.y));
                continue;
            }
            sink.CubicTo(double(c1.x), double(c1.y), double(c2.x), double(c2.y), double(start.x), double(start.y));
            closed = true;
        }
        // A stroke that ends on the curve stays open: no line back to its start.
        first = last + 1;
    }
    // Also reached with no contours at all, in which case the sink was never called.
    return OutlineStatus::Ok;
}
