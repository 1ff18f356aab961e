// FCM cutting files: the byte layout worked out by hand, the export of a
// page and the import back.
#include "../CancelCheck.h"
#include "document/ShapeCodec.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/fcm/ExporterFcm.h"
#include "formats/fcm/FileBrotherFcm.h"
#include "formats/fcm/ImporterFcm.h"
#include "model/object/Object.h"
#include "model/path/Path.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using documentfixtures::MakeRect;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t U32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::int32_t I32(const Bytes& b, std::size_t at)
{
    return static_cast<std::int32_t>(U32(b, at));
}
float F32(const Bytes& b, std::size_t at)
{
    const std::uint32_t v = U32(b, at);
    float f = 0;
    std::memcpy(&f, &v, 4);
    return f;
}

Bytes ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const Bytes& bytes)
{
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// A stand-in preview of the right kind: any BMP file's first bytes.
Bytes SmallBitmap()
{
    return {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
}

/// A path of one straight segment through one point.
std::unique_ptr<CQN_FileBrotherFcm_Path> OnePointPath()
{
    auto path = std::make_unique<CQN_FileBrotherFcm_Path>();
    auto segment = std::make_unique<CQN_FileBrotherFcm_Segment>(FcmSegmentKind::Lines);
    segment->points.emplace_back(0, 0);
    (void)path->AddSegment(std::move(segment));
    return path;
}

struct FcmFiles : ::testing::Test
{
    fs::path folder = fs::temp_directory_path() / "fcm-files";
    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    /// The bytes of a page holding the rectangle given in inches, exported
    /// as the FCM file a.fcm with those options; empty when the export fails.
    Bytes ExportedRect(double x, double y, double w, double h, CQN_VeskExportOptions& options)
    {
        CQN_VeskDocument doc;
        CQN_VeskPage* page = doc.AddNewPage();
        if (!page->AddObject(MakeRect(x, y, w, h)))
            return {};
        CQN_VeskObjectExporterFcm exporter;
        const fs::path file = folder / "a.fcm";
        if (!exporter.Export(&doc, page, CQN_FilePath(file.string()), options))
            return {};
        return ReadFile(file);
    }
};

} // namespace

TEST_F(FcmFiles, ASquareExportedFromAPage)
{
    CQN_VeskExportOptions options;
    const Bytes b = ExportedRect(1, 1, 1, 1, options);
    const fs::path file = folder / "a.fcm";
    ASSERT_GT(b.size(), 1400u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "#FCM0100");
    EXPECT_EQ(U32(b, 8), 400000001u);
    EXPECT_EQ(U32(b, 12), 1293u); // L: 8 + 1 + 2 + 8 + 4 + 1262 + 8
    EXPECT_EQ(std::string(b.begin() + 16, b.begin() + 24), std::string("a\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(b[24], 1); // one UTF-16 unit
    EXPECT_EQ(b[25], 'a');
    EXPECT_EQ(b[34], 0x03);       // the fixed bytes end 03 03
    EXPECT_EQ(U32(b, 35), 1262u); // the bitmap: 62 + 100 rows of 12 bytes
    const std::size_t bmp = 39;
    EXPECT_EQ(b[bmp], 'B');
    EXPECT_EQ(U32(b, bmp + 2), 1262u);
    EXPECT_EQ(U32(b, bmp + 10), 62u);
    EXPECT_EQ(I32(b, bmp + 18), 92);
    EXPECT_EQ(I32(b, bmp + 22), 100);
    EXPECT_EQ(b[bmp + 28], 1); // bits per pixel
    const std::size_t web = bmp + 1262;
    EXPECT_EQ(std::string(b.begin() + web, b.begin() + web + 4), "1WEB");
    EXPECT_EQ(U32(b, web + 4), 200u);
    const std::size_t job = web + 8;
    const std::uint32_t header[7] = {16, 0, 29667, 29880, 700, 1, 0};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(U32(b, job + 4 * i), header[i]) << i;
    const std::size_t table = job + 28;
    const std::size_t piece = table + 4 + 4 + 2;
    EXPECT_EQ(U32(b, table), b.size() - piece); // the one piece's length
    EXPECT_EQ(U32(b, table + 4), 1u);
    EXPECT_EQ(U32(b, piece + 8), 2540u); // 25.4 mm wide and high
    EXPECT_EQ(U32(b, piece + 12), 2540u);
    EXPECT_FLOAT_EQ(F32(b, piece + 36), 3810);
    EXPECT_FLOAT_EQ(F32(b, piece + 40), 3810);
    EXPECT_EQ(b[piece + 60], 1);
    EXPECT_EQ(std::string(b.begin() + piece + 61, b.begin() + piece + 64), "A01");
    EXPECT_EQ(U32(b, piece + 64), 1u); // one path
    const std::size_t path = piece + 68;
    EXPECT_EQ(U32(b, path + 4), 4u);
    EXPECT_EQ(U32(b, path + 8), 2u);  // cut, closed
    EXPECT_EQ(U32(b, path + 12), 1u); // one straight segment
    EXPECT_EQ(U32(b, path + 20), 0x3F000000u);
    EXPECT_EQ(I32(b, path + 24), -1270);
    EXPECT_EQ(I32(b, path + 28), -1270);
    EXPECT_EQ(U32(b, path + 32), 0u);
    EXPECT_EQ(U32(b, path + 36), 4u); // the other three corners and the start again
    for (int i = 0, corner[4][2] = {{1270, -1270}, {1270, 1270}, {-1270, 1270}, {-1270, -1270}}; i < 4; ++i) {
        EXPECT_EQ(I32(b, path + 40 + 8 * i), corner[i][0]) << i;
        EXPECT_EQ(I32(b, path + 44 + 8 * i), corner[i][1]) << i;
    }
    EXPECT_EQ(options.matWidth, 12);

    // It comes back as one closed square at 1, 1 inch; 'V' as the second byte reads alike.
    for (std::uint8_t second : {std::uint8_t('F'), std::uint8_t('V')}) {
        Bytes copy = b;
        copy[1] = second;
        WriteBytes(file, copy);
        CQN_VeskObjectImporterFcm importer;
        auto group = importer.Import(CQN_FilePath(file.string()), 0);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->children.size(), 1u);
        CQN_VeskObject& square = *group->children.front();
        ASSERT_EQ(square.GetPathList().GetCount(), 1u);
        EXPECT_TRUE(square.GetPathList().GetPath(0)->IsClosedOrEndsMeet());
        const CQN_VeskBounds box = square.GetBounds();
        EXPECT_NEAR(box.x0, 96, 1e-9);
        EXPECT_NEAR(box.y0, 96, 1e-9);
        EXPECT_NEAR(box.x1, 192, 1e-9);
        EXPECT_NEAR(box.y1, 192, 1e-9);
        EXPECT_TRUE(group->name.IsEmpty());
    }
}

TEST_F(FcmFiles, APieceOfExactSizeKeepsItsSize)
{
    // A 1 x 0.5 inch rectangle at (1, 1) inches is 25.40 x 12.70 mm.
    CQN_VeskExportOptions options;
    const Bytes b = ExportedRect(1, 1, 1, 0.5, options);
    const std::size_t piece = 12 + 4 + U32(b, 12) + 28 + 4 + 4 + 2;
    ASSERT_GT(b.size(), piece + 16);
    EXPECT_EQ(U32(b, piece + 8), 2540u);
    EXPECT_EQ(U32(b, piece + 12), 1270u);

    // Sizes are cut to whole hundredths: only the error of the conversion
    // from internal units is made good, never a real fraction of a unit.
    for (const auto& [mm, units] : std::initializer_list<std::pair<double, std::uint32_t>>{
             {144 / 96.0 * 25.4 - 96 / 96.0 * 25.4, 1270},  // 1.5 to 1 inch: 1269.9999999999995
             {288 / 96.0 * 25.4 - 192 / 96.0 * 25.4, 2540}, // 3 to 2 inches: 2539.999999999999
             {25.4, 2540},
             {12.699, 1269},
             {12.6999, 1269},
             {12.705, 1270},
             {0, 0}})
        EXPECT_EQ(FcmSizeUnits(mm), units) << mm;
}

TEST_F(FcmFiles, PieceTableIdsAndRounding)
{
    CQN_FileBrotherFcm fcm;
    fcm.preview = SmallBitmap();
    // Pieces of 0, 1 and 2 one-point paths: 68, 116 and 164 bytes.
    for (int paths = 0; paths < 3; ++paths) {
        auto piece = std::make_unique<CQN_FileBrotherFcm_Piece>();
        for (int p = 0; p < paths; ++p)
            (void)piece->AddPath(OnePointPath());
        (void)fcm.AddPiece(std::move(piece));
    }
    Bytes b;
    ASSERT_TRUE(fcm.Write(b));
    const std::size_t table = 12 + 4 + U32(b, 12) + 28;
    EXPECT_EQ(U32(b, table), 68u);
    EXPECT_EQ(U32(b, table + 4), 184u);
    EXPECT_EQ(U32(b, table + 8), 348u);
    EXPECT_EQ(U32(b, table + 12), 3u);
    for (std::uint16_t i = 0; i < 3; ++i)
        EXPECT_EQ(b[table + 16 + 2 * i] | b[table + 17 + 2 * i] << 8, i);
    EXPECT_EQ(b.size(), table + 22 + 348);

    // Ids run A01 to A99, then B00.
    CQN_FileBrotherFcm many;
    many.preview = SmallBitmap();
    for (int i = 0; i < 101; ++i)
        (void)many.AddPiece(std::make_unique<CQN_FileBrotherFcm_Piece>());
    ASSERT_TRUE(many.Write(b));
    const std::size_t pieces = 12 + 4 + U32(b, 12) + 28 + 101 * 4 + 4 + 101 * 2;
    const auto id = [&](int i) {
        return std::string(b.begin() + pieces + 68 * i + 61, b.begin() + pieces + 68 * i + 64);
    };
    EXPECT_EQ(id(0), "A01");
    EXPECT_EQ(id(98), "A99");
    EXPECT_EQ(id(99), "B00");
    EXPECT_EQ(id(100), "B01");
    // "Z99" is the last id there is.
    while (many.pieces.size() < CQN_FileBrotherFcm::kMostPieces)
        (void)many.AddPiece(std::make_unique<CQN_FileBrotherFcm_Piece>());
    EXPECT_TRUE(many.Write(b));
    (void)many.AddPiece(std::make_unique<CQN_FileBrotherFcm_Piece>());
    EXPECT_FALSE(many.Write(b));

    // Half away from zero, in hundredths of a millimetre from the centre.
    for (const auto& [mm, units] : std::initializer_list<std::pair<double, int>>{
             {10.0, 0}, {9.996, 0}, {9.994, -1}, {10.004, 0}, {10.006, 1}, {9.995 - 1e-9, -1}})
        EXPECT_EQ(FcmUnitsFromCentre(mm, 10.0), units) << mm;
}

TEST_F(FcmFiles, NamesAndThePathFlagsOfCutStyles)
{
    CQN_FileBrotherFcm fcm;
    fcm.preview = SmallBitmap();
    fcm.designName = CQN_WideString::FromUtf8("Blumenwiesen");
    Bytes b;
    ASSERT_TRUE(fcm.Write(b));
    EXPECT_EQ(std::string(b.begin() + 16, b.begin() + 24), "Blumenwi");
    EXPECT_EQ(b[24], 12);
    fcm.designName = CQN_WideString(std::u16string(300, u'x'));
    ASSERT_TRUE(fcm.Write(b));
    EXPECT_EQ(b[24], 255); // the length byte says what follows
    EXPECT_EQ(U32(b, 12), 8 + 1 + 2 * 255 + 8 + 4 + SmallBitmap().size() + 8);

    // Cut styles become path flags; open subpaths have bit 0 set.
    auto draw = MakeRect(1, 1, 1, 1);
    draw->cutdraw_type = CutStyle::Draw;
    auto printCut = MakeRect(3, 1, 1, 1);
    printCut->cutdraw_type = CutStyle::PrintCutCut;
    auto print = MakeRect(5, 1, 1, 1);
    print->cutdraw_type = CutStyle::PrintCutPrint;
    auto open = MakeRect(7, 1, 1, 1);
    open->GetPathList().GetPath(0)->closed = false;
    open->cutdraw_type = CutStyle::Draw;
    CQN_FileBrotherFcm out;
    for (auto* object : {draw.get(), printCut.get(), print.get(), open.get()})
        (void)CQN_VeskObjectExporterFcm::AddObjectPieces(object, nullptr, out);
    ASSERT_EQ(out.pieces.size(), 3u); // the print part is no cut
    EXPECT_EQ(out.pieces[0]->paths[0]->flags, 4u);
    EXPECT_EQ(out.pieces[1]->paths[0]->flags, 6u);
    EXPECT_EQ(out.pieces[2]->paths[0]->flags, 5u);
}

TEST_F(FcmFiles, StonesAndDamagedFiles)
{
    // A stone of radius 150 at (1000, 2000), its piece centred there.
    CQN_FileBrotherFcm fcm;
    fcm.preview = SmallBitmap();
    auto piece = std::make_unique<CQN_FileBrotherFcm_Piece>();
    piece->minX = piece->maxX = 10;
    piece->minY = piece->maxY = 20;
    auto stone = std::make_unique<CQN_FileBrotherFcm_Path>();
    stone->flags = FcmCutClosed | FcmStone;
    stone->radius = 150;
    (void)piece->AddPath(std::move(stone));
    (void)fcm.AddPiece(std::move(piece));
    Bytes b;
    ASSERT_TRUE(fcm.Write(b));
    const fs::path file = folder / "stone.fcm";
    WriteBytes(file, b);
    CQN_VeskObjectImporterFcm importer;
    auto group = importer.Import(CQN_FilePath(file.string()), 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children.size(), 1u);
    const CQN_VeskBounds box = group->children.front()->GetBounds();
    const double k = 96.0 / 2540;
    EXPECT_NEAR((box.x0 + box.x1) / 2, 1000 * k, 1e-6);
    EXPECT_NEAR((box.y0 + box.y1) / 2, 2000 * k, 1e-6);
    EXPECT_NEAR((box.x1 - box.x0) / 2, 150 * k, 1e-3);

    // A wrong signature is no FCM file; a count larger than the file ends
    // reading instead of looping; a file cut short keeps what came before.
    Bytes wrong = b;
    wrong[0] = 'X';
    WriteBytes(file, wrong);
    EXPECT_EQ(CQN_VeskObjectImporterFcm().Import(CQN_FilePath(file.string()), 0), nullptr);
    Bytes huge = b;
    const std::size_t count = 12 + 4 + U32(b, 12) + 20;
    huge[count] = huge[count + 1] = huge[count + 2] = huge[count + 3] = 0xFF;
    WriteBytes(file, huge);
    EXPECT_EQ(CQN_VeskObjectImporterFcm().Import(CQN_FilePath(file.string()), 0), nullptr);
    EXPECT_EQ(CQN_VeskObjectImporterFcm().Import(CQN_FilePath((folder / "none.fcm").string()), 0), nullptr);

    // A piece centre of NaN or infinity (single precision, after the four
    // floats of the piece's matrix) refuses the file.
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Bytes damaged = b;
        const std::uint8_t centre[8] = {0x00, 0x00, 0x7A, 0x44, 0x00, 0x00, 0xFA, 0x44}; // 1000 and 2000
        const auto at = std::search(damaged.begin(), damaged.end(), std::begin(centre), std::end(centre));
        ASSERT_NE(at, damaged.end());
        std::memcpy(&*at, &bad, sizeof bad);
        WriteBytes(file, damaged);
        EXPECT_EQ(CQN_VeskObjectImporterFcm().Import(CQN_FilePath(file.string()), 0), nullptr) << bad;
    }
}

TEST_F(FcmFiles, OneObjectOnItsOwn)
{
    auto shape = MakeRect(5, 7, 2, 1);
    CQN_VeskObjectExporterFcm exporter;
    CQN_VeskExportOptions options;
    const fs::path file = folder / "one.fcm";
    ASSERT_TRUE(exporter.ExportObject(shape.get(), CQN_FilePath(file.string()), options));
    EXPECT_EQ(shape->GetParent(), nullptr);
    double x = -1, y = -1;
    shape->GetPosition(x, y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    const Bytes b = ReadFile(file);
    const std::size_t piece = 12 + 4 + U32(b, 12) + 28 + 4 + 4 + 2;
    EXPECT_FLOAT_EQ(F32(b, piece + 36), 2540); // half of 2 inches
    EXPECT_FLOAT_EQ(F32(b, piece + 40), 1270);
    EXPECT_FALSE(exporter.ExportObject(nullptr, CQN_FilePath(file.string()), options));
}

TEST_F(FcmFiles, ACancelEndsTheReadAtItsPath)
{
    CQN_FileBrotherFcm fcm;
    fcm.preview = SmallBitmap();
    auto piece = std::make_unique<CQN_FileBrotherFcm_Piece>();
    for (int i = 0; i < 5000; ++i) {
        auto stone = std::make_unique<CQN_FileBrotherFcm_Path>();
        stone->flags = FcmCutClosed | FcmStone;
        stone->radius = 150;
        (void)piece->AddPath(std::move(stone));
    }
    (void)fcm.AddPiece(std::move(piece));
    Bytes b;
    ASSERT_TRUE(fcm.Write(b));
    const fs::path file = folder / "long.fcm";
    WriteBytes(file, b);
    CQN_VeskObjectImporterFcm importer;
    fixture::CancelAfter cancel(4);
    cancel.Attach(importer);
    EXPECT_EQ(importer.Import(CQN_FilePath(file.string()), 0), nullptr);
    cancel.ExpectEndedAtOnce(importer);
}
