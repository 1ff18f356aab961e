#include "foundation/prefs/PrefsManager.h"

#include "foundation/color/Color.h"
#include "platform/settings/SettingsStore.h"

#include <fmt/format.h>

#include <charconv>
#include <cstring>

using vd::platform::SettingsAccess;
using vd::platform::SettingsRoot;
using vd::platform::SettingsStatus;
using vd::platform::SettingsStore;
using vd::platform::SettingsValue;
using vd::platform::SettingsValueType;

namespace {

/// The text a string value reads as: multi-strings joined, each followed by
/// CR LF; anything else up to its first zero character.
std::u16string TextOfValue(const SettingsValue& value)
{
    const std::u16string units = SettingsStore::Utf16Units(value.bytes);
    if (value.type != SettingsValueType::MultiString)
        return units.substr(0, units.find(u'\0'));
    std::u16string text;
    std::size_t start = 0;
    while (start < units.size()) {
        std::size_t end = units.find(u'\0', start);
        if (end == std::u16string::npos)
            end = units.size();
        if (end == start)
            break; // the empty string that ends the list
        text.append(units, start, end - start);
        text += u"\r\n";
        start = end + 1;
    }
    return text;
}

template <typename T> std::vector<std::uint8_t> LittleEndian(T value)
{
    std::vector<std::uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T)); // the platform is little-endian
    return bytes;
}

/// A C decimal number; a field that is not one reads as 0.
double ParseNumber(std::u16string_view field)
{
    std::string narrow;
    for (char16_t c : field)
        narrow += c < 0x80 ? char(c) : '?';
    std::size_t start = 0;
    while (start < narrow.size() && (narrow[start] == ' ' || narrow[start] == '\t'))
        ++start;
    if (start < narrow.size() && narrow[start] == '+')
        ++start;
    double value = 0;
    const auto result = std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), value);
    return result.ec == std::errc{} ? value : 0.0;
}

} // namespace

CQN_PrefsManager::CQN_PrefsManager() = default;

CQN_PrefsManager::CQN_PrefsManager(SettingsStore& store) : fixedStore_(&store)
{
}

CQN_PrefsManager::~CQN_PrefsManager()
{
    if (open_)
        Close();
}

bool CQN_PrefsManager::Record(int status)
{
    lastError_ = status;
    return status == 0;
}

bool CQN_PrefsManager::Open(const CQN_WideString& subKey, std::int32_t root, std::uint32_t access)
{
    if (root != 0 && root != 1)
        return false;
    return Open(subKey, PrefsRoot(root), PrefsAccess(access));
}

bool CQN_PrefsManager::Open(const CQN_WideString& subKey, PrefsRoot root, PrefsAccess access)
{
    if (root != PrefsRoot::LocalMachine && root != PrefsRoot::CurrentUser)
        return false;
    if (open_)
        Close();
    SettingsAccess rights = SettingsAccess::None;
    switch (access) {
    case PrefsAccess::Read:
        rights = SettingsAccess::Read;
        break;
    case PrefsAccess::Write:
        rights = SettingsAccess::Write;
        break;
    case PrefsAccess::ReadWrite:
    case PrefsAccess::All:
        rights = SettingsAccess::ReadWrite;
        break;
    }
    SettingsStore& store = fixedStore_ != nullptr ? *fixedStore_
                                                  : SettingsStore::ForRoot(root == PrefsRoot::LocalMachine
                                                                               ? SettingsRoot::Machine
                                                                               : SettingsRoot::User);
    const std::string key = subKey.ToUtf8();
    const SettingsStatus status = store.OpenKey(key, rights);
    if (status != SettingsStatus::Ok) {
        lastError_ = std::int32_t(status);
        return false;
    }
    store_ = &store;
    key_ = key;
    open_ = true;
    wrote_ = false;
    return true;
}

bool CQN_PrefsManager::Close()
{
    if (!open_)
        return false;
    open_ = false;
    SettingsStatus status = SettingsStatus::Ok;
    if (wrote_)
        status = store_->Flush();
    wrote_ = false;
    store_ = nullptr;
    key_.clear();
    return Record(int(status));
}

bool CQN_PrefsManager::DeleteValue(const CQN_WideString& name)
{
    if (!open_)
        return Record(int(SettingsStatus::InvalidHandle));
    const SettingsStatus status = store_->Delete(key_, name.ToUtf8());
    wrote_ = wrote_ || status == SettingsStatus::Ok;
    return Record(int(status));
}

bool CQN_PrefsManager::HasValue(const CQN_WideString& name)
{
    SettingsValue value;
    return open_ && store_->Query(key_, name.ToUtf8(), value) == SettingsStatus::Ok;
}

std::optional<std::vector<std::uint8_t>> CQN_PrefsManager::ReadBinaryAlloc(const CQN_WideString& name)
{
    if (!open_) {
        Record(int(SettingsStatus::InvalidHandle));
        return std::nullopt;
    }
    SettingsValue value;
    if (!Record(int(store_->Query(key_, name.ToUtf8(), value))))
        return std::nullopt;
    return std::move(value.bytes);
}

std::size_t CQN_PrefsManager::ReadBinary(const CQN_WideString& name, void* buffer, std::size_t size)
{
    if (!open_)
        return Record(int(SettingsStatus::InvalidHandle)), 0;
    std::size_t actual = 0;
    if (!Record(int(store_->Read(key_, name.ToUtf8(), buffer, size, actual))))
        return 0;
    return actual;
}

std::size_t CQN_PrefsManager::ReadBinaryAll(const CQN_WideString& name, std::vector<std::uint8_t>& out)
{
    auto bytes = ReadBinaryAlloc(name);
    if (!bytes)
        return 0;
    out = std::move(*bytes);
    return out.size();
}

bool CQN_PrefsManager::WriteValue(const CQN_WideString& name, std::uint32_t type,
                                  std::vector<std::uint8_t> bytes)
{
    if (!open_)
        return Record(int(SettingsStatus::InvalidHandle));
    if (notingDefaults_) {
        store_->NoteDefault(key_, name.ToUtf8(), {SettingsValueType(type), std::move(bytes)});
        return true;
    }
    const SettingsStatus status =
        store_->Set(key_, name.ToUtf8(), {SettingsValueType(type), std::move(bytes)});
    wrote_ = wrote_ || status == SettingsStatus::Ok;
    return Record(int(status));
}

bool CQN_PrefsManager::WriteBinary(const CQN_WideString& name, const void* bytes, std::size_t length)
{
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    return WriteValue(name, std::uint32_t(SettingsValueType::Binary),
                      length == 0 ? std::vector<std::uint8_t>{}
                                  : std::vector<std::uint8_t>(first, first + length));
}

bool CQN_PrefsManager::ReadFixed(const CQN_WideString& name, void* out, std::size_t size)
{
    if (!open_)
        return Record(int(SettingsStatus::InvalidHandle));
    std::uint8_t local[8] = {};
    std::size_t actual = 0;
    if (!Record(int(store_->Read(key_, name.ToUtf8(), local, size, actual))))
        return false;
    std::memcpy(out, local, size);
    return true;
}

bool CQN_PrefsManager::ReadDword(const CQN_WideString& name, std::int32_t& value)
{
    return ReadFixed(name, &value, 4);
}
bool CQN_PrefsManager::ReadDword(const CQN_WideString& name, std::uint32_t& value)
{
    return ReadFixed(name, &value, 4);
}
bool CQN_PrefsManager::ReadQword(const CQN_WideString& name, std::uint64_t& value)
{
    return ReadFixed(name, &value, 8);
}
bool CQN_PrefsManager::ReadQword(const CQN_WideString& name, std::int64_t& value)
{
    return ReadFixed(name, &value, 8);
}
bool CQN_PrefsManager::ReadFloat(const CQN_WideString& name, float& value)
{
    return ReadFixed(name, &value, 4);
}
bool CQN_PrefsManager::ReadDouble(const CQN_WideString& name, double& value)
{
    return ReadFixed(name, &value, 8);
}

bool CQN_PrefsManager::WriteDword(const CQN_WideString& name, std::int32_t value)
{
    return WriteValue(name, std::uint32_t(SettingsValueType::Dword), LittleEndian(value));
}
bool CQN_PrefsManager::WriteDword(const CQN_WideString& name, std::uint32_t value)
{
    return WriteValue(name, std::uint32_t(SettingsValueType::Dword), LittleEndian(value));
}
bool CQN_PrefsManager::WriteQword(const CQN_WideString& name, std::uint64_t value)
{
    return WriteValue(name, std::uint32_t(SettingsValueType::Qword), LittleEndian(value));
}
bool CQN_PrefsManager::WriteQword(const CQN_WideString& name, std::int64_t value)
{
    return WriteValue(name, std::uint32_t(SettingsValueType::Qword), LittleEndian(value));
}
bool CQN_PrefsManager::WriteFloat(const CQN_WideString& name, float value)
{
    return WriteValue(name, std::uint32_t(SettingsValueType::Binary), LittleEndian(value));
}
bool CQN_PrefsManager::WriteDouble(const CQN_WideString& name, double value)
{
    return WriteValue(name, std::uint32_t(SettingsValueType::Binary), LittleEndian(value));
}

bool CQN_PrefsManager::ReadBool(const CQN_WideString& name, bool& value)
{
    std::uint32_t word = 0;
    if (!ReadDword(name, word))
        return false;
    value = word != 0;
    return true;
}

bool CQN_PrefsManager::WriteBool(const CQN_WideString& name, bool value)
{
    return WriteDword(name, std::uint32_t(value ? 1 : 0));
}

bool CQN_PrefsManager::ReadString(const CQN_WideString& name, CQN_WideString& out)
{
    SettingsValue value;
    if (!open_ || store_->Query(key_, name.ToUtf8(), value) != SettingsStatus::Ok)
        return false;
    out.Assign(TextOfValue(value));
    return true;
}

bool CQN_PrefsManager::ReadStringBuffer(const CQN_WideString& name, char16_t* buffer, std::size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return false;
    buffer[0] = u'\0';
    SettingsValue value;
    if (!open_ || store_->Query(key_, name.ToUtf8(), value) != SettingsStatus::Ok)
        return false;
    const std::u16string text = TextOfValue(value);
    const std::size_t count = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = u'\0';
    return true;
}

bool CQN_PrefsManager::WriteString(const CQN_WideString& name, const CQN_WideString& text)
{
    return WriteValue(name, std::uint32_t(SettingsValueType::String),
                      SettingsStore::StringBytes(text.View()));
}

std::string CQN_PrefsManager::FormatColorText(const CQN_Color& color)
{
    std::string text;
    const auto number = [&text](double v) { text += fmt::format("{:.6f};", v); };
    switch (color.mode) {
    case ColorMode::Cmyk:
        text = "c;";
        number(color.cyan);
        number(color.magenta);
        number(color.yellow);
        number(color.black);
        break;
    case ColorMode::Rgb:
        text = "r;";
        number(color.red);
        number(color.green);
        number(color.blue);
        break;
    case ColorMode::Hsv: {
        const double r = color.red, g = color.green, b = color.blue;
        const double max = std::max({r, g, b});
        const double min = std::min({r, g, b});
        double hue = 0, saturation = 0, value = 0;
        if (min >= 0 && max <= 1 && max != 0) {
            value = max;
            saturation = (max - min) / max;
            if (saturation != 0) {
                if (r == max)
                    hue = 60 * ((g - b) / (max - min));
                else if (g == max)
                    hue = 60 * ((b - r) / (max - min) + 2);
                else
                    hue = 60 * ((r - g) / (max - min) + 4);
                if (hue < 0)
                    hue += 360;
            }
        }
        text = "h;";
        number(hue);
        number(saturation);
        number(value);
        break;
    }
    case ColorMode::Grey:
        text = "g;";
        number(color.red);
        break;
    default:
        break; // a mode without components keeps only its opacity
    }
    number(color.opacity);
    return text;
}

bool CQN_PrefsManager::ParseColorText(std::u16string_view text, CQN_Color& color)
{
    std::vector<std::u16string_view> fields;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(u';', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (end > start)
            fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (fields.empty())
        return false;
    const char16_t form = fields[0][0];
    std::vector<double> numbers;
    for (std::size_t i = 1; i < fields.size(); ++i)
        numbers.push_back(ParseNumber(fields[i]));
    const auto has = [&numbers](std::size_t count) { return numbers.size() >= count; };
    switch (form) {
    case u'c':
        color.mode = ColorMode::Cmyk;
        if (has(4))
            color.SetCmyk(numbers[0], numbers[1], numbers[2], numbers[3]);
        if (has(5))
            color.opacity = numbers[4];
        return true;
    case u'r':
        color.mode = ColorMode::Rgb;
        if (has(3))
            color.SetRgb(numbers[0], numbers[1], numbers[2]);
        if (has(4))
            color.opacity = numbers[3];
        return true;
    case u'h':
        color.mode = ColorMode::Hsv;
        if (has(3))
            color.SetHsv(numbers[0], numbers[1], numbers[2]);
        if (has(4))
            color.opacity = numbers[3];
        return true;
    case u'g':
        color.mode = ColorMode::Grey;
        if (has(1))
            color.SetRgb(numbers[0], numbers[0], numbers[0]);
        if (has(2))
            color.opacity = numbers[1];
        return true;
    default:
        return false;
    }
}

bool CQN_PrefsManager::ReadColor(const CQN_WideString& name, CQN_Color& color)
{
    CQN_WideString text;
    if (!ReadString(name, text))
        return false;
    return ParseColorText(text.View(), color);
}

bool CQN_PrefsManager::WriteColor(const CQN_WideString& name, const CQN_Color& color)
{
    return WriteString(name, CQN_WideString::FromUtf8(FormatColorText(color)));
}
