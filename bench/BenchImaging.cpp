// Speed goals of the raster codecs: our loaders and encoders against the bare
// codec libraries on the same 12-megapixel picture.
#include "BenchSuite.h"

#include "imaging/Image.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Png.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// The generator's fixed seed makes each call return the same bytes, so the goals below all start
// from one picture. Rows are packed RGB with no padding: 4000 * 3000 * 3 = 36,000,000 bytes.
std::vector<uint8_t> Photo()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
            // Red rises from 0 at the left edge to 254 at x = 3999, since 3999 * 255 / 4000 rounds
            // down; x = 2000 gives 127.
            p[0] = static_cast<uint8_t>(x * 255 / kWidth);
            p[1] = static_cast<uint8_t>(y * 255 / kHeight);
            // The mask keeps six random bits, so blue is noise from 0 to 63 on top of the smooth
            // red and green.
            p[2] = static_cast<uint8_t>(random() & 63);
        }
    return pixels;
}

// Returns an empty vector when the header can't be read. The time measured for it includes
// allocating and zeroing the output.
std::vector<uint8_t> BarePngDecode(const std::vector<uint8_t>& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> out;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0)
        return out;
    // The format must be set before PNG_IMAGE_SIZE, which derives the byte count from it.
    image.format = PNG_FORMAT_RGB;
    out.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    return out;
}

std::vector<uint8_t> BarePngEncode(const std::vector<uint8_t>& pixels)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng takes a plain function pointer, so the write callback can't capture; a static buffer
    // lets it reach the output. Calls therefore share this buffer and must not overlap. Clearing
    // keeps its capacity for the next run, and the return hands out a copy.
    static std::vector<uint8_t> sink;
    sink.clear();
    png_set_write_fn(
        png, nullptr, [](png_structp, png_bytep data, png_size_t n) { sink.insert(sink.end(), data, data + n); },
        nullptr);
    // Level 0 stores the pixels without compressing them, so the file is slightly larger than the
    // raw 36,000,000 bytes.
    png_set_compression_level(png, 0);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, const_cast<uint8_t*>(&pixels[static_cast<size_t>(y) * kWidth * 3]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return sink;
}

std::vector<uint8_t> BareJpegDecode(const std::vector<uint8_t>& file)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    // The source only points at the file's bytes, so they must stay alive until decompression
    // ends.
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output size is known only after jpeg_start_decompress. Three bytes a pixel fits the
    // colour files that BareJpegEncode writes.
    std::vector<uint8_t> out(static_cast<size_t>(info.output_width) * info.output_height * 3);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the next
    // row's place.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &out[info.output_scanline * static_cast<size_t>(info.output_width) * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

std::vector<uint8_t> BareJpegEncode(const std::vector<uint8_t>& pixels)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and leaves it to the caller to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // 80 is set afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&pixels[info.next_scanline * static_cast<size_t>(kWidth) * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress; destroying the compressor doesn't
    // free the buffer, so it can still be copied here.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace

void RegisterBench_Imaging(BenchSuite& suite)
{
    suite.Add("raster: loading a 12-megapixel PNG against the bare codec (time ratio)", 1.5, [] {
        // The picture and its file are made outside the timed calls, so only decoding counts.
        const auto pixels = Photo();
        const auto file = BarePngEncode(pixels);
        const double bare = BenchSuite::Seconds([&] { (void)BarePngDecode(file); });
        const double ours = BenchSuite::Seconds([&] {
            CQN_ImagePng image;
            (void)DecodePngFromMemory(image, file.data(), file.size());
        });
        return BenchSuite::Ratio(ours, bare);
    });
    suite.Add("raster: encoding a 12-megapixel PNG to memory against the bare codec (time ratio)", 1.5, [] {
        CQN_Image image;
        (void)image.TakePixels(Photo(), kWidth, kHeight, 24);
        // Both encoders read the pixels held by the same image.
        const double bare = BenchSuite::Seconds([&] { (void)BarePngEncode(image.PixelBuffer()); });
        const double ours = BenchSuite::Seconds([&] { (void)PngEncodeToMemory(image); });
        return BenchSuite::Ratio(ours, bare);
    });
    suite.Add("raster: loading a 12-megapixel JPEG against the bare codec (time ratio)", 1.5, [] {
        const auto file = BareJpegEncode(Photo());
        const double bare = BenchSuite::Seconds([&] { (void)BareJpegDecode(file); });
        const double ours = BenchSuite::Seconds([&] {
            CQN_ImageJpg image;
            (void)image.LoadFromMemory(file.data(), file.size());
        });
        return BenchSuite::Ratio(ours, bare);
    });
    suite.Add("raster: encoding a 12-megapixel JPEG to memory against the bare codec (time ratio)", 1.5, [] {
        CQN_Image image;
        (void)image.TakePixels(Photo(), kWidth, kHeight, 24);
        const double bare = BenchSuite::Seconds([&] { (void)BareJpegEncode(image.PixelBuffer()); });
        const double ours = BenchSuite::Seconds([&] { (void)image.EncodeJpegToMemory(); });
        return BenchSuite::Ratio(ours, bare);
    });
}

