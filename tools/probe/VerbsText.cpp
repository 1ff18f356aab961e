// Probe verbs of the fonts and texts: list the fonts the program offers, and
// lay a text out in a font to see its glyphs' metrics and outlines.

#include "ProbeVerbs.h"

#include "app/Application.h"
#include "foundation/files/AppFolders.h"
#include "library/ContentContext.h"
#include "library/FontPackages.h"

#include "model/font/FontCache.h"
#include "model/font/FontSet.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "platform/system/ProgramPaths.h"

#include <fmt/format.h>

#include <ostream>

namespace {

const char* KindName(FontSourceKind kind)
{
    switch (kind) {
    case FontSourceKind::System: return "installed";
    case FontSourceKind::File: return "file";
    case FontSourceKind::Package: return "package";
    case FontSourceKind::None: break;
    }
    return "none";
}

int ListFonts(ProbeContext& c)
{
    // the program's fonts as it loads them at start-up, font packages read
    // with the settings' package key
    CQN_VeskContentContext content;
    content.key = LoadContentKey();
    CQN_VeskFontPackageReader packages(content);
    FontSet set;
    LoadStartupFonts(set, GetAppFolders(), &packages);
    for (const auto& font : set.Installed())
        c.out << font->GetFaceName().ToUtf8String() << '\t' << KindName(font->GetSourceKind()) << '\t'
              << font->GetPostScriptName().ToUtf8String() << '\n';
    const FontRecord* fallback = set.GetDefaultFont();
    c.out << "default: " << (fallback ? fallback->GetFaceName().ToUtf8String() : "none") << '\n';
    return 0;
}

int LayOutText(ProbeContext& c)
{
    if (c.args.size() < 2) {
        c.err << "text: give a font (a face name or a font file) and the text\n";
        return 1;
    }
    FontRecord font;
    const CQN_FilePath file(c.args[0]);
    if (file.IsRegularFile()) {
        if (!font.LoadFromFile(file)) {
            c.err << "text: " << c.args[0] << " is not a font file\n";
            return 1;
        }
    } else {
        font.SetFaceName(CQN_WideString::FromUtf8(c.args[0]));
    }
    CQN_VeskObjectGroupText text;
    std::u16string chars;
    if (!Utf8ToUtf16(c.args[1], chars)) {
        c.err << "text: the text is not UTF-8\n";
        return 1;
    }
    for (char16_t ch : chars) {
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        GlyphBuildParams params;
        params.character = ch == u'|' ? u'\n' : ch;
        params.font = &font;
        if (!glyph->InitFromChar(params)) {
            c.err << "text: the font cannot draw U+" << fmt::format("{:04X}", unsigned(ch)) << '\n';
            return 1;
        }
        text.TypeGlyph(std::move(glyph), nullptr);
    }
    c.out << "font: " << font.GetFaceName().ToUtf8String() << " (" << KindName(font.GetSourceKind()) << ")\n";
    for (int i = 0; i < text.GlyphCount(); ++i) {
        CQN_VeskObjectGlyph& g = *text.GlyphAt(i);
        const CQN_VeskBounds b = g.GetBounds();
        c.out << fmt::format("U+{:04X} line {} advance {:.4f} ascent {:.4f} descent {:.4f} paths {} box {:.2f} {:.2f} "
                             "{:.2f} {:.2f}\n",
                             unsigned(g.glyph_id), g.line, g.advance_width, g.ascent, g.descent,
                             g.path_list.GetCount(), b.x0, b.y0, b.x1, b.y1);
    }
    return 0;
}

}  // namespace

void RegisterProbeVerbs_Text(ProbeVerbs& verbs)
{
    verbs.Add("fonts", "fonts: the fonts the program offers, with the default", ListFonts);
    verbs.Add("text", "text FONT TEXT: the glyphs of TEXT in FONT (a face name or a font file; '|' breaks lines)",
              LayOutText);
}
