// The ".grad" preset file: the pseudo root, one "gradient" element with its
// name and type, and one empty "stop" element per stop.

#include "model/gradient/Gradient.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <fmt/format.h>

namespace {

// Floats as a stream writes them by default: six significant digits, no
// trailing zeros (0.5, 1, 0.333333).
std::string FloatText(float value)
{
    // Six digits hide the widening to double: 0.1f would otherwise show as 0.10000000149.
    return fmt::format("{:g}", double(value));
}

// Missing attributes fall back to offset 0, black and opacity 1.
void ReadStop(CQN_VeskGradient& gradient, CQN_XmlNode node)
{
    CQN_XmlElement attr;
    double offset = 0;
    if (attr.LoadAttribute(node, "offset"))
        offset = attr.GetDouble(0);
    std::uint32_t value = 0;
    if (attr.LoadAttribute(node, "color"))
        value = attr.GetUInt();
    double opacity = 1;
    if (attr.LoadAttribute(node, "opacity"))
        opacity = attr.GetDouble(0);
    CQN_Color color;
    // Red sits in the lowest byte, matching what ToColorRef writes. The value 33023 is 0x80FF: red
    // 255, green 128, blue 0, so green becomes about 0.502.
    color.red = (value & 0xFF) / 255.0;
    color.green = ((value >> 8) & 0xFF) / 255.0;
    color.blue = ((value >> 16) & 0xFF) / 255.0;
    color.cyan = color.magenta = color.yellow = color.black = 0;
    color.opacity = 1.0;
    color.mode = ColorMode::Rgb;
    gradient.SetStop(float(offset), color, float(opacity));
}

void ReadGradientElement(CQN_VeskGradient& gradient, CQN_XmlNode node)
{
    CQN_XmlElement attr;
    if (attr.LoadAttribute(node, "name")) {
        CQN_WideString name;
        attr.GetText(name);
        gradient.SetName(name);
    }
    // An absent or unknown type leaves the gradient's current type, which is linear for one newly
    // made by LoadFolder.
    if (attr.LoadAttribute(node, "type")) {
        CQN_WideString type(attr.GetString());
        if (type.Equals(u"linear", false))
            gradient.SetType(GradientType::Linear);
        else if (type.Equals(u"radial", false))
            gradient.SetType(GradientType::Radial);
    }
    for (CQN_XmlNode child = node.FirstElementChild(); child; child = child.NextElementSibling())
        if (child.IsNamed("stop"))
            ReadStop(gradient, child);
}

}  // namespace

bool ReadGradientFile(CQN_VeskGradient& gradient, const CQN_FilePath& path)
{
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(path))
        return false;
    const CQN_XmlNode root = reader.GetRoot();
    if (!root)
        return false;
    // Cleared only after the file has parsed, so a failed read leaves the gradient as it was. The
    // default black and white stops must go, or they would mix with those of the file.
    gradient.ClearStops();
    // Several gradient elements would add their stops to the same gradient, with the last name and
    // type winning.
    for (CQN_XmlNode child = root.FirstElementChild(); child; child = child.NextElementSibling())
        if (child.IsNamed("gradient"))
            ReadGradientElement(gradient, child);
    gradient.SetFilePath(path);
    return true;
}

bool WriteGradientFile(CQN_VeskGradient& gradient, const CQN_FilePath& path)
{
    // A given path becomes the gradient's own, so a later save with an empty path goes to the same
    // file.
    if (!path.IsEmpty())
        gradient.SetFilePath(path);
    CQN_XmlWriter writer;
    if (!writer.Open(gradient.GetFilePath(), CQN_XmlWriterOptions{}, true))
        return false;
    writer.PutString("<gradient name=\"");
    // The name stands inside a quoted attribute, so it is escaped to keep the markup well formed.
    writer.WriteEscaped(gradient.GetName().ToUtf8String(), true);
    writer.PutString("\" type=\"");
    if (gradient.GetType() == GradientType::Linear)
        writer.PutString("linear");
    else if (gradient.GetType() == GradientType::Radial)
        writer.PutString("radial");
    writer.PutString("\" >\n");
    for (const auto& stop : gradient.GetStops()) {
        // The colour is written as a decimal 8-bit RGB number, the form ReadStop takes apart;
        // finer shades and other colour modes are not kept.
        CQN_Color color = stop->color;
        writer.PutString(fmt::format("<stop offset=\"{}\" color=\"{}\" opacity=\"{}\" />\n",
                                     FloatText(stop->offset), color.ToColorRef(), FloatText(stop->opacity)));
    }
    writer.PutString("</gradient>\n");
    return writer.Close();
}

// Appends to the presets already present and leaves current alone. A folder that cannot be listed
// adds nothing and still answers true.
bool GradientPresetList::LoadFolder(const CQN_FilePath& folder)
{
    CQN_FilePathList entries;
    if (!folder.ListFolder(entries))
        return true;
    for (const CQN_FilePath& entry : entries) {
        if (!CQN_WideString(entry.GetExtension()).Equals(u"grad", false) || !entry.IsRegularFile())
            continue;
        auto gradient = std::make_unique<CQN_VeskGradient>(0);
        // A file that fails to read is skipped and its gradient dropped, without stopping the
        // rest.
        if (ReadGradientFile(*gradient, entry))
            gradients.push_back(std::move(gradient));
    }
    return true;
}

