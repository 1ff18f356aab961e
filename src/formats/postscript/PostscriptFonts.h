#pragma once
/// The glyphs of the fonts a PostScript program shows text in. A font is a
/// dictionary; what draws its glyphs depends on what it holds:
/// - a Type 1 program (CharStrings of encrypted charstrings and a Private
///   dictionary, as a font program run through eexec leaves them) is rebuilt
///   into a font file in memory and read by FreeType;
/// - a Type 42 font gives its TrueType program in the strings of sfnts;
/// - any other font (one of the standard fonts, or a name no program
///   defined) is drawn by the installed face that fontconfig finds for its
///   name.
/// Type 3 fonts draw their glyphs with their own procedures; the text
/// operators run those. Glyph outlines come in character space, the space
/// the font's FontMatrix maps to user space.
///
/// One cache belongs to one interpreter context and lives until the context
/// is freed; font programs, faces and outlines count toward the run's memory.

#include "formats/postscript/PostscriptObject.h"
#include "formats/postscript/PostscriptRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The eexec and charstring ciphers of Type 1 fonts: the start key of the
/// eexec section, and the key after one cipher byte.
constexpr std::uint16_t kPostscriptEexecKey = 55665;
constexpr std::uint16_t NextType1CipherKey(std::uint8_t cipher, std::uint16_t key)
{
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(cipher) + key) * 52845u + 22719u);
}

/// One glyph in character space: its outline and its advance.
struct PostscriptGlyph
{
    std::vector<PostscriptSubpath> subpaths;
    double advanceX = 0, advanceY = 0;
};

class PostscriptFontCache
{
public:
    explicit PostscriptFontCache(std::shared_ptr<PostscriptMemory> memory);
    ~PostscriptFontCache();
    PostscriptFontCache(const PostscriptFontCache&) = delete;
    PostscriptFontCache& operator=(const PostscriptFontCache&) = delete;

    /// The glyph of the name in the font, through the font's Metrics when
    /// they give its width. Null for a font that no face draws (nothing is
    /// drawn and nothing advances then); a name the face lacks is its empty
    /// .notdef glyph.
    [[nodiscard]] const PostscriptGlyph*
    Glyph(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object_Dict& font, std::string_view name);

    /// What the installed face that stands in for a font of the name tells
    /// of itself: the box of its glyphs in thousandths of the em, and its
    /// glyph names with their indices (those of the encoding that it maps,
    /// for a face that keeps no names). False when no face stands in.
    struct SubstituteDescription
    {
        double box[4] = {0, 0, 0, 0};
        std::vector<std::pair<std::string, unsigned>> glyphs;
    };
    [[nodiscard]] bool DescribeSubstitute(const std::string& fontName, std::string_view (*encoding)(int),
                                          SubstituteDescription& out);

    /// The encoding arrays of a run, made on first use and shared, read-only,
    /// by every program and font that asks for them.
    std::map<std::string_view (*)(int), CQN_PostscriptVM_Object> encodings;

    struct Face;

private:
    Face* FaceOf(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object_Dict& font);
    /// An installed face for the font's name, in thousandths of the em, or in
    /// ems for a font whose matrix takes its outlines in ems (Type 42).
    Face* SubstituteFace(const std::string& fontName, bool inEms);
    Face* OpenFace(std::string bytes, int index, double unitsToCharSpace);

    std::shared_ptr<PostscriptMemory> memory_;
    /// Faces by what identifies their program: the CharStrings dictionary
    /// of a Type 1 font, the sfnts strings of a Type 42 font (both shared by
    /// the copies a program makes of the font), the name of a substitute.
    std::map<const void*, Face*> programFaces_;
    std::map<std::string, Face*> substituteFaces_;
    std::vector<std::unique_ptr<Face>> faces_;
};

/// The name the encoding gives a code; ".notdef" outside it.
[[nodiscard]] std::string_view PostscriptStandardEncodingName(int code);
[[nodiscard]] std::string_view PostscriptIsoLatin1EncodingName(int code);
/// The encodings of the Symbol and ZapfDingbats fonts, which are not set in
/// StandardEncoding.
[[nodiscard]] std::string_view PostscriptSymbolEncodingName(int code);
[[nodiscard]] std::string_view PostscriptDingbatsEncodingName(int code);

/// A Type 1 font program that FreeType reads, rebuilt from a font
/// dictionary's Private dictionary and CharStrings: the clear text of a
/// font file, then its private part encrypted as eexec encrypts it. Empty
/// when the dictionary holds no charstrings.
[[nodiscard]] std::string RebuildType1Program(const CQN_PostscriptVM_Object_Dict& font,
                                              CQN_PostscriptVM_Context& context);
