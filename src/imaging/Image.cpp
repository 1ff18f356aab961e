#include "imaging/Image.h"

#include "imaging/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

uint64_t CheckedImageBytes(int64_t width, int64_t height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return 0;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                           static_cast<uint64_t>(bitsPerPixel / 8);
    return bytes > kMaxImageBytes ? 0 : bytes;
}

uint64_t CheckedDecodedImageBytes(int64_t width, int64_t height, int bitsPerPixel)
{
    const uint64_t bytes = CheckedImageBytes(width, height, bitsPerPixel);
    return bytes != 0 && width * height <= kMaxDecodedPixels ? bytes : 0;
}

CQN_Image::CQN_Image(const CQN_Image& other)
    : byteSize_(other.byteSize_), width_(other.width_), height_(other.height_), dpiX_(other.dpiX_),
      dpiY_(other.dpiY_), bitsPerPixel_(other.bitsPerPixel_), pixels_(other.pixels_),
      colorTable_(other.colorTable_ ? std::make_unique<CQN_ColorTable>(*other.colorTable_) : nullptr),
      flag_(other.flag_)
{
}

CQN_Image& CQN_Image::operator=(const CQN_Image& other)
{
    if (this != &other) {
        byteSize_ = other.byteSize_;
        width_ = other.width_;
        height_ = other.height_;
        dpiX_ = other.dpiX_;
        dpiY_ = other.dpiY_;
        bitsPerPixel_ = other.bitsPerPixel_;
        pixels_ = other.pixels_;
        colorTable_ = other.colorTable_ ? std::make_unique<CQN_ColorTable>(*other.colorTable_) : nullptr;
        flag_ = other.flag_;
    }
    return *this;
}

void CQN_Image::Release()
{
    FreePixels();
    colorTable_.reset();
}

bool CQN_Image::LoadFile(const std::string&)
{
    return false;
}

bool CQN_Image::Create(int width, int height, int bitsPerPixel)
{
    Release();
    const uint64_t bytes = CheckedImageBytes(width, height, bitsPerPixel);
    if (bytes == 0)
        return false;
    try {
        pixels_.assign(static_cast<size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
        FreePixels();
        return false;
    }
    SetGeometry(width, height, bitsPerPixel);
    byteSize_ = static_cast<uint32_t>(bytes);
    return true;
}

bool CQN_Image::CreateInPlace(int width, int height, int bitsPerPixel)
{
    if (!HasPixels() || width != width_ || height != height_ || bitsPerPixel != bitsPerPixel_)
        return Create(width, height, bitsPerPixel);
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    colorTable_.reset();
    return true;
}

bool CQN_Image::TakePixels(std::vector<uint8_t> pixels, int width, int height, int bitsPerPixel)
{
    const uint64_t bytes = CheckedImageBytes(width, height, bitsPerPixel);
    if (bytes == 0 || pixels.size() != bytes)
        return false;
    Release();
    pixels_ = std::move(pixels);
    SetGeometry(width, height, bitsPerPixel);
    byteSize_ = static_cast<uint32_t>(bytes);
    return true;
}

std::vector<uint8_t> CQN_Image::TakeBuffer()
{
    std::vector<uint8_t> taken = std::move(pixels_);
    pixels_.clear();
    byteSize_ = 0;
    return taken;
}

bool CQN_Image::CopyFrom(const CQN_Image& source)
{
    Release();
    SetGeometry(source.width_, source.height_, source.bitsPerPixel_);
    dpiX_ = source.dpiX_;
    dpiY_ = source.dpiY_;
    pixels_ = source.pixels_;
    byteSize_ = static_cast<uint32_t>(pixels_.size());
    return true;
}

bool CQN_Image::GetPixel(int x, int y, uint32_t& colour) const
{
    colour = 0;
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty())
        return false;
    if (colorTable_) {
        const size_t index = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        if (index >= colorTable_->size())
            return false;
        const CQN_ColorTableEntry& entry = (*colorTable_)[index];
        colour = entry.red | (entry.green << 8) | (entry.blue << 16);
        return true;
    }
    const size_t bpp = static_cast<size_t>(BytesPerPixel());
    if (bpp < 3)
        return false;
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * bpp];
    colour = p[0] | (p[1] << 8) | (p[2] << 16);
    return true;
}

void CQN_Image::MakeAlphaMask(int depth, CQN_Image& destination, int threshold) const
{
    if (!destination.Create(width_, height_, depth))
        return;
    if (bitsPerPixel_ != 32 || pixels_.empty())
        return; // 24-bit sources give an all-zero mask
    const size_t outBytes = static_cast<size_t>(depth / 8);
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    uint8_t* out = destination.Pixels();
    for (size_t i = 0; i < count; ++i) {
        const int alpha = pixels_[i * 4 + 3];
        const uint8_t mask = static_cast<uint8_t>(threshold < 255 - alpha ? 255 : 255 - alpha);
        std::memset(out + i * outBytes, mask, outBytes);
    }
}

namespace {

/// The fitted size of a W x H picture in a w x h box, keeping the aspect.
void FitKeepingAspect(int W, int H, int& w, int& h)
{
    const int fitted = static_cast<int>(std::trunc(static_cast<double>(w) * H / W));
    if (h < fitted)
        w = static_cast<int>(std::trunc(static_cast<double>(W) / H * h));
    else
        h = fitted;
}

} // namespace

void CQN_Image::Resize(int width, int height, bool keepAspect)
{
    if (pixels_.empty() || (width == width_ && height == height_))
        return;
    if (keepAspect)
        FitKeepingAspect(width_, height_, width, height);
    std::vector<uint8_t> resampled =
        ResampleImagePixels(pixels_.data(), {0, 0, width_, height_}, {0, 0, width, height}, bitsPerPixel_);
    if (resampled.empty())
        return;
    pixels_ = std::move(resampled);
    SetGeometry(width, height, bitsPerPixel_);
    byteSize_ = static_cast<uint32_t>(pixels_.size());
}

void CQN_Image::ResizeInto(CQN_Image& destination, int width, int height) const
{
    if (pixels_.empty() || (width == width_ && height == height_))
        return;
    FitKeepingAspect(width_, height_, width, height);
    if (width == width_ && height == height_)
        return;
    std::vector<uint8_t> resampled =
        ResampleImagePixels(pixels_.data(), {0, 0, width_, height_}, {0, 0, width, height}, bitsPerPixel_);
    if (resampled.empty())
        return;
    destination.Release();
    if (!destination.TakePixels(std::move(resampled), width, height, bitsPerPixel_))
        return;
}

void CQN_Image::FlipVertical()
{
    if (pixels_.empty())
        return;
    const size_t row = RowBytes();
    std::vector<uint8_t> flipped(pixels_.size());
    for (int y = 0; y < height_; ++y)
        std::memcpy(&flipped[static_cast<size_t>(height_ - 1 - y) * row], &pixels_[static_cast<size_t>(y) * row], row);
    pixels_ = std::move(flipped);
}

void CQN_Image::FlipHorizontal()
{
    if (pixels_.empty())
        return;
    const size_t bpp = static_cast<size_t>(BytesPerPixel());
    const size_t row = RowBytes();
    for (int y = 0; y < height_; ++y) {
        uint8_t* line = &pixels_[static_cast<size_t>(y) * row];
        for (size_t a = 0, b = static_cast<size_t>(width_) - 1; a < b; ++a, --b)
            std::swap_ranges(line + a * bpp, line + (a + 1) * bpp, line + b * bpp);
    }
}

void CQN_Image::Rotate(int angle)
{
    if (pixels_.empty() || (bitsPerPixel_ != 24 && bitsPerPixel_ != 32))
        return;
    const size_t bpp = static_cast<size_t>(BytesPerPixel());
    const int W = width_, H = height_;
    std::vector<uint8_t> turned(pixels_.size());
    auto at = [bpp](std::vector<uint8_t>& buffer, int column, int row, int rowWidth) {
        return &buffer[(static_cast<size_t>(row) * static_cast<size_t>(rowWidth) + static_cast<size_t>(column)) * bpp];
    };
    if (angle == 90 || angle == -270) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                std::memcpy(at(turned, H - 1 - y, x, H), at(pixels_, x, y, W), bpp);
        SetGeometry(H, W, bitsPerPixel_);
    } else if (angle == 270 || angle == -90) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                std::memcpy(at(turned, y, W - 1 - x, H), at(pixels_, x, y, W), bpp);
        SetGeometry(H, W, bitsPerPixel_);
    } else if (angle == 180 || angle == -180) {
        const size_t count = static_cast<size_t>(W) * static_cast<size_t>(H);
        for (size_t i = 0; i < count; ++i)
            std::memcpy(&turned[(count - 1 - i) * bpp], &pixels_[i * bpp], bpp);
    } else {
        return;
    }
    pixels_ = std::move(turned);
}

void CQN_Image::DrawToDc(const CQN_PixelTarget& target, int x, int y) const
{
    if (pixels_.empty() || target.bits == nullptr || x < 0 || y < 0)
        return;
    const int rows = std::min(height_, target.height - y);
    const int columns = std::min(width_, target.width - x);
    const size_t step = bitsPerPixel_ == 32 ? 4 : 3;
    if (bitsPerPixel_ < 24)
        return;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* in = &pixels_[static_cast<size_t>(r) * RowBytes()];
        uint8_t* out = target.bits + static_cast<size_t>(r + y) * static_cast<size_t>(target.stride) +
                       static_cast<size_t>(x) * 4;
        for (int c = 0; c < columns; ++c, in += step, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
}

void CQN_Image::DrawToDcBlended(const CQN_PixelTarget& target, int x, int y) const
{
    if (bitsPerPixel_ != 32) {
        DrawToDc(target, x, y);
        return;
    }
    if (pixels_.empty() || target.bits == nullptr || x < 0 || y < 0)
        return;
    const int rows = std::min(height_, target.height - y);
    const int columns = std::min(width_, target.width - x);
    for (int r = 0; r < rows; ++r) {
        const uint8_t* in = &pixels_[static_cast<size_t>(r) * RowBytes()];
        uint8_t* out = target.bits + static_cast<size_t>(r + y) * static_cast<size_t>(target.stride) +
                       static_cast<size_t>(x) * 4;
        for (int c = 0; c < columns; ++c, in += 4, out += 4) {
            const unsigned a = in[3];
            if (a == 0)
                continue;
            out[0] = static_cast<uint8_t>((in[2] * a + out[0] * (255 - a)) / 255);
            out[1] = static_cast<uint8_t>((in[1] * a + out[1] * (255 - a)) / 255);
            out[2] = static_cast<uint8_t>((in[0] * a + out[2] * (255 - a)) / 255);
            out[3] = 255;
        }
    }
}

void CQN_Image::CopyInto(CQN_Image& destination, int x, int y) const
{
    if (pixels_.empty() || !destination.HasPixels() || bitsPerPixel_ != 24 || destination.bitsPerPixel_ != 24 ||
        x < 0 || y < 0)
        return;
    const int rows = std::min(height_, destination.height_ - y);
    const int columns = std::min(width_, destination.width_ - x);
    if (rows <= 0 || columns <= 0)
        return;
    for (int r = 0; r < rows; ++r)
        std::memcpy(destination.Pixels() + static_cast<size_t>(r + y) * destination.RowBytes() + static_cast<size_t>(x) * 3,
                    &pixels_[static_cast<size_t>(r) * RowBytes()], static_cast<size_t>(columns) * 3);
}

void CQN_Image::CopyScaledFrom(const CQN_Image& source, int left, int top, int right, int bottom, double opacity)
{
    if (pixels_.empty() || !source.HasPixels() || bitsPerPixel_ < 24 || source.bitsPerPixel_ < 24)
        return;
    const CQN_Image* from = &source;
    CQN_Image scaled;
    if (source.width_ != right - left || source.height_ != bottom - top) {
        std::vector<uint8_t> resampled = ResampleImagePixels(source.Pixels(), {0, 0, source.width_, source.height_},
                                                             {0, 0, right - left, bottom - top}, source.bitsPerPixel_);
        if (resampled.empty() ||
            !scaled.TakePixels(std::move(resampled), right - left, bottom - top, source.bitsPerPixel_))
            return;
        from = &scaled;
    }
    const int columns = std::min(from->width_, width_ - left);
    const int rows = std::min(from->height_, height_ - top);
    const size_t inStep = static_cast<size_t>(from->BytesPerPixel());
    const size_t outStep = static_cast<size_t>(BytesPerPixel());
    for (int r = 0; r < rows; ++r) {
        if (r + top < 0)
            continue;
        for (int c = 0; c < columns; ++c) {
            if (c + left < 0)
                continue;
            const uint8_t* in = from->Pixels() + static_cast<size_t>(r) * from->RowBytes() + static_cast<size_t>(c) * inStep;
            uint8_t* out = Pixels() + static_cast<size_t>(r + top) * RowBytes() + static_cast<size_t>(c + left) * outStep;
            const unsigned a = inStep == 4 ? in[3] : 255;
            const unsigned g = static_cast<uint8_t>(std::trunc(a * opacity));
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<uint8_t>((in[k] * g + out[k] * (255 - g)) / 255);
        }
    }
}

std::unique_ptr<CQN_Bitmap32> CQN_Image::CreateDibSection32() const
{
    if (pixels_.empty() || bitsPerPixel_ < 24)
        return nullptr;
    auto bitmap = std::make_unique<CQN_Bitmap32>();
    bitmap->width = width_;
    bitmap->height = height_;
    bitmap->stride = ((width_ * 32 - 1) / 32) * 4 + 4;
    bitmap->bottomUp = true;
    try {
        bitmap->bits.assign(static_cast<size_t>(bitmap->stride) * static_cast<size_t>(height_), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const size_t step = static_cast<size_t>(BytesPerPixel());
    for (int r = 0; r < height_; ++r) {
        const uint8_t* in = &pixels_[static_cast<size_t>(r) * RowBytes()];
        uint8_t* out = &bitmap->bits[static_cast<size_t>(r) * static_cast<size_t>(bitmap->stride)];
        for (int c = 0; c < width_; ++c, in += step, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = step == 4 ? in[3] : 255;
        }
    }
    return bitmap;
}

std::unique_ptr<CQN_Bitmap24> CQN_Image::CreateDibSection24Centered(int width, int height) const
{
    if (pixels_.empty() || bitsPerPixel_ < 24 || width < width_ || height < height_)
        return nullptr;
    auto bitmap = std::make_unique<CQN_Bitmap24>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->stride = ((width * 24 - 1) / 32) * 4 + 4;
    try {
        bitmap->bits.assign(static_cast<size_t>(bitmap->stride) * static_cast<size_t>(height), 255);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const size_t step = static_cast<size_t>(BytesPerPixel());
    const int offset = (width - width_) / 2;
    for (int r = 0; r < height_; ++r) {
        const uint8_t* in = &pixels_[static_cast<size_t>(r) * RowBytes()];
        uint8_t* out = &bitmap->bits[static_cast<size_t>(r) * static_cast<size_t>(bitmap->stride) + static_cast<size_t>(offset) * 3];
        for (int c = 0; c < width_; ++c, in += step, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return bitmap;
}

uint8_t CQN_Image::GetPixelAlpha(int, int) const
{
    return 0;
}

void FillColorTable(CQN_ColorTable& table, const uint8_t* quads, int count)
{
    table.clear();
    for (int i = 0; i < count; ++i)
        AppendColorTableEntry(table, quads[i * 4], quads[i * 4 + 1], quads[i * 4 + 2]);
}

void AppendColorTableEntry(CQN_ColorTable& table, uint8_t red, uint8_t green, uint8_t blue)
{
    table.push_back({red, green, blue, 0});
}
