// Dictionary, resource and parameter operators; file and string operators;
// save, VM and binding operators.

#include "formats/postscript/PostscriptFonts.h"
#include "formats/postscript/PostscriptStreams.h"
#include "formats/postscript/operators/OperatorSupport.h"
#include "foundation/strings/HexDigits.h"

#include <algorithm>
#include <vector>

namespace psops {

namespace {

void PushShared(Ctx& c, const Obj& dict)
{
    Push(c, dict.IsNull() ? Obj::Null() : dict);
}

} // namespace

bool Begin(Ctx& c, const Obj&)
{
    Obj o;
    if (!Pop(c, o))
        return false;
    if (o.Executable() && !o.Is(T::Dict)) {
        (void)ExecuteObject(c, o);
        if (!Pop(c, o))
            return false;
    }
    if (!o.Is(T::Dict))
        return c.Fail(E::TypeCheck);
    if (c.dictStack.Size() >= PostscriptLimits::kDictStackDepth)
        return c.FailFatal(E::LimitCheck);
    // Entering a dictionary indexes its keys: work in proportion to its size.
    if (!c.Spend(static_cast<std::int64_t>(o.AsDict()->Size() / 2)))
        return false;
    c.dictStack.Push(std::move(o));
    return true;
}

bool End(Ctx& c, const Obj&)
{
    if (c.dictStack.Size() > 3 && !c.Spend(static_cast<std::int64_t>(c.dictStack.Top().AsDict()->Size() / 2)))
        return false;
    return c.dictStack.Pop().has_value() || c.Fail(E::StackUnderflow);
}

bool Def(Ctx& c, const Obj&)
{
    Obj value, key;
    if (!Pop(c, value) || !Pop(c, key))
        return false;
    if (!((key.Is(T::Name) && !key.Executable()) || key.IsNumber()))
        return c.Fail(E::TypeCheck);
    c.dictStack.Top().AsDict()->Put(c.KeyOf(key), key, std::move(value));
    return true;
}

bool Dict(Ctx& c, const Obj&)
{
    Obj n;
    if (!PopNumber(c, n))
        return false;
    // The size is only a hint: the dictionary grows as entries are added,
    // within the run's memory budget.
    if (n.GetReal() < 0)
        return c.Fail(E::RangeCheck);
    Push(c, c.MakeDict());
    return true;
}

bool MaxLength(Ctx& c, const Obj&)
{
    Obj d;
    if (!PopType(c, T::Dict, d))
        return false;
    Push(c, Obj::Int(d.GetLength()));
    return true;
}

bool CurrentDict(Ctx& c, const Obj&)
{
    Push(c, c.dictStack.Top());
    return true;
}

bool CountDictStack(Ctx& c, const Obj&)
{
    Push(c, Obj::Int(static_cast<std::int32_t>(c.dictStack.Size())));
    return true;
}

bool DictStack(Ctx& c, const Obj&)
{
    Obj array;
    if (!PopType(c, T::Array, array))
        return false;
    CQN_PostscriptVM_Object_Array& a = *array.AsArray();
    const PostscriptObjects& dicts = c.dictStack.Items();
    if (!Work(c, dicts.size()))
        return false;
    for (std::size_t i = 0; i < dicts.size() && i < a.Size(); ++i)
        a.At(i) = dicts[i];
    if (a.Size() >= dicts.size())
        Push(c, c.MakeArrayFrom(a.GetInterval(0, static_cast<std::int64_t>(dicts.size()))));
    return true;
}

bool Known(Ctx& c, const Obj&)
{
    Obj key, dict;
    if (!Pop(c, key) || !Pop(c, dict))
        return false;
    if (dict.IsNull()) {
        Push(c, Obj::Boolean(false));
        return true;
    }
    if (!dict.Is(T::Dict))
        return c.Fail(E::TypeCheck);
    const PostscriptKey k = c.KeyOf(key);
    Push(c, Obj::Boolean(static_cast<bool>(k) && dict.AsDict()->Get(k) != nullptr));
    return true;
}

bool Load(Ctx& c, const Obj&)
{
    Obj key;
    if (!Pop(c, key))
        return false;
    const PostscriptKey k = c.KeyOf(key);
    const Obj* value = static_cast<bool>(k) ? c.dictStack.Lookup(c, k) : nullptr;
    if (value == nullptr)
        return c.Fail(E::Undefined);
    Push(c, *value);
    return true;
}

bool Store(Ctx& c, const Obj&)
{
    Obj value, key;
    if (!Pop(c, value) || !Pop(c, key))
        return false;
    const PostscriptKey k = c.KeyOf(key);
    if (!k)
        return c.Fail(E::TypeCheck);
    const PostscriptObjects& dicts = c.dictStack.Items();
    if (!Work(c, dicts.size()))
        return false;
    for (auto it = dicts.rbegin(); it != dicts.rend(); ++it)
        if (it->AsDict()->Replace(k, value))
            return true;
    c.dictStack.Top().AsDict()->Put(k, key, std::move(value));
    return true;
}

bool Where(Ctx& c, const Obj&)
{
    Obj key;
    if (!Pop(c, key))
        return false;
    const PostscriptKey k = c.KeyOf(key);
    const CQN_PostscriptVM_Object_Dict* where = nullptr;
    if (!Work(c, c.dictStack.Size()))
        return false;
    if (static_cast<bool>(k) && c.dictStack.Lookup(c, k, &where) != nullptr) {
        for (const Obj& d : c.dictStack.Items())
            if (d.AsDict() == where) {
                Push(c, d);
                break;
            }
        Push(c, Obj::Boolean(true));
    } else {
        Push(c, Obj::Boolean(false));
    }
    return true;
}

bool Undef(Ctx& c, const Obj&)
{
    Obj key, dict;
    if (!Pop(c, key) || !Pop(c, dict))
        return false;
    if (dict.IsNull())
        return true;
    if (!dict.Is(T::Dict))
        return c.Fail(E::TypeCheck);
    // A key the dictionary lacks is no error; removing one also drops it from
    // the dictionary stack's index when the dictionary is on the stack.
    if (const PostscriptKey k = c.KeyOf(key))
        (void)dict.AsDict()->Remove(k);
    return true;
}

bool SystemDict(Ctx& c, const Obj&)
{
    PushShared(c, c.dictStack.systemdict);
    return true;
}

bool UserDict(Ctx& c, const Obj&)
{
    PushShared(c, c.dictStack.userdict);
    return true;
}

bool GlobalDict(Ctx& c, const Obj&)
{
    PushShared(c, c.dictStack.globaldict);
    return true;
}

bool ErrorDict(Ctx& c, const Obj&)
{
    PushShared(c, c.dictStack.errordict);
    return true;
}

bool InternalDict(Ctx& c, const Obj&)
{
    if (!Drop(c, 1))
        return false;
    PushShared(c, c.dictStack.internaldict);
    return true;
}

bool CurrentPageDevice(Ctx& c, const Obj&)
{
    PushShared(c, c.dictStack.pagedevicedict);
    return true;
}

bool GlobalFontDirectory(Ctx& c, const Obj&)
{
    PushShared(c, c.dictStack.globalFontDirectory);
    return true;
}

bool CurrentSystemParams(Ctx& c, const Obj&)
{
    Push(c, c.MakeDict());
    return true;
}

bool SetUserParams(Ctx& c, const Obj&)
{
    Obj d;
    return PopType(c, T::Dict, d);
}

bool SetPageDevice(Ctx& c, const Obj&)
{
    Obj request;
    if (!PopType(c, T::Dict, request))
        return false;
    // The requested parameters become the page device's, as currentpagedevice tells them.
    CQN_PostscriptVM_Object_Dict& device = *c.dictStack.pagedevicedict.AsDict();
    if (!Work(c, request.AsDict()->Size()))
        return false;
    for (const auto& [key, entry] : request.AsDict()->entries)
        device.Put(key, entry.key, entry.value);
    return true;
}

bool FindResource(Ctx& c, const Obj& self)
{
    Obj category, key;
    if (!Pop(c, category) || !Pop(c, key))
        return false;
    const CQN_PostscriptVM_Object_Dict* dict = c.resourceCategories.FindCategory(category.GetText());
    const PostscriptKey k = c.KeyOf(key);
    const Obj* found = dict != nullptr && static_cast<bool>(k) ? dict->Get(k) : nullptr;
    // The two encodings every interpreter has, unless the program defined its own.
    if (found == nullptr && category.GetText() == "Encoding" &&
        (key.GetText() == "StandardEncoding" || key.GetText() == "ISOLatin1Encoding"))
        return StandardEncoding(c, self);
    // A font is the Font resource of its name, as findfont finds it.
    int status = 0;
    if (found == nullptr && category.GetText() == "Font") {
        Push(c, FontResource(c, key, status));
        return true;
    }
    Push(c, found != nullptr ? *found : Obj::Null());
    return true;
}

bool DefineResource(Ctx& c, const Obj&)
{
    Obj category, instance, key;
    if (!Pop(c, category) || !Pop(c, instance) || !Pop(c, key))
        return false;
    CQN_PostscriptVM_Object_Dict* dict = c.resourceCategories.FindCategory(category.GetText());
    if (dict == nullptr)
        dict = &c.resourceCategories.FindOrCreateCategory(c, category.GetText());
    if (const PostscriptKey k = c.KeyOf(key))
        dict->Put(k, key, instance);
    Push(c, std::move(instance));
    return true;
}

bool UndefineResource(Ctx& c, const Obj&)
{
    Obj category, key;
    if (!Pop(c, category) || !Pop(c, key))
        return false;
    const PostscriptKey k = c.KeyOf(key);
    if (!k)
        return true;
    if (CQN_PostscriptVM_Object_Dict* dict = c.resourceCategories.FindCategory(category.GetText()))
        (void)dict->Remove(k);
    // A font definefont made is a Font resource too: it goes with its name.
    if (category.GetText() == "Font")
        if (CQN_PostscriptVM_Object_Dict* directory = c.dictStack.globalFontDirectory.AsDict())
            (void)directory->Remove(k);
    return true;
}

bool ResourceStatus(Ctx& c, const Obj&)
{
    Obj category, key;
    if (!Pop(c, category) || !Pop(c, key))
        return false;
    // Fonts tell their status (0 defined by the program, 2 installed) and an
    // unknown size; other resources are not told.
    int status = 0;
    if (category.GetText() == "Font" && !FontResource(c, key, status).IsNull()) {
        Push(c, Obj::Int(status));
        Push(c, Obj::Int(-1));
        Push(c, Obj::Boolean(true));
        return true;
    }
    Push(c, Obj::Boolean(false));
    return true;
}

// A block of code map entries: its count (not tested, the entries tell
// their own number) gives way to a mark, and its end operator takes the
// entries off up to that mark. An end without its block is a TypeCheck, as
// "]" without "[" is.
bool CodeMapBlockBegin(Ctx& c, const Obj&)
{
    if (!Drop(c, 1))
        return false;
    Push(c, Obj::Mark(c.Intern("[")));
    return true;
}

bool CodeMapBlockEnd(Ctx& c, const Obj&)
{
    const std::size_t n = c.operandStack.CountToMark();
    if (n == c.operandStack.Size())
        return c.Fail(E::TypeCheck);
    if (!Work(c, n))
        return false;
    c.operandStack.ClearToMark();
    return true;
}

// --- strings and files -------------------------------------------------------------------

bool String(Ctx& c, const Obj&)
{
    Obj n;
    if (!PopType(c, T::Integer, n))
        return false;
    if (!CheckSize(c, n.GetInt()))
        return false;
    Push(c, c.MakeString(std::string(static_cast<std::size_t>(n.GetInt()), '\0')));
    return true;
}

namespace {

// A string's bytes, zero bytes too; another operand's text.
std::string AllBytes(const Obj& o)
{
    return o.Is(T::String) ? std::string(o.AsString()->Bytes()) : o.GetText();
}

} // namespace

bool Search(Ctx& c, const Obj&)
{
    Obj seek, string;
    if (!Pop(c, seek) || !Pop(c, string))
        return false;
    const std::string text = AllBytes(string), sought = AllBytes(seek);
    // A search may compare every position with the whole sought text.
    if (!Work(c, text.size() * std::max<std::size_t>(1, std::min<std::size_t>(sought.size(), 64))))
        return false;
    const std::size_t at = text.find(sought);
    if (at == std::string::npos) {
        Push(c, std::move(string));
        Push(c, Obj::Boolean(false));
        return true;
    }
    Push(c, c.MakeString(text.substr(at + sought.size())));
    Push(c, c.MakeString(sought));
    Push(c, c.MakeString(text.substr(0, at)));
    Push(c, Obj::Boolean(true));
    return true;
}

bool AnchorSearch(Ctx& c, const Obj&)
{
    Obj seek, string;
    if (!Pop(c, seek) || !Pop(c, string))
        return false;
    const std::string text = AllBytes(string), sought = AllBytes(seek);
    if (!Work(c, text.size()))
        return false;
    if (!text.starts_with(sought)) {
        Push(c, std::move(string));
        Push(c, Obj::Boolean(false));
        return true;
    }
    Push(c, c.MakeString(text.substr(sought.size())));
    Push(c, c.MakeString(sought));
    Push(c, Obj::Boolean(true));
    return true;
}

bool File(Ctx& c, const Obj&)
{
    if (!Drop(c, 2))
        return false;
    Push(c, Obj::Of(T::File, std::make_shared<CQN_PostscriptVM_Object_File>()));
    return true;
}

namespace {

/// A file operand: missing is StackUnderflow, another kind TypeCheck.
bool PopFile(Ctx& c, Obj& out)
{
    return PopType(c, T::File, out);
}

} // namespace

bool Read(Ctx& c, const Obj&)
{
    Obj file;
    if (!PopFile(c, file))
        return false;
    const std::string_view ready = PostscriptFilePeek(c, *file.AsFile());
    if (ready.empty()) {
        Push(c, Obj::Boolean(false));
        return !c.Fatal();
    }
    Push(c, Obj::Int(static_cast<std::uint8_t>(ready[0])));
    PostscriptFileConsume(*file.AsFile(), 1);
    Push(c, Obj::Boolean(true));
    return true;
}

bool Token(Ctx& c, const Obj&)
{
    Obj source;
    if (!Pop(c, source))
        return false;
    CQN_PostscriptVM_Scanner* scanner = nullptr;
    CQN_PostscriptVM_Scanner local;
    if (CQN_PostscriptVM_Object_File* file = source.AsFile()) {
        scanner = PostscriptFileScanner(c, *file);
        if (scanner == nullptr)
            return false;
    } else if (const CQN_PostscriptVM_Object_String* string = source.AsString()) {
        if (!Work(c, string->length))
            return false;
        local.SetSource(string->Bytes(), &c);
        scanner = &local;
    } else {
        return c.Fail(E::TypeCheck);
    }
    std::optional<Obj> token;
    do
        token = scanner->NextToken();
    while (token && (token->Is(T::Comment) || token->Is(T::CommentStructured)));
    if (!token) {
        if (scanner->LimitHit())
            return c.FailFatal(E::LimitCheck);
        if (!scanner->AtEnd())
            return c.Fail(E::StackUnderflow); // text that forms no token
        Push(c, Obj::Boolean(false));
        return true;
    }
    if (scanner == &local) {
        // The rest of the string after the token and the white-space byte that ends it.
        const CQN_PostscriptVM_Object_String& string = *source.AsString();
        const std::size_t used = string.length - local.RawRest().size();
        Push(c, Obj::Of(T::String, string.GetInterval(static_cast<std::int64_t>(used),
                                                      static_cast<std::int64_t>(string.length - used))));
    }
    Push(c, std::move(*token));
    Push(c, Obj::Boolean(true));
    return true;
}

bool ReadString(Ctx& c, const Obj&)
{
    Obj string, file;
    if (!Pop(c, string) || !string.Is(T::String) || !Pop(c, file) || !file.Is(T::File))
        return c.Fail(E::StackUnderflow);
    // The bytes go into the string, which a program reads afterwards (a
    // colour table, a buffer it passes on); the result is the part filled.
    CQN_PostscriptVM_Object_String& target = *string.AsString();
    const std::size_t wanted = target.length;
    std::size_t filled = 0;
    while (filled < wanted) {
        const std::string_view ready = PostscriptFilePeek(c, *file.AsFile());
        if (ready.empty())
            break;
        const std::size_t n = std::min(ready.size(), wanted - filled);
        for (std::size_t i = 0; i < n; ++i)
            target.PutCharAt(filled++, static_cast<std::uint8_t>(ready[i]));
        PostscriptFileConsume(*file.AsFile(), n);
    }
    if (c.Fatal())
        return false;
    Push(c, Obj::Of(T::String, target.GetInterval(0, static_cast<std::int64_t>(filled))));
    Push(c, Obj::Boolean(filled == wanted));
    return true;
}

bool ReadHexString(Ctx& c, const Obj&)
{
    Obj string, file;
    if (!PopType(c, T::String, string) || !PopFile(c, file))
        return false;
    CQN_PostscriptVM_Object_String& target = *string.AsString();
    CQN_PostscriptVM_Object_File& f = *file.AsFile();
    const std::size_t wanted = target.length;
    std::size_t filled = 0;
    int high = -1; // the first digit of a byte still waiting for its second
    while (filled < wanted) {
        const std::string_view ready = PostscriptFilePeek(c, f);
        if (ready.empty())
            break;
        std::size_t used = 0;
        while (used < ready.size() && filled < wanted) {
            const int digit = HexDigitValue(ready[used++]);
            if (digit < 0)
                continue; // white space and other bytes between the digits are skipped
            if (high < 0) {
                high = digit;
            } else {
                target.PutCharAt(filled++, high * 16 + digit);
                high = -1;
            }
        }
        PostscriptFileConsume(f, used);
    }
    if (c.Fatal())
        return false;
    Push(c, Obj::Of(T::String, target.GetInterval(0, static_cast<std::int64_t>(filled))));
    Push(c, Obj::Boolean(filled == wanted));
    return true;
}

bool ReadLine(Ctx& c, const Obj&)
{
    Obj string, file;
    if (!PopType(c, T::String, string) || !PopFile(c, file))
        return false;
    const std::size_t room = string.AsString()->length;
    CQN_PostscriptVM_Object_File& f = *file.AsFile();
    std::string line;
    bool ended = false; // the line ended by a line end, not by the data's end
    while (!ended) {
        const std::string_view ready = PostscriptFilePeek(c, f);
        if (ready.empty())
            break;
        std::size_t n = 0;
        while (n < ready.size() && ready[n] != '\n' && ready[n] != '\r')
            ++n;
        line.append(ready.substr(0, n));
        if (line.size() > room)
            return c.Fail(E::RangeCheck);
        if (n < ready.size()) {
            const bool cr = ready[n] == '\r';
            PostscriptFileConsume(f, n + 1);
            ended = true;
            if (cr) { // CR LF is one line end
                const std::string_view next = PostscriptFilePeek(c, f);
                if (!next.empty() && next[0] == '\n')
                    PostscriptFileConsume(f, 1);
            }
        } else {
            PostscriptFileConsume(f, n);
        }
    }
    if (c.Fatal())
        return false;
    Push(c, c.MakeString(line));
    Push(c, Obj::Boolean(ended));
    return true;
}

bool DropPushZero(Ctx& c, const Obj&)
{
    if (!Drop(c, 1))
        return false;
    Push(c, Obj::Int(0));
    return true;
}

bool CurrentFile(Ctx& c, const Obj&)
{
    const Obj* top = c.fileStack.PeekFromTop(0);
    if (top != nullptr && top->Is(T::File))
        Push(c, *top);
    else if (!c.eexecFile.IsNull())
        Push(c, c.eexecFile);
    else if (!c.programFile.IsNull())
        Push(c, c.programFile);
    else
        Push(c, Obj::Of(T::File, std::make_shared<CQN_PostscriptVM_Object_File>()));
    return true;
}

bool FlushFile(Ctx& c, const Obj&)
{
    Obj file;
    if (!Pop(c, file))
        return false;
    // An input file is read to its end; what is read is dropped.
    if (CQN_PostscriptVM_Object_File* f = file.AsFile(); f != nullptr && f->stream)
        for (std::string_view ready = PostscriptFilePeek(c, *f); !ready.empty();
             ready = PostscriptFilePeek(c, *f))
            PostscriptFileConsume(*f, ready.size());
    return !c.Fatal();
}

bool Status(Ctx& c, const Obj&)
{
    Obj o;
    if (!Pop(c, o))
        return false;
    if (const CQN_PostscriptVM_Object_File* f = o.AsFile()) {
        Push(c, Obj::Boolean(!f->closed));
        return true;
    }
    // A file name: no file on disk is looked at, so none is found.
    if (o.AsString() != nullptr) {
        Push(c, Obj::Boolean(false));
        return true;
    }
    return c.Fail(E::TypeCheck);
}

bool CloseFile(Ctx& c, const Obj&)
{
    Obj file;
    if (!Pop(c, file))
        return false;
    if (CQN_PostscriptVM_Object_File* f = file.AsFile()) {
        f->closed = true;
        // Closing the program ends its run where it is: what follows in the
        // file is never read. The procedure that closed it runs to its end.
        if (file.SameObject(c.programFile))
            c.scanner.Skip(c.scanner.Rest().size());
    }
    return true;
}

namespace {

bool IsHexDigit(char ch)
{
    return HexDigitValue(ch) >= 0;
}

} // namespace

bool EExec(Ctx& c, const Obj&)
{
    Obj source;
    if (!Pop(c, source))
        return false;
    if (!c.eexecFile.IsNull())
        return c.Fail(E::RangeCheck); // no eexec section inside another
    // The encrypted text runs from here to the trailer of zeros that every
    // font program puts after it (512 of them; 64 in a row mark it).
    // The cipher text is what follows in the file eexec reads: the program,
    // or a file that runs (a font program read through filters).
    CQN_PostscriptVM_Scanner* from = &c.scanner;
    if (CQN_PostscriptVM_Object_File* f = source.AsFile();
        f != nullptr && !source.SameObject(c.programFile)) {
        from = PostscriptFileScanner(c, *f);
        if (from == nullptr)
            return false;
    }
    CQN_PostscriptVM_Scanner& main = *from;
    std::string_view rest = main.Rest();
    std::size_t start = 0;
    while (start < rest.size() &&
           (rest[start] == ' ' || rest[start] == '\t' || rest[start] == '\r' || rest[start] == '\n'))
        ++start;
    const std::size_t trailer = rest.find(std::string(64, '0'), start);
    const std::size_t end = trailer == std::string_view::npos ? rest.size() : trailer;
    const bool hex = end - start >= 4 && IsHexDigit(rest[start]) && IsHexDigit(rest[start + 1]) &&
                     IsHexDigit(rest[start + 2]) && IsHexDigit(rest[start + 3]);
    // The cipher bytes and, for each, where it ends in the file's text.
    std::string plain;
    std::vector<std::size_t> endOf;
    plain.reserve(hex ? (end - start) / 2 : end - start);
    endOf.reserve(plain.capacity());
    std::uint16_t r = kPostscriptEexecKey;
    const auto decrypt = [&](std::uint8_t cipher, std::size_t after) {
        plain.push_back(static_cast<char>(cipher ^ (r >> 8)));
        r = NextType1CipherKey(cipher, r);
        endOf.push_back(after);
    };
    if (hex) {
        int high = -1;
        for (std::size_t i = start; i < end; ++i) {
            if (!IsHexDigit(rest[i])) {
                if (rest[i] == ' ' || rest[i] == '\t' || rest[i] == '\r' || rest[i] == '\n')
                    continue;
                break;
            }
            if (high < 0) {
                high = HexDigitValue(rest[i]);
            } else {
                decrypt(static_cast<std::uint8_t>(high * 16 + HexDigitValue(rest[i])), i + 1);
                high = -1;
            }
        }
    } else {
        for (std::size_t i = start; i < end; ++i)
            decrypt(static_cast<std::uint8_t>(rest[i]), i + 1);
    }
    if (!c.Spend(static_cast<std::int64_t>(plain.size() / 64)))
        return false;
    // The first four plain bytes are random; the program follows them.
    const std::size_t skipped = std::min<std::size_t>(4, plain.size());
    CQN_PostscriptVM_Scanner section;
    section.SetSource(std::string_view(plain).substr(skipped), &c);
    c.eexecFile = PostscriptScannerFile(section);
    CQN_PostscriptVM_Object_File* file = c.eexecFile.AsFile();
    file->eexec = true;
    const Obj hold = c.eexecFile;
    c.fileStack.Push(c.eexecFile); // the current file while the section runs
    c.eexecScanner = &section;
    bool ok = true;
    while (!file->closed) {
        std::optional<Obj> token = section.NextToken();
        if (!token)
            break; // the text ends, or a token is cut off: the section is over
        if (!ExecuteToken(c, std::move(*token))) {
            ok = false;
            break;
        }
    }
    const std::size_t read = skipped + section.Position();
    (void)c.fileStack.Pop();
    c.eexecScanner = nullptr;
    c.eexecFile = {};
    file->stream.reset(); // the section's scanner goes now
    // Reading goes on at the trailer of zeros; without one, after the last
    // cipher byte the section used.
    const bool mapped = trailer == std::string_view::npos && file->closed && read > 0 && read <= endOf.size();
    main.Skip(mapped ? endOf[read - 1] : end);
    return ok;
}

bool Filter(Ctx& c, const Obj&)
{
    Obj name, source;
    if (!Pop(c, name))
        return false;
    const std::string text = name.GetText();
    // SubFileDecode takes a count and a marker, or a dictionary of them; the
    // other filters may take a dictionary of parameters, which they need not.
    std::int32_t count = 0;
    std::string marker;
    Obj params;
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (text == "SubFileDecode" && top != nullptr && top->Is(T::String)) {
        Obj eod, n;
        if (!Pop(c, eod) || !PopType(c, T::Integer, n))
            return false;
        if (n.GetInt() < 0)
            return c.Fail(E::RangeCheck);
        marker = std::string(eod.AsString()->Bytes());
        count = n.GetInt();
    } else if (top != nullptr && top->Is(T::Dict)) {
        (void)Pop(c, params);
        if (const Obj* v = params.AsDict()->Get(c.Intern("EODCount")))
            count = std::max(0, v->GetInt());
        if (const Obj* v = params.AsDict()->Get(c.Intern("EODString")); v != nullptr && v->AsString())
            marker = std::string(v->AsString()->Bytes());
    }
    if (!Pop(c, source))
        return false;
    CQN_PostscriptVM_Object_File* file = source.AsFile();
    // A file without a stream (an image's data, or a file no program text
    // is behind) keeps the chain that decodes its data when the image takes it.
    if (file != nullptr && !file->stream && (text == "ASCII85Decode" || text == "RunLengthDecode")) {
        file->filters.push_back(text == "ASCII85Decode" ? PostscriptFilter::Ascii85
                                                        : PostscriptFilter::RunLength);
        Push(c, std::move(source));
        return true;
    }
    Obj filtered;
    if (PostscriptMakeFilter(c, source, text, count, marker, filtered, params.AsDict()))
        Push(c, std::move(filtered));
    else if (c.Fatal())
        return false;
    else
        Push(c, std::move(source));
    return true;
}

// --- save, VM and binding ----------------------------------------------------------------

bool Save(Ctx& c, const Obj&)
{
    Push(c, Obj::Save());
    c.gstateStack.Save();
    return true;
}

bool Restore(Ctx& c, const Obj&)
{
    Obj save;
    if (!PopType(c, T::Save, save))
        return false;
    (void)c.gstateStack.Restore();
    return true;
}

bool VmStatus(Ctx& c, const Obj&)
{
    Push(c, Obj::Int(0));
    Push(c, Obj::Int(0));
    Push(c, Obj::Int(1));
    return true;
}

bool CurrentGlobal(Ctx& c, const Obj&)
{
    Push(c, Obj::Boolean(c.globalFlag));
    return true;
}

bool SetGlobal(Ctx& c, const Obj&)
{
    Obj b;
    if (!PopType(c, T::Boolean, b))
        return false;
    c.globalFlag = b.GetBool();
    return true;
}

namespace {

// Replaces each executable name whose value is an operator by that operator,
// then binds the nested procedures. A read-only procedure is left as it is;
// a procedure met again (one that holds itself) is bound once. The
// Illustrator names and the short names of other prologs stand in for
// operators only while no program defines them, so they stay names.
bool BindProcedure(Ctx& c, const Obj& procedure, int depth, std::vector<const PostscriptBody*>& seen)
{
    CQN_PostscriptVM_Object_Array& array = *procedure.AsArray();
    if (depth > PostscriptLimits::kExecutionDepth)
        return c.FailFatal(E::LimitCheck);
    if (std::find(seen.begin(), seen.end(), &array) != seen.end())
        return true;
    seen.push_back(&array);
    if (!c.Spend(static_cast<std::int64_t>(array.Size())))
        return false;
    const bool writable = procedure.Access() == PostscriptAccess::Unlimited;
    for (std::size_t i = 0; i < array.Size(); ++i) {
        Obj& element = array.At(i);
        if (element.Is(T::Name) && element.Executable()) {
            const CQN_PostscriptVM_Object_Dict* where = nullptr;
            const Obj* value = writable ? c.dictStack.Lookup(c, element.NameText(), &where) : nullptr;
            if (value != nullptr && value->Is(T::Operator) && value->Executable() && where != nullptr &&
                where->kind != PostscriptDictKind::Illustrator && where->Get(element.NameText()) == value)
                element = *value;
        } else if (element.IsProcedure() && writable) {
            if (!BindProcedure(c, element, depth + 1, seen))
                return false;
        }
    }
    return true;
}

} // namespace

bool Bind(Ctx& c, const Obj&)
{
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (top == nullptr)
        return c.Fail(E::StackUnderflow);
    if (!top->IsProcedure())
        return c.Fail(E::TypeCheck);
    std::vector<const PostscriptBody*> seen;
    return BindProcedure(c, *top, 0, seen);
}

bool PushNull(Ctx& c, const Obj&)
{
    Push(c, Obj::Null());
    return true;
}

bool PushZero(Ctx& c, const Obj&)
{
    Push(c, Obj::Int(0));
    return true;
}

bool PushOne(Ctx& c, const Obj&)
{
    Push(c, Obj::Int(1));
    return true;
}

bool Version(Ctx& c, const Obj&)
{
    Push(c, c.MakeString("1.0"));
    return true;
}

} // namespace psops
