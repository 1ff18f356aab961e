/*
 * Keeps two separate sets of colours, both read from XML. The custom colours sit in one shared
 * array: loading whitens it and fills slots by element position, and saving writes one element per
 * slot, so positions survive a round trip. Palettes are parsed into one object per file and
 * inserted into a name-sorted list, which start-up loading empties before it adds the program's
 * folder and then the user's. Custom colour channels are read as fractions, palette channels as
 * whole numbers scaled down on reading.
 */
#include "ui/color/ColorStore.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "options/AppOptions.h"
#include "platform/system/ProgramPaths.h"
#include "ui/color/ColorModels.h"

std::array<CQN_Color, kCustomColorCount>& CustomColors()
{
    // The reference leads to the shared array itself, so an edit through it is what the next
    // SaveCustomColors writes.
    return PublishedCustomColors();
}

namespace {

double AttributeDouble(const CQN_XmlNode& node, std::string_view name)
{
    const auto text = node.GetAttribute(name);
    return text ? ParseXmlDouble(*text, 0.0) : 0.0;
}

// A missing attribute counts as 0, so a colour element may leave out its zero channels.
std::uint32_t AttributeUInt(const CQN_XmlNode& node, std::string_view name)
{
    const auto text = node.GetAttribute(name);
    return text ? ParseXmlUInt(*text) : 0u;
}

void ReadCustomColorList(const CQN_XmlNode& list)
{
    auto& table = CustomColors();
    std::size_t i = 0;
    // The index advances for every child element, also for one that is skipped. If the second of
    // three children has no model, slot 1 stays as it was and the third child still fills slot 2.
    // Children past the last slot are ignored.
    for (CQN_XmlNode child = list.FirstElementChild(); !child.IsNull() && i < kCustomColorCount;
         child = child.NextElementSibling(), ++i) {
        if (!child.IsNamed("c"))
            continue;
        const auto model = child.GetAttribute("m");
        if (!model)
            continue;
        CQN_Color& entry = table[i];
        if (*model == "rgb")
            entry.SetRgb(AttributeDouble(child, "r"), AttributeDouble(child, "g"), AttributeDouble(child, "b"));
        else if (*model == "cmyk")
            entry.SetCmyk(AttributeDouble(child, "c"), AttributeDouble(child, "mg"), AttributeDouble(child, "y"),
                          AttributeDouble(child, "k"));
        else if (*model == "hsv")
            entry.SetHsv(AttributeDouble(child, "h"), AttributeDouble(child, "s"), AttributeDouble(child, "v"));
    }
}

// Negative, zero or positive like strcmp. Case is folded one UTF-16 unit at a time, so the two
// halves of a surrogate pair are compared separately.
int CompareWithoutCase(std::u16string_view a, std::u16string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = std::towlower(static_cast<wint_t>(a[i]));
        const auto y = std::towlower(static_cast<wint_t>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With an equal common part the shorter name sorts first: "Blue" against "blues" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

bool LoadCustomColors(const CQN_FilePath& path)
{
    // The reset has to come before the file is opened, because the early return below relies on
    // it.
    for (CQN_Color& entry : CustomColors()) {
        entry.red = 1.0;
        entry.green = 1.0;
        entry.blue = 1.0;
    }
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(path))
        return false;
    const CQN_XmlNode root = reader.GetRoot();
    std::size_t seen = 0;
    // Only the first 16 children of the root are looked at, whatever their names. A second
    // "custom" list starts again at slot 0 and overwrites what the first one set.
    for (CQN_XmlNode child = root.FirstElementChild(); !child.IsNull() && seen < 16; child = child.NextElementSibling(), ++seen)
        if (child.IsNamed("custom"))
            ReadCustomColorList(child);
    return true;
}

bool SaveCustomColors(const CQN_FilePath& path)
{
    CQN_XmlWriter writer;
    if (!writer.Open(path, CQN_XmlWriterOptions{}, true))
        return false;
    writer.PutString("<custom>");
    for (const CQN_Color& entry : CustomColors()) {
        auto attribute = [&](const char* name, double value) {
            writer.PutString(" ").PutString(name).PutString("=\"").PutDouble(value).PutString("\"");
        };
        // The element is opened and closed outside the switch, so each entry yields exactly one
        // element and later entries keep their slots.
        writer.PutString("<c");
        switch (entry.mode) {
        case ColorMode::Cmyk:
            writer.PutString(" m=\"cmyk\"");
            attribute("c", entry.cyan);
            attribute("mg", entry.magenta);
            attribute("y", entry.yellow);
            attribute("k", entry.black);
            break;
        case ColorMode::Rgb:
        // Grey has no model of its own in this file; it is stored as its three RGB channels and
        // comes back through SetRgb.
        case ColorMode::Grey:
            writer.PutString(" m=\"rgb\"");
            attribute("r", entry.red);
            attribute("g", entry.green);
            attribute("b", entry.blue);
            break;
        case ColorMode::Hsv: {
            double h = 0, s = 0, v = 0;
            // The HSV values are computed from the RGB channels at this point, so those channels
            // decide what is saved.
            HsvFromRgb(entry.red, entry.green, entry.blue, h, s, v);
            writer.PutString(" m=\"hsv\"");
            attribute("h", h);
            attribute("s", s);
            attribute("v", v);
            break;
        }
        }
        writer.PutString("/>");
    }
    writer.PutString("</custom>");
    // The results of the single writes are not looked at; success is whatever Close reports.
    return writer.Close();
}

// Colours are appended and nothing is cleared first. All "palette" elements of a file end up in
// this one object, and the last one that has a name attribute names it.
bool CQN_ColorPalette::ReadFile(const CQN_FilePath& path)
{
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(path))
        return false;
    const CQN_XmlNode root = reader.GetRoot();
    if (root.IsNull())
        return false;
    for (CQN_XmlNode palette = root.FirstElementChild(); !palette.IsNull(); palette = palette.NextElementSibling()) {
        if (!palette.IsNamed("palette"))
            continue;
        if (const auto title = palette.GetAttribute("name"))
            name = CQN_WideString(*title);
        for (CQN_XmlNode c = palette.FirstElementChild(); !c.IsNull(); c = c.NextElementSibling()) {
            if (!c.IsNamed("c"))
                continue;
            CQN_ColorPaletteColor entry;
            if (const auto n = c.GetAttribute("n"))
                entry.name = CQN_WideString(*n);
            const auto model = c.GetAttribute("m");
            if (model && *model == "rgb") {
                // Dividing by 255.0 keeps the fraction that integer division would drop: 51
                // becomes 0.2.
                entry.color.SetRgb(AttributeUInt(c, "r") / 255.0, AttributeUInt(c, "g") / 255.0, AttributeUInt(c, "b") / 255.0);
            } else if (model && *model == "cmyk") {
                entry.color.mode = ColorMode::Cmyk;
                entry.color.SetCmyk(AttributeUInt(c, "c") / 100.0, AttributeUInt(c, "mg") / 100.0,
                                    AttributeUInt(c, "y") / 100.0, AttributeUInt(c, "k") / 100.0);
            } else if (model && *model == "gray") {
                // A gray element carries its single level in "g", which is copied to all three
                // channels.
                const double g = AttributeUInt(c, "g") / 255.0;
                entry.color.SetRgb(g, g, g);
            }
            // An element with a missing or unknown model is still added, with its name and the
            // default colour.
            colors.push_back(std::move(entry));
        }
    }
    return true;
}

bool CQN_ColorPaletteManager::LoadFolder(const CQN_FilePath& folder)
{
    CQN_FilePathList entries;
    // A folder that cannot be listed counts as one without palettes, not as a failure.
    if (!folder.ListFolder(entries))
        return true;
    for (const CQN_FilePath& entry : entries) {
        std::string extension = entry.GetExtension();
        // Taking the character as unsigned char matters, since tolower is undefined for negative
        // values other than EOF.
        std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
        if (extension != "pal")
            continue;
        auto palette = std::make_unique<CQN_ColorPalette>();
        if (!palette->ReadFile(entry))
            continue;
        // Finds the first palette whose name is strictly greater, which puts a new one behind its
        // equals: with "Blue" and "red" loaded, "RED" goes to the end.
        const auto at = std::find_if(palettes_.begin(), palettes_.end(), [&](const auto& other) {
            return CompareWithoutCase(other->name.View(), palette->name.View()) > 0;
        });
        palettes_.insert(at, std::move(palette));
    }
    return true;
}

CQN_ColorPaletteManager& GetColorPaletteManager()
{
    static CQN_ColorPaletteManager manager;
    return manager;
}

void LoadStartupPalettes(const CQN_FilePath& userFolder)
{
    CQN_ColorPaletteManager& manager = GetColorPaletteManager();
    // Destroys the palettes loaded so far, so pointers taken from Palettes() earlier become
    // invalid.
    manager.Clear();
    // Without this check an empty resource folder would turn into "/palettes" at the root of the
    // file system.
    if (const std::string resources = vd::platform::ResourceFolder(); !resources.empty())
        (void)manager.LoadFolder(CQN_FilePath(resources + "/palettes"));
    if (!userFolder.IsEmpty())
        (void)manager.LoadFolder(userFolder);
}
