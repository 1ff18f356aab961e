/*
 * Reads the optional attributes of an element as typed values and answers whether they were there.
 * A getter first loads its attribute through Has into the shared value_ and then converts what was
 * loaded, so another Has between the two steps could change the result. Float goes through Double,
 * and the CQN_WideString form of Text through the u16string one. AdoptedAssetPath builds on these
 * getters, while the free functions beside it compare keywords, build colours and cut names.
 */
#include "project/VskfIo.h"

#include "model/image/ImageFileCache.h"

namespace vskf {

CQN_FilePath AdoptedAssetPath(Attributes& attributes, std::string_view name, const ImageFileRefs& table,
                              const CQN_VeskMovedAssets* moved)
{
    CQN_WideString text;
    CQN_FilePath path;
    if (attributes.Text(name, text) && !text.IsEmpty())
        path.SetPath(text);
    // Looked up before the folder check below, so the new place of a moved file must pass that
    // check; its old place need not.
    if (moved != nullptr && !path.IsEmpty())
        if (const auto it = moved->find(path.GetPathUtf8()); it != moved->end())
            path = it->second;
    if (path.IsEmpty() || !table.IsInsideAssetFolders(path))
        return CQN_FilePath();
    return path;
}

bool EqualsAscii(std::u16string_view text, std::string_view ascii, bool ignoreCase)
{
    if (text.size() != ascii.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t a = text[i];
        char16_t b = static_cast<unsigned char>(ascii[i]);
        // Only A to Z are folded, so "Cut" equals "cut" here, while other characters must match
        // exactly.
        if (ignoreCase) {
            if (a >= u'A' && a <= u'Z')
                a = char16_t(a - u'A' + u'a');
            if (b >= u'A' && b <= u'Z')
                b = char16_t(b - u'A' + u'a');
        }
        if (a != b)
            return false;
    }
    return true;
}

bool Attributes::Int(std::string_view name, std::int32_t& out)
{
    if (!Has(name))
        return false;
    out = value_.GetInt(0);
    return true;
}

std::int32_t Attributes::IntOr(std::string_view name, std::int32_t fallback)
{
    // A present but empty attribute takes the fallback too, whereas Int counts it as present.
    if (!Has(name) || value_.GetString().empty())
        return fallback;
    return value_.GetInt(0);
}

bool Attributes::UInt(std::string_view name, std::uint32_t& out)
{
    if (!Has(name))
        return false;
    out = value_.GetUInt();
    return true;
}

bool Attributes::Double(std::string_view name, double& out)
{
    if (!Has(name))
        return false;
    out = value_.GetDouble(0);
    // Counted here so that values read through Float are included.
    if (value_.HoldsNonFiniteNumber())
        ++nonFinite_;
    return true;
}

bool Attributes::Float(std::string_view name, float& out)
{
    double value = 0;
    if (!Double(name, value))
        return false;
    out = static_cast<float>(value);
    return true;
}

bool Attributes::Bool(std::string_view name, bool& out)
{
    if (!Has(name))
        return false;
    out = value_.GetBool();
    return true;
}

bool Attributes::Text(std::string_view name, std::u16string& out)
{
    if (!Has(name))
        return false;
    out = value_.GetString();
    return true;
}

bool Attributes::Text(std::string_view name, CQN_WideString& out)
{
    std::u16string text;
    if (!Text(name, text))
        return false;
    out.Assign(text);
    return true;
}

CQN_Color ColorFromNumber(std::uint32_t number)
{
    CQN_Color color;
    color.SetFromColorRef(number);
    color.mode = ColorMode::Rgb;
    color.cyan = color.magenta = color.yellow = color.black = 0;
    color.opacity = 1.0;
    return color;
}

bool Attributes::Color(std::string_view name, CQN_Color& out)
{
    if (!Has(name))
        return false;
    value_.GetColor(out);
    return true;
}

std::u16string_view KeptName(std::u16string_view text)
{
    constexpr std::size_t kKept = 127;
    if (text.size() <= kKept)
        return text;
    std::size_t length = kKept;
    // With 127 units kept, index 126 is the last; a high surrogate there would lose its low half,
    // so the name then ends at 126 units.
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length;
    return text.substr(0, length);
}

} // namespace vskf
