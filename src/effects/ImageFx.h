#pragma once
/// The image effects: black and white, brightness and contrast, grayscale
/// and halftone. Each runs a raster filter over the pictures of the
/// selected image objects. For every picture the effect keeps a filtered
/// copy and a preview object that carries it; on commit the source objects
/// receive the filtered pictures.
///
/// An effect lives as long as the dialog that drives it, like the shape
/// effects. It borrows the selection and the image objects; it owns the
/// filtered pictures and previews.

#include "effects/Fx.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CQN_DrawingContext;
class CQN_Image;
class CQN_ImageFilter;
class CQN_VeskObjectImage;

/// The base of the image effects' settings records.
class CQN_VeskImageFxSettings
{
public:
    virtual ~CQN_VeskImageFxSettings() = default;
};

/// One image's results.
struct CQN_VeskImageFxEntry
{
    CQN_VeskImageFxEntry();
    ~CQN_VeskImageFxEntry();
    std::unique_ptr<CQN_Image> decoded; ///< the stored picture, decoded once per effect
    std::unique_ptr<CQN_Image> filtered;
    std::unique_ptr<CQN_VeskObjectImage> preview; ///< carries `filtered`; never in the document
};

class CQN_VeskImageFx
{
public:
    CQN_VeskImageFx();
    virtual ~CQN_VeskImageFx();
    CQN_VeskImageFx(const CQN_VeskImageFx&) = delete;
    CQN_VeskImageFx& operator=(const CQN_VeskImageFx&) = delete;

    /// Enters every selected image object, looking inside containers. True.
    virtual bool SetSource(CQN_VeskSelection* selection, unsigned flags);
    /// Filters every picture again; a picture that cannot be decoded or
    /// filtered keeps no result. True.
    virtual bool Apply();
    /// Kept for the shape-effect interface; image effects have no paths.
    virtual bool SmoothResults() { return true; }
    virtual std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags);
    /// Every source with a filtered picture takes it as a new stored file.
    virtual bool CommitToObjects(CQN_UndoAction_Vesk* undo);
    virtual CQN_VeskImageFxSettings& GetSettings() = 0;
    /// Removes a container left with children from its parent, walking up.
    virtual void UngroupParents(CQN_VeskObject* object);
    /// Builds the effect's filter from its settings.
    [[nodiscard]] virtual std::unique_ptr<CQN_ImageFilter> MakeFilter() const = 0;
    /// One picture through the filter into the entry.
    virtual bool FilterImage(CQN_VeskObjectImage& image, CQN_VeskImageFxEntry& entry);

    /// Each entry's preview, or its source when it has none.
    void DrawPreview(CQN_DrawingContext& context);

    /// Entries in the order their objects were entered.
    std::vector<std::pair<CQN_VeskObjectImage*, std::unique_ptr<CQN_VeskImageFxEntry>>> entries;
    CQN_VeskBounds boundsInches; ///< of all sources; the first entry sets it

private:
    using EntryIndex = CQN_VeskFxEntryIndex<CQN_VeskObjectImage, CQN_VeskImageFxEntry>;
    /// `index` finds an image's entry, so that one entered twice keeps one.
    void Enter(CQN_VeskObject* object, EntryIndex& index);
    std::vector<std::unique_ptr<CQN_VeskObject>> released_;
};

class CQN_VeskImageFxBlackWhiteSettings : public CQN_VeskImageFxSettings
{
public:
    std::int32_t ditherMethod = 0; ///< 0 "None", 1 "Ordered", 2 "Floyd", 3 "Jarvis", 4 "Stucki"
    std::int32_t matrixSize = 8;   ///< 2, 4 or 8
    std::int32_t pattern = 1;      ///< 0 "Dot", 1 "Bayer", 2 "Corner", 3 "45 Degree"
    std::int32_t threshold = 128;
};

class CQN_VeskImageFxBlackWhite : public CQN_VeskImageFx
{
public:
    CQN_VeskImageFxSettings& GetSettings() override { return settings; }
    [[nodiscard]] std::unique_ptr<CQN_ImageFilter> MakeFilter() const override;
    CQN_VeskImageFxBlackWhiteSettings settings;
};

class CQN_VeskImageFxBrightnessSettings : public CQN_VeskImageFxSettings
{
public:
    std::int32_t brightness = 0; ///< -100..100
    std::int32_t contrast = 0;   ///< -100..100
};

class CQN_VeskImageFxBrightness : public CQN_VeskImageFx
{
public:
    CQN_VeskImageFxSettings& GetSettings() override { return settings; }
    [[nodiscard]] std::unique_ptr<CQN_ImageFilter> MakeFilter() const override;
    CQN_VeskImageFxBrightnessSettings settings;
};

class CQN_VeskImageFxGrayscaleSettings : public CQN_VeskImageFxSettings
{
public:
    std::int32_t ditherMethod = 0;
    std::int32_t matrixSize = 8;
    std::int32_t pattern = 1;
    std::int32_t grayscaleMethod = 0; ///< 0 "Average" .. 7 "Single Color - Blue Channel"
    std::int32_t shades = 255;        ///< 2..255
};

class CQN_VeskImageFxGrayscale : public CQN_VeskImageFx
{
public:
    CQN_VeskImageFxSettings& GetSettings() override { return settings; }
    [[nodiscard]] std::unique_ptr<CQN_ImageFilter> MakeFilter() const override;
    CQN_VeskImageFxGrayscaleSettings settings;
};

class CQN_VeskImageFxHalftoneSettings : public CQN_VeskImageFxSettings
{
public:
    std::int32_t halftoneMethod = 0; ///< 0 "Dithering", 1 "Error Diffusion"
    std::int32_t kernel = 0;         ///< 0 "Floyd", 1 "Stucki", 2 "Jarvis"
    std::int32_t matrixSize = 8;     ///< 2, 4 or 8
    std::int32_t pattern = 1;
};

/// Halftone: the chosen kernel, matrix size and pattern all reach the filter.
class CQN_VeskImageFxHalftone : public CQN_VeskImageFx
{
public:
    CQN_VeskImageFxSettings& GetSettings() override { return settings; }
    [[nodiscard]] std::unique_ptr<CQN_ImageFilter> MakeFilter() const override;
    CQN_VeskImageFxHalftoneSettings settings;
};
