/*
 * Holds the state behind a PostScript run: the operand, dictionary and graphics-state stacks, the
 * resource categories, and the context that makes, charges and frees objects. Name lookups go
 * through an index of keys, which the dictionary stack updates whenever a dictionary or key comes
 * or goes; each change raises a generation number that makes cached answers stale. The context's
 * makers charge memory to a shared counter and list bodies that may form cycles, so that
 * ReleaseAll can empty them before the stacks are cleared. Preparing a context readies only the
 * graphics states: the dictionary stack and the categories have their own Init and Install.
 */
#include "formats/postscript/PostscriptContext.h"

#include "formats/postscript/PostscriptFonts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

// --- operand stack -----------------------------------------------------------------------

std::optional<CQN_PostscriptVM_Object> CQN_PostscriptVM_Stack::Pop()
{
    if (items_.empty())
        return std::nullopt;
    // The object is moved out before the slot is removed, so a composite changes hands without a
    // new reference. An empty stack gives nothing, and the caller decides which error that is.
    CQN_PostscriptVM_Object top = std::move(items_.back());
    items_.pop_back();
    return top;
}

const CQN_PostscriptVM_Object* CQN_PostscriptVM_Stack::PeekFromTop(std::size_t depth) const
{
    // The depth is compared before the subtraction, which would otherwise wrap around on a short
    // stack. The pointer leads into the vector, so it holds only until the next push or pop.
    return depth < items_.size() ? &items_[items_.size() - 1 - depth] : nullptr;
}

const CQN_PostscriptVM_Object* CQN_PostscriptVM_Stack::At(std::size_t index) const
{
    return index < items_.size() ? &items_[index] : nullptr;
}

std::size_t CQN_PostscriptVM_Stack::CountToMark() const
{
    // A mark at the very bottom gives size - 1, so an answer equal to the size can only mean that
    // there is no mark. ClearToMark relies on that difference.
    for (std::size_t n = 0; n < items_.size(); ++n)
        if (items_[items_.size() - 1 - n].Is(PostscriptType::Mark))
            return n;
    return items_.size();
}

void CQN_PostscriptVM_Stack::ClearToMark()
{
    const std::size_t n = CountToMark();
    // Removes the mark along with the objects above it: with 5 objects and 2 above the mark, 5 - 2
    // - 1 = 2 stay. Without a mark the whole stack is emptied.
    items_.resize(n >= items_.size() ? 0 : items_.size() - n - 1);
}

bool CQN_PostscriptVM_Stack::CopyTop(std::size_t n)
{
    if (n > items_.size())
        return false;
    // Fixed before the loop, since the size grows with each push. Elements are then read by index
    // because a push may move the storage and end any iterator.
    const std::size_t first = items_.size() - n;
    // Not a reserve of the exact size: that would copy the whole stack at every dup.
    for (std::size_t i = 0; i < n; ++i)
        items_.push_back(items_[first + i]);
    return true;
}

bool CQN_PostscriptVM_Stack::IndexCopy(std::size_t n)
{
    // Here n counts from the top, with 0 for the top itself, so n equal to the size is already out
    // of range, unlike in CopyTop, where n is a count.
    if (n >= items_.size())
        return false;
    items_.push_back(items_[items_.size() - 1 - n]);
    return true;
}

bool CQN_PostscriptVM_Stack::Roll(std::int64_t n, std::int64_t j)
{
    // The sign is tested first, since a negative n cast to unsigned would become huge. A failed
    // test leaves the stack as it was.
    if (n < 0 || static_cast<std::uint64_t>(n) > items_.size())
        return false;
    if (n == 0)
        return true;
    // One rotation by j modulo n: the top object moves down for positive j.
    const std::int64_t shift = ((j % n) + n) % n;
    const auto first = items_.end() - n;
    // The last `shift` objects move to the front of the group. For a b c with n = 3, j = 1 gives
    // shift 1 and c a b; j = -1 gives (-1 + 3) % 3 = 2 and b c a. A multiple of n gives shift 0
    // and changes nothing.
    std::rotate(first, items_.end() - shift, items_.end());
    return true;
}

std::shared_ptr<CQN_PostscriptVM_Object_Array> CQN_PostscriptVM_Stack::PopToMarkAsArray()
{
    for (std::size_t n = 0; n < items_.size(); ++n) {
        const CQN_PostscriptVM_Object& o = items_[items_.size() - 1 - n];
        // Marks with another name do not end the search, so one lying above the "[" becomes an
        // element of the array. CountToMark, in contrast, stops at whatever mark comes first.
        if (o.Is(PostscriptType::Mark) && o.NameText() != nullptr && *o.NameText() == "[") {
            PostscriptObjects elements(std::make_move_iterator(items_.end() - static_cast<std::ptrdiff_t>(n)),
                                       std::make_move_iterator(items_.end()));
            // Drops the moved-from objects and the mark itself. The new body has no charge and is
            // not tracked yet; MakeArrayFrom does both.
            items_.resize(items_.size() - n - 1);
            return std::make_shared<CQN_PostscriptVM_Object_Array>(std::move(elements));
        }
    }
    return nullptr;
}

// --- dictionary stack --------------------------------------------------------------------

void CQN_PostscriptVM_DictStack::Forget()
{
    // A dictionary pushed several times is counted once for each place, so its link to this stack
    // is cut only when the last place goes. The loop must run before dicts_ is cleared, as it
    // reaches the dictionaries through it.
    for (const CQN_PostscriptVM_Object& dict : dicts_)
        if (CQN_PostscriptVM_Object_Dict* d = dict.AsDict(); d != nullptr && --d->onStack == 0)
            d->stack = nullptr;
    dicts_.clear();
    index_.clear();
    fixed_ = 3;
    ++generation_;
}

void CQN_PostscriptVM_DictStack::Reindex()
{
    index_.clear();
    // Walking from the bottom up appends the slots of each key in rising position, the order that
    // lets a search take the last slot as the topmost definition.
    for (std::size_t i = 0; i < dicts_.size(); ++i)
        for (const auto& [key, entry] : dicts_[i].AsDict()->entries)
            index_[key].push_back({static_cast<std::uint32_t>(i), &entry.value});
    ++generation_;
}

void CQN_PostscriptVM_DictStack::Push(CQN_PostscriptVM_Object dict)
{
    // An object that is no dictionary is ignored without an error, so every element of dicts_ can
    // be used as a dictionary without a null test.
    CQN_PostscriptVM_Object_Dict* d = dict.AsDict();
    if (d == nullptr)
        return;
    // The size before the push is the new dictionary's position. It is higher than all others, so
    // appending keeps each key's slots sorted.
    const auto position = static_cast<std::uint32_t>(dicts_.size());
    for (const auto& [key, entry] : d->entries)
        index_[key].push_back({position, &entry.value});
    d->stack = this;
    ++d->onStack;
    dicts_.push_back(std::move(dict));
    ++generation_;
}

// The key must be new to the dictionary. A call for a key already indexed would add a second slot
// for the same position, while Pop takes away just one per key.
void CQN_PostscriptVM_DictStack::KeyAdded(const CQN_PostscriptVM_Object_Dict& dict, PostscriptKey key)
{
    const CQN_PostscriptVM_Object* value = dict.Get(key);
    if (value == nullptr)
        return;
    ++generation_;
    std::vector<Slot>& slots = index_[key];
    // The count must be 1: a dictionary that also lies further down needs a slot for each of its
    // places, which the loop below gives it.
    if (dict.onStack == 1 && !dicts_.empty() && dicts_.back().AsDict() == &dict) {
        slots.push_back(
            {static_cast<std::uint32_t>(dicts_.size() - 1), value}); // the top: the highest position
        return;
    }
    for (std::size_t i = 0; i < dicts_.size(); ++i) {
        if (dicts_[i].AsDict() != &dict)
            continue;
        const auto position = static_cast<std::uint32_t>(i);
        // Finds the first slot above this position and inserts before it, so a key added to a
        // lower dictionary does not hide a definition higher up. With slots at 1 and 4, position 3
        // goes between them.
        const auto at = std::find_if(slots.begin(), slots.end(),
                                     [position](const Slot& slot) { return slot.position > position; });
        slots.insert(at, Slot{position, value});
    }
}

void CQN_PostscriptVM_DictStack::KeyRemoved(const CQN_PostscriptVM_Object_Dict& dict, PostscriptKey key)
{
    ++generation_; // the entry is gone: no answer may point at it
    const auto found = index_.find(key);
    if (found == index_.end())
        return;
    // Slots are matched by position and dictionary, not through their value pointers, which may
    // already lead to a removed entry. All places of a dictionary pushed more than once are
    // covered.
    std::erase_if(found->second, [&](const Slot& slot) {
        return slot.position < dicts_.size() && dicts_[slot.position].AsDict() == &dict;
    });
    if (found->second.empty())
        index_.erase(found);
}

void CQN_PostscriptVM_DictStack::Init(CQN_PostscriptVM_Context& context, const PostscriptHeaderInfo* header,
                                      CQN_PostscriptVM_Object procedureSet)
{
    Forget();
    systemdict = context.MakeDict("systemdict", PostscriptDictKind::System);
    // Other levels, including the 0 of a header that names none, leave the dictionary's own
    // default. The level is set before PopulateDict, which fills the dictionary according to it.
    if (header != nullptr && header->LanguageLevel >= 1 && header->LanguageLevel <= 3)
        systemdict.AsDict()->languageLevel = header->LanguageLevel;
    PopulateDict(context, *systemdict.AsDict());
    Push(systemdict);
    globaldict = context.MakeDict("globaldict");
    Push(globaldict);
    if (procedureSet.AsDict() != nullptr) {
        // The positions become 0 systemdict, 1 globaldict, 2 procedure set, 3 userdict. Pop's rule
        // for the procedure set depends on this order.
        Push(std::move(procedureSet));
        fixed_ = 4;
    }
    userdict = context.MakeDict("userdict");
    Push(userdict);
    errordict = context.MakeDict("errordict");
    internaldict = context.MakeDict("internaldict");
    pagedevicedict = context.MakeDict("pagedevicedict");
    // The page a program asks about before it sets its own: US Letter, in points.
    const PostscriptName pageSize = context.Intern("PageSize");
    pagedevicedict.AsDict()->Put(
        pageSize, CQN_PostscriptVM_Object::Name(pageSize, false),
        context.MakeArray({CQN_PostscriptVM_Object::Int(612), CQN_PostscriptVM_Object::Int(792)}));
    globalFontDirectory = context.MakeDict("GlobalFontDirectory");
}

std::optional<CQN_PostscriptVM_Object> CQN_PostscriptVM_DictStack::Pop()
{
    if (dicts_.size() <= fixed_) {
        // With fixed_ at 3 there is nothing left that may go. With 4, the set is at position 2 of
        // exactly four dictionaries, the second from the end.
        if (fixed_ == 3 || dicts_.size() < 4)
            return std::nullopt;
        // Nothing above userdict: the procedure set just below it goes.
        const auto at = dicts_.end() - 2;
        CQN_PostscriptVM_Object set = std::move(*at);
        dicts_.erase(at);
        fixed_ = 3;
        if (CQN_PostscriptVM_Object_Dict* d = set.AsDict(); --d->onStack == 0)
            d->stack = nullptr;
        // userdict has moved from position 3 to 2, so the positions stored in its slots are out of
        // date and the index is built again.
        Reindex();
        return set;
    }
    CQN_PostscriptVM_Object top = std::move(dicts_.back());
    dicts_.pop_back();
    ++generation_;
    CQN_PostscriptVM_Object_Dict* d = top.AsDict();
    // The top dictionary holds the highest position of each of its keys.
    for (const auto& [key, entry] : d->entries) {
        const auto found = index_.find(key);
        if (found == index_.end())
            continue;
        // Removes one slot per key without looking at it, which is right only while the slots are
        // sorted and each key of the top dictionary has its slot there. Push and KeyAdded keep
        // both rules.
        found->second.pop_back();
        if (found->second.empty())
            index_.erase(found);
    }
    if (--d->onStack == 0)
        d->stack = nullptr;
    return top;
}

const CQN_PostscriptVM_Object*
CQN_PostscriptVM_DictStack::Search(CQN_PostscriptVM_Context& context, PostscriptKey name,
                                   const CQN_PostscriptVM_Object_Dict** where) const
{
    // Only answers that were found are cached; a missing name goes to the index each time. The key
    // is compared as well as the generation, since different keys can share a cache place.
    const auto search = [this, where](PostscriptKey key) -> const CQN_PostscriptVM_Object* {
        Cached& cached = cache_[CacheSlot(key)];
        Slot top{};
        if (cached.generation == generation_ && cached.key == key) {
            top = cached.slot;
        } else {
            const auto found = index_.find(key);
            if (found == index_.end() || found->second.empty())
                return nullptr;
            top = found->second.back();
            cached = {key, generation_, top};
        }
        if (where != nullptr && top.position < dicts_.size())
            *where = dicts_[top.position].AsDict();
        return top.value;
    };
    if (const CQN_PostscriptVM_Object* value = search(name))
        return value;
    // Short names of other producers' prologs, tried only after a full search.
    static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
        {"mo", "moveto"},   {"li", "lineto"},  {"cv", "curveto"},      {"cp", "closepath"},
        {"f", "fill"},      {"ef", "eofill"},  {"s", "stroke"},        {"colr", "setcolor"},
        {"gry", "setgray"}, {"rgb", "setrgbcolor"}, {"cmyk", "setcmykcolor"}, {"clp", "clip"},
        {"eclp", "eoclip"}, {"ct", "concat"},  {"CorelPtrnDoFill", "eofill"}, {"FontMatrix", "fontmatrixkludge"},
    };
    // Only text keys can have an alias; integer keys and the empty key end here.
    if (name.IsInteger() || name.Name() == nullptr)
        return nullptr;
    // A program's own definition of an alias wins, because the full search came first: "mo" means
    // moveto only while no dictionary on the stack defines "mo". The answer is cached under the
    // replacement, so a later definition of the alias takes effect at once.
    for (const auto& [alias, replacement] : kAliases)
        if (*name.Name() == alias)
            return search(context.Intern(replacement));
    return nullptr;
}

const CQN_PostscriptVM_Object* CQN_PostscriptVM_DictStack::FindByName(std::string_view name) const
{
    // Goes by the dictionary's own name, not by a key that refers to it, and walks the stack
    // without the index. The pointer leads into dicts_ and holds until the stack changes.
    for (const CQN_PostscriptVM_Object& dict : dicts_)
        if (dict.AsDict()->name == name)
            return &dict;
    return nullptr;
}

void CQN_PostscriptVM_DictStack::Clear()
{
    // Afterwards the stack is empty, so Init must run before Top is used again.
    Forget();
    systemdict = userdict = globaldict = errordict = internaldict = pagedevicedict = globalFontDirectory = {};
}

// --- graphics-state stack ----------------------------------------------------------------

void CQN_PostscriptVM_GStateStack::Init(CQN_PostscriptVM_Context& context)
{
    states_.clear();
    // The fallback needs its context too, since CurrentGState hands it out whenever no state is on
    // the stack.
    fallback_.context = &context;
    auto first = std::make_shared<CQN_PostscriptVM_Object_GState>();
    first->context = &context;
    first->SetColorSpaceByName("DeviceGray", context);
    states_.push_back(std::move(first));
    for (CQN_PostscriptVM_Object& procedure : transfer)
        procedure = context.MakeProcedure({});
}

CQN_PostscriptVM_Object_GState& CQN_PostscriptVM_GStateStack::CurrentGState()
{
    return states_.empty() ? fallback_ : *states_.back();
}

void CQN_PostscriptVM_GStateStack::Save()
{
    // Pushes a copy, so changes made after the save go to the new top and Restore brings back the
    // earlier state by dropping it.
    states_.push_back(CurrentGState().Copy());
}

bool CQN_PostscriptVM_GStateStack::Restore()
{
    // The last state stays, and false tells the caller that there was nothing to restore.
    if (states_.size() < 2)
        return false;
    states_.pop_back();
    return true;
}

// --- resource categories -----------------------------------------------------------------

void CQN_PostscriptVM_ResourceCategories::Install(CQN_PostscriptVM_Context& context)
{
    // The reference stays good while the loop below adds categories: the dictionary is a separate
    // body, which the map's object keeps alive.
    CQN_PostscriptVM_Object_Dict& category = FindOrCreateCategory(context, "Category");
    CQN_PostscriptVM_Object generic = context.MakeDict({}, PostscriptDictKind::Category);
    PopulateDict(context, *generic.AsDict());
    category.Put(context.Intern("Generic"), context.NameObject("Generic"), std::move(generic));
    static constexpr const char* kCategories[] = {
        "Font",         "CIDFont",       "CMap",         "FontSet",           "Encoding",         "Form",
        "Pattern",      "ProcSet",       "ColorSpace",   "Halftone",          "ColorRendering",   "IdiomSet",
        "InkParams",    "TrapParams",    "OutputDevice", "Localization",      "PDL",              "HWOptions",
        "Filter",       "ColorSpaceFamily", "Emulator",  "IODevice",          "ColorRenderingType", "FMapType",
        "FontType",     "FormType",      "HalftoneType", "ImageType",         "PatternType",      "FunctionType",
        "ShadingType",  "TrappingType",
    };
    for (const char* name : kCategories)
        (void)FindOrCreateCategory(context, name);
    // The procedure set that code map definitions begin with.
    CQN_PostscriptVM_Object cidInit = context.MakeDict("CIDInit", PostscriptDictKind::CodeMapProcSet);
    PopulateDict(context, *cidInit.AsDict());
    // ProcSet is among the names made by the loop above, so the lookup cannot give null here. This
    // step must stay after that loop.
    FindCategory("ProcSet")->Put(context.Intern("CIDInit"), context.NameObject("CIDInit"),
                                 std::move(cidInit));
}

CQN_PostscriptVM_Object_Dict& CQN_PostscriptVM_ResourceCategories::FindOrCreateCategory(
    CQN_PostscriptVM_Context& context, const std::string& name)
{
    CQN_PostscriptVM_Object dict = context.MakeDict({}, PostscriptDictKind::Category);
    PopulateDict(context, *dict.AsDict());
    // Each call stores a newly made dictionary under the name, replacing one that is already there
    // along with its entries. FindCategory is the way to reach an existing one.
    CQN_PostscriptVM_Object& slot = categories_[name];
    slot = std::move(dict);
    return *slot.AsDict();
}

CQN_PostscriptVM_Object_Dict* CQN_PostscriptVM_ResourceCategories::FindCategory(const std::string& name) const
{
    const auto found = categories_.find(name);
    return found == categories_.end() ? nullptr : found->second.AsDict();
}

// --- context -----------------------------------------------------------------------------

CQN_PostscriptVM_Context::CQN_PostscriptVM_Context(std::uint32_t randSeed) : randState_(randSeed)
{
    // Runs in the constructor's body because making the transfer procedures uses the memory
    // counter and the tracking list, members declared after gstateStack and not yet built when it
    // is.
    gstateStack.Init(*this);
}

CQN_PostscriptVM_Context::~CQN_PostscriptVM_Context()
{
    ReleaseAll();
}

// Equal texts give the same pointer. The set keeps its elements in place when it grows, so
// pointers held by names, keys and the recent-name table stay good for the context's life;
// ReleaseAll does not clear the set.
PostscriptName CQN_PostscriptVM_Context::InternText(std::string_view text)
{
    const auto found = names_.find(text);
    if (found != names_.end())
        return &*found;
    // Names live with the context: charged for good.
    const auto bytes = static_cast<std::int64_t>(text.size() + sizeof(std::string) + 32);
    memory->used += bytes;
    memory->allocated += bytes;
    return &*names_.emplace(text).first;
}

PostscriptKey CQN_PostscriptVM_Context::KeyOf(const CQN_PostscriptVM_Object& key)
{
    switch (key.Type()) {
    case PostscriptType::Name:
    case PostscriptType::Operator:
        return key.NameText();
    case PostscriptType::String:
        // A string is a key by its bytes at this moment, so (abc) and /abc reach the same entry,
        // and changing the string later does not move it.
        return Intern(key.AsString()->Bytes());
    case PostscriptType::Integer:
        return PostscriptKey::Integer(key.GetInt());
    case PostscriptType::Real: {
        // An integral real is the same key as the integer.
        const double v = key.GetReal();
        // The range test comes before the cast, which is undefined for values that do not fit. So
        // 3.0 gives the integer key 3, while 3.5, infinities and NaN become text behind a \x01
        // byte, which keeps them apart from ordinary names.
        if (std::trunc(v) == v && v >= -2147483648.0 && v < 2147483648.0)
            return PostscriptKey::Integer(static_cast<std::int32_t>(v));
        return Intern(fmt::format("\x01{}", v));
    }
    case PostscriptType::Boolean:
        // The literals are split because a hexadecimal escape takes all the hex digits that follow
        // it: in one literal, the "fa" of "false" would be read as part of the escape.
        return Intern(key.GetBool() ? "\x02" "true" : "\x02" "false");
    case PostscriptType::Null:
        return {};
    default:
        // Composites are keys by identity.
        return Intern(fmt::format("\x03{}:{}", static_cast<int>(key.Type()), static_cast<const void*>(key.Body().get())));
    }
}

std::uint32_t CQN_PostscriptVM_Context::NextRandom()
{
    // Unsigned arithmetic wraps at 32 bits, so equal seeds give equal sequences. The answer is
    // bits 16 to 30, 0 to 32767: from state 1 the new state is 2745024 and the answer 41.
    randState_ = randState_ * 214013u + 2531011u;
    return (randState_ >> 16) & 0x7FFF;
}

void CQN_PostscriptVM_Context::Track(const std::shared_ptr<PostscriptBody>& body)
{
    tracked_.push_back(body);
    if (tracked_.size() >= trackedPruneAt_) {
        std::erase_if(tracked_, [](const std::weak_ptr<PostscriptBody>& w) { return w.expired(); });
        // Doubling the count of live bodies keeps the cost of pruning small per object made. With
        // 700 left the next pruning comes at 1400 entries; with 300 left, at 1024.
        trackedPruneAt_ = std::max<std::size_t>(1024, tracked_.size() * 2);
    }
}

CQN_PostscriptVM_Object CQN_PostscriptVM_Context::MakeDict(std::string name, PostscriptDictKind kind)
{
    auto dict = std::make_shared<CQN_PostscriptVM_Object_Dict>();
    dict->number = NextDictNumber();
    // An unnamed dictionary is named after its number, so number 7 becomes "_7".
    dict->name = name.empty() ? fmt::format("_{}", dict->number) : std::move(name);
    dict->kind = kind;
    dict->charge = PostscriptCharge(memory, static_cast<std::int64_t>(sizeof(*dict)));
    if (kind == PostscriptDictKind::Pattern)
        dict->pattern = std::make_unique<PostscriptPatternRecord>();
    Track(dict);
    return CQN_PostscriptVM_Object::Of(PostscriptType::Dict, std::move(dict));
}

CQN_PostscriptVM_Object CQN_PostscriptVM_Context::MakeArray(std::size_t count)
{
    return MakeArrayFrom(std::make_shared<CQN_PostscriptVM_Object_Array>(count));
}

CQN_PostscriptVM_Object CQN_PostscriptVM_Context::MakeArray(PostscriptObjects elements)
{
    return MakeArrayFrom(std::make_shared<CQN_PostscriptVM_Object_Array>(std::move(elements)));
}

CQN_PostscriptVM_Object CQN_PostscriptVM_Context::MakeArrayFrom(std::shared_ptr<CQN_PostscriptVM_Object_Array> body)
{
    // A body that already carries a charge keeps it, so wrapping the same body in another object
    // does not count its cells twice.
    if (!body->charge)
        body->charge = std::make_shared<PostscriptCharge>(
            memory, static_cast<std::int64_t>(sizeof(*body) + body->cells->size() * kPostscriptValueBytes));
    Track(body);
    return CQN_PostscriptVM_Object::Of(PostscriptType::Array, std::move(body));
}

CQN_PostscriptVM_Object CQN_PostscriptVM_Context::MakeProcedure(PostscriptObjects elements)
{
    auto body = std::make_shared<CQN_PostscriptVM_Object_Array>(std::move(elements));
    // The mark on the body tells that it is a procedure; the executable flag set below belongs to
    // the object that refers to it.
    body->isProcedure = true;
    CQN_PostscriptVM_Object procedure = MakeArrayFrom(std::move(body));
    procedure.SetExecutable(true);
    return procedure;
}

CQN_PostscriptVM_Object CQN_PostscriptVM_Context::MakeString(std::string_view bytes, PostscriptStringKind kind)
{
    auto body = std::make_shared<CQN_PostscriptVM_Object_String>(bytes);
    body->kind = kind;
    body->charge =
        std::make_shared<PostscriptCharge>(memory, static_cast<std::int64_t>(sizeof(*body) + bytes.size()));
    // Not tracked, unlike the other composites: ReleaseAll empties arrays, dictionaries and
    // graphics states, and a string is none of these.
    return CQN_PostscriptVM_Object::Of(PostscriptType::String, std::move(body));
}

CQN_PostscriptVM_Object CQN_PostscriptVM_Context::MakeGState(std::shared_ptr<CQN_PostscriptVM_Object_GState> state)
{
    // Tracked because a state refers to a colour space, a pattern and a font, through which it can
    // be part of a cycle.
    Track(state);
    return CQN_PostscriptVM_Object::Of(PostscriptType::GState, std::move(state));
}

bool CQN_PostscriptVM_Context::CheckBounds()
{
    // Tested before the other bounds, which end the run with the same code, so that memoryPassed
    // is set even when several are passed at once.
    if (memory->used > memoryLimit) {
        memoryPassed = true;
        return FailFatal(PostscriptError::LimitCheck);
    }
    // Each 16 bytes the run makes count as one executed object.
    if (executeCount + memory->allocated / 16 > executeLimit ||
        operandStack.Size() > PostscriptLimits::kOperandStackDepth)
        return FailFatal(PostscriptError::LimitCheck);
    // True at every multiple of 4096 executed objects, so the caller's function is not called for
    // each token. An empty function means the run cannot be cancelled.
    if ((executeCount & 0xFFF) == 0 && cancelled && cancelled())
        return FailFatal(PostscriptError::Cancelled);
    return true;
}

bool CQN_PostscriptVM_Context::Spend(std::int64_t units)
{
    if (units <= 0)
        return !fatal_;
    // Tick counts the last unit and makes the tests: Spend(100) adds 99 here and 1 there. Zero or
    // negative work counts nothing and only reports whether the run has already failed.
    executeCount += units - 1;
    return Tick();
}

void CQN_PostscriptVM_Context::PreparePainting(PostscriptPath& path)
{
    // One non-finite point removes its whole subpath; the others stay and are painted.
    std::erase_if(path.subpaths, [](const PostscriptSubpath& sub) {
        return std::any_of(sub.points.begin(), sub.points.end(), [](const PostscriptPathPoint& p) {
            return !std::isfinite(p.x) || !std::isfinite(p.y);
        });
    });
    std::int64_t points = 0;
    for (const PostscriptSubpath& sub : path.subpaths)
        points += static_cast<std::int64_t>(sub.points.size());
    // Even an empty path pays the fixed part. Four points cost 1152 + 4 * 72 = 1440 bytes. Nothing
    // fails here, as the memory bound is tested by Tick.
    painted.Add(PostscriptLimits::kPaintingBytes + points * PostscriptLimits::kPaintedPointBytes);
}

void CQN_PostscriptVM_Context::ReleaseAll()
{
    // Empty every composite the program made first: a dictionary that holds
    // itself, or arrays that hold each other, are freed with the rest.
    for (const std::weak_ptr<PostscriptBody>& weak : tracked_) {
        // Holds the body for this round, since emptying it may drop the last other reference to
        // it. Bodies already freed are passed over.
        const std::shared_ptr<PostscriptBody> body = weak.lock();
        if (!body)
            continue;
        if (auto* array = dynamic_cast<CQN_PostscriptVM_Object_Array*>(body.get())) {
            PostscriptObjects gone;
            // The contents move to a local first and die at the end of the block, so if their
            // release leads back to this array, it is already empty.
            gone.swap(*array->cells);
        } else if (auto* dict = dynamic_cast<CQN_PostscriptVM_Object_Dict*>(body.get())) {
            // Bypasses KeyRemoved, so the dictionary stack's index points at freed values until
            // dictStack.Clear below. No name may be looked up in between.
            auto gone = std::move(dict->entries);
            dict->entries.clear();
            if (dict->shading)
                dict->shading->colorSpace = {};
            if (dict->pattern && dict->pattern->shading)
                dict->pattern->shading->colorSpace = {};
        } else if (auto* state = dynamic_cast<CQN_PostscriptVM_Object_GState*>(body.get())) {
            PostscriptObjects gone;
            gone.swap(state->colorSpace);
            state->pattern = {};
            state->font = {};
        }
    }
    tracked_.clear();
    trackedPruneAt_ = 1024;
    operandStack.Clear();
    fileStack.Clear();
    dictStack.Clear();
    gstateStack.Clear();
    // Clear drops only the saved states; the transfer procedures are separate members and would
    // otherwise keep their bodies.
    for (CQN_PostscriptVM_Object& procedure : gstateStack.transfer)
        procedure = {};
    halftoneDefault = halftoneCurrent = {};
    resourceCategories.Clear();
    header.reset();
    fontCache.reset();
}

void InitPostscriptInterpreter(CQN_PostscriptVM_Context& context, std::uint32_t randSeed)
{
    // Comes first, so objects of an earlier run are gone before the new graphics state is made at
    // the end. The execution and memory limits keep their values, and the fatal flag and nesting
    // depths are left to BeginRun.
    context.ReleaseAll();
    context.onFillGradient = nullptr;
    context.onShadingFill = nullptr;
    context.onSetColor = nullptr;
    context.onStrokePath = nullptr;
    context.onFillPath = nullptr;
    context.evenOddFill = false;
    context.onClipPath = nullptr;
    context.onImage = nullptr;
    context.cancelled = nullptr;
    context.cacheLimit = 13003;
    context.globalFlag = context.packingFlag = context.running = false;
    context.stopRequested = context.exitRequested = false;
    context.error = context.sectionError = 0;
    context.executeCount = 0;
    context.SeedRandom(randSeed);
    context.gstateStack.Init(context);
}

void DestroyPostscriptInterpreter(CQN_PostscriptVM_Context& context)
{
    // The context's destructor releases again, which then finds the lists and stacks empty.
    context.ReleaseAll();
}
