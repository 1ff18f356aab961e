#pragma once
/// Raster filters. A filter is built as a local object, given its settings,
/// run once (in place with Apply, or from a source into a destination with
/// ApplyToImage) and destroyed. Settings are public fields; the Set...
/// operations clamp to the range a dialog offers and announce a change.
/// No control lives here: the caption, box and slider of a filter that
/// shows one number are kept on the interface side
/// (ui/controls/FilterSettingControls.h).
///
/// Pixels follow CQN_Image: 8-bit gray, 24-bit red-green-blue, 32-bit with
/// straight alpha. Destinations of ApplyToImage are prepared by the caller
/// (same size, the wanted depth), except for High Pass and Quantize, which
/// rebuild theirs.

#include "imaging/Image.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CQN_XmlWriter;
class CQN_XmlNode;

class CQN_ImageFilter
{
public:
    virtual ~CQN_ImageFilter() = default;

    /// A new filter of the same class with the settings its class copies.
    virtual std::unique_ptr<CQN_ImageFilter> Clone() const = 0;
    /// Filters the image in place; true unless the filter names a failure.
    virtual bool Apply(CQN_Image& image);
    /// Reads the source and writes the destination.
    virtual bool ApplyToImage(const CQN_Image& source, CQN_Image& destination);
    /// Reads the filter's XML attributes; absent ones keep their values.
    virtual bool ReadSettings(const CQN_XmlNode& element);
    /// Appends `" name=` and the value for each attribute; the caller closes the last quote.
    virtual bool WriteSettings(CQN_XmlWriter& writer) const;

    const std::u16string& Name() const { return name_; }

    /// Called with the filter whenever a setting changes through a Set... operation.
    using SettingsListener = std::function<void(CQN_ImageFilter*)>;
    void OnSettingsChanged(SettingsListener listener) { settingsChanged_ = std::move(listener); }

protected:
    explicit CQN_ImageFilter(std::u16string name) : name_(std::move(name)) {}
    /// Stores a changed value and announces it; an unchanged value is silent.
    template <class T> void ChangeSetting(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        if (settingsChanged_)
            settingsChanged_(this);
    }

private:
    std::u16string name_;
    SettingsListener settingsChanged_;
};

/// Dithering methods and ordered pattern kinds; stored in effect settings.
enum class DitherMethod : int32_t { None = 0, Ordered = 1, FloydSteinberg = 2, JarvisJudiceNinke = 3, Stucki = 4 };
enum class PatternKind : int32_t { Dot = 0, Bayer = 1, Corner = 2, Degree45 = 3 };

/// An error-diffusion kernel: on the current row the error goes to x+1 ..
/// x+right; on each of the rows below to x+left .. x+right.
struct DiffusionKernel
{
    int left = 0;
    int right = 0;
    int rows = 0;
    double divisor = 1;
    std::array<std::array<double, 16>, 16> weights{}; ///< already divided by the divisor
};

/// The published kernels of the three diffusion methods.
DiffusionKernel MakeDiffusionKernel(DitherMethod method);
/// Order numbers of an ordered pattern (size x size, row by row); empty when
/// the kind has no table of that size.
std::vector<int> OrderedPatternTable(PatternKind kind, int size);
/// The number of ordered patterns there are.
int OrderedPatternCount();

/// The dithering settings and machinery shared by Black & White and Grayscale.
class CQN_ImageFilterDitherBase
{
public:
    virtual ~CQN_ImageFilterDitherBase() = default;
    virtual void SetMethod(DitherMethod method) { ditherMethod = method; }
    virtual void SetPatternSize(int size) { patternSize = size; }
    virtual void SetPatternKind(PatternKind kind) { patternKind = kind; }
    /// Chooses the pattern (ordered) or the kernel (diffusion) for a run.
    virtual void PrepareDither();

    DitherMethod ditherMethod = DitherMethod::None;
    PatternKind patternKind = PatternKind::Bayer;
    int patternSize = 8;
    int levelCount = 5;
    DiffusionKernel kernel;

protected:
    /// 1 when the cell (column, row) is lit at the level.
    int PatternLit(int level, int column, int row) const;
    /// Spreads the error of pixel (x, y) over the error buffer.
    void SpreadError(std::vector<float>& errors, int width, int height, int x, int y, double error) const;

    std::vector<int> pattern_; ///< order numbers of the prepared pattern
    int preparedSize_ = 0;
};

class CQN_ImageFilterBlackWhite : public CQN_ImageFilter, public CQN_ImageFilterDitherBase
{
public:
    CQN_ImageFilterBlackWhite() : CQN_ImageFilter(u"Black & White") {}
    std::unique_ptr<CQN_ImageFilter> Clone() const override;
    bool Apply(CQN_Image& image) override;
    bool ApplyToImage(const CQN_Image& source, CQN_Image& destination) override;
    bool ReadSettings(const CQN_XmlNode& element) override;
    bool WriteSettings(CQN_XmlWriter& writer) const override;
    void SetThreshold(int value) { ChangeSetting(threshold, value); }

    int threshold = 127; ///< a negative value inverts the result
    bool transparentAsWhite = false;
};

class CQN_ImageFilterClosestColor : public CQN_ImageFilter
{
public:
    CQN_ImageFilterClosestColor() : CQN_ImageFilter(u"Closest Color") {}
    std::unique_ptr<CQN_ImageFilter> Clone() const override;
    bool Apply(CQN_Image& image) override;
    bool ApplyToImage(const CQN_Image& source, CQN_Image& destination) override;
    bool ReadSettings(const CQN_XmlNode& element) override;
    bool WriteSettings(CQN_XmlWriter& writer) const override;
    /// Clamped to 0-255.
    void SetThreshold(int value);

    int threshold = 100;
    uint32_t targetColor = 0; ///< bytes 0, 1, 2 are the target's channels
};

/// Halftone modes of the image effect.
enum class HalftoneMode : int32_t { Dithering = 0, ErrorDiffusion = 1 };
/// Kernels in the order of the effect dialog's list.
enum class HalftoneKernel : int32_t { Floyd = 0, Stucki = 1, Jarvis = 2 };

class CQN_ImageFilterHalftone : public CQN_ImageFilter
{
public:
    CQN_ImageFilterHalftone() : CQN_ImageFilter(u"Black & White") {}
    std::unique_ptr<CQN_ImageFilter> Clone() const override;
    bool Apply(CQN_Image& image) override;
    bool ApplyToImage(const CQN_Image& source, CQN_Image& destination) override;
    bool ReadSettings(const CQN_XmlNode& element) override;
    bool WriteSettings(CQN_XmlWriter& writer) const override;
    void SetThreshold(int value);

    HalftoneMode mode = HalftoneMode::Dithering;
    HalftoneKernel halftoneKernel = HalftoneKernel::Floyd;
    int threshold = 100;
    /// The ordered pattern of the "Dithering" mode; the effect offers sizes 2, 4 and 8.
    PatternKind patternKind = PatternKind::Bayer;
    int patternSize = 4;
};

/// Gray methods, stored in effect settings.
enum class GrayMethod : int32_t {
    Average = 0, DecompositionMax = 1, DecompositionMin = 2, Desaturation = 3, Luma = 4, Red = 5, Green = 6, Blue = 7
};

class CQN_ImageFilterGrayscale : public CQN_ImageFilter, public CQN_ImageFilterDitherBase
{
public:
    CQN_ImageFilterGrayscale() : CQN_ImageFilter(u"Grayscale") {}
    std::unique_ptr<CQN_ImageFilter> Clone() const override;
    bool Apply(CQN_Image& image) override;
    bool ApplyToImage(const CQN_Image& source, CQN_Image& destination) override;

    GrayMethod grayMethod = GrayMethod::Average;
    int shadeCount = 255;

private:
    void BuildShadeTable();
    std::array<uint8_t, 256> shadeTable_{};
};

class CQN_ImageFilterBrightness : public CQN_ImageFilter
{
public:
    CQN_ImageFilterBrightness() : CQN_ImageFilter(u"Brightness/Contrast") {}
    std::unique_ptr<CQN_ImageFilter> Clone() const override;
    bool Apply(CQN_Image& image) override;
    bool ApplyToImage(const CQN_Image& source, CQN_Image& destination) override;
    bool ReadSettings(const CQN_XmlNode& element) override;
    bool WriteSettings(CQN_XmlWriter& writer) const override;

    int brightness = 0; ///< percent of the pivot added to every channel
    int contrast = 0;   ///< percent; the spread is multiplied by (100 + contrast) / 100
    static constexpr int kPivot = 127;
};

class CQN_ImageFilterGaussianBlur : public CQN_ImageFilter
{
public:
    CQN_ImageFilterGaussianBlur() : CQN_ImageFilter(u"Gaussian Blur") {}
    std::unique_ptr<CQN_ImageFilter> Clone() const override;
    /// Stack blur of the colour channels; alpha stays.
    bool Apply(CQN_Image& image) override;
    bool ReadSettings(const CQN_XmlNode& element) override;
    bool WriteSettings(CQN_XmlWriter& writer) const override;
    /// Clamped to 0-10.
    void SetRadius(double value);

    double blurRadius = 5.0;
    double sigma = 1.0; ///< kept and copied; the stack blur does not read it
};

class CQN_ImageFilterHighPass : public CQN_ImageFilter
{
public:
    CQN_ImageFilterHighPass() : CQN_ImageFilter(u"High Pass") {}
    std::unique_ptr<CQN_ImageFilter> Clone() const override;
    bool ApplyToImage(const CQN_Image& source, CQN_Image& destination) override;

    double blurRadius = 4.0;
};

class CQN_ImageFilterMedian2 : public CQN_ImageFilter
{
public:
    CQN_ImageFilterMedian2() : CQN_ImageFilter(u"Median") {}
    std::unique_ptr<CQN_ImageFilter> Clone() const override;
    bool Apply(CQN_Image& image) override;
    /// Clamped to 0-100.
    void SetRadius(int value);

    int medianRadius = 2;
};

class CQN_ImageFilterSharpen : public CQN_ImageFilter
{
public:
    CQN_ImageFilterSharpen() : CQN_ImageFilter(u"Sharpen") {}
    std::unique_ptr<CQN_ImageFilter> Clone() const override;
    bool Apply(CQN_Image& image) override;
};

class CQN_ImageFilterQuantize2 : public CQN_ImageFilter
{
public:
    CQN_ImageFilterQuantize2() : CQN_ImageFilter(u"Quantize") {}
    std::unique_ptr<CQN_ImageFilter> Clone() const override;
    /// Rebuilds the destination: 24 bits, palette colours, the palette as its
    /// colour table, a key colour for transparent pixels, tag 1 when the
    /// source had any.
    bool ApplyToImage(const CQN_Image& source, CQN_Image& destination) override;

    int colorCount = 5; ///< 1 to 256
};

/// Every filter the program has, as new objects with their defaults.
std::vector<std::unique_ptr<CQN_ImageFilter>> MakeAllImageFilters();
