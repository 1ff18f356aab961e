// Operand-stack and composite-object operators.

#include "formats/postscript/operators/OperatorSupport.h"

#include <algorithm>

namespace psops {

// Carries out PostScript operators that rearrange the operand stack and that build, read, fill and
// walk arrays, strings and dictionaries. Operands come off the stack top first, so the last one a
// program wrote is popped first, and results are pushed back in program order. A false return
// stops the operator, usually through c.Fail with an error code. Where the cost depends on an
// operand, many operators ask Work before they copy or move anything. They share state only
// through the context: the stacks, the packing flag, the recorded error, and the loop depth and
// exit request that ForAll manages.
bool Nop(Ctx&, const Obj&)
{
    return true;
}

bool Drop1(Ctx& c, const Obj&)
{
    return Drop(c, 1);
}

bool Drop2(Ctx& c, const Obj&)
{
    return Drop(c, 2);
}

bool Drop3(Ctx& c, const Obj&)
{
    return Drop(c, 3);
}

bool Drop4(Ctx& c, const Obj&)
{
    return Drop(c, 4);
}

bool Drop6(Ctx& c, const Obj&)
{
    return Drop(c, 6);
}

bool Drop10(Ctx& c, const Obj&)
{
    return Drop(c, 10);
}

bool Clear(Ctx& c, const Obj&)
{
    c.operandStack.Clear();
    return true;
}

bool ClearToMark(Ctx& c, const Obj&)
{
    // The charge comes before the clearing, so a refusal leaves the stack as it was.
    if (!Work(c, c.operandStack.CountToMark()))
        return false;
    c.operandStack.ClearToMark();
    return true;
}

// Two operators in one: an integer on top asks for copies of the n objects beneath it, anything
// else is taken as the target of a composite copy.
bool Copy(Ctx& c, const Obj&)
{
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (top == nullptr)
        return c.Fail(E::StackUnderflow);
    if (top->Is(T::Integer)) {
        // The number is read before the pop because top points into the stack and must not be used
        // afterwards.
        const std::int32_t n = top->GetInt();
        (void)c.operandStack.Pop();
        // Only a positive count is charged; a negative one cast to size_t would become enormous. A
        // negative count is popped, copies nothing and still succeeds.
        if (n > 0 && !Work(c, static_cast<std::size_t>(n)))
            return false;
        if (n >= 0)
            (void)c.operandStack.CopyTop(static_cast<std::size_t>(n));
        return true;
    }
    Obj target, source;
    if (!Pop(c, target) || !Pop(c, source))
        return false;
    // The clamp keeps a negative length from turning into a huge unsigned charge.
    if (!Work(c, static_cast<std::size_t>(std::max(0, source.GetLength()))))
        return false;
    if (source.Is(T::Array) && target.Is(T::Array)) {
        CQN_PostscriptVM_Object_Array& s = *source.AsArray();
        CQN_PostscriptVM_Object_Array& t = *target.AsArray();
        if (t.Size() < s.Size())
            return c.Fail(E::TypeCheck);
        // The elements go through a temporary because both arrays may be windows on the same
        // cells. With a source at cells 0 to 2 and a target at cells 1 to 3, a direct forward loop
        // would write the first element into all three places.
        const PostscriptObjects copied(s.cells->begin() + static_cast<std::ptrdiff_t>(s.offset),
                                       s.cells->begin() + static_cast<std::ptrdiff_t>(s.offset + s.Size()));
        for (std::size_t i = 0; i < copied.size(); ++i)
            t.At(i) = copied[i];
        // The result covers just the overwritten part: copying 3 elements into an array of 5
        // pushes an interval of 3, and the last two elements of the target keep their values.
        Push(c, c.MakeArrayFrom(t.GetInterval(0, static_cast<std::int64_t>(s.Size()))));
        return true;
    }
    if (source.Is(T::String) && target.Is(T::String)) {
        CQN_PostscriptVM_Object_String& s = *source.AsString();
        CQN_PostscriptVM_Object_String& t = *target.AsString();
        if (t.length < s.length)
            return c.Fail(E::TypeCheck);
        const std::string bytes(s.Bytes());
        std::copy(bytes.begin(), bytes.end(), t.buffer->begin() + static_cast<std::ptrdiff_t>(t.offset));
        Push(c, Obj::Of(T::String, t.GetInterval(0, static_cast<std::int64_t>(bytes.size()))));
        return true;
    }
    if (source.Is(T::Dict) && target.Is(T::Dict)) {
        // Copying a dictionary onto itself is skipped, since Put would then work on the very
        // entries being iterated. Otherwise this is a merge: target entries under keys the source
        // lacks stay.
        if (source.AsDict() != target.AsDict())
            for (const auto& [key, entry] : source.AsDict()->entries)
                target.AsDict()->Put(key, entry.key, entry.value);
        Push(c, target);
        return true;
    }
    return c.Fail(E::TypeCheck);
}

bool Count(Ctx& c, const Obj&)
{
    // The size is read before the push, so the count does not include itself.
    Push(c, Obj::Int(static_cast<std::int32_t>(c.operandStack.Size())));
    return true;
}

bool CountToMark(Ctx& c, const Obj&)
{
    const std::size_t n = c.operandStack.CountToMark();
    if (!Work(c, n))
        return false;
    Push(c, Obj::Int(static_cast<std::int32_t>(n)));
    return true;
}

bool Dup(Ctx& c, const Obj&)
{
    return c.operandStack.CopyTop(1) || c.Fail(E::StackUnderflow);
}

bool Exch(Ctx& c, const Obj&)
{
    Obj b, a;
    if (!Pop(c, b) || !Pop(c, a))
        return false;
    // The former top goes back first and ends up below: a b becomes b a.
    Push(c, std::move(b));
    Push(c, std::move(a));
    return true;
}

bool Index(Ctx& c, const Obj&)
{
    Obj n;
    if (!PopNumber(c, n))
        return false;
    // The index is already off the stack here, so 0 means the object that lay directly beneath it.
    // A negative index is consumed and pushes nothing.
    if (n.GetInt() >= 0)
        (void)c.operandStack.IndexCopy(static_cast<std::size_t>(n.GetInt()));
    return true;
}

bool Mark(Ctx& c, const Obj&)
{
    return ExecuteToken(c, Obj::Mark(c.Intern("[")));
}

bool PopTop(Ctx& c, const Obj&)
{
    Obj o;
    return Pop(c, o);
}

bool Roll(Ctx& c, const Obj&)
{
    Obj j, n;
    if (!PopNumber(c, j) || !PopNumber(c, n))
        return false;
    // The charge follows n, the size of the rolled group, and not j, the distance.
    if (!Work(c, static_cast<std::size_t>(std::max(0, n.GetInt()))))
        return false;
    (void)c.operandStack.Roll(n.GetInt(), j.GetInt());
    return true;
}

bool Array(Ctx& c, const Obj&)
{
    Obj n;
    if (!Pop(c, n))
        return false;
    // The size has to pass this check before the cast below, where a negative number would become
    // a huge one.
    if (!CheckSize(c, n.GetInt()))
        return false;
    Push(c, c.MakeArray(static_cast<std::size_t>(n.GetInt())));
    return true;
}

bool GetInterval(Ctx& c, const Obj&)
{
    Obj count, index, source;
    if (!Pop(c, count) || !Pop(c, index) || !Pop(c, source))
        return false;
    if (const CQN_PostscriptVM_Object_Array* a = source.AsArray()) {
        // The range test is left to the array itself; an empty result means that index and count
        // do not fit.
        auto part = a->GetInterval(index.GetInt(), count.GetInt());
        if (!part)
            return c.Fail(E::RangeCheck);
        Obj interval = c.MakeArrayFrom(std::move(part));
        interval.SetExecutable(source.Executable()); // the interval of a procedure is a procedure
        Push(c, std::move(interval));
        return true;
    }
    if (const CQN_PostscriptVM_Object_String* s = source.AsString()) {
        auto part = s->GetInterval(index.GetInt(), count.GetInt());
        if (!part)
            return c.Fail(E::RangeCheck);
        Push(c, Obj::Of(T::String, std::move(part)));
        return true;
    }
    return c.Fail(E::TypeCheck);
}

// Unlike the other operators here, this one stores what fits and notes the error afterwards.
// Putting 3 elements at index 2 of a 4-element array fills places 2 and 3, drops the third element
// and records a range error.
bool PutInterval(Ctx& c, const Obj&)
{
    Obj source, index, destination;
    if (!Pop(c, source) || !Pop(c, index) || !Pop(c, destination))
        return false;
    if (!Work(c, static_cast<std::size_t>(std::max(0, source.GetLength()))))
        return false;
    // Held in 64 bits so that adding an element number or a length to a large index cannot
    // overflow.
    const std::int64_t at = index.GetInt();
    bool refused = false;
    if (CQN_PostscriptVM_Object_Array* d = destination.AsArray()) {
        if (const CQN_PostscriptVM_Object_Array* s = source.AsArray()) {
            const PostscriptObjects copied(s->cells->begin() + static_cast<std::ptrdiff_t>(s->offset),
                                           s->cells->begin() +
                                               static_cast<std::ptrdiff_t>(s->offset + s->Size()));
            // The compound assignment does not short-circuit, so PutAt runs for the remaining
            // elements even after one was refused.
            for (std::size_t i = 0; i < copied.size(); ++i)
                refused |= !d->PutAt(at + static_cast<std::int64_t>(i), copied[i]);
        } else if (const CQN_PostscriptVM_Object_String* s = source.AsString()) {
            // A string's elements are its character codes.
            const std::string bytes(s->Bytes());
            // The cast to unsigned keeps codes from 128 up positive where char is signed: byte
            // 0xE9 is stored as 233, not -23.
            for (std::size_t i = 0; i < bytes.size(); ++i)
                refused |= !d->PutAt(at + static_cast<std::int64_t>(i),
                                     Obj::Int(static_cast<std::uint8_t>(bytes[i])));
        } else if (!source.Is(T::Dict) && source.GetLength() > 0) {
            // This is reached by a source with a length that is neither array, string nor
            // dictionary. A dictionary source is passed over without an error.
            refused = true;
        }
    } else if (CQN_PostscriptVM_Object_String* d = destination.AsString()) {
        if (const CQN_PostscriptVM_Object_String* s = source.AsString()) {
            // A copy first: source and destination may share their bytes.
            const std::string bytes(s->Bytes());
            const auto size = static_cast<std::int64_t>(bytes.size());
            // First and last bound the part of the source that lands inside the destination, in
            // destination positions. For 5 bytes at index -2 into a length of 10 they are 0 and 3,
            // so bytes 2 to 4 go to places 0 to 2 and the call counts as refused.
            const std::int64_t first = std::max<std::int64_t>(at, 0);
            const std::int64_t last = std::min<std::int64_t>(at + size, static_cast<std::int64_t>(d->length));
            refused = at < 0 || at + size > static_cast<std::int64_t>(d->length);
            // A source wholly outside gives an empty or reversed range, for example 12 and 10 for
            // 3 bytes at index 12 of a length of 10; copying that would run the iterators
            // backwards.
            if (first < last)
                std::copy(bytes.begin() + (first - at), bytes.begin() + (last - at),
                          d->buffer->begin() + static_cast<std::ptrdiff_t>(d->offset) + first);
        } else if (const CQN_PostscriptVM_Object_Array* s = source.AsArray()) {
            // Each element is stored as a character code, as put stores it.
            const PostscriptObjects copied(s->cells->begin() + static_cast<std::ptrdiff_t>(s->offset),
                                           s->cells->begin() +
                                               static_cast<std::ptrdiff_t>(s->offset + s->Size()));
            for (std::size_t i = 0; i < copied.size(); ++i) {
                const std::int64_t to = at + static_cast<std::int64_t>(i);
                if (to < 0 || to >= static_cast<std::int64_t>(d->length))
                    refused = true;
                else
                    d->PutCharAt(static_cast<std::size_t>(to), copied[i].GetInt());
            }
        }
    } else if (source.GetLength() > 0) {
        // A destination that is neither array nor string is an error only if there was something
        // to store.
        c.error = static_cast<std::int32_t>(E::TypeCheck);
    }
    // Elements past the destination's end are dropped; the rest are stored.
    if (refused)
        c.error = static_cast<std::int32_t>(E::RangeCheck);
    // Success is returned even when an error was recorded above; the code in c.error is what tells
    // the caller.
    return true;
}

bool Aload(Ctx& c, const Obj&)
{
    Obj array;
    if (!PopType(c, T::Array, array))
        return false;
    const CQN_PostscriptVM_Object_Array& a = *array.AsArray();
    if (!Work(c, a.Size()))
        return false;
    for (std::size_t i = 0; i < a.Size(); ++i)
        Push(c, a.At(i));
    // The array moves onto the stack only after the loop, because a refers to the object it holds.
    // It ends on top of its elements: [1 2] gives 1 2 [1 2].
    Push(c, std::move(array));
    return true;
}

bool Astore(Ctx& c, const Obj&)
{
    Obj array;
    if (!PopType(c, T::Array, array))
        return false;
    CQN_PostscriptVM_Object_Array& a = *array.AsArray();
    if (!Work(c, a.Size()))
        return false;
    // The top of the stack is the last element, so the slots fill from the end: with 1 2 3 beneath
    // the array, 3 goes to slot 2 first. Counting i down to 1 avoids an unsigned index passing
    // below zero.
    for (std::size_t i = a.Size(); i > 0; --i) {
        Obj o;
        if (!Pop(c, o))
            return false;
        a.At(i - 1) = std::move(o);
    }
    Push(c, std::move(array));
    return true;
}

bool PackedArray(Ctx& c, const Obj&)
{
    Obj n;
    if (!PopType(c, T::Integer, n) || !CheckSize(c, n.GetInt()))
        return false;
    const auto count = static_cast<std::size_t>(n.GetInt());
    PostscriptObjects& items = c.operandStack.Items();
    // This must precede the iterator arithmetic below, which would otherwise reach before the
    // start of the stack. The count itself is already popped, so only possible elements are
    // counted.
    if (items.size() < count)
        return c.Fail(E::StackUnderflow);
    if (!Work(c, count))
        return false;
    // The elements are moved out in stack order, deepest first, and the emptied slots are cut off
    // by the resize.
    PostscriptObjects elements(std::make_move_iterator(items.end() - static_cast<std::ptrdiff_t>(count)),
                               std::make_move_iterator(items.end()));
    items.resize(items.size() - count);
    Obj array = c.MakeArray(std::move(elements));
    array.SetAccess(PostscriptAccess::ReadOnly);
    Push(c, std::move(array));
    return true;
}

bool SetPacking(Ctx& c, const Obj&)
{
    // An empty stack is accepted and leaves the flag unchanged.
    if (c.operandStack.Empty())
        return true;
    Obj b;
    if (!PopType(c, T::Boolean, b))
        return false;
    c.packingFlag = b.GetBool();
    return true;
}

bool CurrentPacking(Ctx& c, const Obj&)
{
    Push(c, Obj::Boolean(c.packingFlag));
    return true;
}

// Runs the procedure once per element, with the element pushed first; whatever the procedure
// leaves stays on the operand stack. A composite of another type gets no passes and still
// succeeds.
bool ForAll(Ctx& c, const Obj&)
{
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (top == nullptr)
        return c.Fail(E::StackUnderflow);
    Obj procedure, composite;
    (void)Pop(c, procedure);
    if (!procedure.IsProcedure())
        return c.Fail(E::TypeCheck); // the composite stays on the stack
    if (!Pop(c, composite))
        return false;
    // A request left over from earlier must not end this walk after its first pass.
    c.exitRequested = false;
    // The depth has to be lowered again at the end, so the code from here on leaves its loops by
    // break and never returns early.
    ++c.loopDepth;
    bool ok = true;
    // Each pass runs the procedure once; a failing pass does not end the walk.
    const auto pass = [&c, &procedure, &ok]() {
        if (!c.Tick()) {
            ok = false;
            return false;
        }
        const bool passed = ExecuteObject(c, procedure);
        // A failed procedure alone is not enough to stop; the walk ends as a failure only on a
        // fatal state or a stop that StopTravels lets through.
        if (c.Fatal() || StopTravels(c, passed)) {
            ok = false;
            return false;
        }
        if (c.exitRequested) {
            // The exit is used up here, so it ends this loop and not an enclosing one, and ok
            // stays true.
            c.exitRequested = false;
            return false;
        }
        return true;
    };
    if (const CQN_PostscriptVM_Object_Array* a = composite.AsArray()) {
        // The length is fixed up front, but each element is read when its pass begins, so a change
        // the procedure makes to a later element is seen.
        const std::size_t n = a->Size();
        for (std::size_t i = 0; i < n; ++i) {
            Push(c, a->At(i));
            if (!pass())
                break;
        }
    } else if (const CQN_PostscriptVM_Object_String* s = composite.AsString()) {
        const std::size_t n = s->length;
        for (std::size_t i = 0; i < n; ++i) {
            Push(c, Obj::Int(s->CharAt(i)));
            if (!pass())
                break;
        }
    } else if (const CQN_PostscriptVM_Object_Dict* d = composite.AsDict()) {
        // The entries as they stand when the walk begins, in key order.
        std::vector<std::pair<Obj, Obj>> entries;
        // Keys and values are copied out before any pass, because the procedure may change the
        // dictionary and the entry pointers might not survive that.
        entries.reserve(d->Size());
        for (const CQN_PostscriptVM_Object_Dict::Entry* e : d->SortedEntries()) {
            // Names and strings come back as literal names, other keys as they were.
            if (e->key.Is(T::String))
                entries.emplace_back(c.NameObject(e->key.GetText()), e->value);
            else if (e->key.Is(T::Name))
                entries.emplace_back(Obj::Name(e->key.NameText(), false), e->value);
            else
                entries.emplace_back(e->key, e->value);
        }
        for (auto& [key, value] : entries) {
            Push(c, key);
            Push(c, value);
            if (!pass())
                break;
        }
    }
    --c.loopDepth;
    return ok;
}

bool Get(Ctx& c, const Obj&)
{
    Obj key, composite;
    if (!Pop(c, key) || !Pop(c, composite))
        return false;
    if (const CQN_PostscriptVM_Object_Array* a = composite.AsArray()) {
        const std::int64_t i = key.GetInt();
        if (i < 0 || static_cast<std::uint64_t>(i) >= a->Size())
            return c.Fail(E::RangeCheck);
        Push(c, a->At(static_cast<std::size_t>(i)));
        return true;
    }
    if (const CQN_PostscriptVM_Object_String* s = composite.AsString()) {
        const std::int64_t i = key.GetInt();
        if (i < 0 || static_cast<std::uint64_t>(i) >= s->length)
            return c.Fail(E::RangeCheck);
        Push(c, Obj::Int(s->CharAt(static_cast<std::size_t>(i))));
        return true;
    }
    const CQN_PostscriptVM_Object_Dict* dict = composite.AsDict();
    // A name may stand for a dictionary and is looked up on the dictionary stack. If its value is
    // not a dictionary, dict stays null and the call ends in the type error below.
    if (composite.Is(T::Name)) {
        const Obj* named = c.dictStack.FindByName(composite.GetText());
        if (named == nullptr)
            return c.Fail(E::TypeCheck);
        dict = named->AsDict();
    }
    if (dict != nullptr) {
        const PostscriptKey k = c.KeyOf(key);
        const Obj* value = k ? dict->Get(k) : nullptr;
        // A missing or unusable key answers null instead of failing. As null is also accepted as a
        // composite below, a chain of two gets whose first key is missing yields null.
        Push(c, value != nullptr ? *value : Obj::Null());
        return true;
    }
    if (composite.IsNull()) {
        Push(c, Obj::Null());
        return true;
    }
    return c.Fail(E::TypeCheck);
}

bool Length(Ctx& c, const Obj&)
{
    Obj o;
    if (!Pop(c, o))
        return false;
    Push(c, Obj::Int(o.GetLength()));
    return true;
}

bool Put(Ctx& c, const Obj&)
{
    Obj value, key, composite;
    if (!Pop(c, value) || !Pop(c, key) || !Pop(c, composite))
        return false;
    // PutAt checks the index itself and its refusal becomes the range error; the string branch has
    // to check first, because PutCharAt takes an unsigned index.
    if (CQN_PostscriptVM_Object_Array* a = composite.AsArray())
        return a->PutAt(key.GetInt(), std::move(value)) || c.Fail(E::RangeCheck);
    if (CQN_PostscriptVM_Object_String* s = composite.AsString()) {
        const std::int64_t i = key.GetInt();
        if (i < 0 || static_cast<std::uint64_t>(i) >= s->length)
            return c.Fail(E::RangeCheck);
        s->PutCharAt(static_cast<std::size_t>(i), value.GetInt());
        return true;
    }
    if (CQN_PostscriptVM_Object_Dict* d = composite.AsDict()) {
        const PostscriptKey k = c.KeyOf(key);
        if (!k)
            return c.Fail(E::RangeCheck);
        // The key object is kept beside the lookup key, which lets ForAll hand back keys other
        // than names and strings as they were.
        d->Put(k, key, std::move(value));
        return true;
    }
    // Storing into null is accepted and does nothing, the counterpart of Get answering null for
    // it.
    if (composite.IsNull())
        return true;
    return c.Fail(E::TypeCheck);
}

} // namespace psops
