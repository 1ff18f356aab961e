#pragma once
/// One raster reader under the fuzzer: the input is a file of that format,
/// picked by its extension exactly as an import picks it, then decoded and
/// drawn into a 32-bit picture.
#include "FuzzSupport.h"

#include "imaging/Image.h"
#include "imaging/import/MediaImporter.h"

namespace fuzz {

inline int DecodeRaster(const std::uint8_t* data, std::size_t size, const char* extension)
{
    static const MediaImportManager manager = [] {
        MediaImportManager m;
        RegisterStandardImporters(m);
        return m;
    }();
    const std::string& path = WriteScratch(data, size, extension);
    CQN_Image image;
    if (LoadPictureFile(manager, path, image, 32) && image.HasPixels()) {
        // Every pixel the picture claims must be readable.
        const std::size_t last = image.RowBytes() * static_cast<std::size_t>(image.Height()) - 1;
        volatile std::uint8_t corner = image.PixelBuffer().at(last);
        (void)corner;
    }
    return 0;
}

} // namespace fuzz
