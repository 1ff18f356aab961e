// Texts: the text group elements, their glyphs with fonts and highlight
// boxes, and the group that binds a text to the path it follows.

#include "project/Vskf.h"
#include "project/VskfIo.h"

#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/object/ObjectPath.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"
#include "model/text/ObjectHiliteBox.h"

#include "foundation/xml/XmlWriter.h"

#include <cmath>

using vskf::Attributes;
using vskf::Children;
using vskf::Keyword;
using vskf::Next;
using vskf::WordOf;

namespace {

constexpr Keyword<GlyphType> kGlyphTypes[] = {
    {"h", GlyphType::Horizontal}, {"v", GlyphType::Vertical}, {"p", GlyphType::OnPath}, {"a", GlyphType::OnArch}};
/// Versions 2 and 3 have no arch glyph: an arch glyph is written with an
/// empty type, and "a" leaves a glyph's type as it was.
constexpr Keyword<GlyphType> kGlyphTypesV3[] = {
    {"h", GlyphType::Horizontal}, {"v", GlyphType::Vertical}, {"p", GlyphType::OnPath}};

std::span<const Keyword<GlyphType>> GlyphTypes(int version)
{
    if (version >= 4)
        return kGlyphTypes;
    return kGlyphTypesV3;
}
constexpr Keyword<FixSizeMode> kFixModes[] = {
    {"n", FixSizeMode::None}, {"f", FixSizeMode::FixedHeight}, {"p", FixSizeMode::Proportional}};
constexpr Keyword<FontSourceKind> kFontSources[] = {
    {"sys", FontSourceKind::System}, {"file", FontSourceKind::File}, {"digi", FontSourceKind::Package}};
/// Full justification once had no word and came back as left.
constexpr Keyword<TextJustification> kJustifications[] = {{"l", TextJustification::Left},
                                                          {"c", TextJustification::Center},
                                                          {"r", TextJustification::Right},
                                                          {"f", TextJustification::Full}};
constexpr Keyword<ArchType> kArchTypesWritten[] = {{"ob", ArchType::Outside}, {"ib", ArchType::Inside}};
/// Version 7 has a third arch type. Files of the versions written leave it
/// empty, as other readers of them expect; the page snapshots of Undo and
/// autosave keep it, so that Undo gives back the text as it was.
constexpr Keyword<ArchType> kArchTypesV7[] = {
    {"ob", ArchType::Outside}, {"ib", ArchType::Inside}, {"c", ArchType::Other}};

/// Versions 2 and 3 have no element of their own for an arch text: it is
/// written as a plain text, which their readers and every other reader of
/// them know.
const char* TextElementName(TextKind kind, int version)
{
    switch (kind) {
    case TextKind::Vertical: return "group_text_vert";
    case TextKind::OnPath: return "group_text_path";
    case TextKind::Arched: return version >= 4 ? "group_text_arch" : "group_text";
    default: return "group_text";
    }
}

/// Glyph names longer than this are emptied on reading.
constexpr std::size_t kMaxGlyphName = 10;

} // namespace

// === Glyphs =====================================================================

void CQN_VeskVskf::WriteGlyph(CQN_VeskObjectGlyph& g, CQN_XmlWriter& w)
{
    const int v = GetVersion();
    w.PutString("<glyph ");
    WriteObjectAttributes(g, w);
    Next(w, "glyph_id"), w.PutUShort(g.glyph_id);
    Next(w, "line"), w.PutInt(g.line);
    const std::pair<const char*, double> metrics[] = {
        {"ascent", g.ascent},           {"descent", g.descent},
        {"leading", g.leading},         {"left_bearing", g.left_bearing},
        {"right_bearing", g.right_bearing}, {"advance_width", g.advance_width},
        {"font_size", g.font_size},     {"font_tracking", g.font_tracking},
        {"font_voffset", g.font_voffset}, {"font_width", g.font_width},
        {"font_rotate", g.font_rotate}, {"font_skew", g.font_skew},
        {"em", g.em},                   {"em_xmin", g.em_xmin},
        {"em_xmax", g.em_xmax},         {"em_ymin", g.em_ymin},
        {"em_ymax", g.em_ymax},         {"justx", g.justx},
        {"justy", g.justy},
    };
    for (const auto& [name, value] : metrics)
        Next(w, name), w.PutDouble(value);
    if (v >= 5) {
        Next(w, "fixsm"), w.PutString(WordOf<FixSizeMode>(kFixModes, g.fixsm));
        Next(w, "fixsx"), w.PutDouble(g.fixsx);
        Next(w, "fixsy"), w.PutDouble(g.fixsy);
        Next(w, "fixty"), w.PutDouble(g.fixty);
    }
    Next(w, "glyph_type"), w.PutString(WordOf<GlyphType>(GlyphTypes(v), g.glyph_type));
    w.PutString("\" >\n");
    WriteFont(g.Font(), w);
    vskf::WriteNamedMatrix(w, "transform_glypho", g.transform_glypho);
    if (v >= 4 && g.glyph_type == GlyphType::OnArch)
        vskf::WriteNamedMatrix(w, "transform_pathr", g.glyph_matrix);
    WriteTransform(g, w);
    WritePathList(g, w);
    WriteSettingsChildren(g, w);
    CQN_VeskObjectHiliteBox& box = g.HiliteBox();
    w.PutString("<hilite_box ");
    WriteObjectAttributes(box, w);
    w.PutString("\" >\n");
    WriteTransform(box, w);
    WritePathList(box, w);
    w.PutString("</hilite_box>\n</glyph>\n");
}

bool CQN_VeskVskf::ReadGlyph(CQN_VeskObjectGlyph& g, CQN_XmlNode element)
{
    const int v = GetVersion();
    ReadObjectAttributes(g, element);
    // A version-2 glyph's library names a glyph library, not the font it was made with.
    if (v != 2 && g.Font().GetFaceName().IsEmpty())
        state_.AddMissingFont(g.name2);
    if (g.name.View().size() > kMaxGlyphName)
        g.name.Assign(u"");
    Attributes a(element);
    std::int32_t code = 0;
    if (a.Int("glyph_id", code))
        g.glyph_id = static_cast<char16_t>(code & 0xFFFF);
    if (ReadsGlyphLines())
        a.Int("line", g.line);
    const std::pair<const char*, double*> metrics[] = {
        {"ascent", &g.ascent},           {"descent", &g.descent},
        {"leading", &g.leading},         {"left_bearing", &g.left_bearing},
        {"right_bearing", &g.right_bearing}, {"advance_width", &g.advance_width},
        {"font_size", &g.font_size},     {"font_tracking", &g.font_tracking},
        {"font_voffset", &g.font_voffset}, {"font_width", &g.font_width},
        {"font_rotate", &g.font_rotate}, {"font_skew", &g.font_skew},
    };
    for (const auto& [name, field] : metrics)
        a.Double(name, *field);
    g.em = 1024;
    a.Double("em", g.em);
    // A glyph without a usable em would scale its outline to no finite place.
    if (!(g.em > 0) || !std::isfinite(g.em))
        g.em = 1024;
    g.ResetScale();
    a.Double("em_xmin", g.em_xmin), a.Double("em_xmax", g.em_xmax);
    a.Double("em_ymin", g.em_ymin), a.Double("em_ymax", g.em_ymax);
    a.Double("justx", g.justx), a.Double("justy", g.justy);
    if (v >= 5) {
        a.Word<FixSizeMode>("fixsm", kFixModes, g.fixsm);
        g.previous_fixsm = static_cast<FixSizeMode>(4);
        a.Double("fixsx", g.fixsx), a.Double("fixsy", g.fixsy), a.Double("fixty", g.fixty);
    }
    a.Word<GlyphType>("glyph_type", GlyphTypes(v), g.glyph_type);
    bool fontSeen = false;
    const bool layout3 = v == 3 && !InLayout2();
    for (CQN_XmlNode child : Children(element)) {
        if (child.IsNamed("font")) {
            // A version-3 glyph's library names its font, which a font
            // element without a name keeps.
            if (layout3)
                g.EditFont().SetFaceName(g.name2);
            ReadFont(g.EditFont(), child);
            fontSeen = true;
        } else if ((child.IsNamed("path_list") || IsOutlineElement(child))) {
            if (!fontSeen)
                g.EditFont().SetFaceName(g.name2);
            ReadPathList(g, child);
        } else if (child.IsNamed("transform_glypho"))
            ReadGlyphTransform(g, child);
        else if (child.IsNamed("transform_pathr") && !InLayout2())
            ReadGlyphPathTransform(g, child);
        else if (child.IsNamed("transform"))
            ReadTransform(g, child);
        else if (child.IsNamed("hilite_box"))
            ReadGlyphChildren(g.HiliteBox(), child);
        else if (!IsOlderLayoutGradient(child))
            ReadSettingsChild(g, child);
    }
    // The outline's bounds as built, by which the text measures a line's em
    // height. A glyph without an outline (a space, a newline) was built with
    // no height: its em box spans the ascent, which no outline fills.
    g.build_left = g.em_xmin;
    g.build_right = g.em_xmax;
    g.build_top = g.path_list.IsEmpty() ? 0 : g.em_ymin;
    g.build_bottom = g.path_list.IsEmpty() ? 0 : g.em_ymax;
    // A glyph on a path of the older layout stands where its outline matrix
    // puts it; its own transform there is stale.
    if (InLayout2() && g.glyph_type == GlyphType::OnPath)
        g.transform = g.transform_glypho;
    g.SetMatrixFlags(g.transform, 0);
    double rx = 0, ry = 0;
    g.GetReferencePoint(rx, ry);
    g.HiliteBox().SetReferencePoint(rx, ry);
    FinishObject(g);
    return true;
}

bool CQN_VeskVskf::ReadGlyphChildren(CQN_VeskObjectHiliteBox& box, CQN_XmlNode element)
{
    ReadObjectAttributes(box, element);
    for (CQN_XmlNode child : Children(element)) {
        if ((child.IsNamed("path_list") || IsOutlineElement(child)))
            ReadPathList(box, child);
        else if (child.IsNamed("transform"))
            ReadTransform(box, child);
    }
    box.TakeRectFromPath();
    box.SetMatrixFlags(box.transform, 0);
    return true;
}

void CQN_VeskVskf::WriteFont(const FontRecord& font, CQN_XmlWriter& w)
{
    w.PutString("<font src=\"").PutString(WordOf<FontSourceKind>(kFontSources, font.GetStoredSourceKind()));
    Next(w, "name"), w.WriteTextString(font.GetStoredFaceName());
    Next(w, "bold"), w.PutBool(font.IsBold());
    Next(w, "italic"), w.PutBool(font.IsItalic());
    w.PutString("\" >\n</font>\n");
}

bool CQN_VeskVskf::ReadFont(FontRecord& font, CQN_XmlNode element)
{
    Attributes a(element);
    FontSourceKind kind = font.GetSourceKind();
    a.Word<FontSourceKind>("src", kFontSources, kind);
    font.SetSourceKind(kind);
    CQN_WideString name;
    const FontSet* fonts = GetProcessFontSet();
    const FontRecord* found = nullptr;
    if (a.Text("name", name) && fonts) {
        const auto& installed = fonts->Installed();
        auto find = [&](std::u16string_view wanted) -> const FontRecord* {
            for (const auto& record : installed)
                if (record->GetFaceName().View() == wanted)
                    return record.get();
            return nullptr;
        };
        found = find(name.View());
        if (found) {
            font.CopyFrom(*found);
        } else if (GetVersion() >= 4) {
            // A face this computer lacks draws with the program's default
            // text face (Arial, else Helvetica, else a sans face of their
            // kind), never whatever font happens to stand second in the list,
            // which may be a symbol face. The record keeps naming the font of
            // the file, so a save does not replace it with the stand-in.
            // Versions 2 and 3 take no stand-in.
            found = fonts->GetDefaultFont();
            if (found) {
                font.CopyFrom(*found);
                font.SetStoredFace(kind, name);
            }
        }
    }
    // With no font to stand in, the record keeps naming the font of the file
    // and the kind it gave, so that the next save does not forget which font
    // the text had.
    if (!found && !name.IsEmpty()) {
        font.SetFaceName(name);
        font.SetSourceKind(kind);
    }
    bool flag = false;
    if (a.Bool("bold", flag))
        font.SetBold(flag);
    if (a.Bool("italic", flag))
        font.SetItalic(flag);
    return true;
}

// === Texts ========================================================================

void CQN_VeskVskf::WriteText(CQN_VeskObjectGroupText& text, CQN_XmlWriter& w)
{
    const char* name = TextElementName(text.GetTextKind(), GetVersion());
    w.PutString("<").PutString(name).PutString(" ");
    WriteObjectAttributes(text, w);
    Next(w, "justify"), w.PutString(WordOf<TextJustification>(kJustifications, text.justification));
    Next(w, "lspace"), w.PutDouble(text.line_spacing);
    if (text.GetTextKind() == TextKind::Arched && GetVersion() >= 4)
        if (auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(&text)) {
            using Words = std::span<const Keyword<ArchType>>;
            const Words words =
                (state_.writeFlags & VskfWriteFlagsSnapshot) ? Words(kArchTypesV7) : Words(kArchTypesWritten);
            Next(w, "arch_tp"), w.PutString(WordOf<ArchType>(words, arch->arch_type));
            Next(w, "arch_radius"), w.PutDouble(arch->arch_radius);
            Next(w, "arch_angle"), w.PutDouble(arch->arch_angle);
        }
    w.PutString("\" >\n");
    WriteTransform(text, w);
    WriteDecorations(text, w);
    if (GetVersion() >= 6)
        WriteTemplateDataSourceLink(text, w);
    for (const auto& child : text.Children())
        WriteObject(*child, w);
    w.PutString("</").PutString(name).PutString(">\n");
}

bool CQN_VeskVskf::ReadText(CQN_VeskObjectGroupText& text, CQN_XmlNode element)
{
    const int v = GetVersion();
    ReadObjectAttributes(text, element);
    Attributes a(element);
    a.Word<TextJustification>("justify", kJustifications, text.justification);
    a.Double("lspace", text.line_spacing);
    auto* arch = text.GetTextKind() == TextKind::Arched ? dynamic_cast<CQN_VeskObjectGroupTextArch*>(&text) : nullptr;
    if (arch) {
        if (v >= 7 || (state_.readFlags & VskfReadPageSnapshot))
            a.Word<ArchType>("arch_tp", kArchTypesV7, arch->arch_type);
        else
            a.Word<ArchType>("arch_tp", kArchTypesWritten, arch->arch_type);
        // The arc needs a radius that stays finite in internal units (96 a
        // inch); any other keeps the constructed one.
        if (double radius = 0; a.Double("arch_radius", radius) && radius > 0 && std::isfinite(radius * 96.0))
            arch->arch_radius = radius;
        if (double angle = 0; a.Double("arch_angle", angle) && std::isfinite(angle))
            arch->arch_angle = ReduceAngle(angle) + 0.0; // into -360..360, and no negative zero
    }
    CQN_Matrix matrix;
    auto* pathText = text.GetTextKind() == TextKind::OnPath ? dynamic_cast<CQN_VeskObjectGroupTextPath*>(&text) : nullptr;
    if (pathText)
        pathText->pending_glyphs.clear();
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> archGlyphs;
    for (CQN_XmlNode child : Children(element)) {
        if (child.IsNamed("glyph")) {
            auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
            if (!ReadGlyph(*glyph, child))
                continue;
            if (pathText) {
                pathText->pending_glyphs.push_back(std::move(glyph));
                continue;
            }
            if (arch) {
                // The arc is laid out once for the whole run, below.
                archGlyphs.push_back(std::move(glyph));
                continue;
            }
            CQN_VeskObjectGlyph* placed = glyph.get();
            const double rotate = glyph->font_rotate;
            const double skew = glyph->font_skew;
            text.InsertGlyph(std::move(glyph));
            if (rotate != 0 || skew != 0)
                placed->RotateSkewAboutCentre(rotate, skew, 0);
        } else if (child.IsNamed("transform"))
            ReadMatrix(matrix, child);
        else if (child.IsNamed("template_dsrc") && v >= 6)
            ReadTemplateDataSourceLink(text, child);
        else if (child.IsNamed("rotate_origin") && v >= 7)
            ReadRotateOrigin(text, child);
        else
            // The decorations the writer puts under a text were once skipped
            // on reading, so a save and an open lost them.
            ReadDecoration(text, child);
    }
    if (!archGlyphs.empty()) {
        std::vector<CQN_VeskObjectGlyph*> placed;
        for (const std::unique_ptr<CQN_VeskObjectGlyph>& glyph : archGlyphs)
            placed.push_back(glyph.get());
        text.InsertGlyphs(std::move(archGlyphs));
        for (CQN_VeskObjectGlyph* glyph : placed)
            if (glyph->font_rotate != 0 || glyph->font_skew != 0)
                glyph->RotateSkewAboutCentre(glyph->font_rotate, glyph->font_skew, 0);
    }
    // An arched text lays its lines out on circles of their own, and a
    // vertical one its columns, so they take their line numbers back from the
    // line feeds as a plain text does, unless the glyphs brought their own.
    const bool vertical = text.GetTextKind() == TextKind::Vertical;
    if (text.GetTextKind() == TextKind::Plain || arch || (vertical && !ReadsGlyphLines())) {
        std::int32_t line = 1;
        for (const auto& child : text.Children())
            if (auto* glyph = dynamic_cast<CQN_VeskObjectGlyph*>(child.get())) {
                glyph->line = line;
                if (glyph->IsNewline())
                    ++line;
            }
    }
    if (!pathText && !text.HasChildren() && !(state_.readFlags & VskfReadKeepEmptyTexts)) {
        state_.detailCode = 1;
        return false;
    }
    if (arch && arch->arch_type == ArchType::Outside)
        arch->LayoutArchOb();
    else if (arch && arch->arch_type == ArchType::Inside)
        arch->LayoutArchIb();
    text.transform = matrix;
    return true;
}

// === Group paths ====================================================================

void CQN_VeskVskf::WriteGroupPath(CQN_VeskObject& groupPath, CQN_XmlWriter& w)
{
    w.PutString("<group_path ");
    WriteObjectAttributes(groupPath, w);
    if (groupPath.GetChildCount() == 2) {
        CQN_VeskObject* carrier = groupPath.GetChild(0);
        if (carrier->GetKind() == ObjectKind::Text)
            carrier = groupPath.GetChild(1);
        if (carrier->GetKind() != ObjectKind::Text && carrier->side.Get().path_object)
            Next(w, "start_length"), w.PutDouble(carrier->side.Get().path_object->start_offset);
    }
    w.PutString("\" >\n");
    WriteTransform(groupPath, w);
    w.PutString("<objects>\n");
    for (const auto& child : groupPath.Children())
        WriteObject(*child, w);
    w.PutString("</objects>\n</group_path>\n");
}

bool CQN_VeskVskf::ReadGroupPath(CQN_VeskObjectGroupPath& groupPath, CQN_XmlNode element)
{
    groupPath.RemoveAllChildren(true);
    ReadObjectAttributes(groupPath, element);
    Attributes a(element);
    double startLength = 0;
    a.Double("start_length", startLength);
    CQN_Matrix kept;
    for (CQN_XmlNode child : Children(element)) {
        if (child.IsNamed("transform")) {
            ReadTransform(groupPath, child);
            kept = groupPath.transform;
            groupPath.transform.SetIdentity();
        } else if (child.IsNamed("objects")) {
            std::unique_ptr<CQN_VeskObject> text, carrier;
            bool textHasId = false, carrierHasId = false;
            for (CQN_XmlNode member : Children(child)) {
                auto object = CreateObject(member.Name(), member);
                if (!object)
                    continue;
                // As in any objects list, a member without an id answers no select id.
                const bool hasId = object->GetId() != 0 || Attributes(member).Has("id");
                (object->GetKind() == ObjectKind::Text ? textHasId : carrierHasId) = hasId;
                if (object->GetKind() == ObjectKind::Text) {
                    object->transform.SetIdentity();
                    text = std::move(object);
                } else {
                    object->ApplyMatrix(CQN_Matrix(), TransformStore);
                    carrier = std::move(object);
                }
            }
            if (text && carrier) {
                if (carrierHasId)
                    state_.ResolvePendingSelection(carrier.get());
                if (textHasId)
                    state_.ResolvePendingSelection(text.get());
                groupPath.AddChild(std::move(carrier));
                groupPath.AddChild(std::move(text));
            }
        }
    }
    groupPath.AttachTextToPath(startLength);
    groupPath.transform = kept;
    return true;
}
