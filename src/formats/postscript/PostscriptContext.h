#pragma once
/// The PostScript interpreter: one context runs one program (a PostScript,
/// EPS or Illustrator file, or a PDF calculator function held in memory) and
/// reports what it paints through its callbacks. The caller owns the
/// context; the context owns its stacks, dictionaries and every object the
/// program made, and frees them all, reference cycles included, when it is
/// destroyed. Everything runs on the caller's thread; two contexts may run
/// at once, since the counters and the random generator live in the context.

#include "formats/postscript/PostscriptObject.h"
#include "formats/postscript/PostscriptRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// The codes a failed run leaves in the context's `error`.
enum class PostscriptError : std::int32_t {
    None = 0,
    TypeCheck = 2,
    StackUnderflow = 3,
    RangeCheck = 6,
    Undefined = 7,
    Quit = 8,
    Exit = 9,
    Stop = 10,
    NotPostScript = 11,
    IsPdf = 12,
    /// A bound of the interpreter was passed (depth, nesting, size, work);
    /// nothing inside the program absorbs it.
    LimitCheck = 13,
    /// The caller's cancel check asked the run to end.
    Cancelled = 14,
};

/// Asked now and then during a run; true ends it with `Cancelled`.
using PostscriptCancelCheck = std::function<bool()>;

/// Flags of `RunPostscriptFile`.
enum PostscriptRunFlag : std::uint32_t {
    SkipHeaderScan = 0x1, ///< a program without a header, as PDF calculator functions are
    /// A file without a "%!" heading (nor "%!PS-Adobe" further on) runs from
    /// its first byte with no header comments, as a file picked as PostScript
    /// does; one that holds a PDF is still refused.
    HeadingOptional = 0x2,
};

/// The bounds a program cannot pass (the language gives none).
namespace PostscriptLimits {
/// Nested procedure runs; fits a worker thread's stack.
constexpr int kExecutionDepth = 256;
/// Nested braces read by the scanner.
constexpr int kBraceNesting = 256;
/// Elements of one array, string or dictionary made by `array`, `string` or `dict`.
constexpr std::int32_t kCompositeSize = 65535;
/// Objects executed in one run.
constexpr std::int64_t kExecutedObjects = 100'000'000;
/// Objects on the operand stack.
constexpr std::size_t kOperandStackDepth = 1'000'000;
/// Pixels of one image.
constexpr std::int64_t kImagePixels = 100'000'000;
/// Whole turns one arc draws: an arc written over more turns draws these
/// (some 40,000 curves) and ends where it would, since a further turn only
/// retraces the same circle.
constexpr int kArcTurns = 10'000;
/// Dictionaries on the dictionary stack.
constexpr std::size_t kDictStackDepth = 1000;
/// Bytes one run may hold at once in composites, names, paths and saved
/// states, together with what it has painted so far (which the receiver keeps).
constexpr std::int64_t kMemoryBytes = 256ll << 20;
/// What one painting costs its receiver beyond its points, and each point:
/// about what the shape built from it holds in the end (a small square some
/// 1.5 KiB, a circle of four curves some 2.2 KiB), so that a drawing of
/// 150,000 shapes comes in as it does from SVG or PDF while an endless loop
/// of paintings is still ended within the budget.
constexpr std::int64_t kPaintingBytes = 1152;
constexpr std::int64_t kPaintedPointBytes = 72;
} // namespace PostscriptLimits

/// The header comments the header scan reads.
struct PostscriptHeaderInfo
{
    std::int32_t LanguageLevel = 0;
    std::int32_t BoundingBox[4] = {0, 0, 0, 0};
    double HiResBoundingBox[4] = {0, 0, 0, 0};
};

/// An operator's operation; `self` is the operator object, whose name tells
/// apart the names that share one operation.
using PostscriptOperation = bool (*)(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object& self);

/// One named operator: the name it is registered under, the class of the
/// operator family it stands for, and its operation.
struct PostscriptOperatorRow
{
    const char* name;
    const char* className;
    PostscriptOperation run;
};

/// The operand stack and the file stack.
class CQN_PostscriptVM_Stack
{
public:
    void Push(CQN_PostscriptVM_Object object) { items_.push_back(std::move(object)); }
    [[nodiscard]] std::optional<CQN_PostscriptVM_Object> Pop();
    /// The object at the depth (0 = top), or null outside the stack.
    [[nodiscard]] const CQN_PostscriptVM_Object* PeekFromTop(std::size_t depth) const;
    [[nodiscard]] const CQN_PostscriptVM_Object* At(std::size_t index) const;
    [[nodiscard]] std::size_t Size() const { return items_.size(); }
    [[nodiscard]] bool Empty() const { return items_.empty(); }
    /// Objects above the topmost mark; the whole depth without a mark.
    [[nodiscard]] std::size_t CountToMark() const;
    void Clear() { items_.clear(); }
    void ClearToMark();
    bool CopyTop(std::size_t n);
    bool IndexCopy(std::size_t n);
    /// Rotates the top n objects by j places toward the top.
    bool Roll(std::int64_t n, std::int64_t j);
    /// The objects above the "[" mark, in stack order; null without the mark
    /// (the stack is then left as it was).
    [[nodiscard]] std::shared_ptr<CQN_PostscriptVM_Object_Array> PopToMarkAsArray();
    [[nodiscard]] const PostscriptObjects& Items() const { return items_; }
    PostscriptObjects& Items() { return items_; }

private:
    PostscriptObjects items_;
};

/// The dictionary stack with the fixed dictionaries it hands out.
class CQN_PostscriptVM_DictStack
{
public:
    /// Builds systemdict (filled at the header's language level), globaldict
    /// and userdict, and the fixed dictionaries that are not pushed. A
    /// procedure set given here sits just below userdict: the program's own
    /// definitions, made in userdict, win over its names.
    void Init(CQN_PostscriptVM_Context& context, const PostscriptHeaderInfo* header,
              CQN_PostscriptVM_Object procedureSet = {});
    /// Puts a dictionary on top; `begin` keeps the depth within its bound.
    void Push(CQN_PostscriptVM_Object dict);
    /// The top dictionary above userdict; with none, the procedure set below
    /// userdict while it is there. systemdict, globaldict and userdict are
    /// never popped.
    std::optional<CQN_PostscriptVM_Object> Pop();
    /// A dictionary on the stack gained or lost a key (its own calls).
    void KeyAdded(const CQN_PostscriptVM_Object_Dict& dict, PostscriptKey key);
    void KeyRemoved(const CQN_PostscriptVM_Object_Dict& dict, PostscriptKey key);
    /// The value of a name in the topmost dictionary that has it, then under
    /// its alias. The index of names answers without walking the stack.
    [[nodiscard]] const CQN_PostscriptVM_Object*
    Lookup(CQN_PostscriptVM_Context& context, PostscriptKey name,
           const CQN_PostscriptVM_Object_Dict** where = nullptr) const
    {
        // A recent answer serves at once: every executable name a run meets comes here.
        const Cached& cached = cache_[CacheSlot(name)];
        if (where == nullptr && cached.generation == generation_ && cached.key == name &&
            cached.slot.value != nullptr)
            return cached.slot.value;
        return Search(context, name, where);
    }
    /// The first dictionary from the bottom with this name.
    [[nodiscard]] const CQN_PostscriptVM_Object* FindByName(std::string_view name) const;
    [[nodiscard]] const CQN_PostscriptVM_Object& Top() const { return dicts_.back(); }
    [[nodiscard]] std::size_t Size() const { return dicts_.size(); }
    [[nodiscard]] const PostscriptObjects& Items() const { return dicts_; }
    void Clear();

    CQN_PostscriptVM_Object systemdict, userdict, globaldict, errordict, internaldict, pagedevicedict,
        globalFontDirectory;

private:
    void Forget();
    /// Indexes every dictionary anew, after one left the middle of the stack.
    void Reindex();
    [[nodiscard]] const CQN_PostscriptVM_Object* Search(CQN_PostscriptVM_Context& context, PostscriptKey name,
                                                        const CQN_PostscriptVM_Object_Dict** where) const;
    [[nodiscard]] static std::size_t CacheSlot(PostscriptKey key)
    {
        return ((key.bits >> 4) ^ (key.bits >> 10)) % std::tuple_size_v<decltype(cache_)>;
    }

    PostscriptObjects dicts_;
    /// The dictionaries at the bottom that only Pop's own rule removes: 3,
    /// or 4 while the procedure set sits below userdict.
    std::size_t fixed_ = 3;
    /// One dictionary on the stack that has a key, and where its value is
    /// (entries keep their place in their table while the key stays).
    struct Slot
    {
        std::uint32_t position;
        const CQN_PostscriptVM_Object* value;
    };
    /// For each key, its slots, lowest position first.
    std::unordered_map<PostscriptKey, std::vector<Slot>, PostscriptKeyHash> index_;
    /// Recent answers of the index, good while it has not changed since
    /// (`generation_` counts its changes): a program's inner loops look up
    /// the same few names over and over.
    struct Cached
    {
        PostscriptKey key;
        std::uint64_t generation = 0;
        Slot slot{};
    };
    mutable std::array<Cached, 64> cache_{};
    std::uint64_t generation_ = 1;
};

/// gsave and grestore; the bottom state is never removed by the program.
class CQN_PostscriptVM_GStateStack
{
public:
    void Init(CQN_PostscriptVM_Context& context);
    /// The top state, or the fallback after a run has ended.
    [[nodiscard]] CQN_PostscriptVM_Object_GState& CurrentGState();
    void Save();
    bool Restore();
    void Clear() { states_.clear(); }
    [[nodiscard]] std::size_t Size() const { return states_.size(); }

    /// The four transfer procedures; currenttransfer reads the first.
    CQN_PostscriptVM_Object transfer[4];

private:
    std::vector<std::shared_ptr<CQN_PostscriptVM_Object_GState>> states_;
    CQN_PostscriptVM_Object_GState fallback_;
};

/// Category name to category dictionary.
class CQN_PostscriptVM_ResourceCategories
{
public:
    void Install(CQN_PostscriptVM_Context& context);
    CQN_PostscriptVM_Object_Dict& FindOrCreateCategory(CQN_PostscriptVM_Context& context, const std::string& name);
    [[nodiscard]] CQN_PostscriptVM_Object_Dict* FindCategory(const std::string& name) const;
    [[nodiscard]] std::size_t Size() const { return categories_.size(); }
    void Clear() { categories_.clear(); }

private:
    std::map<std::string, CQN_PostscriptVM_Object> categories_;
};

/// Turns the program's bytes into objects. Works on the whole program in
/// memory; a line ends at a line feed, a carriage return or both.
class CQN_PostscriptVM_Scanner
{
public:
    enum Flag : unsigned {
        kExecutableWord = 0x1, ///< a bare word is a name, no number (after "/")
        kBinaryBlock = 0x2,    ///< the data of a binary block, up to its end comment
    };
    void SetSource(std::string_view bytes, CQN_PostscriptVM_Context* context);
    /// The next token, or none: at the end of the input (`AtEnd`) or for text
    /// that forms no token (a lone ">", a bad hexadecimal string, a string,
    /// procedure or block cut off by the end).
    std::optional<CQN_PostscriptVM_Object> NextToken(unsigned flags = 0);
    /// The next token when it is a short decimal integer (a sign and up to
    /// nine digits, the commonest token of a program), read as `NextToken`
    /// reads it; false for any other token, with only the white space
    /// before it passed.
    [[nodiscard]] bool NextShortInteger(std::int32_t& value);
    void PushBack(CQN_PostscriptVM_Object token) { pushedBack_ = std::move(token); }
    [[nodiscard]] bool AtEnd() const { return atEnd_; }
    void ClearEnd() { atEnd_ = false; }
    /// Inline ASCII85 data from the current position through "~>" (both kept).
    [[nodiscard]] std::optional<std::string> ReadAscii85Data();
    /// Looks for the text anywhere in the input and goes on from the line after it.
    bool Sniff(std::string_view marker);
    /// Whether the input's first line starts with the text (after a leading
    /// end-of-job byte); when it does, goes on from the second line.
    bool SniffHeading(std::string_view marker);
    void Rewind() { pos_ = 0; }
    /// Where reading goes on, in bytes from the start of the program.
    [[nodiscard]] std::size_t Position() const { return pos_; }
    /// Up to count raw bytes after the token just read (its one terminating
    /// white-space byte is skipped first), as readstring takes them.
    [[nodiscard]] std::string_view ReadRaw(std::size_t count);
    /// The raw bytes after the token just read, as `ReadRaw` would take them.
    [[nodiscard]] std::string_view RawRest();
    /// The bytes not yet read.
    [[nodiscard]] std::string_view Rest() const { return bytes_.substr(std::min(pos_, bytes_.size())); }
    /// Goes on reading at an earlier position, as `Position` gave it.
    void GoBackTo(std::size_t position)
    {
        pos_ = std::min(position, bytes_.size());
        rawSkipAt_ = std::string_view::npos;
    }
    /// Goes on reading this many bytes further on.
    void Skip(std::size_t count) { pos_ = std::min(bytes_.size(), pos_ + count); }
    /// The failure of the last `NextToken` was a limit, not bad text.
    [[nodiscard]] bool LimitHit() const { return limitHit_; }
    /// Inside a document embedded between "%%BeginDocument:" and "%%EndDocument".
    [[nodiscard]] bool InEmbeddedDocument() const { return embeddedDepth_ > 0; }

private:
    [[nodiscard]] bool More() const { return pos_ < bytes_.size(); }
    void SkipWhite();
    void SkipLineEnd();
    [[nodiscard]] std::string_view RestOfLine();
    std::optional<CQN_PostscriptVM_Object> ReadString();
    std::optional<CQN_PostscriptVM_Object> ReadHexString();
    std::optional<CQN_PostscriptVM_Object> ReadProcedure();
    std::optional<CQN_PostscriptVM_Object> ReadComment();
    std::optional<CQN_PostscriptVM_Object> ReadStructured(std::string keyword);
    std::optional<CQN_PostscriptVM_Object> ReadBinaryBlock();
    std::optional<CQN_PostscriptVM_Object> ReadName();
    std::optional<CQN_PostscriptVM_Object> ReadRegular(unsigned flags);

    std::string_view bytes_;
    std::size_t pos_ = 0;
    /// Where a structuring comment's arguments stop: its line's end.
    std::size_t limit_ = std::string_view::npos;
    std::optional<CQN_PostscriptVM_Object> pushedBack_;
    /// Where a name or number ended at a white-space byte: that byte (or a
    /// CR LF pair) belongs to the token, and raw reading starts after it.
    std::size_t rawSkipAt_ = std::string_view::npos;
    CQN_PostscriptVM_Context* context_ = nullptr;
    bool atEnd_ = false;
    bool limitHit_ = false;
    int braceDepth_ = 0;
    int embeddedDepth_ = 0;
};

/// The interpreter context: stacks, dictionaries, graphics states, the
/// program's scanner, the callbacks and the result of the run.
class PostscriptFontCache;

class CQN_PostscriptVM_Context
{
public:
    /// The state `InitPostscriptInterpreter` makes: empty stacks, one
    /// graphics state, no callbacks; `rand` starts from the seed.
    explicit CQN_PostscriptVM_Context(std::uint32_t randSeed = 1);
    ~CQN_PostscriptVM_Context();
    CQN_PostscriptVM_Context(const CQN_PostscriptVM_Context&) = delete;
    CQN_PostscriptVM_Context& operator=(const CQN_PostscriptVM_Context&) = delete;

    // Callbacks; each may be empty.
    /// eofill with a shading pattern installed; the receiver takes the gradient.
    std::function<void(std::unique_ptr<CQN_PostscriptParser_Gradient>)> onFillGradient;
    /// shfill: a gradient painted over the current clip; the receiver takes it.
    std::function<void(std::unique_ptr<CQN_PostscriptParser_Gradient>)> onShadingFill;
    /// The colour of the fill or stroke that follows, components 0..1.
    std::function<void(double r, double g, double b)> onSetColor;
    std::function<void(PostscriptPath& path)> onStrokePath;
    /// fill and eofill (and the Illustrator fills, which fill as fill does);
    /// `evenOddFill` tells the receiver which of the two rules paints.
    std::function<void(PostscriptPath& path)> onFillPath;
    std::function<void(PostscriptPath& path)> onClipPath;
    /// A decoded image; the receiver may take the record's raster.
    std::function<void(CQN_PostscriptParser_Image& image)> onImage;
    /// The run's cancel check, given to `RunPostscriptFile`.
    PostscriptCancelCheck cancelled;

    /// The rule of the fill being reported: even-odd for eofill, nonzero otherwise.
    bool evenOddFill = false;
    /// While the cells of an uncoloured tiling pattern are painted: the colour
    /// every painting of theirs takes. The depth of cells inside cells.
    std::optional<PostscriptRgb> cellColour;
    int tilingDepth = 0;
    std::int32_t cacheLimit = 13003;
    CQN_PostscriptVM_Stack operandStack;
    /// The files of the image data procedures that run now; currentfile reads the top.
    CQN_PostscriptVM_Stack fileStack;
    CQN_PostscriptVM_DictStack dictStack;
    CQN_PostscriptVM_GStateStack gstateStack;
    /// "default" and "current".
    CQN_PostscriptVM_Object halftoneDefault, halftoneCurrent;
    CQN_PostscriptVM_ResourceCategories resourceCategories;
    CQN_PostscriptVM_Scanner scanner;
    std::unique_ptr<PostscriptHeaderInfo> header;
    /// The last run's file had no heading and ran whole (`HeadingOptional`).
    bool headingMissing = false;
    bool globalFlag = false;
    bool packingFlag = false;
    bool running = false;
    bool stopRequested = false;
    bool exitRequested = false;
    /// The faces and glyphs of the fonts the program shows text in; made
    /// when the first glyph is drawn or measured.
    std::unique_ptr<PostscriptFontCache> fontCache;
    /// While a Type 3 glyph procedure runs: the width its setcachedevice or
    /// setcharwidth gave, in the glyph's space.
    std::optional<CQN_Point> glyphWidth;
    bool buildingGlyph = false;
    /// The file of the eexec section being run, and the scanner that reads it;
    /// currentfile answers it while the section runs.
    CQN_PostscriptVM_Object eexecFile;
    CQN_PostscriptVM_Scanner* eexecScanner = nullptr;
    /// The program's own file: currentfile outside every other file.
    CQN_PostscriptVM_Object programFile;
    /// The run ends, as a success, at the first showpage: the importer takes
    /// the first page of a document of several.
    bool firstPageOnly = false;
    std::int32_t error = 0;
    /// The code of the first error that abandoned a prolog, setup or
    /// resource section; the run went on after the section, and what the
    /// rest of the section held is missing. 0 when none did.
    std::int32_t sectionError = 0;
    std::int64_t executeCount = 0;

    // --- used by the interpreter's parts -----------------------------------------------

    [[nodiscard]] PostscriptName Intern(std::string_view text)
    {
        // The scanner interns every name it reads: a recent text answers at once.
        std::size_t slot = text.size() * 31;
        if (!text.empty())
            slot += static_cast<unsigned char>(text.front()) * 7 + static_cast<unsigned char>(text.back()) +
                    static_cast<unsigned char>(text[text.size() / 2]) * 3;
        const std::string*& recent = recentNames_[slot % recentNames_.size()];
        if (recent == nullptr || !SameText(*recent, text))
            recent = InternText(text);
        return recent;
    }
    /// The key text of a dictionary key: names and strings by text, numbers by value.
    [[nodiscard]] PostscriptKey KeyOf(const CQN_PostscriptVM_Object& key);
    [[nodiscard]] std::int32_t NextPathId() { return ++pathCounter_; }
    [[nodiscard]] std::int32_t NextDictNumber() { return dictCounter_++; }
    [[nodiscard]] std::uint32_t NextRandom();
    void SeedRandom(std::uint32_t seed) { randState_ = seed; }

    // Makers of composite objects, tracked so that the context frees cycles.
    CQN_PostscriptVM_Object MakeDict(std::string name = {}, PostscriptDictKind kind = PostscriptDictKind::Plain);
    CQN_PostscriptVM_Object MakeArray(std::size_t count);
    CQN_PostscriptVM_Object MakeArray(PostscriptObjects elements);
    CQN_PostscriptVM_Object MakeArrayFrom(std::shared_ptr<CQN_PostscriptVM_Object_Array> body);
    CQN_PostscriptVM_Object MakeProcedure(PostscriptObjects elements);
    CQN_PostscriptVM_Object MakeString(std::string_view bytes,
                                       PostscriptStringKind kind = PostscriptStringKind::Plain);
    CQN_PostscriptVM_Object MakeGState(std::shared_ptr<CQN_PostscriptVM_Object_GState> state);
    CQN_PostscriptVM_Object NameObject(std::string_view text, bool executable = false)
    {
        return CQN_PostscriptVM_Object::Name(Intern(text), executable);
    }

    /// Records the code and answers false, so an operator ends with `return Fail(...)`.
    bool Fail(PostscriptError code)
    {
        if (!fatal_)
            error = static_cast<std::int32_t>(code);
        return false;
    }
    /// A limit was passed or the run was cancelled: no operator absorbs the failure.
    bool FailFatal(PostscriptError code)
    {
        if (!fatal_)
            error = static_cast<std::int32_t>(code);
        fatal_ = true;
        return false;
    }
    [[nodiscard]] bool Fatal() const { return fatal_; }
    /// Counts one executed object; false (and the run ends) past the budget or on cancel.
    bool Tick()
    {
        if (fatal_)
            return false;
        // Every token passes here: the checks that can fail run only when one
        // of the bounds is passed or the cancel check is due.
        ++executeCount;
        if (executeCount + memory->allocated / 16 > executeLimit ||
            operandStack.Size() > PostscriptLimits::kOperandStackDepth || memory->used > memoryLimit ||
            (executeCount & 0xFFF) == 0)
            return CheckBounds();
        return true;
    }

    /// Depth of nested procedure runs and of running loops.
    int depth = 0;
    int loopDepth = 0;
    /// Depth of the `stopped` operators that run now.
    int stoppedDepth = 0;
    /// Counts the stops executed, so that `stopped` answers for its own procedure.
    std::int64_t stopCount = 0;
    /// Objects the run may execute; tests of the bound lower it.
    std::int64_t executeLimit = PostscriptLimits::kExecutedObjects;
    /// What the run holds now (see `PostscriptMemory`) and its bound.
    std::shared_ptr<PostscriptMemory> memory = std::make_shared<PostscriptMemory>();
    std::int64_t memoryLimit = PostscriptLimits::kMemoryBytes;
    /// The run ended because it held more than its memory bound; its other
    /// bounds (work, nesting) end it with the same error.
    bool memoryPassed = false;
    /// What the run has handed to the painting callbacks; never given back.
    PostscriptCharge painted;
    /// Readies a path for its painting callback: drops the subpaths that a
    /// matrix beyond the range of doubles made non-finite, and charges the rest.
    void PreparePainting(PostscriptPath& path);
    /// Counts work that is worth this many executed objects.
    bool Spend(std::int64_t units);

    /// Frees everything the run made; reference cycles included.
    void ReleaseAll();
    /// A run starts with no error and no passed limit.
    void BeginRun()
    {
        error = sectionError = 0;
        fatal_ = memoryPassed = false;
        depth = loopDepth = 0;
        painted = PostscriptCharge(memory, 0);
    }
    /// Keeps the body in the list of composites freed with the context.
    void Track(const std::shared_ptr<PostscriptBody>& body);

private:
    /// The tests of `Tick` once the executed object is counted.
    bool CheckBounds();
    /// The one copy of the text, made the first time.
    [[nodiscard]] PostscriptName InternText(std::string_view text);
    /// Byte by byte in place: names are short.
    [[nodiscard]] static bool SameText(const std::string& a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < b.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_set<std::string, TextHash, std::equal_to<>> names_;
    /// Names interned lately, by a cheap hash of their text: a program's
    /// tokens are the same few names over and over. The texts live as long
    /// as the context.
    std::array<const std::string*, 512> recentNames_{};
    std::vector<std::weak_ptr<PostscriptBody>> tracked_;
    std::size_t trackedPruneAt_ = 1024;
    std::int32_t pathCounter_ = 0;
    std::int32_t dictCounter_ = 1;
    std::uint32_t randState_ = 1;
    bool fatal_ = false;
};

/// Constructs a fresh context in the caller's storage (a context left from an
/// earlier run is freed first).
void InitPostscriptInterpreter(CQN_PostscriptVM_Context& context, std::uint32_t randSeed = 1);
/// Runs the program held in memory; true when it ran to its end. A false
/// result leaves the reason in `context.error` (0 when the header scan met
/// the end of the file). The bytes stay the caller's and must outlive the run.
[[nodiscard]] bool RunPostscriptFile(CQN_PostscriptVM_Context& context, std::string_view program,
                                     std::uint32_t flags = 0, PostscriptCancelCheck cancelled = {});
/// The same for the program in an open file (opened in binary mode); a file
/// that cannot be read fails with `error` 0.
[[nodiscard]] bool RunPostscriptFile(CQN_PostscriptVM_Context& context, std::istream& file,
                                     std::uint32_t flags = 0, PostscriptCancelCheck cancelled = {});
/// Frees what the context owns; also done by its destructor.
void DestroyPostscriptInterpreter(CQN_PostscriptVM_Context& context);

/// The execute-object step every token and procedure element passes through.
[[nodiscard]] bool ExecuteToken(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object& object);
/// The execute step for a token just scanned, which the caller gives up: a
/// number, the commonest token of a program, moves onto the stack at once.
[[nodiscard]] inline bool ExecuteScannedToken(CQN_PostscriptVM_Context& context,
                                              CQN_PostscriptVM_Object&& token)
{
    if (!token.IsNumber())
        return ExecuteToken(context, token);
    if (!context.Tick())
        return false;
    context.operandStack.Push(std::move(token));
    return true;
}
/// Runs an object: a procedure runs its elements, an operator its operation,
/// other objects push themselves.
[[nodiscard]] bool ExecuteObject(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object& object);

/// The colour of tints in a Separation or DeviceN space: the space's tint
/// transform runs with the tints 0..1 on the operand stack and leaves the
/// components of its alternate device space, which give the RGB. Nothing
/// when the space has no transform or no device space to paint in, or the
/// transform fails or leaves too little; the stack is left as it was.
[[nodiscard]] std::optional<PostscriptRgb> PostscriptSpotColour(CQN_PostscriptVM_Context& context,
                                                                const PostscriptObjects& space,
                                                                const std::vector<double>& tints);
/// The colour an index picks in an Indexed space: the entry of the space's
/// lookup table (a string of base-space bytes, or a procedure that leaves
/// the base-space components), the index held to 0..hival. Nothing for a
/// base that is no device space, a short table or a failing procedure.
[[nodiscard]] std::optional<PostscriptRgb> PostscriptIndexedColour(CQN_PostscriptVM_Context& context,
                                                                   const PostscriptObjects& space,
                                                                   std::int32_t index);

/// The header scan: checks the file and reads its header comments.
[[nodiscard]] bool ScanHeaderComments(PostscriptHeaderInfo& header, CQN_PostscriptVM_Context& context);
/// What the run does with a structured comment.
[[nodiscard]] bool HandleComment(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object& comment);

/// The operator tables: system dictionary (296 names with "languagelevel"),
/// Illustrator procset (45), halftone keys (4), resource procedures (5).
[[nodiscard]] const std::vector<PostscriptOperatorRow>& PostscriptSystemOperators();
[[nodiscard]] const std::vector<PostscriptOperatorRow>& PostscriptIllustratorOperators();
[[nodiscard]] const std::vector<PostscriptOperatorRow>& PostscriptHalftoneOperators();
/// The row registered in the system dictionary under the name, or null.
[[nodiscard]] const PostscriptOperatorRow* FindSystemOperator(std::string_view name);

/// Fills a dictionary of a kind with built-in entries.
void PopulateDict(CQN_PostscriptVM_Context& context, CQN_PostscriptVM_Object_Dict& dict);
