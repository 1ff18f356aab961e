// The settings elements of derived decorations: rhinestones, lattices, line
// fills and pierce lines, stored beside an object's geometry and rebuilt
// from it.

#include "project/ProjectStones.h"
#include "project/Vskf.h"
#include "project/VskfIo.h"

#include "model/object/DerivedSettings.h"
#include "model/object/Object.h"

#include "foundation/xml/XmlWriter.h"

#include <cmath>

using vskf::Attributes;
using vskf::Keyword;
using vskf::Next;
using vskf::WordOf;

namespace {

// Turns an object's decoration settings into one XML element per kind and back again.
// WriteDecorations asks the object for each kind and passes what it finds to the matching writer.
// ReadDecoration goes by the element's name, fills fresh settings through the matching reader and
// hands them to the object. Choices are stored as short words from the tables below. The project
// version decides which attributes are written and looked for, so a writer and its reader must
// keep the same version limits. Stone names go through one shared provider.
constexpr Keyword<std::int32_t> kAdjustTypes[] = {{"mp", 0}, {"m", 1}, {"p", 2}};
// These words are part of the file format. Changing one would leave settings saved with the old
// word unmatched, and changing a number would give existing files another pattern.
constexpr Keyword<std::int32_t> kFillPatterns[] = {{"cn", 0}, {"fdl", 1}, {"fdr", 2}, {"gr", 3}, {"ln", 4}, {"ry", 5}};
/// The centre had no word and came back as top left; it is "c".
constexpr Keyword<std::int32_t> kOrigins[] = {{"c", 0}, {"tl", 1}, {"tr", 2}, {"bl", 3}, {"br", 4}};
constexpr Keyword<std::int32_t> kLatticeLines[] = {{"a", 3}, {"h", 1}, {"v", 2}};
constexpr Keyword<LineFillStyle> kLineFillStyles[] = {{"c", LineFillStyle::Contour},
                                                      {"fl", LineFillStyle::FadeLinear},
                                                      {"fr", LineFillStyle::FadeRadial},
                                                      {"l", LineFillStyle::Linear},
                                                      {"r", LineFillStyle::Ray}};
/// As with the rhinestones, the centre gets the word "c" so that it does not
/// come back as top left.
constexpr Keyword<LineFillOrigin> kLineFillOrigins[] = {{"c", LineFillOrigin::Centre},
                                                        {"tl", LineFillOrigin::TopLeft},
                                                        {"tr", LineFillOrigin::TopRight},
                                                        {"bl", LineFillOrigin::BottomLeft},
                                                        {"br", LineFillOrigin::BottomRight}};

// Null until SetProjectStones is called. The pointer is borrowed: nothing here deletes it, so
// whoever sets it must keep the provider alive or set null before it goes.
CQN_VeskProjectStones* gStones = nullptr;

} // namespace

CQN_VeskProjectStones* GetProjectStones()
{
    return gStones;
}

void SetProjectStones(CQN_VeskProjectStones* stones)
{
    gStones = stones;
}

// An attribute's value is left open after it is put: Next closes the quote and opens the next
// attribute, and the last string closes the final quote with the element. An early return in
// between would leave broken XML.
void CQN_VeskVskf::WriteRhinestone(const RhinestoneSettings& r, CQN_XmlWriter& w)
{
    const int v = GetVersion();
    w.PutString("<rhinestone name=\"");
    // Without a stone or a provider the attribute stays in place as an empty name, which the Next
    // calls below rely on for their closing quote.
    if (r.stone && gStones)
        w.WriteTextString(gStones->StoneName(*r.stone));
    if (v >= 6)
        Next(w, "outline"), w.PutBool(r.outline);
    Next(w, "sizemm"), w.PutDouble(r.outlineSizeMm);
    Next(w, "spacingmm"), w.PutDouble(r.outlineSpacingMm);
    if (v >= 5)
        Next(w, "aa"), w.PutBool(r.outlineAutoAdjust);
    // Files below version 6 carry neither these outline details nor the separate fill settings
    // further down. A version 5 file has just the name, the outline size and spacing, "aa" and
    // "fill".
    if (v >= 6) {
        Next(w, "corner"), w.PutBool(r.outlineCorners);
        Next(w, "aast"), w.PutString(WordOf<std::int32_t>(kAdjustTypes, r.outlineAdjustType));
        Next(w, "aat"), w.PutInt(r.outlineAdjustTolerance);
        Next(w, "out_sz"), w.PutInt(r.outlineRows);
        Next(w, "out_szmm"), w.PutDouble(r.outlineRowGapMm);
    }
    Next(w, "fill"), w.PutBool(r.fill);
    if (v >= 6) {
        Next(w, "sizemm_f"), w.PutDouble(r.fillSizeMm);
        Next(w, "spacingmm_f"), w.PutDouble(r.fillSpacingMm);
        Next(w, "aa_f"), w.PutBool(r.fillAutoAdjust);
        Next(w, "corner_f"), w.PutBool(r.fillCorners);
        Next(w, "aast_f"), w.PutString(WordOf<std::int32_t>(kAdjustTypes, r.fillAdjustType));
        Next(w, "aat_f"), w.PutInt(r.fillAdjustTolerance);
        Next(w, "fill_pat"), w.PutString(WordOf<std::int32_t>(kFillPatterns, r.fillPattern));
        Next(w, "stag"), w.PutBool(r.stagger);
        Next(w, "ang_f"), w.PutInt(r.fillAngle);
        Next(w, "fade_l"), w.PutDouble(r.fadeLength);
        Next(w, "fade_gap1"), w.PutDouble(r.fadeFirstGap);
        Next(w, "fade_a"), w.PutInt(r.fadeAmount);
        Next(w, "org"), w.PutString(WordOf<std::int32_t>(kOrigins, r.origin));
        Next(w, "orgx"), w.PutDouble(r.originX);
        Next(w, "orgy"), w.PutDouble(r.originY);
    }
    w.PutString("\" />\n");
}

// Attributes are fetched by name, so the order here need not follow the writer's. What must agree
// is the name, the word table and the version from which each one exists.
bool CQN_VeskVskf::ReadRhinestone(RhinestoneSettings& r, CQN_XmlNode element)
{
    const int v = GetVersion();
    Attributes a(element);
    CQN_WideString name;
    if (a.Text("name", name) && gStones) {
        // A name the provider does not know is replaced by its first stone. With no provider at
        // all, the stone in the settings is left as it was.
        r.stone = gStones->FindStone(name);
        if (!r.stone)
            r.stone = gStones->FirstStone();
    }
    // Without any stone the settings are read all the same, so that a save
    // keeps them until stones are there again.
    a.Double("sizemm", r.outlineSizeMm);
    a.Double("spacingmm", r.outlineSpacingMm);
    a.Bool("fill", r.fill);
    if (v >= 5)
        a.Bool("aa", r.outlineAutoAdjust);
    // For older versions the remaining fields keep the values the caller's settings came with,
    // even if the file happens to hold such attributes.
    if (v < 6)
        return true;
    a.Bool("outline", r.outline);
    a.Bool("corner", r.outlineCorners);
    a.Word<std::int32_t>("aast", kAdjustTypes, r.outlineAdjustType);
    a.Int("aat", r.outlineAdjustTolerance);
    a.Int("out_sz", r.outlineRows);
    a.Double("out_szmm", r.outlineRowGapMm);
    a.Double("sizemm_f", r.fillSizeMm);
    a.Double("spacingmm_f", r.fillSpacingMm);
    a.Bool("aa_f", r.fillAutoAdjust);
    a.Bool("corner_f", r.fillCorners);
    a.Word<std::int32_t>("aast_f", kAdjustTypes, r.fillAdjustType);
    a.Int("aat_f", r.fillAdjustTolerance);
    a.Word<std::int32_t>("fill_pat", kFillPatterns, r.fillPattern);
    a.Bool("stag", r.stagger);
    a.Int("ang_f", r.fillAngle);
    a.Double("fade_l", r.fadeLength);
    a.Double("fade_gap1", r.fadeFirstGap);
    a.Int("fade_a", r.fadeAmount);
    a.Word<std::int32_t>("org", kOrigins, r.origin);
    a.Double("orgx", r.originX);
    a.Double("orgy", r.originY);
    return true;
}

// Written alike for every version, so this element and its reader need no version test.
void CQN_VeskVskf::WriteLattice(const CQN_VeskLatticeSettings& l, CQN_XmlWriter& w)
{
    w.PutString("<lattice line=\"").PutString(WordOf<std::int32_t>(kLatticeLines, l.direction));
    Next(w, "w"), w.PutDouble(l.width);
    Next(w, "g"), w.PutDouble(l.spacing);
    Next(w, "a"), w.PutDouble(l.angle);
    Next(w, "r"), w.PutDouble(l.offset);
    // Only whether flags is nonzero is stored: a value of 2 is written as true and comes back as
    // 1.
    Next(w, "i"), w.PutBool(l.flags != 0);
    w.PutString("\" />\n");
}

bool CQN_VeskVskf::ReadLattice(CQN_VeskLatticeSettings& l, CQN_XmlNode element)
{
    Attributes a(element);
    a.Word<std::int32_t>("line", kLatticeLines, l.direction);
    a.Double("w", l.width);
    a.Double("g", l.spacing);
    a.Double("a", l.angle);
    a.Double("r", l.offset);
    bool inverse = false;
    // Flags change only when the attribute could be read, so an element without "i" keeps the
    // value the settings started with.
    if (a.Bool("i", inverse))
        l.flags = inverse ? 1 : 0;
    return true;
}

void CQN_VeskVskf::WriteLineFill(const CQN_VeskLineFillSettings& f, CQN_XmlWriter& w)
{
    const bool all = GetVersion() >= 6;
    w.PutString("<linefill ");
    // The style comes first when it is written and closes its own quote. That lets "s" open in the
    // same way for all versions, with Next taking over after it.
    if (all)
        w.PutString("t=\"").PutString(WordOf<LineFillStyle>(kLineFillStyles, f.style)).PutString("\" ");
    w.PutString("s=\"").PutDouble(f.spacing);
    Next(w, "a"), w.PutDouble(f.angle);
    Next(w, "h"), w.PutInt(f.crossHatch);
    Next(w, "k"), w.PutBool(f.keepOriginal);
    Next(w, "d"), w.PutBool(f.alternate);
    if (all) {
        Next(w, "or"), w.PutString(WordOf<LineFillOrigin>(kLineFillOrigins, f.origin));
        Next(w, "orx"), w.PutDouble(f.originX);
        Next(w, "ory"), w.PutDouble(f.originY);
        Next(w, "ra"), w.PutDouble(f.rayAngle);
        Next(w, "fds"), w.PutDouble(f.startGap);
        Next(w, "fda"), w.PutDouble(f.fadeAmount);
        Next(w, "fdl"), w.PutDouble(f.fadeLength);
    }
    w.PutString("\" />\n");
}

bool CQN_VeskVskf::ReadLineFill(CQN_VeskLineFillSettings& f, CQN_XmlNode element)
{
    Attributes a(element);
    a.Double("s", f.spacing);
    a.Double("a", f.angle);
    a.Int("h", f.crossHatch);
    a.Bool("k", f.keepOriginal);
    a.Bool("d", f.alternate);
    // Older files have neither a style nor an origin, so both stay at what the settings held
    // before, along with the ray and fade values.
    if (GetVersion() < 6)
        return true;
    a.Word<LineFillStyle>("t", kLineFillStyles, f.style);
    a.Word<LineFillOrigin>("or", kLineFillOrigins, f.origin);
    a.Double("orx", f.originX);
    a.Double("ory", f.originY);
    a.Double("ra", f.rayAngle);
    a.Double("fds", f.startGap);
    // Kept as a whole percent: the dialog makes no other.
    double amount = 0;
    // The fraction is cut off, not rounded: 37.8 becomes 37. Reading into a local first means that
    // a missing attribute leaves fadeAmount alone instead of setting it to 0.
    if (a.Double("fda", amount))
        f.fadeAmount = std::trunc(amount);
    a.Double("fdl", f.fadeLength);
    return true;
}

void CQN_VeskVskf::WritePierce(const CQN_VeskPierceSettings& p, CQN_XmlWriter& w)
{
    w.PutString("<pierce s=\"").PutDouble(p.value).PutString("\" />\n");
}

bool CQN_VeskVskf::ReadPierce(CQN_VeskPierceSettings& p, CQN_XmlNode element)
{
    Attributes a(element);
    a.Double("s", p.value);
    return true;
}

// The four kinds are tested independently, so an object with both a lattice and a line fill gets
// two elements. A null pointer means the object has no such decoration and nothing is written for
// it.
void CQN_VeskVskf::WriteDecorations(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    if (const RhinestoneSettings* r = object.GetRhinestoneSettings())
        WriteRhinestone(*r, w);
    if (const CQN_VeskLatticeSettings* l = object.GetLatticeSettings())
        WriteLattice(*l, w);
    if (const CQN_VeskLineFillSettings* f = object.GetLineFillSettings())
        WriteLineFill(*f, w);
    if (const CQN_VeskPierceSettings* p = object.GetPierceSettings())
        WritePierce(*p, w);
}

// The result says whether the element's name was one of the four, not whether settings were
// applied. On false the element has not been touched, and the caller can try it as something else.
bool CQN_VeskVskf::ReadDecoration(CQN_VeskObject& object, CQN_XmlNode child)
{
    if (child.IsNamed("rhinestone")) {
        // Settings are constructed anew for each element, so an attribute missing here cannot pick
        // up the value of an object read before.
        RhinestoneSettings settings;
        if (ReadRhinestone(settings, child))
            object.SetRhinestoneSettings(&settings, false);
        return true;
    }
    if (child.IsNamed("lattice")) {
        CQN_VeskLatticeSettings settings;
        if (ReadLattice(settings, child))
            object.SetLatticeSettings(&settings, false);
        return true;
    }
    if (child.IsNamed("linefill")) {
        CQN_VeskLineFillSettings settings;
        if (ReadLineFill(settings, child))
            object.SetLineFillSettings(&settings, false);
        return true;
    }
    if (child.IsNamed("pierce")) {
        CQN_VeskPierceSettings settings;
        if (ReadPierce(settings, child))
            object.SetPierceSettings(&settings, false);
        return true;
    }
    return false;
}
