// The named operators: one row per name, with the operator class it stands
// for and its operation. Names of one class, and classes that do the same,
// share an operation.

#include "formats/postscript/operators/OperatorSupport.h"

#include <algorithm>

namespace {

using namespace psops;

// Each row gives the name a program uses, a class name and the function that runs. PopulateDict
// enters these names into a system dictionary and FindSystemOperator searches the same rows, so
// one new row serves both. Names must stay unique, because the search stops at the first match.
// The vector is constant, so it never grows and a row keeps its address while the program runs;
// Register and FindSystemOperator both hand such addresses out. It is filled during static
// initialisation, so a static initialiser in another translation unit must not rely on it.
const std::vector<PostscriptOperatorRow> kSystem = {
    // Operand stack.
    {"clear", "Clear", Clear},
    {"cleartomark", "ClearToMark", ClearToMark},
    {"copy", "Copy", Copy},
    {"count", "Count", Count},
    {"counttomark", "CountToMark", CountToMark},
    {"dup", "Dup", Dup},
    {"exch", "Exch", Exch},
    {"gcheck", "GCheck", GCheck},
    {"index", "Index", Index},
    {"mark", "Mark", Mark},
    {"pop", "Pop", PopTop},
    {"roll", "Roll", Roll},
    // Arithmetic and random numbers.
    {"abs", "Abs", Abs},
    {"add", "Add", Add},
    {"atan", "Atan", Atan},
    {"ceiling", "Ceiling", Ceiling},
    {"cos", "Cos", Cos},
    {"div", "Div", Div},
    {"exp", "Exp", Exp},
    {"floor", "Floor", Floor},
    {"idiv", "IDiv", IDiv},
    {"ln", "Ln", Ln},
    {"log", "Log", Log},
    {"mod", "Mod", Mod},
    {"mul", "Mul", Mul},
    {"neg", "Neg", Neg},
    {"rand", "Rand", Rand},
    {"round", "Round", Round},
    {"rrand", "Rrand", Rand},
    {"sin", "Sin", Sin},
    {"sqrt", "Sqrt", Sqrt},
    {"srand", "Srand", Srand},
    {"sub", "Sub", Sub},
    {"truncate", "Truncate", Truncate},
    // Arrays and packing.
    {"array", "Array", Array},
    {"getinterval", "GetInterval", GetInterval},
    {"putinterval", "PutInterval", PutInterval},
    {"aload", "Aload", Aload},
    {"astore", "Astore", Astore},
    {"packedarray", "PackedArray", PackedArray},
    {"setpacking", "SetPacking", SetPacking},
    {"currentpacking", "CurrentPacking", CurrentPacking},
    // Dictionaries, dictionary stack and parameters.
    {"begin", "Begin", Begin},
    {"currentdict", "CurrentDict", CurrentDict},
    {"countdictstack", "CountDictStack", CountDictStack},
    {"def", "Def", Def},
    {"dict", "Dict", Dict},
    {"dictstack", "DictStack", DictStack},
    {"end", "End", End},
    {"$error", "ErrorDict", ErrorDict},
    {"errordict", "ErrorDict", ErrorDict},
    {"forall", "ForAll", ForAll},
    {"internaldict", "InternalDict", InternalDict},
    {"globaldict", "GlobalDict", GlobalDict},
    {"shareddict", "GlobalDict", GlobalDict},
    {"get", "Get", Get},
    {"known", "Known", Known},
    {"length", "Length", Length},
    {"load", "Load", Load},
    {"maxlength", "MaxLength", MaxLength},
    {"put", "Put", Put},
    {"store", "Store", Store},
    {"systemdict", "SystemDict", SystemDict},
    {"userdict", "UserDict", UserDict},
    {"where", "Where", Where},
    {"statusdict", "StatusDict", SystemDict},
    {"setuserparams", "SetUserParams", SetUserParams},
    {"SharedFontDirectory", "GlobalFontDirectory", GlobalFontDirectory},
    {"GlobalFontDirectory", "GlobalFontDirectory", GlobalFontDirectory},
    {"setpagedevice", "SetPageDevice", SetPageDevice},
    {"currentpagedevice", "CurrentPageDevice", CurrentPageDevice},
    {"currentsystemparams", "CurrentSystemParams", CurrentSystemParams},
    {"undef", "Undef", Undef},
    // Strings and tokens.
    {"string", "String", String},
    {"anchorsearch", "AnchorSearch", AnchorSearch},
    {"search", "Search", Search},
    {"token", "Token", Token},
    // Control.
    {"exec", "Exec", Exec},
    {"if", "If", If},
    {"ifelse", "IfElse", IfElse},
    {"for", "For", For},
    {"repeat", "Repeat", Repeat},
    {"loop", "Loop", Loop},
    {"exit", "Exit", Exit},
    {"stop", "Stop", Stop},
    {"break", "Stop", Stop},
    {"stopped", "Stopped", Stopped},
    {"countexecstack", "CountExecStack", Nop},
    {"execstack", "ExecStack", Nop},
    {"quit", "Quit", Quit},
    {"start", "Start", Nop},
    // Types, attributes and conversions.
    {"type", "Type", Type},
    {"cvlit", "Cvlit", Cvlit},
    {"cvx", "Cvx", Cvx},
    {"xcheck", "XCheck", XCheck},
    {"executeonly", "ExecuteOnly", ExecuteOnly},
    {"noaccess", "NoAccess", NoAccess},
    {"readonly", "ReadOnly", ReadOnly},
    {"rcheck", "RCheck", RCheck},
    {"wcheck", "WCheck", WCheck},
    {"cvi", "Cvi", Cvi},
    {"cvn", "Cvn", Cvn},
    {"cvr", "Cvr", Cvr},
    {"cvrs", "Cvrs", Cvrs},
    {"cvs", "Cvs", Cvs},
    // Relational, boolean and bitwise.
    {"and", "And", And},
    {"bitshift", "BitShift", BitShift},
    {"eq", "Eq", Eq},
    {"false", "False", False},
    {"ge", "Ge", Ge},
    {"gt", "Gt", Gt},
    {"le", "Le", Le},
    {"lt", "Lt", Lt},
    {"ne", "Ne", Ne},
    {"not", "Not", Not},
    {"or", "Or", Or},
    {"true", "True", True},
    {"xor", "Xor", Xor},
    // Virtual memory and miscellaneous.
    {"save", "Save", Save},
    {"restore", "Restore", Restore},
    {"vmstatus", "VmStatus", VmStatus},
    {"bind", "Bind", Bind},
    {"null", "Null", PushNull},
    {"usertime", "Usertime", PushZero},
    {"version", "Version", Version},
    // Graphics state, line attributes and colour.
    {"gstate", "GState", GState},
    {"currentgstate", "CurrentGState", CurrentGState},
    {"setgstate", "SetGState", SetGState},
    {"gsave", "GSave", GSave},
    {"grestore", "GRestore", GRestore},
    {"grestoreall", "GRestoreAll", GRestoreAll},
    {"initgraphics", "InitGraphics", InitGraphics},
    {"setlinewidth", "SetLineWidth", SetLineWidth},
    {"currentlinewidth", "CurrentLineWidth", CurrentLineWidth},
    {"setlinecap", "SetLineCap", SetLineCap},
    {"currentlinecap", "CurrentLineCap", CurrentLineCap},
    {"setlinejoin", "SetLineJoin", SetLineJoin},
    {"currentlinejoin", "CurrentLineJoin", CurrentLineJoin},
    {"setmiterlimit", "SetMiterLimit", SetMiterLimit},
    {"currentmiterlimit", "CurrentMiterLimit", CurrentMiterLimit},
    {"setdash", "SetDash", SetDash},
    {"currentdash", "CurrentDash", CurrentDash},
    {"setflat", "SetFlat", SetFlat},
    {"currentflat", "CurrentFlat", CurrentFlat},
    {"setgray", "SetGray", SetGray},
    {"currentgray", "CurrentGray", CurrentGray},
    {"sethsbcolor", "SetHsbColor", SetHsbColor},
    {"currenthsbcolor", "CurrentHsbColor", CurrentHsbColor},
    {"setrgbcolor", "SetRgbColor", SetRgbColor},
    {"currentrgbcolor", "CurrentRgbColor", CurrentRgbColor},
    {"setscreen", "SetScreen", Nop},
    {"currentscreen", "CurrentScreen", CurrentScreen},
    {"settransfer", "SetTransfer", SetTransfer},
    {"currenttransfer", "CurrentTransfer", CurrentTransfer},
    {"setcmykcolor", "SetCmykColor", SetCmykColor},
    {"currentcmykcolor", "CurrentCmykColor", CurrentCmykColor},
    {"setcolor", "SetColor", SetColor},
    {"currentcolor", "CurrentColor", CurrentColor},
    {"setcolorspace", "SetColorSpace", SetColorSpace},
    {"currentcolorspace", "CurrentColorSpace", CurrentColorSpace},
    {"setstrokeadjust", "SetStrokeAdjust", SetStrokeAdjust},
    {"currentstrokeadjust", "CurrentStrokeAdjust", CurrentStrokeAdjust},
    {"currentcolortransfer", "CurrentColorTransfer", CurrentColorTransfer},
    {"setcolortransfer", "SetColorTransfer", SetColorTransfer},
    {"setcolorscreen", "SetColorScreen", Nop},
    {"currentcolorscreen", "CurrentColorScreen", Nop},
    {"sethalftone", "SetHalftone", Drop1},
    {"currenthalftone", "CurrentHalftone", CurrentHalftone},
    {"currentblackgeneration", "CurrentBlackGeneration", CurrentBlackGeneration},
    {"currentundercolorremoval", "CurrentUnderColorRemoval", CurrentUnderColorRemoval},
    // Patterns, painting and images.
    {"makepattern", "MakePattern", MakePattern},
    {"setpattern", "SetPattern", SetPattern},
    {"execform", "ExecForm", Nop},
    {"stroke", "Stroke", Stroke},
    {"fill", "Fill", Fill},
    {"ufill", "UFill", Drop1},
    {"ueofill", "UeoFill", Drop1},
    {"shfill", "ShFill", ShFill},
    {"ineofill", "IneoFill", InFill},
    {"infill", "InFill", InFill},
    {"eofill", "EoFill", EoFill},
    {"rectfill", "RectFill", RectFill},
    {"rectstroke", "RectStroke", RectStroke},
    {"colorimage", "ColorImage", ColorImage},
    {"image", "Image", Image},
    {"imagemask", "ImageMask", ImageMask},
    {"erasepage", "ErasePage", Nop},
    // Matrices and coordinate transformation.
    {"matrix", "Matrix", Matrix},
    {"initmatrix", "InitMatrix", InitMatrix},
    {"identmatrix", "IdentMatrix", IdentMatrix},
    {"defaultmatrix", "DefaultMatrix", DefaultMatrix},
    {"currentmatrix", "CurrentMatrix", CurrentMatrix},
    {"setmatrix", "SetMatrix", SetMatrix},
    {"translate", "Translate", Translate},
    {"scale", "Scale", Scale},
    {"rotate", "Rotate", Rotate},
    {"concat", "Concat", Concat},
    {"concatmatrix", "ConcatMatrix", ConcatMatrix},
    {"transform", "Transform", Transform},
    {"dtransform", "DTransform", DTransform},
    {"itransform", "ITransform", ITransform},
    {"idtransform", "IdTransform", IdTransform},
    {"invertmatrix", "InvertMatrix", InvertMatrix},
    // Path construction and clipping.
    {"newpath", "NewPath", NewPath},
    {"arc", "Arc", Arc},
    {"arcn", "Arcn", Arc},
    {"arct", "Arct", Arc},
    {"arcto", "ArcTo", Arc},
    {"closepath", "ClosePath", ClosePath},
    {"currentpoint", "CurrentPoint", CurrentPoint},
    {"curveto", "CurveTo", CurveTo},
    {"flattenpath", "FlattenPath", Nop},
    {"lineto", "LineTo", LineTo},
    {"moveto", "MoveTo", MoveTo},
    {"reversepath", "ReversePath", Nop},
    {"rcurveto", "RCurveTo", RCurveTo},
    {"rmoveto", "RMoveTo", RMoveTo},
    {"rlineto", "RLineTo", RLineTo},
    {"strokepath", "StrokePath", StrokePath},
    {"clippath", "ClipPath", ClipPath},
    {"pathbbox", "PathBbox", PathBbox},
    {"pathforall", "PathForAll", Nop},
    {"initclip", "InitClip", InitClip},
    {"clip", "Clip", Clip},
    {"eoclip", "EoClip", Clip},
    {"rectclip", "RectClip", RectClip},
    // Overprint, language level, global mode, page annotation.
    {"setoverprint", "SetOverprint", SetOverprint},
    {"languagelevel", "", nullptr}, // the integer, not an operator
    {"currentglobal", "CurrentGlobal", CurrentGlobal},
    {"setglobal", "SetGlobal", SetGlobal},
    {"annotatepage", "AnnotatePage", Nop},
    // Resources.
    {"findresource", "FindResource", FindResource},
    {"defineresource", "DefineResource", DefineResource},
    {"undefineresource", "UndefineResource", UndefineResource},
    {"resourceforall", "ResourceForAll", Drop4},
    {"resourcestatus", "ResourceStatus", ResourceStatus},
    // Fonts and text.
    {"definefont", "DefineFont", DefineFont},
    {"findfont", "FindFont", FindFont},
    {"scalefont", "ScaleFont", ScaleFont},
    {"makefont", "MakeFont", ScaleFont},
    {"setfont", "SetFont", SetFont},
    {"currentfont", "CurrentFont", CurrentFont},
    {"show", "Show", Show},
    {"ashow", "AShow", AShow},
    {"widthshow", "WidthShow", WidthShow},
    {"awidthshow", "AWidthShow", AWidthShow},
    {"kshow", "KShow", KShow},
    {"stringwidth", "StringWidth", StringWidth},
    {"FontDirectory", "FontDirectory", GlobalFontDirectory},
    {"StandardEncoding", "StandardEncoding", StandardEncoding},
    {"ISOLatin1Encoding", "IsoLatin1Encoding", IsoLatin1Encoding},
    {"eexec", "EExec", EExec},
    {"cachestatus", "CacheStatus", CacheStatus},
    {"setcachelimit", "SetCacheLimit", SetCacheLimit},
    {"setcacheparams", "SetCacheParams", Drop4},
    {"setcachedevice", "SetCacheDevice", SetCacheDevice},
    {"setcachedevice2", "SetCacheDevice2", SetCacheDevice},
    {"charpath", "CharPath", CharPath},
    {"xshow", "XShow", XShow},
    {"xyshow", "XYShow", XShow},
    {"yshow", "YShow", XShow},
    {"cshow", "CShow", CShow},
    {"setcharwidth", "SetCharWidth", SetCharWidth},
    {"glyphshow", "GlyphShow", GlyphShow},
    {"selectfont", "SelectFont", SelectFont},
    // Files and output.
    {"file", "File", File},
    {"closefile", "CloseFile", CloseFile},
    {"read", "Read", Read},
    {"write", "Write", Drop2},
    {"readhexstring", "ReadHexString", ReadHexString},
    {"writehexstring", "WriteHexString", Drop2},
    {"readstring", "ReadString", ReadString},
    {"writestring", "WriteString", Drop2},
    {"readline", "ReadLine", ReadLine},
    {"bytesavailable", "BytesAvailable", DropPushZero},
    {"flush", "Flush", Nop},
    {"flushfile", "FlushFile", FlushFile},
    {"status", "Status", Status},
    {"resetfile", "ResetFile", Drop1},
    {"run", "Run", Drop1},
    {"currentfile", "CurrentFile", CurrentFile},
    {"print", "Print", Drop1},
    {"=", "Equal", Nop},
    {"stack", "Stack", Nop},
    {"==", "EqualEqual", Nop},
    {"pstack", "PStack", Nop},
    {"echo", "Echo", Drop1},
    {"filter", "Filter", Filter},
    {"fileposition", "FilePosition", DropPushZero},
    // Pages and devices.
    {"showpage", "ShowPage", ShowPage},
    {"copypage", "CopyPage", Nop},
    {"banddevice", "BandDevice", Drop4},
    {"framedevice", "FrameDevice", Drop4},
    {"nulldevice", "NullDevice", Nop},
    {"renderbands", "RenderBands", Drop1},
    {"fontmatrixkludge", "FontMatrixKludge", FontMatrixKludge},
};

// These rows are registered only in a dictionary of kind Illustrator. Case matters: for some
// letters both cases share a function, as `c` and `C` share CurveTo, while for others they differ,
// as `F` runs Fill but `f` runs AiPaintClosePathFill, and `j` sets the line join but `J` the line
// cap. Several rows reuse functions from kSystem, so a change to SetLineWidth reaches both `w` and
// `setlinewidth`. FindSystemOperator does not look here and returns null for `w`.
const std::vector<PostscriptOperatorRow> kIllustrator = {
    {"Lb", "AiLayerBegin", AiLayerBegin},
    {"LB", "AiLayerEnd", Nop},
    {"Ln", "AiLayerName", AiLayerName},
    {"w", "SetLineWidth", SetLineWidth},
    {"j", "SetLineJoin", SetLineJoin},
    {"J", "SetLineCap", SetLineCap},
    {"M", "SetMiterLimit", SetMiterLimit},
    {"d", "SetDash", SetDash},
    {"i", "SetFlat", SetFlat},
    {"XR", "AiSetFillRule", AiDropOne},
    {"D", "AiWindingOrder", AiDropOne},
    {"XI", "AiImage", AiImage},
    {"c", "AiCurveTo", CurveTo},
    {"C", "AiCurveTo", CurveTo},
    {"l", "AiLineTo", LineTo},
    {"L", "AiLineTo", LineTo},
    {"m", "MoveTo", MoveTo},
    {"v", "AiCurveInsert", AiCurveInsert},
    {"V", "AiCurveInsert", AiCurveInsert},
    {"y", "AiCurveInsert", AiCurveInsert},
    {"Y", "AiCurveInsert", AiCurveInsert},
    {"h", "AiClosePath", ClosePath},
    {"H", "AiClosePath", ClosePath},
    {"*u", "AiCompoundPathGroup", AiCompoundPathGroup},
    {"*U", "AiCompoundPathUngroup", AiCompoundPathUngroup},
    {"N", "AiPaintNoFillNoStroke", NewPath},
    {"n", "AiPaintClosePathNoFillNoStroke", AiPaintClosePathNoFillNoStroke},
    {"F", "AiPaintFill", Fill},
    {"f", "AiPaintClosePathFill", AiPaintClosePathFill},
    {"S", "AiPaintStroke", Stroke},
    {"s", "AiPaintClosePathStroke", AiPaintClosePathStroke},
    {"B", "AiPaintFillStroke", AiPaintFillStroke},
    {"b", "AiPaintClosePathFillStroke", AiPaintClosePathFillStroke},
    {"A", "AiLocked", AiDropOne},
    {"Ap", "AiShowCenter", AiDropOne},
    {"Ar", "AiResolution", AiDropOne},
    {"k", "AiSetCmykColor", AiSetCmykColor},
    {"K", "AiSetCmykColor", AiSetCmykColor},
    {"g", "AiSetGray", AiSetGray},
    {"G", "AiSetGray", AiSetGray},
    {"Xa", "AiSetRgbColor", AiSetRgbColor},
    {"XA", "AiSetRgbColor", AiSetRgbColor},
    {"Np", "AiNonPrintingObjects", Nop},
    {"O", "AiFillOverprint", AiDropOne},
    {"R", "AiStrokeOverprint", AiDropOne},
};

// The keys of a halftone dictionary are bound to operators here, not to plain numbers: Register
// makes an integer only for a row without a function, and each row here has one. Code that reads
// `Frequency` from such a dictionary therefore gets an operator object and has to run it to reach
// a value.
const std::vector<PostscriptOperatorRow> kHalftone = {
    {"HalftoneType", "Halftone_HalftoneType", PushOne},
    {"Frequency", "Halftone_Frequency", PushOne},
    {"Angle", "Halftone_Angle", PushOne},
    {"SpotFunction", "Halftone_SpotFunction", Nop},
};

// The CIDInit procedure set: what a code map's definition runs. Each block
// of entries opens with its count and closes with its end operator.
const std::vector<PostscriptOperatorRow> kCodeMap = {
    {"begincmap", "CodeMapBegin", Nop},
    {"endcmap", "CodeMapEnd", Nop},
    {"usecmap", "CodeMapUse", Drop1},
    {"usefont", "CodeMapUseFont", Drop1},
    {"begincodespacerange", "CodeMapBlockBegin", CodeMapBlockBegin},
    {"endcodespacerange", "CodeMapBlockEnd", CodeMapBlockEnd},
    {"begincidrange", "CodeMapBlockBegin", CodeMapBlockBegin},
    {"endcidrange", "CodeMapBlockEnd", CodeMapBlockEnd},
    {"begincidchar", "CodeMapBlockBegin", CodeMapBlockBegin},
    {"endcidchar", "CodeMapBlockEnd", CodeMapBlockEnd},
    {"beginbfchar", "CodeMapBlockBegin", CodeMapBlockBegin},
    {"endbfchar", "CodeMapBlockEnd", CodeMapBlockEnd},
    {"beginbfrange", "CodeMapBlockBegin", CodeMapBlockBegin},
    {"endbfrange", "CodeMapBlockEnd", CodeMapBlockEnd},
    {"beginnotdefchar", "CodeMapBlockBegin", CodeMapBlockBegin},
    {"endnotdefchar", "CodeMapBlockEnd", CodeMapBlockEnd},
    {"beginnotdefrange", "CodeMapBlockBegin", CodeMapBlockBegin},
    {"endnotdefrange", "CodeMapBlockEnd", CodeMapBlockEnd},
};

// Enters each row into the dictionary under its own name, in table order. The rows must outlive
// the dictionary's operators, because the address of a row goes into the operator object; the four
// tables of this file meet that, a temporary vector would not. Names that share a function still
// get separate objects: `arc` and `arcn` both run Arc, but each operator is made from its own row
// and its own name.
void Register(CQN_PostscriptVM_Context& c, CQN_PostscriptVM_Object_Dict& dict,
              const std::vector<PostscriptOperatorRow>& rows)
{
    // The loop variable has to be a reference. With a copy, `&row` below would be the address of a
    // local that is gone after each pass, and not that of the table's row.
    for (const PostscriptOperatorRow& row : rows) {
        // The name is interned once and the result is used for the operator, the lookup key and
        // the key object, so the three cannot disagree.
        const PostscriptName name = c.Intern(row.name);
        // A row without a function stands for a number, not an operator. Only `languagelevel` is
        // such a row, and its value comes from the dictionary being filled: with `languageLevel`
        // at 2 the key gets the integer 2. The field must therefore be set before the dictionary
        // is populated, since a later change to it does not alter the entry made here.
        Obj value = row.run != nullptr ? Obj::Operator(&row, name) : Obj::Int(dict.languageLevel);
        // The key object is a literal name, made with the executable flag false, while the value
        // may be an operator. `value` is moved and must not be read after this call.
        dict.Put(name, Obj::Name(name, false), std::move(value));
    }
}

} // namespace

// Returns the table itself and not a copy. This matters to a caller that compares row addresses:
// the operators made by Register point at these rows, and a copied vector would hold equal rows at
// other addresses. The `languagelevel` row is part of the result, so a caller that goes through
// the rows has to expect a null `run`.
const std::vector<PostscriptOperatorRow>& PostscriptSystemOperators()
{
    return kSystem;
}

// Gives the same rows that PopulateDict uses for the Illustrator kind. Each of them has a
// function, so `run` needs no null test here, unlike in the system table.
const std::vector<PostscriptOperatorRow>& PostscriptIllustratorOperators()
{
    return kIllustrator;
}

// Gives the rows that PopulateDict uses for the Halftone kind. The code map table has no such
// accessor and is reached through PopulateDict alone.
const std::vector<PostscriptOperatorRow>& PostscriptHalftoneOperators()
{
    return kHalftone;
}

// Looks a name up in the system table only, without a context and without regard to what a program
// has defined in its dictionaries. The result points into kSystem, so the caller does not own it
// and must not free it. An unknown name gives null. A found row may still have a null `run`:
// `languagelevel` returns a row, but there is no function to call.
const PostscriptOperatorRow* FindSystemOperator(std::string_view name)
{
    // This is a linear scan with an exact comparison of the text, so `findfont` matches and
    // `FindFont` does not; the second column, which holds class names, is not searched. The cost
    // grows with the table, which matters if the function is called for each token and not once
    // while a dictionary is set up.
    const auto found = std::find_if(kSystem.begin(), kSystem.end(),
                                    [name](const PostscriptOperatorRow& r) { return r.name == name; });
    // The end test has to come first, since the end iterator must not be dereferenced. `&*found`
    // then turns the iterator into the address of the row in the table.
    return found == kSystem.end() ? nullptr : &*found;
}

// Fills a dictionary with the built-in entries that its kind calls for. Nothing is cleared first:
// the entries are put into whatever the dictionary holds. `kind` must be set before the call, and
// for a system dictionary `languageLevel` too. The names are interned in the context passed in, so
// this should be the context the dictionary is used with.
void PopulateDict(CQN_PostscriptVM_Context& c, CQN_PostscriptVM_Object_Dict& dict)
{
    switch (dict.kind) {
    // Of the four tables this is the only one with a row that has no function, so `languageLevel`
    // plays a part for this kind alone.
    case PostscriptDictKind::System:
        Register(c, dict, kSystem);
        break;
    case PostscriptDictKind::Illustrator:
        Register(c, dict, kIllustrator);
        break;
    case PostscriptDictKind::Halftone:
        Register(c, dict, kHalftone);
        break;
    // The begin and end rows of each block type share one pair of functions. `begincidrange` and
    // `beginbfchar` thus differ only in the name stored with the operator, not in the function or
    // class name.
    case PostscriptDictKind::CodeMapProcSet:
        Register(c, dict, kCodeMap);
        break;
    // This kind has no table, because its values are procedures and names and not bare operators.
    // The braces limit the scope of `file`: without them the jump to `default` would cross its
    // initialisation, which C++ does not allow.
    case PostscriptDictKind::Category: {
        // Each resource procedure holds the operator of the same name.
        static constexpr std::pair<const char*, const char*> kProcedures[] = {
            {"DefineResource", "defineresource"}, {"UndefineResource", "undefineresource"},
            {"FindResource", "findresource"},     {"ResourceStatus", "resourcestatus"},
            {"ResourceForAll", "resourceforall"},
        };
        for (const auto& [key, operatorName] : kProcedures) {
            // The result is used without a null test, so each operator name in kProcedures must
            // have a row in kSystem. Whoever renames or removes one of the five resource rows has
            // to change this list as well.
            const PostscriptOperatorRow* row = FindSystemOperator(operatorName);
            const PostscriptName k = c.Intern(key);
            // The operator is wrapped in a procedure of one element. `FindResource` thus holds a
            // procedure whose single element is the `findresource` operator, with its row and its
            // own lower-case name, while the dictionary key keeps the capitals.
            dict.Put(k, Obj::Name(k, false), c.MakeProcedure({Obj::Operator(row, c.Intern(operatorName))}));
        }
        // Both keys hold their own name as a literal, so looking up `Category` gives the name
        // `Category` as data, not something to execute.
        for (const char* key : {"Category", "InstanceType"}) {
            const PostscriptName k = c.Intern(key);
            dict.Put(k, Obj::Name(k, false), Obj::Name(k, false));
        }
        // The procedure has no elements. The key is present, so a lookup finds a procedure, but
        // there is nothing in its body to run.
        const PostscriptName file = c.Intern("ResourceFileName");
        dict.Put(file, Obj::Name(file, false), c.MakeProcedure({}));
        break;
    }
    // A dictionary of another kind is left as it is, without an error. A new kind with built-in
    // entries needs its own case, or it silently stays without them.
    default:
        break;
    }
}
