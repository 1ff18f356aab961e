#include "PostscriptStack.h"
#include "formats/postscript/PostscriptContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Obj = CQN_PostscriptVM_Object;
using pstest::StackOf;

struct Outcome
{
    bool ok = false;
    std::int32_t error = 0;
    std::string stack;
};

Outcome RunProgram(const std::string& program, std::int64_t executeLimit = PostscriptLimits::kExecutedObjects)
{
    CQN_PostscriptVM_Context c;
    c.executeLimit = executeLimit;
    Outcome out;
    out.ok = RunPostscriptFile(c, program, SkipHeaderScan);
    out.error = c.error;
    out.stack = StackOf(c);
    return out;
}

struct Case
{
    const char* program;
    const char* stack;
    std::int32_t error = 0; ///< 0: the run succeeds
};

void RunCases(std::initializer_list<Case> cases)
{
    for (const Case& k : cases) {
        const Outcome r = RunProgram(k.program);
        EXPECT_EQ(r.stack, k.stack) << k.program;
        EXPECT_EQ(r.ok, k.error == 0) << k.program;
        if (k.error != 0) {
            EXPECT_EQ(r.error, k.error) << k.program;
        }
    }
}

constexpr std::int32_t kTypeCheck = 2, kUnderflow = 3, kRange = 6, kUndefined = 7, kQuit = 8, kLimit = 13;

TEST(PostscriptLanguage, ControlAndArithmetic)
{
    RunCases({
        {"0 1 1 100 {add} for", "5050"},
        {"/fact {dup 1 le {pop 1} {dup 1 sub fact mul} ifelse} def 10 fact", "3628800"},
        {"0 {1 add dup 3 ge {exit} if 10 add} loop", "12"},
        {"1 srand rand rand", "41 18467"},
        {"2147483647 1 add 2147483648 eq", "true"}, // beyond 32 bits: a real
        {"-2147483648 -1 mul 1 sub 2147483647 eq", "true"},
        {"0 1 3 {} for", "0 1 2 3"},
        {"3 -1 0 {} for", "3 2 1 0"},
        {"0 0.5 1 {} for", "0 0.5 1"},
        {"1 1 0 {} for", ""},
        {"3 {1} repeat -1 {2} repeat", "1 1 1"},
        // exit leaves only the innermost loop, at once.
        {"0 2 {{exit} loop 1 add} repeat", "2"},
        {"0 2 {5 {1 add exit} repeat 10 add} repeat", "22"},
        {"0 {1 add dup 5 eq {exit} if} loop", "5"},
        {"exit 1", "1"},
        {"{stop} stopped", "true"},
        {"{1} stopped", "1 false"},
        {"{1 (a) add} stopped", "1 true"},
        // A stop answers the stopped that ran it, and no later one.
        {"{stop} stopped {1} stopped", "true 1 false"},
        {"{{stop} stopped pop 1} stopped", "1 false"},
        // A stop ends every loop and exec up to its stopped at once (gs).
        {"{2 {stop} repeat 7} stopped", "true"},
        {"{1 1 3 {pop stop} for 7} stopped", "true"},
        {"{[1 2] {stop} forall 7} stopped", "1 true"},
        {"{{stop} loop 7} stopped", "true"},
        {"{{stop} exec 7} stopped", "true"},
        {"{3 {1 {stop} repeat 9} repeat 7} stopped", "true"},
        {"{2 {{stop} stopped pop 5} repeat 7} stopped", "5 5 7 false"},
        {"{exit} loop 7", "7"},
        {"true {1} if false {2} if true {3} {4} ifelse", "1 3"},
        {"{1 2} exec (abc) exec", "1 2 (abc)"},
        {"2 3 /add load exec", "5"},
        {"/op /add load def /add {sub} def 2 3 op 2 3 /op load exec", "5 5"}, // the operator object keeps its operation (gs)
        {"7 2 idiv -7 2 idiv -7 2 mod 7.9 2 idiv", "3 -3 -1 3"},
        {"3 2 div 4 2 div 1.5 0.5 add", "1.5 2 2"},
        {"0 1 atan 1 0 atan 0 -1 atan -1 0 atan", "0 90 180 270"},
        {"-2.5 round 2.5 round -2.7 truncate -2.7 abs -2147483648 abs", "-2 3 -2 2.7 2.14748e+09"},
        {"1 31 bitshift 1 32 bitshift -8 -1 bitshift 5 not 12 10 and", "-2147483648 0 -4 -6 8"},
        {"quit", "", kQuit},
        {"1 0 idiv", "", kRange},
        {"1 0 mod", "", kRange},
        {"1 (abc) add", "1", kTypeCheck},
        {"(a) 3 add", "", kTypeCheck},
        {"1 {1} if", "", kTypeCheck},
        {"{1 (a) add} loop", "1", kTypeCheck},
        {"/x load", "", kUndefined},
    });
}

TEST(PostscriptLanguage, StackCompositeAndConversion)
{
    RunCases({
        {"(a) (b) (c) 3 -1 roll", "(b) (c) (a)"},
        {"(a) (b) (c) 3 1 roll", "(c) (a) (b)"},
        {"1 2 3 3 7 roll", "3 1 2"},
        {"1 2 3 3 -4 roll", "2 3 1"},
        {"1 2 0 5 roll", "1 2"},
        {"1 2 copy", "1", 0},
        {"mark 1 2 counttomark", "-mark- 1 2 2"},
        {"1 2 3 cleartomark", ""},
        {"[1 2 3] 0 get [1 2 3] 2 1 getinterval (A) 0 get", "1 [3] 65"},
        {"[1 2 3] dup 1 2 getinterval 0 9 put", "[1 9 3]"},
        {"[1 2 3] 3 get", "", kRange},
        {"(abc) 2 2 getinterval", "", kRange},
        {"-1 array", "", kRange},
        {"-1 string", "", kRange},
        {"70000 array", "", kLimit},
        {"[0 0 0] dup 2 [7 8 9] putinterval", "[0 0 7]"},
        // Between an array and a string the elements pass as character codes.
        {"[1 2 3] dup 0 (ab) putinterval", "[97 98 3]"},
        {"(abc) dup 0 [88 89] putinterval", "(XYc)"},
        {"(abc) dup 2 [88 89] putinterval", "(abX)"},
        {"[1 [2] 3] aload pop", "1 [2] 3"},
        {"1 2 [0 0] astore", "[1 2]"},
        {"(abcde) (cd) search", "(e) (cd) (ab) true"},
        {"(abcde) (x) search", "(abcde) false"},
        {"(abcde) (ab) anchorsearch", "(cde) (ab) true"},
        {"/d 3 dict def d 1 (one) put d 2 (two) put d 1 get d 2 get", "(one) (two)"},
        {"/d 3 dict def d 1 (x) put d 1.0 get", "(x)"},
        {"123 (xxxxx) cvs 12345 (ab) cvs", "(123) (12345)"},
        {"255 16 (xxxxxxxx) cvrs 8 8 (xx) cvrs -1 16 (xxxxxxxx) cvrs", "(FF) (10) (FFFFFFFF)"},
        // Every radix from 2 to 36; a real is truncated to an integer first.
        {"255 2 (xxxxxxxxxx) cvrs 100 7 (xxx) cvrs 0 3 (x) cvrs 35 36 (xx) cvrs 1295 36 (xx) cvrs",
         "(11111111) (202) (0) (Z) (ZZ)"},
        {"255.9 2 (xxxxxxxxxx) cvrs", "(11111111)"},
        {"10 1 (xx) cvrs", "", kRange},
        {"10 37 (xx) cvrs", "", kRange},
        {"1.5 10 string cvs true 5 string cvs /moveto load 6 string cvs", "(1.500000) (true) (moveto)"},
        {"(42abc) cvi -3.7 cvi (2.5) cvr", "42 -3 2.5"},
        {"5 type [1] type {} type (a) type", "/integertype /arraytype /arraytype /stringtype"},
        {"/abc cvx xcheck {} cvlit xcheck (a) readonly wcheck", "true false false"},
        {"true true eq null null eq 1 1.0 eq [1] dup eq [1] [1] eq (abc) /abc eq",
         "true true true true false true"},
        {"(ab) (abc) lt (b) (abc) gt 2 1.5 gt", "true true true"},
        // Strings compare by all their bytes: a fresh string is not empty.
        {"(\\000) (\\000\\000) eq (a\\000b) (a\\000c) eq 3 string () eq 3 string () ne", "false false false true"},
        {"(a) 1 lt", "", kTypeCheck},
        {"/x 5 def x", "5"},
        {"(x) 5 def", "", kTypeCheck},
        {"<48 65 6C 6c 6F> <4>", "(Hello) (@)"},
        {"(a\\)b) (a\\\\) (\\101\\n)", "(a)b) (a\\) (A\n)"},
        {"16#FF 8#777 1e3 -.5 1.5.2", "255 511 1000 -0.5 1.5.2"},
        // Short integers end at the first byte that is not part of a word;
        // digits with more of the word after them are read as the whole word.
        {"123456789 type 1234567890 type -0 +7 007 -123456789", "/integertype /integertype 0 7 7 -123456789"},
        {"{12abc 1-2 + 1.} {type} forall 5(x) 9{1} 3/x 4[5]",
         "/nametype /nametype /nametype /realtype 5 (x) 9 {1} 3 /x 4 [5]"},
        {"5%c\n6\n-3", "5 6 -3"},
        {"[ 1 2 ] << /a 1 /b >>", "[1 2] -dict-"},
        {"]", "", kTypeCheck},
        // A closing mark without its opening one fails and leaves the operands
        // where they were (gs: unmatchedmark, with the stack shown unchanged).
        {"1 2 >>", "1 2", kTypeCheck},
        {"1 2 ]", "1 2", kTypeCheck},
        {"{1 2 >>} stopped {3 4 ]} stopped", "1 2 true 3 4 true"},
        {"} 1", "1"},
        {"undefinedname 1", "undefinedname 1"},
        {"{1 2", "", kUnderflow},
        {"(abc", "", kUnderflow},
    });
}

TEST(PostscriptLanguage, ForallVisitsEveryElementAndSurvivesFailures)
{
    RunCases({
        {"0 [1 2 3] {add} forall", "6"},
        {"(ab) {} forall", "97 98"},
        {"<< /b 2 /a 1 /ab 3 >> {} forall", "/a 1 /ab 3 /b 2"},
        // A failing pass does not end the walk; exit does.
        {"[1 2 3] {dup 2 eq {(x) add} if} forall", "1 2 3"},
        {"[1 2 3] {dup 2 eq {exit} if} forall", "1 2"},
        {"{} 1 forall", "{}", kTypeCheck},
    });
}

TEST(PostscriptLanguage, LimitsEndTheRunWithLimitCheck)
{
    // Passing a bound ends the run; no stopped, loop or exec absorbs it.
    for (const char* program : {"/r {r} def r", "/r {r} def {r} stopped", "/r {{r} exec} def r",
                                "/a /a cvx def a", "70000 string"}) {
        const Outcome r = RunProgram(program);
        EXPECT_FALSE(r.ok) << program;
        EXPECT_EQ(r.error, kLimit) << program;
    }
    // Endless loops are ended by the budget of executed objects (lowered here
    // to keep the test quick).
    for (const char* program : {"{} loop", "1 0 0 {pop} for", "{{} loop} stopped"}) {
        const Outcome r = RunProgram(program, 100000);
        EXPECT_FALSE(r.ok) << program;
        EXPECT_EQ(r.error, kLimit) << program;
    }
    // The caller's cancel check ends a run the same way.
    CQN_PostscriptVM_Context cancelled;
    EXPECT_FALSE(RunPostscriptFile(cancelled, "{} loop", SkipHeaderScan, [] { return true; }));
    EXPECT_EQ(cancelled.error, 14);
    std::string deep(300, '{');
    deep += std::string(300, '}');
    const Outcome braces = RunProgram(deep);
    EXPECT_EQ(braces.error, kLimit);
}

TEST(PostscriptLanguage, FloodsEndWithinTheMemoryBudget)
{
    // Each of these short programs grows without end: saved states, strings,
    // arrays, dictionary entries, a path, paintings handed to the receiver,
    // the dictionary stack. Each ends with LimitCheck, holding at most the budget.
    for (const char* program :
         {"{gsave} loop", "{65535 string} loop", "[{65535 array} loop", "0 {dup 1 add dup dup def} loop",
          "0 0 moveto {1 1 rlineto} loop", "0 0 moveto {1 1 rlineto gsave} loop", "{1 dict begin} loop",
          "{0 0 moveto 1 0 lineto 0 1 lineto fill} loop", "{0 0 moveto 1 1 lineto stroke} loop"}) {
        CQN_PostscriptVM_Context c;
        c.memoryLimit = 8 << 20;
        std::int64_t peak = 0;
        c.onFillPath = c.onStrokePath = [&](PostscriptPath&) { peak = std::max(peak, c.memory->used); };
        EXPECT_FALSE(RunPostscriptFile(c, program, SkipHeaderScan)) << program;
        EXPECT_EQ(c.error, kLimit) << program;
        EXPECT_LE(peak, (8 << 20) + (4 << 20)) << program;
        EXPECT_LE(c.dictStack.Size(), PostscriptLimits::kDictStackDepth) << program;
    }
    // What a run frees is given back: the same work in a loop that lets go stays within.
    const Outcome freed =
        RunProgram("1 1 3000 {pop gsave 65535 string pop 0 0 moveto 1 1 lineto newpath grestore} for 7");
    EXPECT_TRUE(freed.ok);
    EXPECT_EQ(freed.stack, "7");
}

TEST(PostscriptLanguage, OperatorsOverManyElementsCountTheirWork)
{
    // Each pass of these loops goes over 65,535 bytes or cells or 50,000
    // stack objects; the budget counts that work, so the loop
    // ends after a few hundred passes, not after a third of a million.
    for (const char* body :
         {"65535 string pop", "s 0 t putinterval", "s t copy pop", "a aload pop a astore pop", "s s eq pop",
          "s t search pop pop pop pop", "50000 1 roll 50000 -1 roll", "counttomark pop"}) {
        CQN_PostscriptVM_Context c;
        c.executeLimit = 1'000'000;
        const std::string program = std::string("/s 65535 string def /t 65535 string def /a 65535 array def "
                                                "mark 0 1 49999 {} for 0 {1 add ") +
                                    body + "} loop";
        EXPECT_FALSE(RunPostscriptFile(c, program, SkipHeaderScan)) << body;
        EXPECT_EQ(c.error, kLimit) << body;
        ASSERT_NE(c.operandStack.PeekFromTop(0), nullptr) << body;
        EXPECT_LT(c.operandStack.PeekFromTop(0)->GetInt(), 2000) << body;
    }
}

TEST(PostscriptLanguage, DeepDictionaryStackLooksUpWithoutWalking)
{
    // 990 dictionaries above systemdict; every operator is still found at
    // once, so a million look-ups finish well inside the test's time.
    const Outcome r = RunProgram("/x 1 def 990 {1 dict begin} repeat 0 1 1 250000 {pop x add} for "
                                 "990 {end} repeat x");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.stack, "250000 1");
    // Keys added to dictionaries below the top, or to one that is on the stack twice, are seen at once.
    RunCases({
        {"/qa 1 def 1 dict begin /qa 2 def userdict /qb 3 put qa qb end qa qb", "2 3 1 3"},
        {"/d 1 dict def d begin d begin /k 5 def end k end", "5"},
        {"/qa 1 def 1 dict dup begin /qa 2 def end qa exch begin qa end qa", "1 2 1"},
    });
}

TEST(PostscriptLanguage, LookUpsSeeEveryChangeOfTheDictionaries)
{
    // The same names looked up again right after each kind of change.
    RunCases({
        {"/qz 1 def qz 1 dict begin qz /qz 2 def qz end qz", "1 1 2 1"},
        {"/qz 0 def 1 1 3 {pop qz /qz qz 1 add def} for qz", "0 1 2 3"},
        {"/d 1 dict def d begin /qz 1 def qz end /qz where", "1 false"},
        {"/qz 1 def /d 1 dict def d begin qz end d /qz 7 put qz d begin qz end", "1 1 7"},
        {"/p {1} def p /p {2} def p 1 dict begin /p {3} def p end p", "1 2 3 2"},
        // undef removes the key from its dictionary, wherever that is on the stack.
        {"/d 1 dict def d begin /qz 1 def qz d /qz undef /qz where end", "1 false"},
        {"/qz 1 def 1 dict begin /qz 2 def qz currentdict /qz undef qz end qz", "2 1 1"},
        {"/d 1 dict def d begin d begin /qz 3 def qz d /qz undef /qz where end end", "3 false"},
        {"/d 1 dict def d begin /qz 4 def end d /qz undef d begin /qz where end", "false"},
        {"/d 2 dict def d 1 (x) put d 1 undef d 1 known 1 dict /nokey undef", "false"},
        {"5 /k undef", "", kTypeCheck},
    });
}

TEST(PostscriptLanguage, NonFiniteNumbersAreRefused)
{
    RunCases({
        // No token reads as an infinity or a NaN: they stay names.
        {"nan inf 1e400", "nan inf 1e400"},
        {"(nan) cvr (1e999) cvr", "0 0"},
        // A real result that overflows or has no value is an error.
        {"1e308 10 mul", "", kRange},
        {"1e308 1e308 add", "", kRange},
        {"1 0.0 div", "", kRange},
        {"-1 sqrt", "", kRange},
        {"0 ln", "", kRange},
        {"1e300 1e300 exp", "", kRange},
        {"1e300 2 div 2 mul", "1e+300"},
        // So is a matrix or a point that a product made non-finite.
        {"1e300 1e300 scale 1e300 1e300 scale", "", kRange},
        {"1e300 1e300 scale 1e300 1e300 transform", "", kRange},
        {"[1e300 0 0 1e300 0 0] concat [1e300 0 0 1 0 0] concat", "", kRange},
    });
    // A matrix beyond the doubles' range makes no non-finite point reach the receiver.
    CQN_PostscriptVM_Context c;
    bool finite = true;
    int paintings = 0;
    c.onStrokePath = [&](PostscriptPath& path) {
        ++paintings;
        for (const PostscriptSubpath& sub : path.subpaths)
            for (const PostscriptPathPoint& p : sub.points)
                finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    };
    EXPECT_TRUE(
        RunPostscriptFile(c, "1e300 1e300 scale 1e300 1e300 moveto 0 0 lineto stroke", SkipHeaderScan));
    EXPECT_EQ(paintings, 1);
    EXPECT_TRUE(finite);
}

TEST(PostscriptLanguage, LogicReleasesBothOperandsOnTypeCheck)
{
    RunCases({
        {"1 (x) or", "", kTypeCheck},
        {"1 (x) and", "", kTypeCheck},
        {"1 (x) xor", "", kTypeCheck},
        {"7 1 (x) xor", "7", kTypeCheck},
        {"1 true and", "", kTypeCheck},
    });
}

TEST(PostscriptLanguage, FontProgramsRunThroughTheirEncryptedPart)
{
    // The encrypted part (made with Python's eexec cipher, key 55665) holds
    // "/Qz 7 def /s 3 RD" with three raw bytes " y)" after it, then
    // "mark currentfile closefile"; the trailer of zeros and cleartomark follow.
    const std::string binary(
        "\xd8\x05\x4d\xa8\x5e\x62\x0d\xa7\x10\x09\x98\x03\x07\xc9\x97\xa6\x98\xab\x01\x1d"
        "\x09\x85\xa3\x07\x06\x50\x3a\x13\x0d\xf1\x4d\x40\xc8\xc7\x88\x7e\x1c\x98\x48\xe0"
        "\xcf\xd8\x21\x97\x2b\xc4\xe4\x48\x73\xd0\x34\xfe\x98\x95\x63\x89\x6c\xd9",
        58);
    const std::string hex = "D8054DA85E620DA71009980307C997A698AB011D0985A30706503A130D\n"
                            "F14D40C8C7887E1C9848E0CFD821972BC4E44873D034FE989563896CD9";
    std::string zeros;
    for (int i = 0; i < 8; ++i)
        zeros += std::string(64, '0') + "\n";
    for (const std::string& cipher : {binary, hex}) {
        const std::string program =
            "/RD {string currentfile exch readstring pop} def /ND {def} def 5 currentfile eexec\n" + cipher +
            "\n" + zeros + "cleartomark Qz s";
        const Outcome r = RunProgram(program);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.stack, "5 7 ( y))");
    }
    // Fonts are dictionaries that programs can look into and re-encode.
    RunCases({
        {"FontDirectory /F known /F findfont /FontName get FontDirectory /F known", "false /F true"},
        {"/F findfont dup maxlength dict begin {1 index /FID ne {def} {pop pop} ifelse} forall /Encoding "
         "StandardEncoding def currentdict end /G exch definefont /FontType get /G findfont /Encoding get "
         "length",
         "1 256"},
        {"/F findfont 12 scalefont setfont currentfont /FontName get", "/F"},
    });
}

TEST(PostscriptLanguage, EndlessLoopEndsAtTheDefaultBudget)
{
    const Outcome r = RunProgram("{} loop");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, kLimit);
}

TEST(PostscriptLanguage, CalculatorProgramsRunFromMemoryOrAStream)
{
    // A PDF calculator function: inputs, then its procedure, without a header;
    // the numbers left are the outputs.
    CQN_PostscriptVM_Context c;
    ASSERT_TRUE(RunPostscriptFile(c, "0.25 0.5 {add 2 div dup 1 exch sub} exec", SkipHeaderScan));
    ASSERT_EQ(c.operandStack.Size(), 2u);
    EXPECT_DOUBLE_EQ(c.operandStack.At(0)->GetReal(), 0.375);
    EXPECT_DOUBLE_EQ(c.operandStack.At(1)->GetReal(), 0.625);

    std::istringstream file("%!PS-Adobe-3.0\n%%EndComments\n3 4 mul\n");
    CQN_PostscriptVM_Context d;
    ASSERT_TRUE(RunPostscriptFile(d, file));
    EXPECT_EQ(StackOf(d), "12");

    // A stream that cannot tell its size (a pipe) is read to its end all the same,
    // and a stream already read into runs from where it stands.
    struct Pipe : std::streambuf
    {
        explicit Pipe(std::string& bytes) { setg(bytes.data(), bytes.data(), bytes.data() + bytes.size()); }
    };
    std::string bytes = "%!PS-Adobe-3.0\n%%EndComments\n5 6 mul\n";
    Pipe pipe(bytes);
    std::istream piped(&pipe);
    CQN_PostscriptVM_Context e;
    ASSERT_TRUE(RunPostscriptFile(e, piped));
    EXPECT_EQ(StackOf(e), "30");

    std::istringstream later("9 9 mul\n7 8 mul\n");
    std::string skipped;
    std::getline(later, skipped);
    CQN_PostscriptVM_Context f;
    ASSERT_TRUE(RunPostscriptFile(f, later, SkipHeaderScan));
    EXPECT_EQ(StackOf(f), "56");
}

TEST(PostscriptLanguage, ProcedureRedefiningItselfKeepsRunning)
{
    RunCases({{"/p {/p {2} def 1 3 4} def p p", "1 3 4 2"}});
}

TEST(PostscriptDictionaries, TablesHaveTheirEntries)
{
    CQN_PostscriptVM_Context c;
    ASSERT_TRUE(
        RunPostscriptFile(c,
                          "systemdict length 4 array dictstack 2 get length countdictstack languagelevel "
                          "systemdict /languagelevel get type end countdictstack",
                          SkipHeaderScan));
    EXPECT_EQ(StackOf(c), "296 45 4 3 /integertype 3");

    // Every name of the system dictionary is an operator, except the level.
    CQN_PostscriptVM_Context d;
    ASSERT_TRUE(RunPostscriptFile(d, "0 systemdict {exch pop type /operatortype eq {1 add} if} forall",
                                  SkipHeaderScan));
    EXPECT_EQ(StackOf(d), "295");
    EXPECT_EQ(PostscriptSystemOperators().size(), 296u);
    EXPECT_EQ(PostscriptIllustratorOperators().size(), 45u);
}

TEST(PostscriptDictionaries, ResourcesAndAliases)
{
    CQN_PostscriptVM_Context c;
    ASSERT_TRUE(RunPostscriptFile(
        c,
        "/Pat /Thing /Pattern defineresource pop /Pat /Pattern findresource /None /Pattern findresource "
        "0 0 mo 10 0 li currentpoint",
        SkipHeaderScan));
    EXPECT_EQ(StackOf(c), "/Thing null 10 0");
    EXPECT_EQ(c.resourceCategories.Size(), 0u); // the run's end empties them
    CQN_PostscriptVM_Context d;
    bool counted = false;
    d.onFillPath = [&](PostscriptPath&) { counted = d.resourceCategories.Size() == 33; };
    ASSERT_TRUE(RunPostscriptFile(d, "/cv {pop pop pop pop pop pop 99} def 1 2 3 4 5 6 cv 0 0 moveto fill",
                                  SkipHeaderScan));
    EXPECT_EQ(StackOf(d), "99");
    EXPECT_TRUE(counted);
}

// A code map is defined through the CIDInit procedure set: each block's
// operators take their entries, and the map is kept as a CMap resource.
// Stacks from gs; an end without its block is gs's unmatchedmark.
TEST(PostscriptDictionaries, CodeMapsAreDefinedThroughTheirProcedureSet)
{
    RunCases({
        {"/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Test-H def /CMapType 1 def "
         "1 begincodespacerange <0000> <ffff> endcodespacerange 0 usefont "
         "2 begincidrange <0000> <00ff> 0 <0100> <ffff> 256 endcidrange 1 beginbfchar <01> <0041> endbfchar "
         "1 beginnotdefrange <00> <1f> 1 endnotdefrange endcmap "
         "currentdict CMapName exch /CMap defineresource /CMapName get end end "
         "/Test-H /CMap findresource /CMapName get count",
         "/Test-H /Test-H 2"},
        {"/CIDInit /ProcSet findresource begin (a) begincidrange", "-mark-"},
        {"/CIDInit /ProcSet findresource begin 7 endcidrange", "7", kTypeCheck},
        {"/CIDInit /ProcSet findresource begin begincodespacerange", "", kUnderflow},
    });
}

// A run keeps the Illustrator procedure set just below userdict: a name
// defined at the top level lands in userdict, and a program's own short
// procedures win over the Illustrator operators of the same name (gs runs
// each of these programs to the same stack), while a file that only uses
// them still finds them. An end with nothing above userdict takes the
// procedure set away, and only then is there nothing left to end.
TEST(PostscriptDictionaries, ProgramDefinitionsWinOverTheIllustratorOperators)
{
    RunCases({
        {"/x 1 def userdict /x known", "true"},
        {"/x 1 def userdict /x get", "1"},
        {"userdict /S {(mine)} put S", "(mine)"},
        {"userdict begin /F {(mine)} def end F", "(mine)"},
        {"userdict /k {(mine)} put 1 2 3 4 k", "1 2 3 4 (mine)"},
        {"/g {(mine)} def 0.5 g", "0.5 (mine)"},
        {"/g where {userdict eq} {false} ifelse", "false"},
        {"countdictstack 4 array dictstack 3 get userdict eq", "4 true"},
        {"/x 1 def end /x where {userdict eq} {false} ifelse countdictstack", "true 3"},
        {"end /g where", "false"},
        {"userdict begin end end countdictstack 1 dict begin end countdictstack", "3 3"},
        {"{end end} stopped countdictstack", "true 3"},
    });
}

TEST(PostscriptDictionaries, ContextFreesReferenceCycles)
{
    // Run under the address sanitizer, a cycle left behind shows as a leak.
    CQN_PostscriptVM_Context c;
    ASSERT_TRUE(
        RunPostscriptFile(c, "/d 1 dict def d /self d put /a 1 array def a 0 a put a d", SkipHeaderScan));
    EXPECT_EQ(c.operandStack.Size(), 2u);
}

TEST(PostscriptDictionaries, LongChainsAndDeepNestingAreFreedWithoutRecursion)
{
    // Each link holds the one before it, so freeing the last link frees them
    // all. Released at once (the value is dropped or popped), then kept to the
    // end of the run and freed with the dictionary stack and the context.
    // gs runs the chains and the nested arrays to the end; it stops the nested
    // dictionaries with a stack overflow, so for those any result will do.
    const auto repeat = [](const char* text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    const std::string arrayChain = "/a 1 array def 0 1 300000 { pop 1 array dup 0 a put /a exch def } for ";
    const std::string dictChain = "/d 1 dict def 0 1 300000 { pop 1 dict dup /n d put /d exch def } for ";
    const std::string nestedArrays = repeat("[", 100000) + repeat("]", 100000) + " ";
    const std::string nestedDicts = repeat("<< /a ", 200000) + repeat(">> ", 200000);
    struct Program
    {
        std::string text;
        bool runsToTheEnd;
    };
    for (const auto& [program, runsToTheEnd] : std::initializer_list<Program>{
             {arrayChain + "/a null def 7", true},
             {arrayChain + "7", true},
             {dictChain + "/d null def 7", true},
             {dictChain + "7", true},
             {nestedArrays + "pop 7", true},
             {"/kept " + nestedArrays + "def 7", true},
             {nestedDicts + "pop 7", false},
             {"/kept " + nestedDicts + "def 7", false},
         }) {
        auto c = std::make_unique<CQN_PostscriptVM_Context>();
        const bool ok = RunPostscriptFile(*c, program, SkipHeaderScan);
        if (runsToTheEnd) {
            EXPECT_TRUE(ok) << program.substr(0, 60);
            EXPECT_EQ(StackOf(*c), "7") << program.substr(0, 60);
        }
        c.reset();
    }
}

} // namespace

// Programs that read their own text and data: files, filters and token.
// The expected bytes of the decoders come from their published examples
// (ASCII85 "Man ", the LZW "-----A---B" sample) and from Python's zlib.
TEST(PostscriptReading, FilesFiltersAndTokens)
{
    RunCases({
        {"(12 x) token", "(x) 12 true"},
        {"({1 2} rest) token", "( rest) {1 2} true"},
        {"(  ) token", "false"},
        {"/f (7 (two)) 0 () /SubFileDecode filter def f token f token f token", "7 true (two) true false"},
        // The program's own text, from the byte after the white space that
        // ends the token just read.
        {"currentfile 5 string readstring\nhello 7", "(hello) true 7"},
        // The bytes go into the string itself, which the result shares.
        {"/s 5 string def currentfile s readstring\nab", "(ab) false"},
        {"/s 3 string def currentfile s readstring\nxyz pop pop s 1 (Q) putinterval s", "(xQz)"},
        {"currentfile 0 (%%END) /SubFileDecode filter 100 string readstring\nabc\n%%END pop length 3", "4 3"},
        {"currentfile 0 (%%X) /SubFileDecode filter flushfile 1 2\n%%X 3", "3"},
        // Closing the program ends the run: nothing after it runs, a broken
        // procedure included; the procedure that closed it ends as gs ends it.
        {"1 currentfile closefile 2 { (", "1"},
        {"/p {currentfile closefile 3} def p 4", "3"},
        // SubFileDecode: a byte count, or the data up to the count+1-th marker.
        {"(abcdef) 3 () /SubFileDecode filter 9 string readstring", "(abc) false"},
        {"(xayaz) 1 (a) /SubFileDecode filter 9 string readstring", "(xay) false"},
        {"(aaab!) 0 (aab) /SubFileDecode filter 9 string readstring", "(a) false"},
        {"(abc~>def) << /EODString (~>) >> /SubFileDecode filter 9 string readstring", "(abc) false"},
        // The decoders, alone and in a chain.
        {"(41 42 4>) /ASCIIHexDecode filter 9 string readstring", "(AB@) false"},
        {"(9jqo^~>) /ASCII85Decode filter 9 string readstring", "(Man ) false"},
        {"(z~>) /ASCII85Decode filter 9 string readstring pop length", "4"},
        {"<02414243FE5A8000> /RunLengthDecode filter 9 string readstring", "(ABCZZZ) false"},
        {"(024142 43FE5A80>) /ASCIIHexDecode filter /RunLengthDecode filter 9 string readstring",
         "(ABCZZZ) false"},
        {"<800B6050220C0C8501> /LZWDecode filter 20 string readstring", "(-----A---B) false"},
        {"<789c33563051c82dcd51d0484c4ad65400001adf03ad> /FlateDecode filter cvx exec", "12 (abc)"},
        // A data procedure hands out strings until an empty one.
        {"/n 0 def {n 2 lt {/n n 1 add def (ab)} {()} ifelse} 0 () /SubFileDecode filter 9 string readstring",
         "(abab) false"},
        {"/f (ab\\r\\ncd) 0 () /SubFileDecode filter def f 9 string readline f 9 string readline",
         "(ab) true (cd) false"},
        {"/f (abc\\n) 0 () /SubFileDecode filter def f 2 string readline", "", kRange},
        {"/f (A) 0 () /SubFileDecode filter def f read f read", "65 true false"},
        // A running file is the current file: what it reads is not run.
        {"(currentfile 3 string readstring xyz pop 5) 0 () /SubFileDecode filter cvx exec", "(xyz) 5"},
        {"(ab) /JBIG2Decode filter", "(ab)"},
    });
}

TEST(PostscriptReading, ImagesTakeTheirSamplesFromAFileThatRuns)
{
    // Inline image data inside a running file; what follows the data runs.
    CQN_PostscriptVM_Context c;
    int images = 0;
    c.onImage = [&](CQN_PostscriptParser_Image& image) {
        ++images;
        EXPECT_EQ(image.width, 2);
    };
    ASSERT_TRUE(
        RunPostscriptFile(c,
                          "(/DeviceGray setcolorspace << /Width 2 /Height 1 /ImageMatrix [2 0 0 -1 0 1] "
                          "/DataSource currentfile 0 (~>) /SubFileDecode filter /ASCIIHexDecode filter >> "
                          "image\nFF00~> 1 2 << /Width 8 /Height 2 /DataSource currentfile 0 (~>) "
                          "/SubFileDecode filter /JBIG2Decode filter >> imagemask\nABCDEF~> 3) "
                          "0 () /SubFileDecode filter cvx exec",
                          SkipHeaderScan));
    EXPECT_EQ(StackOf(c), "1 2 3");
    EXPECT_EQ(images, 1);
}

TEST(PostscriptReading, EndlessDataAndLongFilterChainsEndWithinTheirBounds)
{
    CQN_PostscriptVM_Context c;
    c.memoryLimit = 1 << 20;
    EXPECT_FALSE(
        RunPostscriptFile(c, "{(0123456789abcdef)} 0 () /SubFileDecode filter cvx exec", SkipHeaderScan));
    EXPECT_EQ(c.error, kLimit);

    // A chain of filters is read down in one go: its length is bounded.
    CQN_PostscriptVM_Context d;
    EXPECT_FALSE(RunPostscriptFile(d, "(41>) 100000 {/ASCIIHexDecode filter} repeat read", SkipHeaderScan));
    EXPECT_EQ(d.error, kLimit);
}

// readhexstring reads pairs of hex digits from the file, so inline hex data is not run as program text.
TEST(PostscriptReading, ReadHexStringTakesHexDigitsFromTheFile)
{
    RunCases({
        // Characters that are no hex digits are skipped; what follows the data runs.
        {"currentfile 3 string readhexstring\n41 42\n43 44", "(ABC) true 44"},
        {"(4a4B z 4) 0 () /SubFileDecode filter 4 string readhexstring", "(JK) false"},
    });
}

// getinterval of a procedure yields a procedure, which exec runs.
TEST(PostscriptLanguage, IntervalOfAProcedureStaysExecutable)
{
    RunCases({
        {"{1 2 3} 1 2 getinterval dup xcheck exch exec", "true 2 3"},
        {"[1 2 3] 1 2 getinterval xcheck", "false"},
        {"{1 2 3} dup 0 1 getinterval cvlit pop xcheck", "true"},
    });
}

// The executable flag and the access of an array or string belong to the
// value a holder has, not to the elements it shares; a dictionary's access is
// the dictionary's own. The answers are gs's.
TEST(PostscriptLanguage, AttributesBelongToEachHolderOfAnArrayOrString)
{
    RunCases({
        {"/arr [1 2] def arr cvx pop arr xcheck", "false"},
        {"/a [1 2] def /b a def a cvx pop b xcheck a xcheck", "false false"},
        {"{1 2} dup cvlit exch xcheck exch xcheck", "true false"},
        {"/s (abc) def s readonly pop s wcheck", "true"},
        {"/a [1] def a noaccess pop a rcheck", "true"},
        {"/a [1] def a executeonly pop a rcheck", "true"},
        {"/d 1 dict def d readonly pop d wcheck", "false"},
    });
}

// The size dict takes is a hint: a large one does not end the run, a negative one can be caught.
TEST(PostscriptLanguage, DictTakesAnySizeAsAHint)
{
    RunCases({
        {"70000 dict length", "0"},
        {"-1 dict", "", kRange},
        {"{-1 dict} stopped 5", "true 5"}, // a failing operator's operands stay removed
    });
}

// ASCII85Decode drops bytes outside its alphabet; only its end marker ends the data.
TEST(PostscriptReading, Ascii85DropsBytesOutsideItsAlphabet)
{
    RunCases({
        {"(9jqo^{}BlbD~>) /ASCII85Decode filter 9 string readstring", "(Man is ) false"},
        // Over the current file, what follows the end marker runs.
        {"currentfile /ASCII85Decode filter 9 string readstring\n9jqo^\x80"
         "Bl|bD~>\n5",
         "(Man is ) false 5"},
    });
}

// bind puts the operators themselves into a procedure, so a prolog that
// redefines an operator in terms of itself ("/fill {... fill} bind def") runs
// the old one instead of calling itself; a procedure left unbound still finds
// its names anew. Values from gs.
TEST(PostscriptLanguage, BoundOperatorsKeepTheirMeaningWhenTheirNameIsRedefined)
{
    RunCases({
        {"/p {3 2 add} bind def /add {mul} def p", "5"},
        {"/p {3 2 add} def /add {mul} def p", "6"},
        {"/p {{3 2 add}} bind def /add {mul} def p exec", "5"},
        {"/p {3 2 add} readonly bind def /add {mul} def p", "6"},
        {"{3 2 add} dup dup 0 exch put bind pop 7", "7"}, // a procedure holding itself
        // Names that stand in for operators until a program defines them stay names.
        {"/p {y f} bind def /y {1} def /f {2} def p", "1 2"},
        {"/fill {1 0 0 setrgbcolor fill} bind def 0 0 moveto 10 0 lineto 0 10 lineto fill 7", "7"},
        {"/showpage {(x) pop showpage} bind def showpage 7", "7"},
    });
}

// An integer result or an integer token beyond 32 bits becomes a real of the
// value gs gives (gs keeps 64-bit integers) instead of wrapping round or
// being clamped; radix tokens within 32 bits stay the bits of a word, and a
// radix token beyond 64 bits is no number (gs: limitcheck). A real token too
// small for a double is 0.0, as in gs. A shift by 32 bits or more loses
// every bit.
TEST(PostscriptLanguage, IntegersBeyondThirtyTwoBitsBecomeReals)
{
    RunCases({
        {"2147483647 1 add", "2.14748e+09"},
        {"-2147483648 -1 idiv 2147483648 eq 3e10 truncate 3e10 eq -3e9 truncate -3e9 eq", "true true true"},
        {"16#100000000 4294967296 eq 36#ZZZZZZZ 78364164095 eq 016#FF", "true true 255"},
        {"16#7FFFFFFFFFFFFFFF type 16#10000000000000000 type +16#FF type", "/realtype /nametype /nametype"},
        {"1e-400 dup type -1e-400 0 eq 0.0000001e-400 0 eq 1e400 type", "0 /realtype true true /nametype"},
        {"65536 65536 mul 0 gt", "true"},
        {"-2147483647 2 sub 0 lt", "true"},
        {"3000000000 2147483647 gt", "true"},
        {"-2147483648 neg 0 gt", "true"},
        {"99999999999 99999999998 sub", "1"},
        {"16#FFFFFFFF", "-1"}, // the reference manual's 32-bit reading (gs reads 64 bits)
        {"1 33 bitshift -8 -33 bitshift 8 -32 bitshift", "0 -1 0"},
    });
}

// Strings are ordered and searched by all their bytes, as eq compares them, so two
// strings that differ after a zero byte have an order. Values from gs.
TEST(PostscriptLanguage, StringsAreOrderedByAllTheirBytes)
{
    RunCases({
        {"(a\\000b) (a\\000c) lt", "true"},
        {"(ab\\000) (ab) gt", "true"},
        // search and anchorsearch see the bytes after a zero: the lengths of
        // what lies before and after the match (gs: (a\000) and ()).
        {"(a\\000b) (b) search pop length exch pop exch length", "2 0"},
        {"(\\000b) (\\000) anchorsearch pop length exch length", "1 1"},
    });
}

// A string keys a dictionary, and names a name, by all its bytes: two keys
// that differ after a zero byte are two entries. Values from gs.
TEST(PostscriptLanguage, StringKeysAndNamesKeepTheBytesAfterAZero)
{
    RunCases({
        {"<< (a\\000b) 1 (a\\000c) 2 >> length", "2"},
        {"<< (a\\000b) 1 >> (a) known", "false"},
        {"<< (a\\000b) 1 >> (a\\000b) cvn known", "true"},
        {"(a\\000b) cvn (a) cvn eq", "false"},
        {"(a\\000b) cvn 10 string cvs length", "3"},
    });
}
