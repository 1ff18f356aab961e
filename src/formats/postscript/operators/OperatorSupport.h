#pragma once
/// What the operator bodies share: taking operands and failing by the
/// operator conventions (operands popped top first and tested as they come;
/// a missing one is StackUnderflow, a wrong kind TypeCheck; operands popped
/// before a failure stay removed).

#include "formats/postscript/PostscriptContext.h"
#include "formats/postscript/PostscriptStrokeOutline.h"

#include <cmath>

namespace psops {

using Ctx = CQN_PostscriptVM_Context;
using Obj = CQN_PostscriptVM_Object;
using T = PostscriptType;
using E = PostscriptError;

inline bool Pop(Ctx& c, Obj& out)
{
    std::optional<Obj> o = c.operandStack.Pop();
    if (!o)
        return c.Fail(E::StackUnderflow);
    out = std::move(*o);
    return true;
}

inline bool PopNumber(Ctx& c, Obj& out)
{
    if (!Pop(c, out))
        return false;
    return out.IsNumber() || c.Fail(E::TypeCheck);
}

inline bool PopReal(Ctx& c, double& out)
{
    Obj o;
    if (!PopNumber(c, o))
        return false;
    out = o.GetReal();
    return true;
}

/// A number operand read without a type test (any object reads as its GetReal).
inline bool PopAnyReal(Ctx& c, double& out)
{
    // Read in place: the commonest operand of a path is a plain number, and a
    // moved-out copy of it would be made and destroyed for nothing.
    PostscriptObjects& items = c.operandStack.Items();
    if (items.empty())
        return c.Fail(E::StackUnderflow);
    out = items.back().GetReal();
    items.pop_back();
    return true;
}

inline bool PopType(Ctx& c, T type, Obj& out)
{
    if (!Pop(c, out))
        return false;
    return out.Is(type) || c.Fail(E::TypeCheck);
}

/// A procedure operand: an array with the executable flag.
inline bool PopProcedure(Ctx& c, Obj& out)
{
    if (!Pop(c, out))
        return false;
    return out.IsProcedure() || c.Fail(E::TypeCheck);
}

/// A procedure that failed through `stop` inside a `stopped`: the loops and
/// `exec` between them pass the failure on, so that nothing more runs before
/// `stopped` answers.
inline bool StopTravels(const Ctx& c, bool ok)
{
    return !ok && c.stoppedDepth > 0 && c.error == static_cast<std::int32_t>(E::Stop);
}

inline void Push(Ctx& c, Obj o)
{
    c.operandStack.Push(std::move(o));
}

/// An operator that goes over many elements (stack objects, array cells,
/// bytes, dictionaries) counts them as work, so that a loop of such
/// operators ends within the run's budget as any other loop does.
inline bool Work(Ctx& c, std::size_t elements)
{
    return c.Spend(static_cast<std::int64_t>(elements / 16));
}

/// Pushes a real result; one that overflowed (an infinity or a NaN) is a
/// RangeCheck instead, so that no such number reaches a path or a matrix.
inline bool PushFinite(Ctx& c, double v)
{
    if (!std::isfinite(v))
        return c.Fail(PostscriptError::RangeCheck);
    c.operandStack.Push(CQN_PostscriptVM_Object::Real(v));
    return true;
}

/// Makes the matrix the current transformation, unless a product overflowed in it.
inline bool SetCtm(Ctx& c, const CQN_Matrix& m)
{
    for (const auto& row : m.m)
        for (const double v : row)
            if (!std::isfinite(v))
                return c.Fail(PostscriptError::RangeCheck);
    c.gstateStack.CurrentGState().ctm = m;
    return true;
}

/// Pops n operands of any kind.
inline bool Drop(Ctx& c, int n)
{
    for (int i = 0; i < n; ++i) {
        Obj o;
        if (!Pop(c, o))
            return false;
    }
    return true;
}

/// A size operand of array, dict and string: negative sizes are RangeCheck,
/// sizes past the interpreter's bound LimitCheck.
inline bool CheckSize(Ctx& c, std::int64_t n)
{
    if (n < 0)
        return c.Fail(E::RangeCheck);
    if (n > PostscriptLimits::kCompositeSize)
        return c.FailFatal(E::LimitCheck);
    return true;
}

inline CQN_PostscriptVM_Object_GState& State(Ctx& c)
{
    return c.gstateStack.CurrentGState();
}

/// The pen a stroke takes in the current state, in device space.
PostscriptPen CurrentPen(Ctx& c);

// Bodies by group; the tables name them.
#define PSOP(name) bool name(Ctx& c, const Obj& self)
PSOP(Nop);
PSOP(ShowPage); // ends a first-page-only run, as a success
PSOP(StringWidth);
PSOP(DefineFont);
PSOP(ScaleFont);
PSOP(SetFont);
PSOP(CurrentFont);
PSOP(StandardEncoding);
PSOP(EExec);
PSOP(CloseFile);
PSOP(Drop1);
PSOP(Drop2);
PSOP(Drop3);
PSOP(Drop4);
PSOP(Drop6);
PSOP(Drop10);
// Operand stack and composites.
PSOP(Clear);
PSOP(ClearToMark);
PSOP(Copy);
PSOP(Count);
PSOP(CountToMark);
PSOP(Dup);
PSOP(Exch);
PSOP(Index);
PSOP(Mark);
PSOP(PopTop);
PSOP(Roll);
PSOP(Array);
PSOP(GetInterval);
PSOP(PutInterval);
PSOP(Aload);
PSOP(Astore);
PSOP(PackedArray);
PSOP(SetPacking);
PSOP(CurrentPacking);
PSOP(ForAll);
PSOP(Get);
PSOP(Length);
PSOP(Put);
// Arithmetic.
PSOP(Abs);
PSOP(Add);
PSOP(Atan);
PSOP(Ceiling);
PSOP(Cos);
PSOP(Div);
PSOP(Exp);
PSOP(Floor);
PSOP(IDiv);
PSOP(Ln);
PSOP(Log);
PSOP(Mod);
PSOP(Mul);
PSOP(Neg);
PSOP(Rand);
PSOP(Round);
PSOP(Sin);
PSOP(Sqrt);
PSOP(Srand);
PSOP(Sub);
PSOP(Truncate);
// Relational, boolean and bitwise.
PSOP(And);
PSOP(BitShift);
PSOP(Eq);
PSOP(False);
PSOP(Ge);
PSOP(Gt);
PSOP(Le);
PSOP(Lt);
PSOP(Ne);
PSOP(Not);
PSOP(Or);
PSOP(True);
PSOP(Xor);
// Control.
PSOP(Exec);
PSOP(If);
PSOP(IfElse);
PSOP(For);
PSOP(Repeat);
PSOP(Loop);
PSOP(Exit);
PSOP(Stop);
PSOP(Stopped);
PSOP(Quit);
// Types, attributes and conversions.
PSOP(Type);
PSOP(Cvlit);
PSOP(Cvx);
PSOP(XCheck);
PSOP(ExecuteOnly);
PSOP(NoAccess);
PSOP(ReadOnly);
PSOP(RCheck);
PSOP(WCheck);
PSOP(GCheck);
PSOP(Cvi);
PSOP(Cvn);
PSOP(Cvr);
PSOP(Cvrs);
PSOP(Cvs);
// Dictionaries, resources and parameters.
PSOP(Begin);
PSOP(CurrentDict);
PSOP(CountDictStack);
PSOP(Def);
PSOP(Dict);
PSOP(DictStack);
PSOP(End);
PSOP(ErrorDict);
PSOP(InternalDict);
PSOP(GlobalDict);
PSOP(Known);
PSOP(Load);
PSOP(MaxLength);
PSOP(Store);
PSOP(SystemDict);
PSOP(UserDict);
PSOP(Where);
PSOP(SetUserParams);
PSOP(GlobalFontDirectory);
PSOP(CurrentPageDevice);
PSOP(CurrentSystemParams);
PSOP(Undef);
PSOP(FindResource);
PSOP(DefineResource);
PSOP(UndefineResource);
PSOP(ResourceStatus);
PSOP(CodeMapBlockBegin);
PSOP(CodeMapBlockEnd);
// Strings and files.
PSOP(String);
PSOP(AnchorSearch);
PSOP(Search);
PSOP(File);
PSOP(ReadString);
PSOP(ReadHexString);
PSOP(ReadLine);
PSOP(DropPushZero);
PSOP(CurrentFile);
PSOP(SetPageDevice);
PSOP(Read);
PSOP(Token);
PSOP(FlushFile);
PSOP(Status);
PSOP(Filter);
// Save, VM and binding.
PSOP(Save);
PSOP(Restore);
PSOP(VmStatus);
PSOP(Bind);
PSOP(PushNull);
PSOP(PushZero);
PSOP(Version);
PSOP(CurrentGlobal);
PSOP(SetGlobal);
// Graphics state, line attributes and colour.
PSOP(GState);
PSOP(CurrentGState);
PSOP(SetGState);
PSOP(GSave);
PSOP(GRestore);
PSOP(GRestoreAll);
PSOP(InitGraphics);
PSOP(SetLineWidth);
PSOP(CurrentLineWidth);
PSOP(SetLineCap);
PSOP(CurrentLineCap);
PSOP(SetLineJoin);
PSOP(CurrentLineJoin);
PSOP(SetMiterLimit);
PSOP(CurrentMiterLimit);
PSOP(SetDash);
PSOP(CurrentDash);
PSOP(SetFlat);
PSOP(CurrentFlat);
PSOP(SetGray);
PSOP(CurrentGray);
PSOP(SetHsbColor);
PSOP(CurrentHsbColor);
PSOP(SetRgbColor);
PSOP(CurrentRgbColor);
PSOP(CurrentScreen);
PSOP(SetTransfer);
PSOP(CurrentTransfer);
PSOP(SetCmykColor);
PSOP(CurrentCmykColor);
PSOP(SetColor);
PSOP(CurrentColor);
PSOP(SetColorSpace);
PSOP(CurrentColorSpace);
PSOP(SetStrokeAdjust);
PSOP(CurrentStrokeAdjust);
PSOP(CurrentColorTransfer);
PSOP(SetColorTransfer);
PSOP(CurrentHalftone);
PSOP(CurrentBlackGeneration);
PSOP(CurrentUnderColorRemoval);
PSOP(SetOverprint);
// Patterns, painting and images.
PSOP(MakePattern);
PSOP(SetPattern);
PSOP(Stroke);
PSOP(StrokePath);
PSOP(Fill);
PSOP(ShFill);
PSOP(InFill);
PSOP(EoFill);
PSOP(Image);
PSOP(ImageMask);
PSOP(ColorImage);
// Matrices.
PSOP(Matrix);
PSOP(InitMatrix);
PSOP(IdentMatrix);
PSOP(DefaultMatrix);
PSOP(CurrentMatrix);
PSOP(SetMatrix);
PSOP(Translate);
PSOP(Scale);
PSOP(Rotate);
PSOP(Concat);
PSOP(ConcatMatrix);
PSOP(Transform);
PSOP(DTransform);
PSOP(ITransform);
PSOP(IdTransform);
PSOP(InvertMatrix);
// Paths.
PSOP(NewPath);
PSOP(Arc);
PSOP(ClosePath);
PSOP(CurrentPoint);
PSOP(CurveTo);
PSOP(LineTo);
PSOP(MoveTo);
PSOP(RCurveTo);
PSOP(RMoveTo);
PSOP(RLineTo);
PSOP(PathBbox);
PSOP(Clip);
PSOP(ClipPath);
PSOP(InitClip);
PSOP(RectFill);
PSOP(RectStroke);
PSOP(RectClip);
// Fonts.
/// The font that findfont answers for the key when it is a Font resource:
/// one the program defined (status 0), or an installed look-alike of a
/// standard font (status 2); null for a name no font source knows.
Obj FontResource(Ctx& c, const Obj& key, int& status);
PSOP(FindFont);
PSOP(SelectFont);
PSOP(IsoLatin1Encoding);
PSOP(Show);
PSOP(AShow);
PSOP(WidthShow);
PSOP(AWidthShow);
PSOP(KShow);
PSOP(XShow); // xshow, xyshow and yshow
PSOP(CShow);
PSOP(GlyphShow);
PSOP(CharPath);
PSOP(SetCacheDevice); // setcachedevice and setcachedevice2
PSOP(SetCharWidth);
PSOP(CacheStatus);
PSOP(SetCacheLimit);
PSOP(FontMatrixKludge);
// Illustrator.
PSOP(AiLayerBegin);
PSOP(AiLayerName);
PSOP(AiDropOne);
PSOP(AiImage);
PSOP(AiCurveInsert);
PSOP(AiCompoundPathGroup);
PSOP(AiCompoundPathUngroup);
PSOP(AiPaintClosePathNoFillNoStroke);
PSOP(AiPaintClosePathFill);
PSOP(AiPaintClosePathStroke);
PSOP(AiPaintFillStroke);
PSOP(AiPaintClosePathFillStroke);
PSOP(AiSetCmykColor);
PSOP(AiSetGray);
PSOP(AiSetRgbColor);
// Halftone keys.
PSOP(PushOne);
#undef PSOP

} // namespace psops
