/*
 * Parses numbered text lines into hash tables and answers lookups from two of them. LoadFolder
 * hands each file to LoadFile, which reads it whole and passes it to LoadText, where the lines are
 * parsed. LookUpResourceString asks the replaceable language table first and falls back on the
 * program table, which is built once. SelectLanguage turns a code into a file name and replaces or
 * drops the language table.
 */
#include "foundation/strings/StringTable.h"

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"
#include "platform/system/ProgramPaths.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

// Counted in UTF-16 units and applied at lookup only; the tables keep the full text.
constexpr std::size_t kMaxEntryLength = 255;

// Holds the language table in force; a null pointer means none. It is returned by reference so
// that callers can replace or reset it in place.
std::unique_ptr<CQN_StringTable>& LanguageModule()
{
    static std::unique_ptr<CQN_StringTable> module;
    return module;
}

// Works through the bytes once from left to right, so a doubled backslash followed by n gives one
// backslash and a plain n, not a line break. It can run before the UTF-8 conversion because no
// byte of a multi-byte character equals a backslash.
std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept; this test also keeps the
        // read of the next character in range.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        switch (text[++i]) {
        case 'n':
            out.push_back('\n');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 's':
            out.push_back(' ');
            break;
        case '\\':
            out.push_back('\\');
            break;
        // An unknown escape stays as written, backslash included.
        default:
            out.push_back('\\');
            out.push_back(text[i]);
            break;
        }
    }
    return out;
}

} // namespace

// Stops at the first bad line, but the entries of the lines before it stay in the table. Numbers
// are checked against everything loaded earlier, so a repeat in a second file fails too.
bool CQN_StringTable::LoadText(std::string_view utf8, std::string_view source, std::string* error)
{
    auto fail = [&](std::size_t line, std::string_view why) {
        if (error != nullptr)
            *error = std::string(source) + ":" + std::to_string(line) + ": " + std::string(why);
        return false;
    };
    // A byte order mark would otherwise stand before the first number and make its parse fail.
    if (utf8.size() >= 3 && utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    std::size_t lineNumber = 0;
    while (!utf8.empty()) {
        ++lineNumber;
        const std::size_t end = utf8.find('\n');
        std::string_view line = utf8.substr(0, end);
        // The last line may lack a line feed. npos + 1 wraps to 0, which would remove nothing and
        // repeat the loop forever, so that case takes the whole rest.
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        line.remove_prefix(first);
        std::uint32_t id = 0;
        // For an unsigned target from_chars accepts no sign and reports a number above 4294967295
        // as out of range, so both "-5" and "4294967296" are refused.
        const auto [next, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
        if (ec != std::errc() || next == line.data())
            return fail(lineNumber, "expected a string number");
        std::string_view text = line.substr(static_cast<std::size_t>(next - line.data()));
        // "12abc" fails here, while "12" alone passes and stores an empty text.
        if (!text.empty() && text.front() != ' ' && text.front() != '\t')
            return fail(lineNumber, "expected white space after the number");
        // With nothing but blanks the search gives npos, which min turns into the full length,
        // leaving an empty text. Blanks at the end of a non-empty text are kept.
        text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
        std::u16string wide;
        if (!Utf8ToUtf16(Unescape(text), wide))
            return fail(lineNumber, "the text is not UTF-8");
        // emplace does not overwrite, so the earlier text survives when a number repeats.
        if (!entries_.emplace(id, std::move(wide)).second)
            return fail(lineNumber, "string " + std::to_string(id) + " appears twice");
    }
    return true;
}

bool CQN_StringTable::LoadFile(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr)
            *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return LoadText(content.str(), path, error);
}

bool CQN_StringTable::LoadFolder(const std::string& folder, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".strings" && entry.is_regular_file(ec))
            files.push_back(entry.path().string());
    if (ec) {
        if (error != nullptr)
            *error = folder + ": cannot be listed";
        return false;
    }
    // Directory order is unspecified; sorting makes the same file report a repeated number on each
    // run.
    std::sort(files.begin(), files.end());
    bool ok = true;
    // LoadFile stands left of && so that later files still load after one has failed. The error
    // pointer is passed only while all is well, which keeps the first message from being
    // overwritten.
    for (const std::string& file : files)
        ok = LoadFile(file, ok ? error : nullptr) && ok;
    return ok;
}

const std::u16string* CQN_StringTable::Find(std::uint32_t id) const
{
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

const CQN_StringTable& GetAppModuleHandle()
{
    static const CQN_StringTable table = [] {
        CQN_StringTable t;
        const std::string resources = vd::platform::ResourceFolder();
        if (!resources.empty())
            (void)t.LoadFolder(resources + "/strings"); // a broken file keeps the entries read so far
        return t;
    }();
    return table;
}

// Fills a separate table and installs it only once the whole file has parsed. Pointers that Find
// gave out from the replaced table are invalid afterwards.
bool LoadLanguageModule(const CQN_FilePath& file)
{
    auto module = std::make_unique<CQN_StringTable>();
    if (file.GetPathUtf8().empty() || !module->LoadFile(file.GetPathUtf8()))
        return false;
    LanguageModule() = std::move(module);
    return true;
}

bool UnloadLanguageModule()
{
    LanguageModule().reset();
    return true;
}

bool IsLanguageModuleLoaded()
{
    return LanguageModule() != nullptr;
}

// Answers a copy, so the text stays valid when the language table is later replaced.
std::optional<std::u16string> LookUpResourceString(std::uint32_t id)
{
    const std::u16string* text = nullptr;
    if (const auto& module = LanguageModule())
        text = module->Find(id);
    if (text == nullptr)
        text = GetAppModuleHandle().Find(id);
    if (text == nullptr)
        return std::nullopt;
    // A text of 300 units is cut to 255; if unit 254 is the first half of a surrogate pair, the
    // result has 254.
    std::size_t length = std::min(text->size(), kMaxEntryLength);
    if (length < text->size() && length > 0 && (*text)[length - 1] >= 0xD800 && (*text)[length - 1] <= 0xDBFF)
        --length; // never split a surrogate pair
    return text->substr(0, length);
}

std::optional<std::string> LanguageModuleFileName(std::u16string_view code)
{
    struct Row
    {
        std::u16string_view code;
        std::string_view file;
    };
    static constexpr Row kModules[] = {
        {u"FR", "VESK6_FR"}, {u"DE", "VESK6_DE"}, {u"ES", "VESK6_ES"},      {u"IT", "VESK6_IT"},
        {u"JA", "VESK6_JA"}, {u"NL", "VESK6_NL"}, {u"NO", "VESK6_NO"},      {u"PT", "VESK6_PT"},
        {u"RU", "VESK6_RU"}, {u"ZH", "VESK6_ZH"}, {u"ZH-HANS", "VESK6_ZH"}, {u"ZH-HANT", "VESK6_ZH_HANT"},
    };
    for (const Row& row : kModules)
        if (row.code == code)
            return std::string(row.file) + ".strings";
    return std::nullopt;
}

// True for a code without a module, since unloading cannot fail; false only when a known code's
// file does not load.
bool SelectLanguage(std::u16string_view code)
{
    const std::optional<std::string> file = LanguageModuleFileName(code);
    if (!file)
        return UnloadLanguageModule();
    return LoadLanguageModule(CQN_FilePath(vd::platform::ResourceFolder() + "/Lang/" + *file));
}
