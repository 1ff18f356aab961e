// Embroidery stitch files: fixtures built from the byte layouts, read back
// through the readers' callbacks and through the importers.
#include "../FixtureBytes.h"

#include "formats/embroidery/EmbroideryReader.h"
#include "formats/embroidery/EmbroideryStreamDecoder.h"
#include "formats/embroidery/FileBrotherPes.h"
#include "formats/embroidery/ImporterEmbroidery.h"
#include "formats/embroidery/ThreadTables.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <tuple>

using fixture::Bits;
using fixture::Bytes;

namespace {

/// The callbacks as text: "[" a block, "]" its end, "c" the colour, "j" and
/// "s" jumps and stitches in tenths of a millimetre.
struct Trace
{
    std::string text;

    CQN_EmbroideryCallbacks Callbacks()
    {
        CQN_EmbroideryCallbacks c;
        c.context = this;
        c.BeginBlock = [](void* t) { static_cast<Trace*>(t)->text += "["; };
        c.EndBlock = [](void* t) { static_cast<Trace*>(t)->text += "]"; };
        c.SetColor = [](std::uint32_t colour, void* t) {
            static_cast<Trace*>(t)->text += fmt::format("c{:06X} ", colour);
        };
        c.Jump = [](double x, double y, void* t) { static_cast<Trace*>(t)->Point('j', x, y); };
        c.Stitch = [](double x, double y, void* t) { static_cast<Trace*>(t)->Point('s', x, y); };
        return c;
    }
    void Point(char kind, double x, double y)
    {
        text += fmt::format("{}{},{} ", kind, std::lround(x * 254), std::lround(y * 254));
    }
};

/// A DST file: a header of 512 bytes (its fields given) and the records.
Bytes Dst(std::initializer_list<std::array<int, 3>> records, const std::string& header = "")
{
    Bytes b;
    b.text(header).padTo(512);
    for (const auto& r : records)
        b.u8({r[0], r[1], r[2]});
    return b;
}

/// A stream whose literal code gives every byte its own 8-bit code (the
/// byte itself) and no end code: the decoder stops at the stated count.
std::vector<std::uint8_t> PlainStream(const std::vector<std::uint8_t>& bytes)
{
    Bits bits;
    bits.put(static_cast<std::uint32_t>(bytes.size()), 16); // symbols in the block
    bits.put(0, 5).put(10, 5);                              // one aux symbol, 10: length 8
    bits.put(256, 9);                                       // 256 literal lengths follow, no bits each
    bits.put(0, 5).put(0, 5);                               // one position symbol
    for (const std::uint8_t byte : bytes)
        bits.put(byte, 8);
    return bits.data;
}

/// An HUS or VIP file of the given stitches (attribute, dx, dy) and colour part.
Bytes Compressed(const std::vector<std::array<int, 3>>& stitches, const Bytes& colours,
                 std::int32_t colourCount, std::uint32_t colourPart)
{
    std::vector<std::uint8_t> streams[3];
    for (const auto& s : stitches)
        for (int i = 0; i < 3; ++i)
            streams[i].push_back(static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)]));
    const std::vector<std::uint8_t> a = PlainStream(streams[0]), x = PlainStream(streams[1]),
                                    y = PlainStream(streams[2]);
    const std::uint32_t start = colourPart + static_cast<std::uint32_t>(colours.size());
    Bytes b;
    b.text("HUS!")
        .u32(static_cast<std::uint32_t>(stitches.size()))
        .u32(static_cast<std::uint32_t>(colourCount));
    b.zeros(8)
        .u32(start)
        .u32(start + std::uint32_t(a.size()))
        .u32(start + std::uint32_t(a.size() + x.size()));
    b.padTo(colourPart).append(colours);
    b.data.insert(b.data.end(), a.begin(), a.end());
    b.data.insert(b.data.end(), x.begin(), x.end());
    b.data.insert(b.data.end(), y.begin(), y.end());
    return b;
}

struct Embroidery : fixture::Folder
{
    template <bool (CQN_FileEmbroideryReader::*Read)(const CQN_FilePath&)>
    std::string Report(const std::string& name, const Bytes& bytes, bool* ok = nullptr)
    {
        Trace trace;
        CQN_FileEmbroideryReader reader;
        reader.callbacks = trace.Callbacks();
        const bool read = (reader.*Read)(CQN_FilePath(Write(name, bytes)));
        if (ok != nullptr)
            *ok = read;
        return trace.text;
    }
    std::unique_ptr<CQN_VeskObject> Import(const char* key, const std::string& name, const Bytes& bytes)
    {
        CQN_VeskObjectImporterEmbroidery importer(*FindEmbroideryFormat(key));
        return importer.Import(CQN_FilePath(Write(name, bytes)), 0);
    }
};

/// The anchors of a path as "x,y" in internal units.
std::string Anchors(const CQN_VeskPath& path)
{
    std::string out;
    for (const CQN_VeskPathNode& node : path.Nodes())
        if (node.IsAnchor())
            out += fmt::format("{:.3f},{:.3f} ", node.x + 0.0, node.y + 0.0);
    return out;
}

} // namespace

TEST_F(Embroidery, DstRecordsDecodeAndBuildBlocks)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::array<int, 3>> records;
        const char* expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             // Every record is reported once, the first among them.
             {"x + 1 and + 3",
              {{0x01, 0x00, 0x03}, {0x01, 0x00, 0x03}, {0x00, 0x01, 0x03}},
              "[c000000 j0,0 s1,0 s2,0 s5,0 ]"},
             {"+9 and -9 cancel", {{0x0C, 0x00, 0x03}, {0x00, 0x00, 0x07}}, "[c000000 j0,0 s0,0 s81,0 ]"},
             {"y bits",
              {{0x80, 0x00, 0x03}, {0x00, 0x80, 0x03}, {0x00, 0x20, 0x03}, {0x00, 0x00, 0x23}},
              "[c000000 j0,0 s0,1 s0,4 s0,31 s0,112 ]"},
             {"end record",
              {{0x01, 0x00, 0x03}, {0x01, 0x00, 0x03}, {0x00, 0x00, 0xF3}, {0x01, 0x00, 0x03}},
              "[c000000 j0,0 s1,0 s2,0 ]"},
             // A jump ends a run; the stitch after it starts one.
             {"jump",
              {{0x01, 0x00, 0x03}, {0x01, 0x00, 0x03}, {0x04, 0x00, 0x83}, {0x01, 0x00, 0x03}},
              "[c000000 j0,0 s1,0 s2,0 j11,0 s12,0 ]"},
             // A colour change closes the block with a terminator reported as a jump to (0, 0).
             {"colour change",
              {{0x01, 0x00, 0x03}, {0x01, 0x00, 0x03}, {0x00, 0x00, 0xC3}, {0x01, 0x00, 0x03}},
              "[c000000 j0,0 s1,0 s2,0 j0,0 ][c000000 j2,0 j2,0 s3,0 ]"},
             // Two changes in a row: a block of the first change and its terminator, no stitch.
             {"two changes",
              {{0x01, 0x00, 0x03},
               {0x01, 0x00, 0x03},
               {0x00, 0x00, 0xC3},
               {0x00, 0x00, 0xC3},
               {0x01, 0x00, 0x03}},
              "[c000000 j0,0 s1,0 s2,0 j0,0 ][c000000 j2,0 j2,0 j0,0 ][c000000 j2,0 j2,0 s3,0 ]"},
             // A block of one record is skipped.
             {"last block of one record",
              {{0x01, 0x00, 0x03}, {0x01, 0x00, 0x03}, {0x00, 0x00, 0xC3}},
              "[c000000 j0,0 s1,0 s2,0 j0,0 ]"},
         }) {
        bool ok = false;
        EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadDst>("a.dst", Dst(c.records), &ok), c.expected)
            << c.what;
        EXPECT_TRUE(ok) << c.what;
    }
}

TEST_F(Embroidery, DstHeaderColoursAreReadButBlocksStayBlack)
{
    CQN_FileEmbroideryReader reader;
    ASSERT_TRUE(reader.ReadDst(
        CQN_FilePath(Write("a.dst", Dst({{1, 0, 3}, {1, 0, 3}}, "LA:x\rtc:FF0000\rTC: 0x00ff00\r")))));
    ASSERT_EQ(reader.pattern->threadSet.threads.size(), 2u);
    EXPECT_EQ(reader.pattern->threadSet.threads[0].colour, 0xFF0000u);
    EXPECT_EQ(reader.pattern->threadSet.threads[1].colour, 0x00FF00u);
    ASSERT_EQ(reader.pattern->blocks.size(), 1u);
    EXPECT_EQ(reader.pattern->blocks[0].colour.ToColorRef(), 0u);
}

TEST_F(Embroidery, EmptyAndMissingFiles)
{
    bool ok = false;
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadJef>("a.jef", Bytes{}, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadDst>("a.dst", Bytes{}, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadHus>("a.hus", Bytes{}, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadVip>("a.vip", Bytes{}, &ok), "");
    EXPECT_FALSE(ok);
    CQN_FileEmbroideryReader reader;
    EXPECT_FALSE(reader.ReadExp(CQN_FilePath((folder / "none.exp").string())));
    EXPECT_EQ(reader.status, CQN_FileEmbroideryReader::kStatusCannotOpen);
    // A file that reads but sews nothing (an empty one, a block of jumps
    // only, a JEF whose stitch count says none) is no design: the import
    // gives nothing, with no status of its own, so the failure is told.
    Bytes noStitches;
    noStitches.u32(116).zeros(20).u32(0).u32(static_cast<std::uint32_t>(-100)).padTo(116).u8({10, 0, 0, 10});
    for (const auto& [key, name, bytes] :
         {std::tuple{"dst", "none.dst", Bytes{}},
          std::tuple{"dst", "jumps.dst", Dst({{0x01, 0x00, 0x83}, {0x01, 0x00, 0x83}, {0x01, 0x00, 0x83}})},
          std::tuple{"jef", "none.jef", noStitches}}) {
        CQN_VeskObjectImporterEmbroidery importer(*FindEmbroideryFormat(key));
        EXPECT_EQ(importer.Import(CQN_FilePath(Write(name, bytes)), 0), nullptr) << name;
        EXPECT_EQ(importer.importStatus, 0) << name;
    }
}

// Every record is reported once, so a run's last stitch is one node: from
// the start (0, 0) the stitches (10, 0), (0, 10) and (-10, 0), 0.1 mm each,
// give four nodes 10 x 96 / 254 = 3.780 units apart, y mirrored.
TEST_F(Embroidery, ARunEndsInOneNodeAtItsLastStitch)
{
    for (const auto& [key, bytes] :
         {std::pair{"dst", Dst({{0x05, 0x00, 0x03}, {0xA0, 0x00, 0x03}, {0x0A, 0x00, 0x03}})},
          std::pair{"exp", Bytes().u8({10, 0, 0, 10, 0xF6, 0})}}) {
        auto layer = Import(key, std::string("run.") + key, bytes);
        ASSERT_NE(layer, nullptr) << key;
        layer->ApplyIdentity(TransformBake);
        ASSERT_EQ(layer->Children().size(), 1u) << key;
        const CQN_VeskPathList& paths = layer->Children()[0]->GetPathList();
        ASSERT_EQ(paths.GetCount(), 1u) << key;
        EXPECT_EQ(paths.GetPath(0)->Nodes().size(), 4u) << key;
        EXPECT_EQ(Anchors(*paths.GetPath(0)), "0.000,0.000 3.780,0.000 3.780,-3.780 0.000,-3.780 ") << key;
        EXPECT_FALSE(paths.GetPath(0)->IsClosedOrEndsMeet()) << key;
    }
}

// A record that the end of the file cuts short is not used: a lone last
// byte, or an escape whose displacement is missing, adds no stitch.
TEST_F(Embroidery, ARecordCutByTheEndOfAFileIsNotUsed)
{
    using Read = bool (CQN_FileEmbroideryReader::*)(const CQN_FilePath&);
    const std::initializer_list<int> cut{10, 0, 0, 10, 100};
    Bytes jef, sew, xxx;
    jef.u32(116).padTo(116).u8(cut);
    sew.padTo(7544).u8(cut);
    xxx.padTo(252).u32(100'000).padTo(256).u8(cut); // the stitch data would end far past the file
    struct Case
    {
        const char* name;
        Read read;
        Bytes bytes;
        const char* expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a.exp", &CQN_FileEmbroideryReader::ReadExp, Bytes().u8(cut), "[c000000 j0,0 s10,0 s10,10 ]"},
             {"b.exp", &CQN_FileEmbroideryReader::ReadExp, Bytes().u8({10, 0, 10, 0, 0x80, 0x01, 5}),
              "[c000000 j0,0 s10,0 s20,0 ]"},
             {"a.sew", &CQN_FileEmbroideryReader::ReadSew, sew, "[c000000 j0,0 s10,0 s10,10 ]"},
             {"a.xxx", &CQN_FileEmbroideryReader::ReadXxx, xxx, "[c000000 j0,0 s10,0 s10,10 ]"},
             {"a.jef", &CQN_FileEmbroideryReader::ReadJef, jef, "[c000000 j0,0 s10,0 s10,10 ]"},
             {"a.dst", &CQN_FileEmbroideryReader::ReadDst,
              Dst({{0x01, 0x00, 0x03}, {0x01, 0x00, 0x03}}).u8({1, 0}), "[c000000 j0,0 s1,0 s2,0 ]"},
         }) {
        Trace trace;
        CQN_FileEmbroideryReader reader;
        reader.callbacks = trace.Callbacks();
        EXPECT_TRUE((reader.*c.read)(CQN_FilePath(Write(c.name, c.bytes)))) << c.name;
        EXPECT_EQ(trace.text, c.expected) << c.name;
    }
}

// PEC stitch data cut by the end of the file keeps its whole records only,
// and a section that ends before its stitch data holds none.
TEST_F(Embroidery, ACutPecSectionKeepsOnlyItsWholeRecords)
{
    const auto pec = [](std::initializer_list<int> stitches) {
        Bytes b;
        b.text("#PEC0001").text("LA:").padTo(8 + 48).u8({0, 0}).padTo(8 + 532).u8(stitches);
        return b;
    };
    for (const auto& [what, bytes, expected] : {
             // 0x85 begins a long-form x of +1280 steps: its second byte is missing.
             std::tuple{"long x cut", pec({0x0A, 0x00, 0x00, 0x0A, 0x85}),
                        "[c000000 j0,0 s10,0 s10,10 j0,0 ]"},
             std::tuple{"long x without its y", pec({0x0A, 0x00, 0x85, 0x00}), "[c000000 j0,0 s10,0 j0,0 ]"},
             std::tuple{"long y cut", pec({0x0A, 0x00, 0x0A, 0x85}), "[c000000 j0,0 s10,0 j0,0 ]"},
             std::tuple{"lone short byte", pec({0x0A, 0x00, 0x0A}), "[c000000 j0,0 s10,0 j0,0 ]"},
         }) {
        Trace trace;
        CQN_FileBrotherPes reader;
        reader.callbacks = trace.Callbacks();
        EXPECT_TRUE(reader.Read(CQN_FilePath(Write("cut.pec", bytes)))) << what;
        EXPECT_EQ(trace.text, expected) << what;
    }

    // Cut at 300 bytes, the section ends before its stitch data: the header's
    // padding is no stitch, nothing is reported and the import gives nothing.
    Bytes shortFile = pec({0x0A, 0x00, 0xFF, 0x00});
    shortFile.data.resize(300);
    Trace trace;
    CQN_FileBrotherPes reader;
    reader.callbacks = trace.Callbacks();
    EXPECT_TRUE(reader.Read(CQN_FilePath(Write("short.pec", shortFile))));
    EXPECT_EQ(trace.text, "");
    EXPECT_EQ(Import("pes", "short.pec", shortFile), nullptr);
}

TEST_F(Embroidery, ExpJefSewAndXxxEscapes)
{
    // EXP: stitch, the jump 80 04 with displacement 05 05, stitch: the jump opens a block.
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadExp>("a.exp",
                                                         Bytes().u8({10, 0, 10, 0, 0x80, 0x04, 5, 5, 1, 1})),
              "[c000000 j0,0 s10,0 s20,0 j0,0 ][c000000 j20,0 j25,5 s26,6 ]");
    CQN_FileEmbroideryReader exp;
    ASSERT_TRUE(exp.ReadExp(CQN_FilePath(Write("b.exp", Bytes().u8({10, 0, 0x80, 0x04, 5, 5, 1, 1})))));
    ASSERT_EQ(exp.pattern->blocks.size(), 2u);
    EXPECT_EQ(exp.pattern->blocks[0].records.size(), 2u); // the stitch and a kind-0 terminator
    EXPECT_EQ(exp.pattern->blocks[0].records[1].kind, EmbroideryKind::Jump);
    EXPECT_EQ(exp.pattern->blocks[1].records.size(), 2u); // the jump and the stitch
    EXPECT_EQ(exp.pattern->blocks[1].records[0].kind, EmbroideryKind::Jump);
    EXPECT_EQ(exp.pattern->blocks[1].records[1].toX, 16);

    // JEF: thread numbers are taken modulo 79; 80 is the first thread, 81 the second.
    Bytes jef;
    jef.u32(124).zeros(20).u32(2).u32(5).padTo(116).u32(80).u32(81);
    jef.u8({1, 0, 1, 0, 0x80, 0x03, 0, 0, 2, 0, 2, 0, 0x80, 0x10, 9, 9});
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadJef>("a.jef", jef),
              "[c000000 j0,0 s1,0 s2,0 j0,0 ][cF0F0F0 j2,0 j2,0 s4,0 s6,0 ]");

    // SEW: the pair (127, 5) is dropped and the pair after it is a jump.
    Bytes sew;
    sew.u16(1).u16(42).padTo(7544).u8({1, 0, 1, 0, 127, 5, 3, 0, 1, 0});
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadSew>("a.sew", sew),
              "[c0000FF j0,0 s1,0 s2,0 j5,0 s6,0 ]");

    // XXX: 7F 17 makes no record; 7F 01 is a jump in the same block; colours come from the file.
    Bytes xxx;
    const std::uint32_t end = 256 + 12;
    xxx.padTo(39).u16(2).padTo(252).u32(end).padTo(256).u8({1, 0, 0x7F, 0x17, 1, 0, 0x7F, 0x01, 4, 0, 1, 0});
    xxx.padTo(end + 6).u8({0, 255, 0, 0, 0, 0, 0, 255});
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadXxx>("a.xxx", xxx),
              "[c0000FF j0,0 s1,0 s2,0 j6,0 s7,0 ]");
}

TEST_F(Embroidery, ThreadTables)
{
    std::vector<std::uint32_t> palette;
    LoadPecPalette(palette);
    ASSERT_EQ(palette.size(), 65u);
    EXPECT_EQ(palette[0], 0u);
    EXPECT_EQ(palette[20], 0u);
    EXPECT_EQ(palette[1], 14u | 31u << 8 | 124u << 16);
    EXPECT_EQ(palette[64], 255u | 200u << 8 | 200u << 16);

    CQN_EmbroideryThreadSet set;
    LoadHusThreads(set);
    LoadJefThreads(set); // a full set holds exactly the table loaded last
    ASSERT_EQ(set.threads.size(), 78u);
    EXPECT_EQ(set.threads[0].name.ToUtf8String(), "Black");
    EXPECT_EQ(set.threads[0].code, 2u);
    EXPECT_EQ(set.threads[1].colour, 240u | 240u << 8 | 240u << 16);
    EXPECT_EQ(set.threads[1].code, 1u);
    EXPECT_EQ(set.threads[77].name.ToUtf8String(), "Bamboo");
    LoadHusThreads(set);
    ASSERT_EQ(set.threads.size(), 29u);
    EXPECT_EQ(set.threads[0].name.ToUtf8String(), "Black");
    EXPECT_EQ(set.threads[28].name.ToUtf8String(), "Light Brown");
    EXPECT_EQ(set.threads[28].colour, 175u | 90u << 8 | 10u << 16);
}

TEST(EmbroideryStream, DecodesLiteralsAndMatches)
{
    // Literal code: 'A' 00, 'B' 01, 256 10, 509 110, 510 111 (lengths 2, 2,
    // 2, 3, 3), sent through an aux code of 2 '0', 4 '10', 5 '11'. The
    // position code is one symbol without bits: j = 0 gives position 0,
    // j = 1 position 1.
    std::string alternating;
    for (int i = 0; i < 261; ++i)
        alternating += i % 2 ? 'B' : 'A';
    std::string runOfB(261, 'B'); // position 0 repeats the byte just written
    runOfB[0] = 'A';
    for (const int j : {0, 1}) {
        const std::string& expected = j == 0 ? runOfB : alternating;
        Bits b;
        b.put(5, 16);                                                            // five symbols
        b.put(6, 5).put(0, 3).put(0, 3).put(1, 3).put(1, 2).put(2, 3).put(2, 3); // aux lengths 0 0 1 [0] 2 2
        b.put(511, 9);
        b.code("0").put(45, 9).code("10").code("10").code("0").put(169, 9).code("10").code("0").put(232, 9);
        b.code("11").code("11");
        b.put(0, 5).put(static_cast<std::uint32_t>(j), 5);
        b.code("00").code("01").code("10").code("110").code("111"); // A B, match 3, match 256, end
        const std::vector<std::uint8_t> out = DecompressToNewBuffer(b.data, 1000);
        EXPECT_EQ(std::string(out.begin(), out.end()), expected) << j;
        // The output never passes its size.
        EXPECT_EQ(DecompressToNewBuffer(b.data, 4).size(), 4u) << j;
    }
    // A code of one symbol without bits: 510 ends a stream that decodes to nothing.
    Bits end;
    end.put(1, 16).put(0, 5).put(0, 5).put(0, 9).put(510, 9).put(0, 5).put(0, 5);
    EXPECT_TRUE(DecompressToNewBuffer(end.data, 100).empty());
    // Lengths that do not make a complete code stop decoding.
    Bits broken;
    broken.put(5, 16).put(1, 5).put(1, 3);
    EXPECT_TRUE(DecompressToNewBuffer(broken.data, 100).empty());
}

TEST_F(Embroidery, HusAndVipFiles)
{
    // Thread 3 is red, 29 selects none.
    Bytes husColours;
    husColours.u16(3).u16(29);
    const std::vector<std::array<int, 3>> stitches{{0x80, 0, 0}, {0x80, 2, 0}, {0x80, 1, 1},
                                                   {0x84, 0, 0}, {0x80, 3, 0}, {0x80, 3, 0}};
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadHus>("a.hus", Compressed(stitches, husColours, 2, 42)),
              "[c0000FF j0,0 s0,0 s2,0 s3,1 j0,0 ][c000000 j3,1 j3,1 s6,1 s9,1 ]");

    // VIP colours are scrambled with the format's table and the byte before.
    const std::uint8_t key[8] = {0x2E, 0x82, 0xE4, 0x6F, 0x38, 0xA9, 0xDC, 0xC6};
    const std::uint8_t plain[8] = {0, 255, 0, 0, 10, 20, 30, 0};
    Bytes vipColours;
    vipColours.zeros(4);
    std::uint8_t previous = 0;
    for (int i = 0; i < 8; ++i) {
        previous = static_cast<std::uint8_t>(plain[i] ^ key[i] ^ previous);
        vipColours.u8({previous});
    }
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadVip>("a.vip", Compressed(stitches, vipColours, 3, 42)),
              "[c00FF00 j0,0 s0,0 s2,0 s3,1 j0,0 ][c1E140A j3,1 j3,1 s6,1 s9,1 ]");

    // A stream of no bytes fails the read; the importer answers null.
    Bytes empty = Compressed(stitches, husColours, 2, 42);
    for (int i = 0; i < 4; ++i)
        empty.data[24 + i] = empty.data[20 + i]; // the x stream starts where the attributes do
    bool ok = true;
    EXPECT_EQ(Report<&CQN_FileEmbroideryReader::ReadHus>("b.hus", empty, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(Import("hus", "b.hus", empty), nullptr);
}

TEST_F(Embroidery, PesAndPecSections)
{
    // A PEC section: "LA:", two colour indices (5 red, 1), stitches.
    const auto pec = [](std::initializer_list<int> stitches) {
        Bytes s;
        s.text("LA:").padTo(48).u8({1, 5, 1}).padTo(532).u8(stitches);
        return s;
    };
    Bytes pecFile;
    pecFile.text("#PEC0001").append(pec({0x01, 0x00, 0x01, 0x02, 0xFE, 0xB0, 0x02, 0x41, 0x7F, 0xFF, 0x00}));
    // Short forms: 0x41 is -63 and 0x7F is -1; the change's terminator is a jump to (0, 0).
    Trace trace;
    CQN_FileBrotherPes reader;
    reader.callbacks = trace.Callbacks();
    ASSERT_TRUE(reader.Read(CQN_FilePath(Write("a.pec", pecFile))));
    // The count byte 1 announces two colours: the block after the change takes index 1.
    EXPECT_EQ(trace.text, "[c1F17ED j0,0 s1,0 s2,2 j0,0 ][c7C1F0E j2,2 s-61,1 j0,0 ]");

    // Long forms: 0xBF 0xFF is x = -1 with bit 4 (trim), 0xAF 0xFF x = -1 with bit 5 (jump).
    Trace longTrace;
    CQN_FileBrotherPes longReader;
    longReader.callbacks = longTrace.Callbacks();
    Bytes longFile;
    longFile.text("#PEC0001")
        .append(pec({0x05, 0x00, 0x05, 0x00, 0xBF, 0xFF, 0x00, 0xAF, 0xFF, 0x00, 0x01, 0x00, 0xFF, 0x00}));
    ASSERT_TRUE(longReader.Read(CQN_FilePath(Write("b.pec", longFile))));
    EXPECT_EQ(longTrace.text, "[c1F17ED j0,0 s5,0 s10,0 j9,0 j8,0 s9,0 j0,0 ]");

    // A PES file whose block names follow at once, then its PEC section.
    Bytes pes;
    pes.text("#PES0001")
        .u32(0)
        .zeros(6)
        .u32(0xFFFF)
        .u16(7)
        .text("CEmbOne")
        .zeros(8 + 8 + 24 + 10 + 8 + 2)
        .u32(0xFFFF);
    pes.u16(7).text("CSewSeg");
    const std::uint32_t at = static_cast<std::uint32_t>(pes.size());
    for (int i = 0; i < 4; ++i)
        pes.data[8 + i] = static_cast<std::uint8_t>(at >> (8 * i));
    pes.append(pec({0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF, 0x00}));
    Trace pesTrace;
    CQN_FileBrotherPes pesReader;
    pesReader.callbacks = pesTrace.Callbacks();
    ASSERT_TRUE(pesReader.Read(CQN_FilePath(Write("a.pes", pes))));
    EXPECT_EQ(pesTrace.text, "[c1F17ED j0,0 s1,0 s2,0 s3,0 j0,0 ]");
    EXPECT_NE(pesReader.embOne, nullptr);
    EXPECT_NE(pesReader.sewSeg, nullptr);

    // A wrong signature is refused.
    Bytes wrong = pes;
    wrong.data[3] = 'X';
    CQN_FileBrotherPes refused;
    EXPECT_FALSE(refused.Read(CQN_FilePath(Write("b.pes", wrong))));
    EXPECT_EQ(Import("pes", "b.pes", wrong), nullptr);
}

// The colour count byte at 48 holds the number of colours less one, so the
// index list after it is one byte longer than the byte says.
TEST_F(Embroidery, TheLastColourOfAPecSectionIsRead)
{
    // Two colours, 5 (237, 23, 31) and 13 (255, 255, 0): the count byte is 1.
    Bytes file;
    file.text("#PEC0001")
        .text("LA:")
        .padTo(8 + 48)
        .u8({1, 5, 13})
        .padTo(8 + 532)
        .u8({0x01, 0x00, 0xFE, 0xB0, 0x02, 0x01, 0x00, 0xFF, 0x00});
    Trace trace;
    CQN_FileBrotherPes reader;
    reader.callbacks = trace.Callbacks();
    ASSERT_TRUE(reader.Read(CQN_FilePath(Write("two.pec", file))));
    EXPECT_EQ(trace.text, "[c1F17ED j0,0 s1,0 j0,0 ][c00FFFF j1,0 s2,0 j0,0 ]");
}

TEST_F(Embroidery, MirrorIsRecordedInEachShapeAsImported)
{
    // Stitches from the start (0, 0) to A (9, 0), B (18, 1), C (27, 1), a
    // jump to D (36, 1), then E (45, 1) and F (54, 1), in tenths of a
    // millimetre: each run starts where the needle stands, the nodes keep the
    // file's y as their base, stand mirrored on the mat, and the shape's
    // transform is the mirror, without baking anything.
    const Bytes dst = Dst({{0x04, 0x00, 0x03},
                           {0x84, 0x00, 0x03},
                           {0x04, 0x00, 0x03},
                           {0x04, 0x00, 0x83},
                           {0x04, 0x00, 0x03},
                           {0x04, 0x00, 0x03}});
    const double u = 96.0 / 254;
    for (const auto& [key, mirrored] : {std::pair{"dst", true}, std::pair{"pes", false}}) {
        // The PES case: the same runs as one PEC section, which points down.
        Bytes pec;
        pec.text("#PEC0001").text("LA:").padTo(8 + 48).u8({0, 0}).padTo(8 + 532);
        pec.u8({0x09, 0x00, 0x09, 0x01, 0x09, 0x00, 0xFF, 0x00});
        auto layer = mirrored ? Import(key, "m.dst", dst) : Import(key, "m.pec", pec);
        ASSERT_NE(layer, nullptr) << key;
        ASSERT_EQ(layer->Children().size(), 1u);
        CQN_VeskObject& shape = *layer->Children()[0];
        const double sy = mirrored ? -1.0 : 1.0;
        EXPECT_EQ(shape.transform.m[0][0], 1.0);
        EXPECT_EQ(shape.transform.m[1][1], sy) << key;
        EXPECT_EQ(shape.transform.m[0][1], 0.0);
        EXPECT_EQ(shape.transform.m[1][0], 0.0);
        EXPECT_EQ(shape.transform.m[2][1], 0.0);
        std::string nodes;
        for (std::size_t i = 0; i < shape.GetPathList().GetCount(); ++i) {
            for (const CQN_VeskPathNode& n : shape.GetPathList().GetPath(i)->Nodes())
                nodes += fmt::format("{:.3f},{:.3f}/{:.3f},{:.3f} ", n.bx, n.by, n.x, n.y + 0.0);
            nodes += "| ";
        }
        const auto node = [&](double x, double y) {
            return fmt::format("{:.3f},{:.3f}/{:.3f},{:.3f} ", x * u, y * u, x * u, sy * y * u + 0.0);
        };
        if (mirrored)
            EXPECT_EQ(nodes, node(0, 0) + node(9, 0) + node(18, 1) + node(27, 1) + "| " + node(36, 1) +
                                 node(45, 1) + node(54, 1) + "| ");
        else
            EXPECT_EQ(nodes, node(0, 0) + node(9, 0) + node(18, 1) + node(27, 1) + "| ");
        const double right = (mirrored ? 54 : 27) * u;
        for (const CQN_VeskBounds& box : {shape.GetVisualBounds(), shape.GetBounds(), layer->GetBounds()}) {
            EXPECT_NEAR(box.x0, 0, 1e-9) << key;
            EXPECT_NEAR(box.x1, right, 1e-9) << key;
            EXPECT_NEAR(box.y0, std::min(0.0, sy * u), 1e-9) << key;
            EXPECT_NEAR(box.y1, std::max(0.0, sy * u), 1e-9) << key;
        }
    }
}

TEST_F(Embroidery, ASquareOfStitchesComesInClosedAndUnfilled)
{
    // A 40 mm square of 2 mm stitches, written from the formats' byte
    // layouts: DST's balanced-ternary bits (+20 is +27 - 9 + 3 - 1), EXP's
    // signed byte pairs.
    const std::array<std::array<int, 3>, 4> dstSides{{
        {0x0A, 0x05, 0x03}, // x + 20
        {0x50, 0xA0, 0x03}, // y + 20
        {0x05, 0x0A, 0x03}, // x - 20
        {0xA0, 0x50, 0x03}, // y - 20
    }};
    const std::array<std::array<int, 2>, 4> expSides{{{20, 0}, {0, 20}, {-20, 0}, {0, -20}}};
    Bytes dst, exp;
    dst.padTo(512); // the header, without fields
    for (std::size_t side = 0; side < 4; ++side)
        for (int i = 0; i < 20; ++i) {
            dst.u8({dstSides[side][0], dstSides[side][1], dstSides[side][2]});
            exp.u8({expSides[side][0] & 0xFF, expSides[side][1] & 0xFF});
        }
    dst.u8({0x00, 0x00, 0xF3});
    const double side = 40 / 25.4 * 96;
    for (const auto& [key, bytes] : {std::pair{"dst", dst}, std::pair{"exp", exp}}) {
        auto layer = Import(key, std::string("square.") + key, bytes);
        ASSERT_NE(layer, nullptr) << key;
        ASSERT_EQ(layer->Children().size(), 1u) << key;
        const CQN_VeskPathList& paths = layer->Children()[0]->GetPathList();
        ASSERT_EQ(paths.GetCount(), 1u) << key;
        EXPECT_TRUE(paths.GetPath(0)->IsClosedOrEndsMeet()) << key;
        // A closed run is a thread line too: drawn, not filled.
        FillType fill = FillType::Color;
        (void)layer->Children()[0]->GetFillType(fill);
        EXPECT_EQ(fill, FillType::None) << key;
        const CQN_VeskBounds box = layer->GetBounds();
        EXPECT_NEAR(box.Width(), side, 1e-9) << key;
        EXPECT_NEAR(box.Height(), side, 1e-9) << key;
    }
}

TEST_F(Embroidery, APatternPastTheImportBudgetIsRefused)
{
    // 120,000 EXP colour changes (80 01 and a displacement) would become as
    // many shapes, some 300 MB: the import is refused as too large.
    Bytes changes;
    for (int i = 0; i < 120'000; ++i)
        changes.u8({0x80, 0x01, 1, 0});
    CQN_VeskObjectImporterEmbroidery importer(*FindEmbroideryFormat("exp"));
    EXPECT_EQ(importer.Import(CQN_FilePath(Write("changes.exp", changes)), 0), nullptr);
    EXPECT_EQ(importer.importStatus, kImportTooLarge);
    CQN_FileEmbroideryReader reader;
    EXPECT_FALSE(reader.ReadExp(CQN_FilePath(Write("changes.exp", changes))));
    EXPECT_EQ(reader.status, CQN_FileEmbroideryReader::kStatusTooLarge);

    // A position past the 32-bit range, on either axis and either side, is
    // refused instead of wrapping round: not as too large, as no design.
    for (const auto& [sx, sy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        CQN_FileEmbroideryPattern pattern;
        EmbroideryBlockBuilder blocks(pattern, EmbroideryColourRule::None);
        const std::int32_t far = std::numeric_limits<std::int32_t>::max();
        blocks.Add(sx * far, sy * far, EmbroideryKind::Stitch);
        EXPECT_FALSE(blocks.OutOfRange());
        blocks.Add(sx * far, sy * far, EmbroideryKind::Stitch);
        EXPECT_TRUE(blocks.OutOfRange()) << sx << "," << sy;
        EXPECT_FALSE(blocks.TooLarge()) << sx << "," << sy;
        ASSERT_EQ(pattern.blocks.size(), 1u);
        EXPECT_EQ(pattern.blocks[0].records.size(), 1u);
    }
    // An XXX file of 65,540 long jumps of (32767, 32767), some 330 KB, walks
    // the needle past the range: the import gives nothing, and the message
    // is the one for an invalid file, not the one for a file too large.
    Bytes far;
    const std::uint32_t end = 256 + 65'540 * 5;
    far.padTo(39).u16(0).padTo(252).u32(end).padTo(256);
    for (int i = 0; i < 65'540; ++i)
        far.u8({0x7D, 0xFF, 0x7F, 0xFF, 0x7F});
    CQN_FileEmbroideryReader farReader;
    EXPECT_FALSE(farReader.ReadXxx(CQN_FilePath(Write("far.xxx", far))));
    EXPECT_EQ(farReader.status, CQN_FileEmbroideryReader::kStatusInvalid);
    CQN_VeskObjectImporterEmbroidery farImporter(*FindEmbroideryFormat("xxx"));
    EXPECT_EQ(farImporter.Import(CQN_FilePath(Write("far.xxx", far)), 0), nullptr);
    EXPECT_NE(farImporter.importStatus, kImportTooLarge);

    // A file of a few changes reads as before.
    CQN_VeskObjectImporterEmbroidery few(*FindEmbroideryFormat("exp"));
    auto layer = few.Import(CQN_FilePath(Write("few.exp", Bytes().u8({5, 0, 0x80, 0x01, 1, 0, 5, 0}))), 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(few.importStatus, 0);
}

TEST_F(Embroidery, ImportedShapes)
{
    // Stitches to A, B, C: one subpath from the start through A, B and C,
    // y mirrored.
    auto layer =
        Import("dst", "a.dst",
               Dst({{0x00, 0x00, 0x07}, {0x00, 0x00, 0x07}, {0x00, 0x00, 0x07}, {0x00, 0x00, 0xF3}}));
    ASSERT_NE(layer, nullptr);
    layer->ApplyIdentity(TransformBake);
    EXPECT_EQ(layer->kind, ObjectKind::Layer);
    EXPECT_EQ(layer->name.ToUtf8String(), "a.dst");
    ASSERT_EQ(layer->Children().size(), 1u);
    CQN_VeskObject& shape = *layer->Children()[0];
    ASSERT_EQ(shape.GetPathList().GetCount(), 1u);
    EXPECT_EQ(Anchors(*shape.GetPathList().GetPath(0)),
              "0.000,0.000 30.614,0.000 61.228,0.000 91.843,0.000 ");
    double width = 0, miter = 0;
    (void)shape.GetStrokeWidth(width);
    (void)shape.GetMiterLimit(miter);
    EXPECT_DOUBLE_EQ(width, 0.8);
    EXPECT_DOUBLE_EQ(miter, 0.1);
    CQN_Color stroke;
    (void)shape.GetStrokeColor(stroke);
    EXPECT_EQ(stroke.ToColorRef(), 0u);

    // A, B, C, a jump to D, then E, F: the subpaths 0-A-B-C and D-E-F; y up in the
    // file is y down on the mat, so the DST y of +1 lands at -96/254. A run
    // whose ends lie within half a unit would close; these lie 9 steps apart.
    auto jumps = Import("dst", "b.dst",
                        Dst({{0x04, 0x00, 0x03},
                             {0x84, 0x00, 0x03},
                             {0x04, 0x00, 0x03},
                             {0x04, 0x00, 0x83},
                             {0x04, 0x00, 0x03},
                             {0x04, 0x00, 0x03}}));
    ASSERT_NE(jumps, nullptr);
    jumps->ApplyIdentity(TransformBake);
    CQN_VeskObject& two = *jumps->Children()[0];
    ASSERT_EQ(two.GetPathList().GetCount(), 2u);
    const double u = 96.0 / 254;
    const auto point = [](double x, double y) { return fmt::format("{:.3f},{:.3f} ", x, y); };
    EXPECT_EQ(Anchors(*two.GetPathList().GetPath(0)),
              point(0, 0) + point(9 * u, 0) + point(18 * u, -u) + point(27 * u, -u));
    EXPECT_EQ(Anchors(*two.GetPathList().GetPath(1)),
              point(36 * u, -u) + point(45 * u, -u) + point(54 * u, -u));
    EXPECT_FALSE(two.GetPathList().GetPath(0)->IsClosedOrEndsMeet());

    // A PEC section with the DST case's stitches, x + 81 three times in the
    // long form, gives the same path, not mirrored.
    Bytes same;
    same.text("#PEC0001").text("LA:").padTo(8 + 48).u8({0, 0}).padTo(8 + 532);
    same.u8({0x80, 0x51, 0x00, 0x80, 0x51, 0x00, 0x80, 0x51, 0x00, 0xFF, 0x00});
    auto long81 = Import("pes", "b.pec", same);
    ASSERT_NE(long81, nullptr);
    long81->ApplyIdentity(TransformBake);
    EXPECT_EQ(Anchors(*long81->Children()[0]->GetPathList().GetPath(0)),
              "0.000,0.000 30.614,0.000 61.228,0.000 91.843,0.000 ");

    // PES is not mirrored: the same stitches keep their y.
    Bytes pec;
    pec.text("#PEC0001").text("LA:").padTo(8 + 48).u8({0, 0}).padTo(8 + 532);
    pec.u8({0x09, 0x00, 0x09, 0x01, 0x09, 0x00, 0xFF, 0x00});
    auto pes = Import("pes", "a.pec", pec);
    ASSERT_NE(pes, nullptr);
    pes->ApplyIdentity(TransformBake);
    EXPECT_EQ(Anchors(*pes->Children()[0]->GetPathList().GetPath(0)),
              point(0, 0) + point(9 * u, 0) + point(18 * u, u) + point(27 * u, u));
}

// In an XXX file a jump (7F 01) only moves the needle, and the file lists
// one colour per colour change: the run after a jump keeps the thread before
// it, and the run after the colour change (7F 08) takes the second colour.
TEST_F(Embroidery, AJumpInAnXxxFileKeepsTheThreadColour)
{
    Bytes xxx;
    const std::uint8_t stitches[] = {10, 0, 0x7F, 0x01, 20, 0, 10, 0, 0x7F, 0x08, 0, 10, 10, 0};
    const std::uint32_t end = 256 + sizeof stitches;
    xxx.padTo(39).u16(2).padTo(252).u32(end).padTo(256);
    for (const std::uint8_t b : stitches)
        xxx.u8({b});
    xxx.padTo(end + 6).u8({0, 255, 0, 0, 0, 0, 0, 255}); // red, then blue
    auto layer = Import("xxx", "jump.xxx", xxx);
    ASSERT_NE(layer, nullptr);
    std::vector<std::uint32_t> colours; // one per stitch run, in file order
    for (const auto& shape : layer->Children()) {
        CQN_Color stroke;
        (void)shape->GetStrokeColor(stroke);
        for (std::size_t i = 0; i < shape->GetPathList().GetCount(); ++i)
            colours.push_back(stroke.ToColorRef());
    }
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{0x0000FF, 0x0000FF, 0xFF0000}));
}
