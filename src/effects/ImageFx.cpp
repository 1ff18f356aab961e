/*
 * Runs a picture filter over the images found in the selection. SetSource enters the images, Apply
 * filters each decoded picture and builds a screen preview, DrawPreview shows the previews, and
 * CommitToObjects stores the filtered pictures in the image objects. The subclasses differ in
 * MakeFilter, which turns stored settings into a configured filter. The commit uses what the last
 * Apply left in `filtered`, so Apply has to run first.
 */
#include "effects/ImageFx.h"

#include "document/selection/Selection.h"
#include "imaging/Image.h"
#include "imaging/filters/ImageFilter.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectTypes.h"

#include <algorithm>

namespace {

/// The ordered matrices come in three sizes; anything else takes the largest.
int MatrixSize(std::int32_t stored)
{
    return stored == 2 || stored == 4 || stored == 8 ? stored : 8;
}

// An out-of-range value takes the fallback, not the nearest end: with `last` 4, a stored 5 gives
// the fallback and not 4. `last` must be the highest value of the enumeration, since the cast
// checks nothing.
template <class E> E Clamped(std::int32_t value, std::int32_t last, E fallback)
{
    return value >= 0 && value <= last ? static_cast<E>(value) : fallback;
}

} // namespace

// The owning pointers need complete picture and object types when they are destroyed; both headers
// are included here.
CQN_VeskImageFxEntry::CQN_VeskImageFxEntry() = default;
CQN_VeskImageFxEntry::~CQN_VeskImageFxEntry() = default;

CQN_VeskImageFx::CQN_VeskImageFx() = default;
CQN_VeskImageFx::~CQN_VeskImageFx() = default;

bool CQN_VeskImageFx::SetSource(CQN_VeskSelection* selection, unsigned)
{
    if (!selection)
        return true;
    EntryIndex index(entries);
    for (CQN_VeskObject* object : selection->Objects())
        Enter(object, index);
    return true;
}

// Walks down through anything that is not an image. Leaves of other kinds add neither an entry nor
// bounds.
void CQN_VeskImageFx::Enter(CQN_VeskObject* object, EntryIndex& index)
{
    if (!object)
        return;
    if (object->GetKind() != ObjectKind::Image) {
        for (const auto& child : object->Children())
            Enter(child.get(), index);
        return;
    }
    auto* image = static_cast<CQN_VeskObjectImage*>(object);
    const CQN_VeskBounds b = image->GetBounds();
    // 96 units make an inch, so an edge at 192 lies at 2 inches.
    const CQN_VeskBounds inches{b.x0 / 96.0, b.y0 / 96.0, b.x1 / 96.0, b.y1 / 96.0};
    // The first image sets the rectangle instead of extending the default one, which would pull in
    // coordinates no image has. The test relies on running before the image is entered below.
    if (entries.empty()) {
        boundsInches = inches;
    } else {
        boundsInches.Include(inches.x0, inches.y0);
        boundsInches.Include(inches.x1, inches.y1);
    }
    // Entering an image again replaces its entry, dropping the decoded picture and any result.
    index.Enter(image, std::make_unique<CQN_VeskImageFxEntry>());
}

bool CQN_VeskImageFx::Apply()
{
    // All previews go first, so an image whose filter fails now shows its source and not the
    // preview of earlier settings.
    for (auto& [image, entry] : entries)
        entry->preview.reset();
    for (auto& [image, entry] : entries)
        (void)FilterImage(*image, *entry);
    return true;
}

// Always filters from the decoded original into a separate picture, so successive settings do not
// pile up. `filtered` and `preview` are stored only once every step has succeeded.
bool CQN_VeskImageFx::FilterImage(CQN_VeskObjectImage& image, CQN_VeskImageFxEntry& entry)
{
    if (entry.decoded == nullptr) {
        // Every preview filters the same picture: it is decoded only once.
        auto decoded = std::make_unique<CQN_Image>();
        if (!image.DecodeStoredImage(*decoded) || !decoded->HasPixels()) {
            // Without this the commit would store the result of an earlier run. `decoded` stays
            // null, so the next Apply tries to decode again.
            entry.filtered.reset();
            return false;
        }
        entry.decoded = std::move(decoded);
    }
    const CQN_Image& decoded = *entry.decoded;
    // Made anew on every call, so it reflects the current settings.
    std::unique_ptr<CQN_ImageFilter> filter = MakeFilter();
    // The last step's result is written over; a step that fails keeps none.
    std::unique_ptr<CQN_Image> result = std::move(entry.filtered);
    if (!result)
        result = std::make_unique<CQN_Image>();
    if (!filter || !result->CreateInPlace(decoded.Width(), decoded.Height(), decoded.BitsPerPixel()))
        return false;
    if (!filter->ApplyToImage(decoded, *result))
        return false;
    // The preview is only looked at: it carries a picture scaled for the
    // screen, not a second copy of the full one.
    auto preview = std::make_unique<CQN_VeskObjectImage>();
    // Failing here also discards the filtered picture, and the commit then leaves this image
    // alone.
    if (!preview->SetImage(*result, ImagePreview | ImageRender))
        return false;
    // Drawn where the source is drawn: its matrix and the groups' around it
    // are kept in the preview's own transform, which is what drawing reads.
    preview->ApplyMatrix(image.GetWorldMatrix(), TransformStore);
    entry.filtered = std::move(result);
    entry.preview = std::move(preview);
    return true;
}

// The group is empty on purpose of drawing: previews are painted by DrawPreview, not as children
// of a group.
std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskImageFx::BuildResultGroup(unsigned)
{
    return std::make_unique<CQN_VeskObjectGroup>();
}

// Only the stored picture is replaced; the image object keeps its place in the tree. Entries
// without a filtered picture are passed over.
bool CQN_VeskImageFx::CommitToObjects(CQN_UndoAction_Vesk*)
{
    for (auto& [image, entry] : entries)
        if (entry->filtered)
            (void)image->SetImage(*entry->filtered, ImageStoreNew);
    return true;
}

void CQN_VeskImageFx::UngroupParents(CQN_VeskObject* object)
{
    while (object) {
        if (!IsGroupLikeKind(object->GetKind()) || !object->HasChildren())
            return;
        CQN_VeskObject* parent = object->GetParent();
        std::unique_ptr<CQN_VeskObject> removed = object->RemoveFromParent();
        if (!removed)
            return;
        released_.push_back(std::move(removed));
        object = parent;
    }
}

// An image without a preview is drawn from its source, so it does not vanish from the view.
void CQN_VeskImageFx::DrawPreview(CQN_DrawingContext& context)
{
    for (auto& [image, entry] : entries) {
        if (entry->preview)
            (void)entry->preview->Draw(context, 0);
        else
            (void)image->Draw(context, 0);
    }
}

std::unique_ptr<CQN_ImageFilter> CQN_VeskImageFxBlackWhite::MakeFilter() const
{
    auto f = std::make_unique<CQN_ImageFilterBlackWhite>();
    // Methods run from 0 to 4 and patterns from 0 to 3; a stored pattern of 5 becomes Bayer.
    f->SetMethod(Clamped(settings.ditherMethod, 4, DitherMethod::None));
    f->SetPatternSize(MatrixSize(settings.matrixSize));
    f->SetPatternKind(Clamped(settings.pattern, 3, PatternKind::Bayer));
    f->SetThreshold(settings.threshold);
    return f;
}

std::unique_ptr<CQN_ImageFilter> CQN_VeskImageFxBrightness::MakeFilter() const
{
    auto f = std::make_unique<CQN_ImageFilterBrightness>();
    // Here the nearest limit is taken, unlike in Clamped: 150 becomes 100 and -300 becomes -100.
    f->brightness = std::clamp(settings.brightness, -100, 100);
    f->contrast = std::clamp(settings.contrast, -100, 100);
    return f;
}

std::unique_ptr<CQN_ImageFilter> CQN_VeskImageFxGrayscale::MakeFilter() const
{
    auto f = std::make_unique<CQN_ImageFilterGrayscale>();
    f->SetMethod(Clamped(settings.ditherMethod, 4, DitherMethod::None));
    f->SetPatternSize(MatrixSize(settings.matrixSize));
    f->SetPatternKind(Clamped(settings.pattern, 3, PatternKind::Bayer));
    f->grayMethod = Clamped(settings.grayscaleMethod, 7, GrayMethod::Average);
    // At least two shades remain: 1 becomes 2, and 300 becomes 255.
    f->shadeCount = std::clamp(settings.shades, 2, 255);
    return f;
}

std::unique_ptr<CQN_ImageFilter> CQN_VeskImageFxHalftone::MakeFilter() const
{
    auto f = std::make_unique<CQN_ImageFilterHalftone>();
    // Kernel and pattern are both handed over whichever mode is chosen.
    f->mode = Clamped(settings.halftoneMethod, 1, HalftoneMode::Dithering);
    f->halftoneKernel = Clamped(settings.kernel, 2, HalftoneKernel::Floyd);
    f->patternSize = MatrixSize(settings.matrixSize);
    f->patternKind = Clamped(settings.pattern, 3, PatternKind::Bayer);
    return f;
}
