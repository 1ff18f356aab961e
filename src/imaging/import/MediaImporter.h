#pragma once
/// The raster file importers: one small reader class per picture format and
/// one registry that picks the right one for a file by its extension and its
/// content. Callers follow one protocol: CreateImporterForFile, LoadFile,
/// then RenderToImage (and GetResolution to size the picture).

#include "imaging/Image.h"
#include "imaging/Resample.h"
#include "imaging/import/FileTypeKey.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// The format codes of the importers; stored values, never renumber.
enum class MediaFormat { None = 0, Jpeg = 6, Png = 7, Bmp = 8, Gif = 9, Tiff = 11 };

/// What GetFormatInfo answers.
struct CQN_MediaFormatInfo
{
    int reserved = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::u16string formatName;
};

/// Base of the importers. Each object holds one decoded picture in the image
/// layout (top-down, unpadded, red-green-blue with straight alpha).
class CQN_MediaImporter
{
public:
    explicit CQN_MediaImporter(MediaFormat format) : format_(format) {}
    virtual ~CQN_MediaImporter() = default;
    CQN_MediaImporter(const CQN_MediaImporter&) = delete;
    CQN_MediaImporter& operator=(const CQN_MediaImporter&) = delete;

    MediaFormat Format() const { return format_; }
    virtual std::u16string GetFilePattern() const = 0;
    virtual std::u16string FormatName() const = 0;
    [[nodiscard]] virtual bool LoadFile(const std::string& path) = 0;
    virtual std::unique_ptr<CQN_MediaImporter> CreateInstance() const = 0;
    /// Resolution in dots per inch; false when the file gives none in inches.
    [[nodiscard]] virtual bool GetResolution(int& x, int& y) const;
    void GetSize(int& width, int& height) const
    {
        width = width_;
        height = height_;
    }
    int BitsPerPixel() const { return bitsPerPixel_; }
    /// Resamples the decoded picture.
    void Resize(int width, int height);
    [[nodiscard]] virtual bool TestHeader(const uint8_t* bytes, size_t length) const;
    [[nodiscard]] virtual bool TestFile(const std::string& path) const = 0;
    /// Moves the pixels into the image; only the JPEG importer does this.
    [[nodiscard]] virtual bool CopyToImage(CQN_Image& image);
    /// Converts the picture (or the rectangle of it) into the image at 24 or 32 bits.
    [[nodiscard]] virtual bool RenderToImage(CQN_Image& image, const CQN_PixelRect* rectangle,
                                             int bitsPerPixel);
    /// The same conversion into a caller's buffer.
    virtual void CopyPixels(uint8_t* target, const CQN_PixelRect* rectangle, int bitsPerPixel) const;
    [[nodiscard]] bool GetFormatInfo(CQN_MediaFormatInfo& info) const;
    bool HasPixels() const { return !pixels_.empty(); }
    const std::vector<uint8_t>& PixelBuffer() const { return pixels_; }

    /// Asked every few rows while LoadFile decodes; true ends the load with
    /// false and no pixels, and WasCancelled then answers true. Called on the
    /// loading thread.
    std::function<bool()> cancelled;
    /// Whether the last load ended at the cancel check's yes.
    bool WasCancelled() const { return cancelSeen_; }
    /// Whether the last load or conversion failed for the picture's size or
    /// for want of memory rather than for damaged data.
    bool WasTooLarge() const { return tooLarge_; }

protected:
    /// The image tag that RenderToImage sets, or -1 to leave it.
    virtual int RenderTag() const { return 0; }
    /// Whether RenderToImage stores the importer's resolution in the image.
    virtual bool RendersResolution() const { return true; }
    void FreePixels()
    {
        pixels_.clear();
        pixels_.shrink_to_fit();
        width_ = height_ = 0;
    }

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    std::vector<uint8_t> pixels_;
    bool cancelSeen_ = false;
    bool tooLarge_ = false;

private:
    MediaFormat format_;
};

class CQN_MediaImporterBmp : public CQN_MediaImporter
{
public:
    CQN_MediaImporterBmp() : CQN_MediaImporter(MediaFormat::Bmp) {}
    std::u16string GetFilePattern() const override { return u"*.bmp"; }
    std::u16string FormatName() const override { return u"BMP"; }
    [[nodiscard]] bool LoadFile(const std::string& path) override;
    std::unique_ptr<CQN_MediaImporter> CreateInstance() const override
    {
        return std::make_unique<CQN_MediaImporterBmp>();
    }
    [[nodiscard]] bool GetResolution(int& x, int& y) const override;
    [[nodiscard]] bool TestHeader(const uint8_t* bytes, size_t length) const override;
    [[nodiscard]] bool TestFile(const std::string& path) const override;

private:
    int dpiX_ = 72;
    int dpiY_ = 72;
};

class CQN_MediaImporterGif : public CQN_MediaImporter
{
public:
    CQN_MediaImporterGif() : CQN_MediaImporter(MediaFormat::Gif) {}
    std::u16string GetFilePattern() const override { return u"*.gif"; }
    std::u16string FormatName() const override { return u"GIF"; }
    [[nodiscard]] bool LoadFile(const std::string& path) override;
    std::unique_ptr<CQN_MediaImporter> CreateInstance() const override
    {
        return std::make_unique<CQN_MediaImporterGif>();
    }
    [[nodiscard]] bool TestFile(const std::string& path) const override;

protected:
    int RenderTag() const override { return -1; }
    bool RendersResolution() const override { return false; }
};

class CQN_MediaImporterPng : public CQN_MediaImporter
{
public:
    CQN_MediaImporterPng() : CQN_MediaImporter(MediaFormat::Png) {}
    std::u16string GetFilePattern() const override { return u"*.png"; }
    std::u16string FormatName() const override { return u"PNG"; }
    [[nodiscard]] bool LoadFile(const std::string& path) override;
    std::unique_ptr<CQN_MediaImporter> CreateInstance() const override
    {
        return std::make_unique<CQN_MediaImporterPng>();
    }
    [[nodiscard]] bool GetResolution(int& x, int& y) const override;
    [[nodiscard]] bool TestHeader(const uint8_t* bytes, size_t length) const override;
    [[nodiscard]] bool TestFile(const std::string& path) const override;
    /// Decodes PNG bytes held in memory (embedded pictures).
    [[nodiscard]] bool LoadFromMemory(std::vector<uint8_t> bytes);

protected:
    int RenderTag() const override { return alpha_.empty() ? 0 : 1; }

private:
    int dpiX_ = 72;
    int dpiY_ = 72;
    std::vector<uint8_t> alpha_;
    std::vector<uint8_t> fileBytes_;
};

class CQN_MediaImporterJpg : public CQN_MediaImporter
{
public:
    CQN_MediaImporterJpg() : CQN_MediaImporter(MediaFormat::Jpeg) {}
    std::u16string GetFilePattern() const override { return u"*.jpg"; }
    std::u16string FormatName() const override { return u"Jpeg"; }
    [[nodiscard]] bool LoadFile(const std::string& path) override;
    [[nodiscard]] bool LoadFromMemory(const uint8_t* data, size_t length);
    std::unique_ptr<CQN_MediaImporter> CreateInstance() const override
    {
        return std::make_unique<CQN_MediaImporterJpg>();
    }
    [[nodiscard]] bool GetResolution(int& x, int& y) const override;
    [[nodiscard]] bool TestHeader(const uint8_t* bytes, size_t length) const override;
    [[nodiscard]] bool TestFile(const std::string& path) const override;
    [[nodiscard]] bool CopyToImage(CQN_Image& image) override;
    int LastDecoderError() const { return lastError_; }

private:
    int dpiX_ = 0;
    int dpiY_ = 0;
    int densityUnit_ = 0;
    int lastError_ = 0;
};

class CQN_MediaImporterTiff : public CQN_MediaImporter
{
public:
    CQN_MediaImporterTiff() : CQN_MediaImporter(MediaFormat::Tiff) {}
    std::u16string GetFilePattern() const override { return u"*.tiff"; }
    std::u16string FormatName() const override { return u"TIFF"; }
    [[nodiscard]] bool LoadFile(const std::string& path) override;
    std::unique_ptr<CQN_MediaImporter> CreateInstance() const override
    {
        return std::make_unique<CQN_MediaImporterTiff>();
    }
    [[nodiscard]] bool GetResolution(int& x, int& y) const override;
    [[nodiscard]] bool TestHeader(const uint8_t* bytes, size_t length) const override;
    [[nodiscard]] bool TestFile(const std::string& path) const override;

private:
    float resolutionX_ = 0;
    float resolutionY_ = 0;
    int resolutionUnit_ = 1;
};

/// The registry of importers. The application makes one at start-up with
/// RegisterStandardImporters and passes it to whoever loads pictures.
class MediaImportManager
{
public:
    /// How an importer is entered: 1 answers lookups by extension; 0 is kept
    /// in a second table that no lookup consults.
    enum class Kind { Unlisted = 0, ByExtension = 1 };

    [[nodiscard]] bool RegisterImporter(const FileTypeKey& key, CQN_MediaImporter* importer, Kind kind);
    /// Takes ownership of a prototype importer.
    void AddImporter(std::unique_ptr<CQN_MediaImporter> importer)
    {
        importers_.push_back(std::move(importer));
    }
    /// A new importer for the file's extension whose content test accepts it.
    [[nodiscard]] std::unique_ptr<CQN_MediaImporter> CreateImporterByExtension(const std::string& path) const;
    /// By extension, else the first importer whose content test accepts the file.
    [[nodiscard]] std::unique_ptr<CQN_MediaImporter> CreateImporterForFile(const std::string& path) const;
    size_t ImporterCount() const { return importers_.size(); }

private:
    struct Entry
    {
        FileTypeKey key;
        CQN_MediaImporter* importer; // borrowed from importers_
    };
    std::vector<std::unique_ptr<CQN_MediaImporter>> importers_;
    std::vector<Entry> byExtension_;
    std::vector<Entry> unlisted_;
};

/// Registers BMP, GIF, PNG, JPEG ("jpg", "jpeg") and TIFF ("tiff", "tif"), in that order.
void RegisterStandardImporters(MediaImportManager& manager);

/// Loads a picture file through the registry into the image at the depth
/// (24 or 32); false when no importer takes the file, decoding fails or the
/// cancel check (asked every few rows) says yes. `tooLarge`, when given, is
/// set when it failed for the picture's size or for want of memory.
[[nodiscard]] bool LoadPictureFile(const MediaImportManager& manager, const std::string& path,
                                   CQN_Image& image, int bitsPerPixel,
                                   const std::function<bool()>& cancelled = {}, bool* tooLarge = nullptr);
