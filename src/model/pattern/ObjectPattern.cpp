// Painting a pattern fill with cairo: a repeating tile built once per
// picture and setting, placed by the record's origin, skew and rotation.

#include "model/pattern/ObjectPattern.h"

#include "model/image/ObjectImage.h"

#include "imaging/Image.h"
#include "imaging/import/MediaImporter.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace {

// Paints a pattern fill in two stages: the stored picture is decoded into a cached cairo surface,
// then a cell of one, two or four tiles is drawn from it and repeated across the current clip. The
// cell carries mirroring and the row or column shift, so a plain repeat of it is enough. Size,
// skew, rotation and position go into the pattern's matrix instead. The cache owns the decoded
// surfaces, and painting borrows them by raw pointer until the cache is cleared.
struct SurfaceDeleter
{
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

std::map<std::string, Surface>& PictureCache()
{
    static std::map<std::string, Surface> cache;
    return cache;
}

/// The stored picture as a premultiplied ARGB32 surface.
cairo_surface_t* Picture(const CQN_FilePath& file)
{
    auto& cache = PictureCache();
    // The path alone is the key, so a file rewritten under the same name keeps showing its old
    // pixels until the cache is cleared. A failed load is not remembered and is tried again at the
    // next paint.
    if (auto it = cache.find(file.GetPathUtf8()); it != cache.end())
        return it->second.get();
    CQN_Image image;
    if (file.IsEmpty() || !LoadPictureFile(ImageImportManager(), file.GetPathUtf8(), image, 32))
        return nullptr;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width(), image.Height()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Cairo asks for a flush before its pixels are touched directly and for the dirty mark
    // afterwards; without them it may work from stale contents.
    cairo_surface_flush(s.get());
    std::uint8_t* out = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint8_t* p = image.Pixels() + (std::size_t(y) * image.Width() + x) * 4;
            // Rows are stepped by cairo's stride, which may be wider than four bytes per pixel,
            // while the source rows are packed.
            std::uint8_t* q = out + std::size_t(y) * stride + x * 4;
            // Cairo wants colour already multiplied by alpha, blue first in memory on a
            // little-endian machine. A red of 200 at alpha 128 is stored as 200 * 128 / 255 = 100.
            q[0] = std::uint8_t(p[2] * p[3] / 255);
            q[1] = std::uint8_t(p[1] * p[3] / 255);
            q[2] = std::uint8_t(p[0] * p[3] / 255);
            q[3] = p[3];
        }
    cairo_surface_mark_dirty(s.get());
    return cache.emplace(file.GetPathUtf8(), std::move(s)).first->second.get();
}

}  // namespace

void CQN_VeskObjectPattern::ClearPictureCache()
{
    PictureCache().clear();
}

bool CQN_VeskObjectPattern::Paint(CQN_DrawingContext& context, const PatternFill& pattern, double left, double top)
{
    cairo_t* cr = context.GetCairo();
    cairo_surface_t* picture = Picture(pattern.stored_file);
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones; a zero size would leave a matrix that cannot be inverted.
    if (cr == nullptr || picture == nullptr || !(pattern.width > 0) || !(pattern.height > 0))
        return false;
    const int pw = cairo_image_surface_get_width(picture);
    const int ph = cairo_image_surface_get_height(picture);
    // One repeat cell in tile units (units of 1 tile = picture size): 2 x 2
    // tiles cover mirroring and the shift of every second row or column.
    const bool twoWide = pattern.mirror_h || pattern.offset_type == PatternOffset::Column;
    const bool twoHigh = pattern.mirror_v || pattern.offset_type == PatternOffset::Row;
    const int cols = twoWide ? 2 : 1, rows = twoHigh ? 2 : 1;
    Surface cell(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw * cols, ph * rows));
    cairo_t* c = cairo_create(cell.get());
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            double shiftX = 0, shiftY = 0;
            if (pattern.offset_type == PatternOffset::Row && row == 1)
                shiftX = pattern.offset * pw;
            if (pattern.offset_type == PatternOffset::Column && col == 1)
                shiftY = pattern.offset * ph;
            // Shifted tiles wrap within their row or column of the cell.
            for (int wrap = -1; wrap <= 1; ++wrap) {
                cairo_save(c);
                cairo_rectangle(c, col * pw, row * ph, pw, ph);
                cairo_clip(c);
                const double x = col * pw + shiftX + (shiftX != 0 ? wrap * pw : 0);
                const double y = row * ph + shiftY + (shiftY != 0 ? wrap * ph : 0);
                cairo_translate(c, x, y);
                const bool flipX = pattern.mirror_h && col == 1;
                const bool flipY = pattern.mirror_v && row == 1;
                // A flip mirrors about the tile's own edge: moving by the tile width and then
                // scaling by -1 sends pixel column 0 to the right side and keeps the picture
                // inside its tile.
                cairo_translate(c, flipX ? pw : 0, flipY ? ph : 0);
                cairo_scale(c, flipX ? -1 : 1, flipY ? -1 : 1);
                cairo_set_source_surface(c, picture, 0, 0);
                cairo_paint(c);
                cairo_restore(c);
                // An unshifted tile would land on the same spot in all three passes, and
                // translucent pixels would build up, so one pass is enough.
                if (shiftX == 0 && shiftY == 0)
                    break;
            }
        }
    cairo_destroy(c);

    cairo_pattern_t* source = cairo_pattern_create_for_surface(cell.get());
    cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
    // Pattern space -> user space: tile scale, skew, rotation, then placement.
    cairo_matrix_t m, t;
    cairo_matrix_init_scale(&m, pattern.width * UnitsPerInch / pw, pattern.height * UnitsPerInch / ph);
    cairo_matrix_init(&t, 1, 0, std::tan(pattern.skew * M_PI / 180), 1, 0, 0);
    // Cairo's multiply applies the first matrix first, so each step is appended after those
    // already in m. Changing the order would, for example, skew along the rotated axes.
    cairo_matrix_multiply(&m, &m, &t);
    cairo_matrix_init_rotate(&t, pattern.rotation * M_PI / 180);
    cairo_matrix_multiply(&m, &m, &t);
    cairo_matrix_init_translate(&t, left + pattern.origin_x * UnitsPerInch, top + pattern.origin_y * UnitsPerInch);
    cairo_matrix_multiply(&m, &m, &t);
    // A cairo pattern matrix maps user space to pattern space, the reverse of what was built
    // above, hence the inversion.
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(source, &m);
    cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
    cairo_save(cr);
    cairo_set_source(cr, source);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(source);
    return true;
}
