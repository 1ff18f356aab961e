// Control operators, and the type, attribute and conversion operators.
//
// There is no execution stack: a procedure runs inside the operator that runs
// it. A failure travels up as a false result; `exit` sets a flag that ends
// every procedure up to the innermost loop at once; a `stop` inside `stopped`
// ends every loop and `exec` on its way there; `stop` counts itself so that
// `stopped` answers for what ran inside it only.

#include "formats/postscript/operators/OperatorSupport.h"

#include <fmt/format.h>

namespace psops {

namespace {

/// Keeps the loop depth while a loop operator runs.
struct LoopScope
{
    // Clears an `exit` flag left from before, which would otherwise end the new loop after its
    // first pass. The operators create the scope after popping their operands, so a failed pop
    // does not touch the depth.
    explicit LoopScope(Ctx& context) : c(context)
    {
        c.exitRequested = false;
        ++c.loopDepth;
    }
    // Runs on each return path, including failures, so the depth that Exit tests stays balanced.
    ~LoopScope() { --c.loopDepth; }
    Ctx& c;
};

/// One pass of a counting loop: false ends the loop; `fails` tells that the
/// loop operator fails too (the run must end, or a stop travels on).
bool Pass(Ctx& c, const Obj& procedure, bool& fails)
{
    // A body that succeeds and never exits is ended only by this or by a fatal state.
    if (!c.Tick()) {
        fails = true;
        return false;
    }
    const bool ok = ExecuteObject(c, procedure);
    // Tested before the exit flag, so a fatal state or a travelling stop wins over an `exit` from
    // the same pass.
    if (c.Fatal() || StopTravels(c, ok)) {
        fails = true;
        return false;
    }
    // The flag is used up here with `fails` still false. In nested loops the inner operator
    // therefore returns true and the outer loop goes on.
    if (c.exitRequested) {
        c.exitRequested = false;
        return false;
    }
    // An ordinary failure ends the loop but leaves `fails` false, so the loop operator itself
    // still succeeds.
    return ok;
}

} // namespace

bool Exec(Ctx& c, const Obj&)
{
    Obj o;
    if (!Pop(c, o))
        return false;
    const bool ok = (o.Is(T::Name) || o.Is(T::Operator)) && o.Executable() ? ExecuteToken(c, std::move(o))
                                                                           : ExecuteObject(c, o);
    // An ordinary failure of the object is not passed on, unlike in If and IfElse, which return
    // the result of ExecuteObject.
    return !c.Fatal() && !StopTravels(c, ok);
}

bool If(Ctx& c, const Obj&)
{
    Obj procedure, condition;
    if (!PopProcedure(c, procedure) || !PopType(c, T::Boolean, condition))
        return false;
    // A false condition counts as success and the procedure is dropped without running.
    return !condition.GetBool() || ExecuteObject(c, procedure);
}

bool IfElse(Ctx& c, const Obj&)
{
    Obj second, first, condition;
    if (!PopProcedure(c, second) || !PopProcedure(c, first) || !PopType(c, T::Boolean, condition))
        return false;
    return ExecuteObject(c, condition.GetBool() ? first : second);
}

bool For(Ctx& c, const Obj&)
{
    Obj procedure, limit, increment, initial;
    // Operands come off in reverse: the program writes initial, increment, limit, procedure.
    if (!PopProcedure(c, procedure) || !PopNumber(c, limit) || !PopNumber(c, increment) ||
        !PopNumber(c, initial))
        return false;
    LoopScope scope(c);
    bool fails = false;
    if (initial.Is(T::Integer) && increment.Is(T::Integer) && limit.Is(T::Integer)) {
        const std::int64_t step = increment.GetInt(), end = limit.GetInt();
        // With 1, 2 and 6 the passes get 1, 3 and 5, and 7 ends the loop. The 64-bit counter lets
        // `v += step` pass the 32-bit limits without overflow. A zero step takes the downward
        // test, so it repeats while initial is at least limit.
        for (std::int64_t v = initial.GetInt(); step > 0 ? v <= end : v >= end; v += step) {
            // The control value stays a 32-bit integer: the loop ends before it would leave the range.
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                break;
            Push(c, Obj::Int(static_cast<std::int32_t>(v)));
            if (!Pass(c, procedure, fails))
                break;
        }
    } else {
        const double step = increment.GetReal(), end = limit.GetReal();
        // The sum gathers rounding errors, so with a step such as 0.1 the limit itself may be
        // missed.
        for (double v = initial.GetReal(); step > 0 ? v <= end : v >= end; v += step) {
            Push(c, Obj::Real(v));
            if (!Pass(c, procedure, fails))
                break;
        }
    }
    return !fails;
}

bool Repeat(Ctx& c, const Obj&)
{
    Obj procedure, count;
    if (!PopProcedure(c, procedure) || !PopNumber(c, count))
        return false;
    LoopScope scope(c);
    bool fails = false;
    // A zero or negative count makes no pass and succeeds.
    for (std::int32_t n = count.GetInt(); n > 0; --n)
        if (!Pass(c, procedure, fails))
            break;
    return !fails;
}

bool Loop(Ctx& c, const Obj&)
{
    Obj procedure;
    if (!PopProcedure(c, procedure))
        return false;
    LoopScope scope(c);
    // Cleared so that the test after each pass sees only a stop requested inside this loop.
    c.stopRequested = false;
    for (;;) {
        if (!c.Tick())
            return false;
        const bool ok = ExecuteObject(c, procedure);
        if (c.Fatal() || StopTravels(c, ok))
            return false;
        if (c.exitRequested) {
            c.exitRequested = false;
            return true;
        }
        if (!ok || c.stopRequested)
            break;
    }
    // Reached after a failed pass or a stop that did not travel. The last error code decides: exit
    // and stop count as a normal end, another code makes the operator fail.
    return c.error == static_cast<std::int32_t>(E::Exit) || c.error == static_cast<std::int32_t>(E::Stop);
}

bool Exit(Ctx& c, const Obj&)
{
    c.error = static_cast<std::int32_t>(E::Exit);
    // Outside a loop the flag stays unset, so nothing is ended and the operator still succeeds.
    if (c.loopDepth > 0)
        c.exitRequested = true;
    return true;
}

bool Stop(Ctx& c, const Obj&)
{
    // The count lets Stopped notice a stop even when an operator in between, such as a loop, has
    // turned the false result into success.
    ++c.stopCount;
    c.stopRequested = true;
    return c.Fail(E::Stop);
}

bool Stopped(Ctx& c, const Obj&)
{
    Obj o;
    if (!Pop(c, o))
        return false;
    // Saved before the run for comparison. If the count is 3 and the body stops once, it becomes
    // 4: Stopped pushes true and puts 3 back, so an enclosing Stopped sees no change.
    const std::int64_t stopsBefore = c.stopCount;
    const bool stopRequestedBefore = c.stopRequested;
    ++c.stoppedDepth;
    const bool ok = ExecuteObject(c, o);
    --c.stoppedDepth;
    if (c.Fatal())
        return false;
    // An ordinary failure gives true as well, not just a `stop`.
    const bool stopped = !ok || c.stopCount != stopsBefore;
    if (stopped) {
        // The stop is answered here: enclosing loops and stopped do not see it.
        c.stopCount = stopsBefore;
        c.stopRequested = stopRequestedBefore;
    }
    Push(c, Obj::Boolean(stopped));
    return true;
}

bool Quit(Ctx& c, const Obj&)
{
    return c.Fail(E::Quit);
}

// --- types, attributes and conversions -----------------------------------------------------

bool Type(Ctx& c, const Obj&)
{
    Obj o;
    if (!Pop(c, o))
        return false;
    static constexpr const char* kNames[] = {"",           "booleantype",     "fonttype", "integertype",
                                             "marktype",   "nametype",        "nulltype", "operatortype",
                                             "realtype",   "arraytype",       "dicttype", "filetype",
                                             "gstatetype", "packedarraytype", "savetype", "stringtype"};
    // The code is the index into kNames, so the names must keep the order of the type enumeration:
    // 3 gives `integertype`, 15 `stringtype`. The range test guards the array access.
    const int code = static_cast<int>(o.Type());
    Push(c, c.NameObject(code >= 1 && code <= 15 ? kNames[code] : ""));
    return true;
}

bool Cvlit(Ctx& c, const Obj&)
{
    // An empty stack is accepted here, whereas Cvx fails on it.
    std::optional<Obj> o = c.operandStack.Pop();
    if (!o)
        return true;
    if (o->Is(T::Name)) {
        Push(c, Obj::Name(o->NameText(), false));
        return true;
    }
    o->SetExecutable(false);
    Push(c, std::move(*o));
    return true;
}

bool Cvx(Ctx& c, const Obj&)
{
    Obj o;
    if (!Pop(c, o))
        return false;
    if (o.Is(T::Name))
        o = Obj::Name(o.NameText(), true);
    else
        o.SetExecutable(true);
    Push(c, std::move(o));
    return true;
}

bool XCheck(Ctx& c, const Obj&)
{
    Obj o;
    if (!Pop(c, o))
        return false;
    Push(c, Obj::Boolean(o.Executable()));
    return true;
}

namespace {

bool SetAccess(Ctx& c, PostscriptAccess access)
{
    // The test must come first, because `back()` on an empty container is undefined. The access is
    // then changed in place and the operand stays on the stack.
    const Obj* top = c.operandStack.PeekFromTop(0);
    if (top == nullptr)
        return c.Fail(E::StackUnderflow);
    c.operandStack.Items().back().SetAccess(access);
    return true;
}

template <typename F> bool CheckAccess(Ctx& c, F accept)
{
    Obj o;
    if (!Pop(c, o))
        return false;
    Push(c, Obj::Boolean(accept(o)));
    return true;
}

bool PopConvertible(Ctx& c, Obj& o)
{
    if (!Pop(c, o))
        return false;
    // On a type error the operand has already been popped and is not put back.
    return o.IsNumber() || o.Is(T::String) || c.Fail(E::TypeCheck);
}

/// Writes the text into the string and pushes the part written.
void PushWritten(Ctx& c, Obj& string, const std::string& text)
{
    CQN_PostscriptVM_Object_String& s = *string.AsString();
    s.WriteText(text);
    // After writing `42` into a string of ten characters, the result is an interval of length 2,
    // not the whole string.
    Push(c, Obj::Of(T::String, s.GetInterval(0, static_cast<std::int64_t>(text.size()))));
}

} // namespace

bool ExecuteOnly(Ctx& c, const Obj&)
{
    return SetAccess(c, PostscriptAccess::ExecuteOnly);
}

bool NoAccess(Ctx& c, const Obj&)
{
    return SetAccess(c, PostscriptAccess::NoAccess);
}

bool ReadOnly(Ctx& c, const Obj&)
{
    return SetAccess(c, PostscriptAccess::ReadOnly);
}

bool RCheck(Ctx& c, const Obj&)
{
    // This relies on the order of the PostscriptAccess enumerators; reordering them changes the
    // answer.
    return CheckAccess(c, [](const Obj& o) { return o.Access() <= PostscriptAccess::ReadOnly; });
}

bool WCheck(Ctx& c, const Obj&)
{
    return CheckAccess(c, [](const Obj& o) { return o.Access() == PostscriptAccess::Unlimited; });
}

bool GCheck(Ctx& c, const Obj&)
{
    return CheckAccess(c, [](const Obj& o) {
        // Accepts the same codes that Type has names for, so it tests the type and not where the
        // object is stored.
        const int code = static_cast<int>(o.Type());
        return code >= 1 && code <= 15;
    });
}

bool Cvi(Ctx& c, const Obj&)
{
    Obj o;
    if (!PopConvertible(c, o))
        return false;
    Push(c, Obj::Int(o.GetInt()));
    return true;
}

bool Cvr(Ctx& c, const Obj&)
{
    Obj o;
    if (!PopConvertible(c, o))
        return false;
    Push(c, Obj::Real(o.GetReal()));
    return true;
}

bool Cvn(Ctx& c, const Obj&)
{
    Obj o;
    if (!PopConvertible(c, o))
        return false;
    // The executable flag carries over, so an executable string becomes an executable name.
    Push(c, c.NameObject(o.Is(T::String) ? o.GetText() : std::string(), o.Executable()));
    return true;
}

bool Cvrs(Ctx& c, const Obj&)
{
    Obj string, radix, number;
    if (!PopType(c, T::String, string) || !PopNumber(c, radix) || !PopNumber(c, number))
        return false;
    const std::int32_t base = radix.GetInt();
    // The upper bound matches the 36 digits of the string indexed below.
    if (base < 2 || base > 36)
        return c.Fail(E::RangeCheck);
    std::string text;
    if (base == 10) {
        text =
            number.Is(T::Real) ? FormatPostscriptReal(number.GetReal()) : fmt::format("{}", number.GetInt());
    } else {
        // Other radixes write the integer's 32 bits as an unsigned number; a real is truncated first.
        std::uint32_t bits = static_cast<std::uint32_t>(number.GetInt());
        // The lowest digit comes first, so each is inserted in front: 255 in base 16 gives F, then
        // FF, and -1 gives FFFFFFFF. Testing at the end makes zero produce one digit.
        do {
            text.insert(text.begin(),
                        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[bits % static_cast<std::uint32_t>(base)]);
            bits /= static_cast<std::uint32_t>(base);
        } while (bits != 0);
    }
    PushWritten(c, string, text);
    return true;
}

bool Cvs(Ctx& c, const Obj&)
{
    Obj string, o;
    if (!PopType(c, T::String, string) || !Pop(c, o))
        return false;
    std::string text;
    switch (o.Type()) {
    case T::Boolean:
        text = o.GetBool() ? "true" : "false";
        break;
    case T::Integer:
        text = fmt::format("{}", o.GetInt());
        break;
    case T::Name:
    case T::Operator:
    case T::String:
        text = o.GetText();
        break;
    case T::Real:
        text = FormatPostscriptReal(o.GetReal());
        break;
    default:
        // Types without a text form, such as arrays and dictionaries, get this fixed text and do
        // not raise an error.
        text = "-nostringval-";
    }
    PushWritten(c, string, text);
    return true;
}

} // namespace psops
