#pragma once
/// GIF decoding into one 32-bit picture of the logical screen. Frames are
/// painted in file order over the same screen, each through its own colour
/// map, and their transparent pixels leave the screen beneath; there is no
/// animation and no disposal.

#include "imaging/Image.h"
#include "imaging/codecs/DecodeCancel.h"

#include <cstdint>
#include <string>
#include <vector>

/// Why the last decode failed.
enum class GifError { None = 0, OpenFailed = 1, ReadPastEnd = 2, NotGif = 3, OutOfMemory = 4, Cancelled = 5 };

/// One decode: give it a file or a memory block, then call DecodeGif.
class GifDecoder
{
public:
    /// Opens the file as the input; false (OpenFailed) when it cannot be read.
    [[nodiscard]] bool OpenFile(const std::string& path);
    /// Uses a memory block as the input; the block is borrowed.
    void OpenMemory(const uint8_t* data, size_t length);
    /// Asked once a row of every image the decode draws; borrowed.
    void SetCancel(CQN_DecodeCancel* cancel) { cancel_ = cancel; }
    GifError Error() const { return error_; }

    friend bool TestGifFile(GifDecoder& decoder, const std::string& path);
    friend bool DecodeGif(GifDecoder& decoder, CQN_Image& image);
    friend void CloseGifReader(GifDecoder& decoder);

private:
    bool Read(void* out, size_t count);
    bool ReadByte(uint8_t& out) { return Read(&out, 1); }
    bool Read16(uint16_t& out);
    bool SkipSubBlocks();
    bool ReadColourMap(int entries, std::vector<uint8_t>& map);
    bool DecodeImage(int left, int top, int width, int height, bool interlaced,
                     const std::vector<uint8_t>& map);

    std::vector<uint8_t> owned_; ///< the file's bytes when reading a file
    const uint8_t* data_ = nullptr;
    size_t length_ = 0;
    size_t position_ = 0;
    GifError error_ = GifError::None;
    CQN_DecodeCancel* cancel_ = nullptr;

    int screenWidth_ = 0;
    int screenHeight_ = 0;
    int background_ = 0;
    int transparent_ = -1;
    std::vector<uint8_t> screen_; ///< red, green, blue, alpha a pixel
    std::vector<uint8_t> globalMap_;
    std::vector<uint8_t> localMap_;
};

/// True when the file starts with a GIF signature and a readable screen descriptor.
[[nodiscard]] bool TestGifFile(GifDecoder& decoder, const std::string& path);
/// Decodes the opened input into the image (32 bits per pixel); the input is closed.
[[nodiscard]] bool DecodeGif(GifDecoder& decoder, CQN_Image& image);
void CloseGifReader(GifDecoder& decoder);
