// Arithmetic, relational, boolean and bitwise operators. Integer arithmetic
// wraps at 32 bits, done unsigned.

#include "formats/postscript/operators/OperatorSupport.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace psops {

namespace {

// Multiplying by this turns degrees into the radians that std::sin and std::cos expect: 180
// becomes about 3.14159. Atan goes the other way with its own factor, the inverse of this one.
constexpr double kDegrees = 0.017453292519943295;

// Keeps the 32 bits and reads them as signed, so 0xFFFFFFFF becomes -1. Logic and BitShift work on
// unsigned words and come back through here.
std::int32_t Wrap(std::uint32_t v)
{
    return static_cast<std::int32_t>(v);
}

/// A real result that overflowed or has no value (an infinity, a NaN) is an
/// error, so that no such number reaches a path, a matrix or a colour.
bool PushReal(Ctx& c, double v)
{
    // Callers rely on this test instead of checking their operands: a division by zero or the root
    // of a negative number ends here, with nothing pushed.
    if (!std::isfinite(v))
        return c.Fail(E::RangeCheck);
    Push(c, Obj::Real(v));
    return true;
}

/// An integer result, exact in 64 bits: an integer where it fits 32 bits, else a real.
void PushWide(Ctx& c, std::int64_t v)
{
    // The test must come before the narrowing cast, which would drop the high bits. 2147483647 + 1
    // arrives as 2147483648 and is pushed as a real.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        Push(c, Obj::Real(static_cast<double>(v)));
    else
        Push(c, Obj::Int(static_cast<std::int32_t>(v)));
}

// The top of the stack is the second operand, so b is popped first: for 20 5 sub, b is 5 and a is
// 20. If b fails, a is not popped.
bool PopTwoNumbers(Ctx& c, Obj& a, Obj& b)
{
    return PopNumber(c, b) && PopNumber(c, a);
}

template <typename IntOp, typename RealOp> bool Arithmetic(Ctx& c, IntOp intOp, RealOp realOp)
{
    Obj a, b;
    if (!PopTwoNumbers(c, a, b))
        return false;
    // Both operands are widened before intOp runs, so it cannot overflow: even the largest 32-bit
    // product is 2^62. One real operand is enough to send the pair down the real path.
    if (a.Is(T::Integer) && b.Is(T::Integer))
        PushWide(c, intOp(std::int64_t{a.GetInt()}, std::int64_t{b.GetInt()}));
    else
        return PushReal(c, realOp(a.GetReal(), b.GetReal()));
    return true;
}

// f needs no domain check of its own, since PushReal turns an infinite or NaN result into an
// error.
template <typename F> bool RealFunction(Ctx& c, F f)
{
    double x = 0;
    if (!PopReal(c, x))
        return false;
    return PushReal(c, f(x));
}

/// A string, or a name with its text: what the comparisons read as bytes.
bool IsText(const Obj& o)
{
    return (o.Is(T::Name) && o.NameText() != nullptr) || o.Is(T::String);
}

// Call this only after IsText has accepted the object, because the last line dereferences the
// name's text. The view owns no bytes, so o must outlive it.
std::string_view BytesOf(const Obj& o)
{
    if (const CQN_PostscriptVM_Object_String* s = o.AsString())
        return s->Bytes();
    return *o.NameText();
}

/// -1 below, 0 equal, 1 above; false when the pair has no order (TypeCheck).
bool Compare(Ctx& c, int& order, bool& unordered)
{
    Obj b, a;
    if (!Pop(c, b) || !Pop(c, a))
        return false;
    unordered = false;
    if (a.Is(T::Integer) && b.Is(T::Integer)) {
        // Compared rather than subtracted, since a difference of two 32-bit integers can overflow.
        order = a.GetInt() < b.GetInt() ? -1 : a.GetInt() > b.GetInt() ? 1 : 0;
        return true;
    }
    if (a.IsNumber() && b.IsNumber()) {
        const double x = a.GetReal(), y = b.GetReal();
        // With a NaN both tests on the next line are false and order becomes 0, which looks like
        // equality. The flag is what stops Ge and Le from answering true.
        unordered = std::isnan(x) || std::isnan(y);
        order = x < y ? -1 : x > y ? 1 : 0;
        return true;
    }
    // Strings by all their bytes, zero bytes included, as eq compares them.
    if (IsText(a) && IsText(b)) {
        // When one string is the start of the other, the shorter is below: "ab" sorts before
        // "abc". Only the sign of the result has meaning, so it is reduced to -1, 0 or 1.
        const int r = BytesOf(a).compare(BytesOf(b)); // char_traits<char> compares bytes unsigned
        order = r < 0 ? -1 : r > 0 ? 1 : 0;
        return true;
    }
    return c.Fail(E::TypeCheck);
}

// The four ordering operators differ only in accept, which receives -1, 0 or 1. An unordered pair
// gives false for all of them, not an error.
template <typename Accept> bool Ordering(Ctx& c, Accept accept)
{
    int order = 0;
    bool unordered = false;
    if (!Compare(c, order, unordered))
        return false;
    Push(c, Obj::Boolean(!unordered && accept(order)));
    return true;
}

// Unlike Compare, this has an answer for every pair, so mismatched types are no error here. An
// integer and a real compare by value, so 1 equals 1.0, and a name equals a string with the same
// bytes.
bool Equal(const Obj& a, const Obj& b)
{
    if (a.IsNumber() && b.IsNumber()) {
        if (a.Is(T::Integer) && b.Is(T::Integer))
            return a.GetInt() == b.GetInt();
        return a.GetReal() == b.GetReal();
    }
    // Strings by all their bytes, zero bytes included, names by their text.
    if (IsText(a) && IsText(b))
        return BytesOf(a) == BytesOf(b);
    // Booleans, nulls, marks and operators by value; composites by identity.
    return a.SameObject(b);
}

template <typename BoolOp, typename IntOp> bool Logic(Ctx& c, BoolOp boolOp, IntOp intOp)
{
    Obj b;
    if (!Pop(c, b))
        return false;
    // The type of the top operand picks the boolean or the bitwise form. A boolean on top demands
    // another boolean beneath it.
    if (b.Is(T::Boolean)) {
        Obj a;
        if (!Pop(c, a))
            return false;
        if (a.Is(T::Boolean)) {
            Push(c, Obj::Boolean(boolOp(a.GetBool(), b.GetBool())));
            return true;
        }
        return c.Fail(E::TypeCheck);
    }
    Obj a;
    if (!b.IsNumber()) {
        (void)c.operandStack.Pop(); // both operands are released
        return c.Fail(E::TypeCheck);
    }
    if (!Pop(c, a))
        return false;
    Push(c, Obj::Int(
                Wrap(intOp(static_cast<std::uint32_t>(a.GetInt()), static_cast<std::uint32_t>(b.GetInt())))));
    return true;
}

} // namespace

bool Add(Ctx& c, const Obj&)
{
    return Arithmetic(
        c, [](std::int64_t a, std::int64_t b) { return a + b; }, [](double a, double b) { return a + b; });
}

bool Sub(Ctx& c, const Obj&)
{
    return Arithmetic(
        c, [](std::int64_t a, std::int64_t b) { return a - b; }, [](double a, double b) { return a - b; });
}

bool Mul(Ctx& c, const Obj&)
{
    return Arithmetic(
        c, [](std::int64_t a, std::int64_t b) { return a * b; }, [](double a, double b) { return a * b; });
}

bool Div(Ctx& c, const Obj&)
{
    Obj a, b;
    if (!PopTwoNumbers(c, a, b))
        return false;
    // The quotient is a real even for two integers: 6 and 3 give 2.0. A zero divisor yields an
    // infinity or a NaN, which PushReal rejects.
    return PushReal(c, a.GetReal() / b.GetReal());
}

bool IDiv(Ctx& c, const Obj&)
{
    Obj a, b;
    if (!PopTwoNumbers(c, a, b))
        return false;
    const std::int64_t x = a.GetInt(), y = b.GetInt();
    // Integer division by zero is undefined in C++ and leaves no infinity for a later check to
    // find, so it is tested first. Otherwise the quotient is cut towards zero: -7 and 2 give -3.
    if (y == 0)
        return c.Fail(E::RangeCheck);
    PushWide(c, x / y); // the smallest integer over -1 is past 32 bits: a real
    return true;
}

bool Mod(Ctx& c, const Obj&)
{
    Obj a, b;
    if (!PopTwoNumbers(c, a, b))
        return false;
    const std::int32_t x = a.GetInt(), y = b.GetInt();
    if (y == 0)
        return c.Fail(E::RangeCheck);
    // The smallest integer % -1 overflows in C++, and any remainder by -1 is 0, so that case skips
    // the division. The result takes the sign of the dividend: -5 and 3 give -2.
    Push(c, Obj::Int(y == -1 ? 0 : x % y));
    return true;
}

bool Exp(Ctx& c, const Obj&)
{
    Obj a, b;
    if (!PopTwoNumbers(c, a, b))
        return false;
    // A negative base with a fractional exponent gives NaN, and zero to a negative power gives
    // infinity; both fail in PushReal.
    return PushReal(c, std::pow(a.GetReal(), b.GetReal()));
}

bool Atan(Ctx& c, const Obj&)
{
    Obj num, den;
    if (!PopTwoNumbers(c, num, den))
        return false;
    double angle = std::atan2(num.GetReal(), den.GetReal()) * 57.29577951308232;
    // std::atan2 answers from -180 to 180 degrees once scaled, so the negative half is moved up a
    // full turn: -1 over 0 gives -90, then 270.
    if (angle < 0)
        angle += 360;
    Push(c, Obj::Real(angle));
    return true;
}

bool Abs(Ctx& c, const Obj&)
{
    Obj x;
    if (!PopNumber(c, x))
        return false;
    // Widened first because the smallest integer has no positive 32-bit counterpart: -2147483648
    // becomes the real 2147483648.
    if (x.Is(T::Integer))
        PushWide(c, std::abs(std::int64_t{x.GetInt()}));
    else
        Push(c, Obj::Real(std::fabs(x.GetReal())));
    return true;
}

bool Neg(Ctx& c, const Obj&)
{
    Obj x;
    if (!PopNumber(c, x))
        return false;
    // Negation has the same edge as Abs, the smallest integer, and the same way out. Flipping the
    // sign of a real cannot overflow, so that branch pushes directly.
    if (x.Is(T::Integer))
        PushWide(c, -std::int64_t{x.GetInt()});
    else
        Push(c, Obj::Real(-x.GetReal()));
    return true;
}

bool Round(Ctx& c, const Obj&)
{
    Obj x;
    if (!PopNumber(c, x))
        return false;
    // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2. std::round would give -3
    // for the latter.
    Push(c, x.Is(T::Integer) ? x : Obj::Real(std::floor(x.GetReal() + 0.5)));
    return true;
}

bool Truncate(Ctx& c, const Obj&)
{
    Obj x;
    if (!PopNumber(c, x))
        return false;
    if (x.Is(T::Integer)) {
        Push(c, x);
        return true;
    }
    // A real stays a real, whatever its size.
    return PushFinite(c, std::trunc(x.GetReal()));
}

bool Ceiling(Ctx& c, const Obj&)
{
    return RealFunction(c, [](double x) { return std::ceil(x); });
}

bool Floor(Ctx& c, const Obj&)
{
    return RealFunction(c, [](double x) { return std::floor(x); });
}

bool Sqrt(Ctx& c, const Obj&)
{
    return RealFunction(c, [](double x) { return std::sqrt(x); });
}

bool Ln(Ctx& c, const Obj&)
{
    // Zero gives minus infinity and a negative number gives NaN, so both end as a RangeCheck from
    // PushReal.
    return RealFunction(c, [](double x) { return std::log(x); });
}

bool Log(Ctx& c, const Obj&)
{
    return RealFunction(c, [](double x) { return std::log10(x); });
}

bool Sin(Ctx& c, const Obj&)
{
    return RealFunction(c, [](double x) { return std::sin(x * kDegrees); });
}

bool Cos(Ctx& c, const Obj&)
{
    return RealFunction(c, [](double x) { return std::cos(x * kDegrees); });
}

bool Rand(Ctx& c, const Obj&)
{
    Push(c, Obj::Int(static_cast<std::int32_t>(c.NextRandom())));
    return true;
}

bool Srand(Ctx& c, const Obj&)
{
    Obj seed;
    if (!PopNumber(c, seed))
        return false;
    // The generator is reached through the context, as in Rand. A negative seed keeps its bits: -1
    // seeds with 4294967295.
    c.SeedRandom(static_cast<std::uint32_t>(seed.GetInt()));
    return true;
}

// --- relational, boolean and bitwise ------------------------------------------------------

bool Eq(Ctx& c, const Obj&)
{
    Obj b, a;
    if (!Pop(c, b) || !Pop(c, a))
        return false;
    // For two strings, Work is asked before any bytes are compared, with the length of the first.
    // If it refuses, the operator ends with both operands popped and no result pushed.
    if (a.Is(T::String) && b.Is(T::String) && !Work(c, static_cast<std::size_t>(a.GetLength())))
        return false;
    Push(c, Obj::Boolean(Equal(a, b)));
    return true;
}

bool Ne(Ctx& c, const Obj&)
{
    Obj b, a;
    if (!Pop(c, b) || !Pop(c, a))
        return false;
    if (a.Is(T::String) && b.Is(T::String) && !Work(c, static_cast<std::size_t>(a.GetLength())))
        return false;
    Push(c, Obj::Boolean(!Equal(a, b)));
    return true;
}

bool Ge(Ctx& c, const Obj&)
{
    return Ordering(c, [](int o) { return o >= 0; });
}

bool Gt(Ctx& c, const Obj&)
{
    return Ordering(c, [](int o) { return o > 0; });
}

bool Le(Ctx& c, const Obj&)
{
    return Ordering(c, [](int o) { return o <= 0; });
}

bool Lt(Ctx& c, const Obj&)
{
    return Ordering(c, [](int o) { return o < 0; });
}

bool And(Ctx& c, const Obj&)
{
    return Logic(
        c, [](bool a, bool b) { return a && b; }, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}

bool Or(Ctx& c, const Obj&)
{
    return Logic(
        c, [](bool a, bool b) { return a || b; }, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}

bool Xor(Ctx& c, const Obj&)
{
    return Logic(
        c, [](bool a, bool b) { return a != b; }, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

bool Not(Ctx& c, const Obj&)
{
    Obj a;
    if (!Pop(c, a))
        return false;
    // Integers have every bit flipped, so 5 becomes -6; the result always fits 32 bits.
    if (a.Is(T::Integer))
        Push(c, Obj::Int(~a.GetInt()));
    else if (a.Is(T::Boolean))
        Push(c, Obj::Boolean(!a.GetBool()));
    else
        return c.Fail(E::TypeCheck);
    return true;
}

bool BitShift(Ctx& c, const Obj&)
{
    Obj shift, value;
    if (!PopNumber(c, shift) || !PopNumber(c, value))
        return false;
    const std::int32_t s = shift.GetInt();
    const std::uint32_t v = static_cast<std::uint32_t>(value.GetInt());
    // Bits shifted out of the 32-bit word are lost.
    if (s > 0) {
        // C++ leaves a shift by 32 or more undefined, so those counts give 0 directly. The shift
        // is done unsigned, and a bit may land in the sign: 1 shifted by 31 gives -2147483648.
        Push(c, Obj::Int(s >= 32 ? 0 : Wrap(v << s)));
    } else {
        // Counts of -32 and below are held at 31, which leaves only copies of the sign: 0 or -1.
        // This also avoids negating the smallest integer. With a count of -2, -16 becomes -4; a
        // count of 0 changes nothing.
        const int right = s <= -32 ? 31 : -s;
        Push(c, Obj::Int(value.GetInt() >> right)); // arithmetic: the sign is copied
    }
    return true;
}

bool True(Ctx& c, const Obj&)
{
    Push(c, Obj::Boolean(true));
    return true;
}

bool False(Ctx& c, const Obj&)
{
    Push(c, Obj::Boolean(false));
    return true;
}

} // namespace psops
