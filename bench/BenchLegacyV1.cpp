// Speed goal of version-1 project files: a design of many glyphs in one group
// opens in time proportional to its glyphs, since adding a glyph does not lay
// out the glyphs before it again.
#include "BenchSuite.h"

#include "project/VskfFront.h"
#include "project/legacy/v1/VskfV1.h"

#include "document/Document.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

/// A version-1 file of one group of `count` glyphs, each a small box.
std::string GlyphFile(int count)
{
    std::string text =
        "<xml version=\"1.0\">\n<vesklund version_major=\"1\" version_minor=\"0\">\n"
        "<cricut_data mat_size_x=\"12\" mat_size_y=\"12\">\n<group_data x=\"0.5\" y=\"0.5\" h=\"1\">\n";
    for (int i = 0; i < count; ++i)
        text +=
            "<glyph id=\"65\" w=\"0.5\" h=\"1\" advance_width=\"512\" style=\"normal\"><font name=\"Any\" />"
            "<outlines><path t=\"e\"><pt x=\"40\" y=\"0\" t=\"l\"/><pt x=\"470\" y=\"0\" t=\"c\"/>"
            "<pt x=\"500\" y=\"300\" t=\"co\"/><pt x=\"500\" y=\"700\" t=\"co\"/><pt x=\"470\" y=\"1000\" "
            "t=\"l\"/>"
            "<pt x=\"40\" y=\"1000\" t=\"l\"/><pt x=\"40\" y=\"0\" t=\"l\"/></path></outlines></glyph>\n";
    text += "</group_data>\n</cricut_data>\n</vesklund>\n</xml>\n";
    return text;
}

double OpenSeconds(int count)
{
    RegisterLegacyProjectFormat(1, [] { return std::make_unique<CQN_VeskVskfV1>(); });
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vardeno-bench-v1-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / ("glyphs-" + std::to_string(count) + ".vskf");
    std::ofstream(path, std::ios::binary) << GlyphFile(count);
    const double seconds = BenchSuite::Seconds([&] {
        CQN_VeskDocument document;
        (void)CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, 0);
    });
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return seconds;
}

} // namespace

void RegisterBench_LegacyV1(BenchSuite& suite)
{
    suite.Add("project: opening a version-1 group of ten times the glyphs (2,000 to 20,000)", 15.0,
              [] { return BenchSuite::Ratio(OpenSeconds(20000), OpenSeconds(2000)); });
}
