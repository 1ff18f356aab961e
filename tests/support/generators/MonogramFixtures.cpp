/*
 * Turns boxes given in inches into SVG text, seals such text into package bytes and puts packages
 * on disk. The usual path is BoxesSvg, then MonogramPackage, then WriteBytes for one package or
 * WriteBundle for several. The functions share no state, so each step can also be used alone.
 */
#include "generators/MonogramFixtures.h"

#include "library/LibraryFixtures.h"

#include <cstdio>
#include <fstream>

namespace monogramfixtures {

std::string BoxesSvg(const std::vector<Box>& boxes)
{
    // The page starts at the origin and reaches the furthest right and bottom edges: boxes ending
    // at 2 and 3 inches across give a width of 3in and a viewBox 288 wide. No boxes give a page of
    // size zero.
    double w = 0, h = 0;
    for (const Box& b : boxes) {
        w = std::max(w, b.x1);
        h = std::max(h, b.y1);
    }
    char head[256];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "width=\"%gin\" height=\"%gin\" viewBox=\"0 0 %g %g\">\n",
                  w, h, w * 96, h * 96);
    std::string svg = head;
    for (const Box& b : boxes) {
        char line[256];
        std::snprintf(line, sizeof line, "  <rect id=\"%s\" x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" %s/>\n",
                      b.id.c_str(), b.x0 * 96, b.y0 * 96, (b.x1 - b.x0) * 96, (b.y1 - b.y0) * 96,
                      b.strokeOnly ? "fill=\"none\" stroke=\"#000000\" stroke-width=\"4\"" : "fill=\"#808080\"");
        svg += line;
    }
    return svg + "</svg>\n";
}

std::vector<std::uint8_t> MonogramPackage(DigiKind kind, const std::string& title, const std::string& svg,
                                          const CQN_VeskContentContext& context, std::vector<std::uint8_t> preview)
{
    DigiPackageSpec spec;
    spec.kind = kind;
    // The id follows from the title's length, so "Rose" gets 7004 and two titles of equal length
    // share an id.
    spec.fileId = 7000 + static_cast<std::uint32_t>(title.size());
    spec.title = CQN_WideString(title);
    spec.keywords = {CQN_WideString("monogram")};
    spec.preview = preview.empty() ? libraryfixtures::TinyPng() : std::move(preview);
    spec.contents.assign(svg.begin(), svg.end());
    spec.contentsType =
        kind == DigiKind::MonogramText ? DigiTagType::MonogramTextContents : DigiTagType::MonogramFrameContents;
    // A package that cannot be built comes back as an empty vector, which callers can test for.
    return BuildDigiFile("MVESK", spec, context).value_or(std::vector<std::uint8_t>{});
}

bool WriteBytes(const CQN_FilePath& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path.GetPathUtf8(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteBundle(const CQN_FilePath& path, DigiKind kind, const std::vector<std::vector<std::uint8_t>>& packages)
{
    return WriteDigiBundle(path, kind, packages);
}

} // namespace monogramfixtures
