#pragma once
/// The values of the PostScript interpreter. A `CQN_PostscriptVM_Object` is a
/// small value: numbers, booleans, names, marks, operators and null are held
/// in it; arrays, procedures, strings, dictionaries, files, graphics states and
/// comments live in a shared body that every copy of the value refers to, so
/// copying a value is what PostScript calls sharing a composite and copying a
/// simple object. A body lives as long as any value refers to it; the context
/// breaks the reference cycles a program can build when it is destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class CQN_PostscriptVM_Context;
class CQN_PostscriptVM_DictStack;
struct PostscriptOperatorRow;

/// The bytes a run holds in composites, paths, saved states and what it has
/// painted; the context ends the run when they pass its bound.
struct PostscriptMemory
{
    std::int64_t used = 0;
    /// Every byte charged so far, given back or not: making memory is work.
    std::int64_t allocated = 0;
};

/// One holder's share of the run's memory, given back when the holder goes.
/// A copy of the holder is new memory, so a copy charges the same again.
class PostscriptCharge
{
public:
    PostscriptCharge() = default;
    PostscriptCharge(std::shared_ptr<PostscriptMemory> memory, std::int64_t bytes)
        : memory_(std::move(memory))
    {
        Add(bytes);
    }
    PostscriptCharge(const PostscriptCharge& other) : PostscriptCharge(other.memory_, other.bytes_) {}
    PostscriptCharge(PostscriptCharge&& other) noexcept
        : memory_(std::move(other.memory_)), bytes_(std::exchange(other.bytes_, 0))
    {
    }
    PostscriptCharge& operator=(PostscriptCharge other) noexcept
    {
        Release();
        memory_ = std::move(other.memory_);
        bytes_ = std::exchange(other.bytes_, 0);
        return *this;
    }
    ~PostscriptCharge() { Release(); }

    /// Charges the run from now on; a charge that already has a run keeps it.
    void AttachIfNone(const std::shared_ptr<PostscriptMemory>& memory)
    {
        if (!memory_)
            memory_ = memory;
    }
    void Add(std::int64_t bytes)
    {
        if (memory_) {
            memory_->used += bytes;
            if (bytes > 0)
                memory_->allocated += bytes;
            bytes_ += bytes;
        }
    }
    /// Gives the whole share back; the holder stays charged to the same run.
    void Release()
    {
        if (memory_)
            memory_->used -= bytes_;
        bytes_ = 0;
    }

private:
    std::shared_ptr<PostscriptMemory> memory_;
    std::int64_t bytes_ = 0;
};

/// Type codes, as the `type` operator names them.
enum class PostscriptType : std::int32_t {
    Boolean = 1,
    Font = 2,
    Integer = 3,
    Mark = 4,
    Name = 5,
    Null = 6,
    Operator = 7,
    Real = 8,
    Array = 9,
    Dict = 10,
    File = 11,
    GState = 12,
    PackedArray = 13,
    Save = 14,
    String = 15,
    Comment = 16,
    CommentStructured = 17,
};

/// Access values of `readonly`, `executeonly` and `noaccess`.
enum class PostscriptAccess : std::uint8_t { Unlimited = 0, ReadOnly = 1, ExecuteOnly = 2, NoAccess = 3 };

/// An interned text: one copy per distinct text in a context, so names
/// compare and hash by address.
using PostscriptName = const std::string*;

/// A dictionary key: an interned text (names, strings and other keys by their
/// text), or an integer held in the key itself, so that number keys need no text.
struct PostscriptKey
{
    std::uintptr_t bits = 0;

    PostscriptKey() = default;
    PostscriptKey(PostscriptName name) : bits(reinterpret_cast<std::uintptr_t>(name)) {}
    static PostscriptKey Integer(std::int32_t v)
    {
        PostscriptKey k;
        k.bits = (static_cast<std::uintptr_t>(static_cast<std::uint32_t>(v)) << 1) | 1; // texts are aligned: bit 0 is free
        return k;
    }
    [[nodiscard]] bool IsInteger() const { return (bits & 1) != 0; }
    [[nodiscard]] std::int32_t IntegerValue() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 1)); }
    [[nodiscard]] PostscriptName Name() const { return IsInteger() ? nullptr : reinterpret_cast<PostscriptName>(bits); }
    explicit operator bool() const { return bits != 0; }
    bool operator==(const PostscriptKey&) const = default;
};

struct PostscriptKeyHash
{
    std::size_t operator()(const PostscriptKey& k) const noexcept { return std::hash<std::uintptr_t>{}(k.bits); }
};

/// The shared part of a composite value. The executable flag and the access
/// of arrays, strings and files belong to each value, so `cvx` or `readonly`
/// on one holder leaves the others as they were; a dictionary's access
/// belongs to the dictionary itself and is kept here, seen by every holder.
struct PostscriptBody
{
    virtual ~PostscriptBody() = default;
    PostscriptAccess access = PostscriptAccess::Unlimited;
};

class CQN_PostscriptVM_Object_Array;
class CQN_PostscriptVM_Object_String;
class CQN_PostscriptVM_Object_Dict;
class CQN_PostscriptVM_Object_File;
class CQN_PostscriptVM_Object_GState;
class CQN_PostscriptVM_Object_Comment;
class PostscriptStream;

class CQN_PostscriptVM_Object
{
public:
    CQN_PostscriptVM_Object() = default;

    static CQN_PostscriptVM_Object Null() { return {}; }
    static CQN_PostscriptVM_Object Boolean(bool v);
    static CQN_PostscriptVM_Object Int(std::int32_t v);
    static CQN_PostscriptVM_Object Real(double v);
    static CQN_PostscriptVM_Object Name(PostscriptName text, bool executable);
    static CQN_PostscriptVM_Object Mark(PostscriptName bracket);
    static CQN_PostscriptVM_Object Save();
    static CQN_PostscriptVM_Object Operator(const PostscriptOperatorRow* row, PostscriptName name);
    static CQN_PostscriptVM_Object Of(PostscriptType type, std::shared_ptr<PostscriptBody> body);

    [[nodiscard]] PostscriptType Type() const { return type_; }
    [[nodiscard]] bool Is(PostscriptType t) const { return type_ == t; }
    [[nodiscard]] bool IsNull() const { return type_ == PostscriptType::Null; }
    [[nodiscard]] bool IsNumber() const { return type_ == PostscriptType::Integer || type_ == PostscriptType::Real; }
    /// An array or procedure with the executable flag: what the control operators run.
    [[nodiscard]] bool IsProcedure() const { return type_ == PostscriptType::Array && Executable(); }

    [[nodiscard]] bool Executable() const { return executable_; }
    void SetExecutable(bool v) { executable_ = v; }
    [[nodiscard]] PostscriptAccess Access() const
    {
        return type_ == PostscriptType::Dict ? body_->access : access_;
    }
    void SetAccess(PostscriptAccess a);

    /// Booleans 0 or 1, integers their value, reals truncated toward zero,
    /// strings their text read as a decimal prefix; 0 otherwise.
    [[nodiscard]] std::int32_t GetInt() const;
    /// Integers and reals their value, strings their text read as a number; 0 otherwise.
    [[nodiscard]] double GetReal() const
    {
        if (type_ == PostscriptType::Integer)
            return static_cast<double>(int_);
        return type_ == PostscriptType::Real ? real_ : GetRealOfOther();
    }
    [[nodiscard]] bool GetBool() const
    {
        return (type_ == PostscriptType::Boolean || type_ == PostscriptType::Integer) && int_ != 0;
    }
    /// Names, operators and marks: their text; strings: all their bytes, zeros
    /// included; dictionaries: their name; comments: their text; else empty.
    [[nodiscard]] std::string GetText() const;
    /// The interned text of a name, operator or mark; null for other kinds.
    [[nodiscard]] PostscriptName NameText() const { return name_; }
    [[nodiscard]] const PostscriptOperatorRow* OperatorRow() const
    {
        return type_ == PostscriptType::Operator ? op_ : nullptr;
    }
    /// Elements of arrays and strings, entries of dictionaries, 0 otherwise.
    [[nodiscard]] std::int32_t GetLength() const;
    /// Whether both values refer to the same composite (or are the same simple value).
    [[nodiscard]] bool SameObject(const CQN_PostscriptVM_Object& other) const;

    [[nodiscard]] CQN_PostscriptVM_Object_Array* AsArray() const;
    [[nodiscard]] CQN_PostscriptVM_Object_String* AsString() const;
    [[nodiscard]] CQN_PostscriptVM_Object_Dict* AsDict() const;
    [[nodiscard]] CQN_PostscriptVM_Object_File* AsFile() const;
    [[nodiscard]] CQN_PostscriptVM_Object_GState* AsGState() const;
    [[nodiscard]] CQN_PostscriptVM_Object_Comment* AsComment() const;
    [[nodiscard]] const std::shared_ptr<PostscriptBody>& Body() const { return body_; }

private:
    [[nodiscard]] double GetRealOfOther() const;

    PostscriptType type_ = PostscriptType::Null;
    bool executable_ = false;
    PostscriptAccess access_ = PostscriptAccess::Unlimited;
    // One number or operation per value, told apart by the type: the
    // interpreter copies a value for every token it runs. An integer fills
    // the whole word: a copy reads all eight bytes, and one written as four
    // would be read back the slow way.
    union {
        std::int64_t int_;                ///< booleans and integers, in the 32-bit range
        double real_ = 0;                 ///< reals
        const PostscriptOperatorRow* op_; ///< operators
    };
    PostscriptName name_ = nullptr;
    std::shared_ptr<PostscriptBody> body_;
};

/// What one value counts toward the run's memory bound, in arrays, dictionary
/// entries and colour spaces: fixed, so that the bound does not move with the
/// layout of the value.
constexpr std::int64_t kPostscriptValueBytes = 56;

using PostscriptObjects = std::vector<CQN_PostscriptVM_Object>;

/// Arrays and procedures. Intervals list the same cells as their source, so
/// a store through one is seen by the other.
class CQN_PostscriptVM_Object_Array : public PostscriptBody
{
public:
    explicit CQN_PostscriptVM_Object_Array(std::size_t count = 0)
        : cells(std::make_shared<PostscriptObjects>(count)), length(count)
    {
    }
    explicit CQN_PostscriptVM_Object_Array(PostscriptObjects elements)
        : cells(std::make_shared<PostscriptObjects>(std::move(elements))), length(cells->size())
    {
    }
    /// Frees the elements without recursing into nested composites, so a
    /// chain or nesting of any depth is released in constant stack space.
    ~CQN_PostscriptVM_Object_Array() override;
    [[nodiscard]] std::size_t Size() const { return length; }
    [[nodiscard]] const CQN_PostscriptVM_Object& At(std::size_t i) const { return (*cells)[offset + i]; }
    CQN_PostscriptVM_Object& At(std::size_t i) { return (*cells)[offset + i]; }
    bool PutAt(std::int64_t index, CQN_PostscriptVM_Object value);
    /// A new body over the cells index .. index + count - 1, or null outside the array.
    [[nodiscard]] std::shared_ptr<CQN_PostscriptVM_Object_Array> GetInterval(std::int64_t index, std::int64_t count) const;

    std::shared_ptr<PostscriptObjects> cells;
    std::size_t offset = 0;
    std::size_t length = 0;
    /// Procedures written in braces stop at their first failing element; an
    /// array made executable by `cvx` runs all its elements.
    bool isProcedure = false;
    /// The cells' share of the run's memory, held by every interval too.
    std::shared_ptr<PostscriptCharge> charge;
};

/// How a string was written; all kinds hold their decoded bytes.
enum class PostscriptStringKind : std::uint8_t { Plain, Ascii85, HexData, BinaryData };

/// Strings over a shared byte buffer; intervals share it as arrays share cells.
class CQN_PostscriptVM_Object_String : public PostscriptBody
{
public:
    explicit CQN_PostscriptVM_Object_String(std::string_view bytes = {})
        : buffer(std::make_shared<std::string>(bytes)), length(bytes.size())
    {
    }
    [[nodiscard]] std::string_view Bytes() const { return std::string_view(*buffer).substr(offset, length); }
    /// The bytes up to the first zero byte.
    [[nodiscard]] std::string_view Text() const;
    [[nodiscard]] std::uint8_t CharAt(std::size_t i) const { return static_cast<std::uint8_t>((*buffer)[offset + i]); }
    void PutCharAt(std::size_t i, int v) { (*buffer)[offset + i] = static_cast<char>(v & 0xFF); }
    [[nodiscard]] std::shared_ptr<CQN_PostscriptVM_Object_String> GetInterval(std::int64_t index,
                                                                              std::int64_t count) const;
    /// Writes the text from position 0; a shorter string first grows to hold it.
    void WriteText(std::string_view text);

    std::shared_ptr<std::string> buffer;
    std::size_t offset = 0;
    std::size_t length = 0;
    PostscriptStringKind kind = PostscriptStringKind::Plain;
    /// A binary block's first line ("img", "beginimage").
    std::string firstLine;
    /// The buffer's share of the run's memory, held by every interval too.
    std::shared_ptr<PostscriptCharge> charge;
};

struct PostscriptPatternRecord;
struct PostscriptShadingRecord;
struct PostscriptFunctionRecord;

/// What a dictionary was made as; the kinds with built-in entries fill them
/// when the dictionary is made.
enum class PostscriptDictKind : std::uint8_t {
    Plain,
    System,
    Illustrator,
    Category,
    Halftone,
    CodeMapProcSet,
    Pattern,
    Shading,
    ShadingFunction,
};

/// A dictionary. Keys are interned texts: names and strings by their text,
/// numbers by their value, so every number is a key of its own.
class CQN_PostscriptVM_Object_Dict : public PostscriptBody
{
public:
    CQN_PostscriptVM_Object_Dict();
    /// Frees the entries as an array frees its elements: never one stack
    /// frame per level of nesting.
    ~CQN_PostscriptVM_Object_Dict() override;

    struct Entry
    {
        CQN_PostscriptVM_Object key;
        CQN_PostscriptVM_Object value;
    };
    [[nodiscard]] const CQN_PostscriptVM_Object* Get(PostscriptKey key) const;
    void Put(PostscriptKey key, CQN_PostscriptVM_Object keyObject, CQN_PostscriptVM_Object value);
    bool Replace(PostscriptKey key, CQN_PostscriptVM_Object value);
    bool Remove(PostscriptKey key);
    [[nodiscard]] std::size_t Size() const { return entries.size(); }
    /// The entries in the byte-wise order of their key texts (a number's text
    /// is its value behind a byte below every printable one).
    [[nodiscard]] std::vector<const Entry*> SortedEntries() const;

    std::string name;
    std::int32_t number = 0;
    PostscriptDictKind kind = PostscriptDictKind::Plain;
    std::int32_t languageLevel = 3; ///< the system dictionary's
    std::unordered_map<PostscriptKey, Entry, PostscriptKeyHash> entries;
    std::unique_ptr<PostscriptPatternRecord> pattern;
    std::unique_ptr<PostscriptShadingRecord> shading;
    std::unique_ptr<PostscriptFunctionRecord> function;
    /// The entries' share of the run's memory.
    PostscriptCharge charge;
    /// The dictionary stack that holds this dictionary, and how many times:
    /// it keeps its index of names current as entries come and go.
    CQN_PostscriptVM_DictStack* stack = nullptr;
    std::int32_t onStack = 0;
};

/// The decoding filters a file applies to the bytes read from it.
enum class PostscriptFilter : std::uint8_t { Ascii85, RunLength };

/// A byte source. Image data procedures read a binary block through its
/// source, and the filters attached to it decode what they read; a file with
/// a stream (the program, a string, a data procedure, a filter) reads that.
class CQN_PostscriptVM_Object_File : public PostscriptBody
{
public:
    /// Up to count bytes from the read position; they are also kept as consumed.
    std::string_view ReadBytes(std::size_t count);
    /// The consumed bytes through the filters, first attached first; false
    /// when a filter finds the data broken.
    [[nodiscard]] bool DecodeConsumed(std::string& out) const;

    std::vector<PostscriptFilter> filters;
    std::string consumed;
    std::string_view source;
    std::size_t position = 0;
    /// The decrypted text of an eexec section, read by the scanner of that
    /// section; closefile on it ends the section.
    bool eexec = false;
    bool closed = false;
    std::shared_ptr<PostscriptStream> stream;
    /// A filter no decoder here has: its bytes pass undecoded, and an image
    /// that reads them takes them all and paints nothing.
    bool opaque = false;
    /// Filters between this file and the source at the end of its chain.
    int filterDepth = 0;
};

/// A plain comment line (type 16), or a structured comment (type 17): a
/// structuring comment or an Illustrator section comment with its arguments.
class CQN_PostscriptVM_Object_Comment : public PostscriptBody
{
public:
    std::string text;
    std::int32_t kind = 1;
    PostscriptObjects arguments;
    std::int32_t sectionNumber = 0;
    std::string sectionName;
};

// The makers of simple values and the casts to the bodies defined above are
// inline: the scanner and the operators make and test one for every token.

inline CQN_PostscriptVM_Object CQN_PostscriptVM_Object::Boolean(bool v)
{
    CQN_PostscriptVM_Object o;
    o.type_ = PostscriptType::Boolean;
    o.int_ = v ? 1 : 0;
    return o;
}

inline CQN_PostscriptVM_Object CQN_PostscriptVM_Object::Int(std::int32_t v)
{
    CQN_PostscriptVM_Object o;
    o.type_ = PostscriptType::Integer;
    o.int_ = v;
    return o;
}

inline CQN_PostscriptVM_Object CQN_PostscriptVM_Object::Real(double v)
{
    CQN_PostscriptVM_Object o;
    o.type_ = PostscriptType::Real;
    o.real_ = v;
    return o;
}

inline CQN_PostscriptVM_Object CQN_PostscriptVM_Object::Name(PostscriptName text, bool executable)
{
    CQN_PostscriptVM_Object o;
    o.type_ = PostscriptType::Name;
    o.name_ = text;
    o.executable_ = executable;
    return o;
}

inline CQN_PostscriptVM_Object CQN_PostscriptVM_Object::Mark(PostscriptName bracket)
{
    CQN_PostscriptVM_Object o;
    o.type_ = PostscriptType::Mark;
    o.name_ = bracket;
    return o;
}

inline CQN_PostscriptVM_Object CQN_PostscriptVM_Object::Operator(const PostscriptOperatorRow* row, PostscriptName name)
{
    CQN_PostscriptVM_Object o;
    o.type_ = PostscriptType::Operator;
    o.op_ = row;
    o.name_ = name;
    o.executable_ = true;
    return o;
}

inline CQN_PostscriptVM_Object_Array* CQN_PostscriptVM_Object::AsArray() const
{
    return type_ == PostscriptType::Array ? static_cast<CQN_PostscriptVM_Object_Array*>(body_.get()) : nullptr;
}

inline CQN_PostscriptVM_Object_String* CQN_PostscriptVM_Object::AsString() const
{
    return type_ == PostscriptType::String ? static_cast<CQN_PostscriptVM_Object_String*>(body_.get()) : nullptr;
}

inline CQN_PostscriptVM_Object_Dict* CQN_PostscriptVM_Object::AsDict() const
{
    return type_ == PostscriptType::Dict ? static_cast<CQN_PostscriptVM_Object_Dict*>(body_.get()) : nullptr;
}

inline CQN_PostscriptVM_Object_Comment* CQN_PostscriptVM_Object::AsComment() const
{
    return (type_ == PostscriptType::Comment || type_ == PostscriptType::CommentStructured)
               ? static_cast<CQN_PostscriptVM_Object_Comment*>(body_.get())
               : nullptr;
}

/// Kind code of a structured comment's keyword.
[[nodiscard]] std::int32_t ClassifyStructuredComment(std::string_view keyword, std::int32_t* sectionNumber = nullptr,
                                                     std::string* sectionName = nullptr);

/// Kind codes of structured comments.
namespace PostscriptComment {
constexpr std::int32_t Other = 1, EndComments = 2, BeginProlog = 3, EndProlog = 4, BeginResource = 5,
                       EndResource = 6, BeginSetup = 7, EndSetup = 8, Page = 9, PageTrailer = 10, BeginPageSetup = 11,
                       EndPageSetup = 12, Trailer = 13, BeginDefaults = 14, EndDefaults = 15, IncludeResource = 16,
                       BeginBinary = 17, EndBinary = 18, Eof = 19, BeginLayer = 21, EndLayer = 22, Note = 23, File = 24,
                       BeginRaster = 25, EndRaster = 26, BeginNonPrinting = 27, EndNonPrinting = 28, BeginPalette = 29,
                       EndPalette = 30;
}

/// Decimal integer with an optional radix ("16#FF"; its digits are the bits of
/// a 32-bit word); false when the token is not wholly an integer, or is a
/// decimal one beyond 32 bits, or a radix one beyond 32 bits unsigned: those
/// read as reals.
[[nodiscard]] bool ParseIntegerToken(std::string_view token, std::int32_t& value);
/// A radix number beyond 32 bits unsigned and within 64 ("16#100000000"),
/// as the real of its value; false for any other token.
[[nodiscard]] bool ParseWideRadixToken(std::string_view token, double& value);
/// Decimal real ("1.5", "-.5", "1e10"); false when the token is not wholly one.
[[nodiscard]] bool ParseRealToken(std::string_view token, double& value);
/// A decimal integer prefix (leading blanks and a sign allowed), clamped; 0 without digits.
[[nodiscard]] std::int32_t ReadIntegerPrefix(std::string_view text);
/// A decimal real prefix; 0 without one.
[[nodiscard]] double ReadRealPrefix(std::string_view text);
/// "%f" without the locale.
[[nodiscard]] std::string FormatPostscriptReal(double v);
