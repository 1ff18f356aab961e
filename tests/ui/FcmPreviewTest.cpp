// The small picture an FCM cutting file carries: the machine shows it when
// the file is chosen, so the design's outlines must come out black on white.
#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/fcm/ExporterFcm.h"
#include "model/object/ObjectShape.h"
#include "ui/preview/PreviewObjects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

} // namespace

TEST(FcmPreview, EveryOutlineShowsInThePreviewBitmap)
{
    RegisterPreviewDrawing(); // as the program does at start-up
    struct Case
    {
        const char* look;
        bool stroked;
        CQN_Color stroke;
    };
    // A red line is white in the one-bit picture unless it is drawn dark,
    // and a shape without a stroke is still cut along its outline.
    for (const auto& [look, stroked, stroke] : std::initializer_list<Case>{
             {"black outline", true, CQN_Color::FromRgb(0, 0, 0)},
             {"red outline", true, CQN_Color::FromRgb(1, 0, 0)},
             {"yellow fill, no stroke", false, CQN_Color::FromRgb(0, 0, 0)}}) {
        CQN_VeskDocument doc;
        CQN_VeskPage* page = doc.AddNewPage();
        // A 4 x 4 inch square: the preview fits the design, so the outline
        // runs around most of the 92 x 100 pixels.
        auto square = std::make_unique<CQN_VeskObjectShape>();
        square->path_list.AddRect(2 * 96.0, 2 * 96.0, 6 * 96.0, 6 * 96.0);
        if (stroked) {
            square->SetStrokeType(StrokeType::Color);
            square->SetStrokeColor(stroke);
        } else {
            square->SetStrokeType(StrokeType::None);
            square->SetFillType(FillType::Color);
            square->SetFillColor(CQN_Color::FromRgb(1, 1, 0));
        }
        square->UpdateVisualBounds();
        ASSERT_TRUE(page->AddObject(std::move(square)));

        const fs::path file = fs::temp_directory_path() / "a.fcm";
        CQN_VeskObjectExporterFcm exporter;
        CQN_VeskExportOptions options;
        ASSERT_TRUE(exporter.Export(&doc, page, CQN_FilePath(file.string()), options)) << look;
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), {});
        fs::remove(file);

        // Header 12 bytes, L, 8 name bytes, the length byte, one UTF-16 unit
        // ("a" of the file name), the 8 fixed bytes, then the bitmap's length.
        const std::size_t length = 16 + 8 + 1 + 2 + 8;
        ASSERT_GT(b.size(), length + 4 + 62) << look;
        ASSERT_EQ(U32(b, length), 62u + 100 * 12) << look;
        const std::size_t bits = length + 4 + 62;
        int black = 0;
        for (int row = 0; row < 100; ++row)
            for (int x = 0; x < 92; ++x)
                if (((b[bits + 12 * row + x / 8] >> (7 - x % 8)) & 1) == 0)
                    ++black;
        // White everywhere means the machine shows no picture of the design;
        // the square's four sides of about 84 pixels each are black.
        EXPECT_GT(black, 4 * 70) << look;
        // The inside stays white: the preview draws outlines only.
        const int middle = 50;
        EXPECT_EQ((b[bits + 12 * middle + 46 / 8] >> (7 - 46 % 8)) & 1, 1) << look;
    }
}
