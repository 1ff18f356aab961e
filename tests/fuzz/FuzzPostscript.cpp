// The PostScript interpreter, fed any bytes as a program, with and without
// its header scan. The budget of executed objects is lowered so that an
// endless loop ends within the fuzzer's time limit.
#include "formats/postscript/PostscriptContext.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view program(reinterpret_cast<const char*>(data), size);
    for (const std::uint32_t flags : {0u, static_cast<std::uint32_t>(SkipHeaderScan)}) {
        CQN_PostscriptVM_Context context;
        context.executeLimit = 200000;
        std::size_t points = 0;
        const auto count = [&points](PostscriptPath& path) {
            for (const PostscriptSubpath& sub : path.subpaths)
                points += sub.points.size();
        };
        context.onFillPath = count;
        context.onStrokePath = count;
        context.onClipPath = count;
        context.onImage = [&points](CQN_PostscriptParser_Image& image) {
            if (image.image)
                points += static_cast<std::size_t>(image.image->Width());
        };
        (void)RunPostscriptFile(context, program, flags);
    }
    return 0;
}
