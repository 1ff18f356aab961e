#include "ProbeVerbs.h"

#include "library/ContentContext.h"
#include "library/DigiFile.h"

#include <fstream>
#include <iterator>
#include <ostream>

namespace {

bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

void RegisterProbeVerbs_Monogram(ProbeVerbs& verbs)
{
    // Seals monogram designs (SVG documents with their preview pictures)
    // into one bundle with the package key of the settings, which is the
    // shipped ones' key unless the user's settings name another.
    verbs.Add("monogram-bundle", "frame|text OUT.bundle TITLE SVG PNG [TITLE SVG PNG ...]", [](ProbeContext& context) {
        const auto& a = context.args;
        if (a.size() < 5 || (a.size() - 2) % 3 != 0 || (a[0] != "frame" && a[0] != "text")) {
            context.err << "monogram-bundle: give frame or text, the bundle, then title, SVG and PNG per design\n";
            return 1;
        }
        const bool frame = a[0] == "frame";
        const CQN_VeskContentContext content{LoadContentKey()};
        if (!content.key) {
            context.err << "monogram-bundle: the settings hold no package key\n";
            return 1;
        }
        std::vector<std::vector<std::uint8_t>> packages;
        for (std::size_t i = 2; i + 2 < a.size(); i += 3) {
            DigiPackageSpec spec;
            spec.kind = frame ? DigiKind::MonogramFrame : DigiKind::MonogramText;
            spec.contentsType = frame ? DigiTagType::MonogramFrameContents : DigiTagType::MonogramTextContents;
            spec.fileId = static_cast<std::uint32_t>((frame ? 6000 : 7000) + packages.size() + 1);
            spec.title = CQN_WideString(a[i]);
            spec.category = CQN_WideString("Monogram");
            spec.keywords = {CQN_WideString("monogram"), CQN_WideString(frame ? "frame" : "text")};
            if (!ReadBytes(a[i + 1], spec.contents) || !ReadBytes(a[i + 2], spec.preview)) {
                context.err << "monogram-bundle: cannot read " << a[i + 1] << " or " << a[i + 2] << "\n";
                return 1;
            }
            std::optional<std::vector<std::uint8_t>> bytes = BuildDigiFile("MVESK", spec, content);
            if (!bytes) {
                context.err << "monogram-bundle: " << a[i] << " does not fit a package\n";
                return 1;
            }
            packages.push_back(std::move(*bytes));
        }
        if (!WriteDigiBundle(CQN_FilePath(a[1]), frame ? DigiKind::MonogramFrame : DigiKind::MonogramText,
                             packages)) {
            context.err << "monogram-bundle: cannot write " << a[1] << "\n";
            return 1;
        }
        context.out << packages.size() << " designs\n";
        return 0;
    });
}
