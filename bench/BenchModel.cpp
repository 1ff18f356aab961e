// Speed goals of the design object core: filling one layer with shapes and
// marking the holes of a shape with many subpaths both grow with the input,
// and copies of a picture share its decoded pixels.
#include "BenchSuite.h"

#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"

#include "imaging/codecs/Png.h"

#include "foundation/files/AppFolders.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

/// Seconds spent adding `count` ready-made rectangles to one layer; making
/// the shapes and freeing the layer are not the work measured.
double SecondsToAddShapes(int count)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        std::vector<std::unique_ptr<CQN_VeskObject>> shapes;
        shapes.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            auto shape = std::make_unique<CQN_VeskObjectShape>();
            const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
            shape->GetPathList().AddRect(x, y, x + 10, y + 10);
            shapes.push_back(std::move(shape));
        }
        auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
        const auto start = std::chrono::steady_clock::now();
        for (auto& shape : shapes)
            layer->AddChild(std::move(shape));
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

/// Seconds spent marking the holes of one outline that holds a grid of round
/// holes, `count` subpaths in all; building the shape is not timed.
double SecondsToMarkHoles(int count)
{
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        CQN_VeskObjectShape shape;
        auto& list = shape.GetPathList();
        const int holes = count - 1;
        const int side = int(std::ceil(std::sqrt(double(holes))));
        list.AddRect(0, 0, side * 30.0 + 10, side * 30.0 + 10);
        for (int i = 0; i < holes; ++i) {
            const double x = 10 + (i % side) * 30.0, y = 10 + (i / side) * 30.0;
            list.AddCircle({x, y, x + 20, y + 20});
        }
        const auto start = std::chrono::steady_clock::now();
        list.MarkInnerPaths();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

/// How many decoded pictures an image loaded from a 640 x 480 PNG and its
/// 50 copies hold between them; 1e9 when one of them holds none.
double DecodedPicturesOfFiftyCopies()
{
    const char* tmp = std::getenv("TMPDIR");
    const auto folder = std::filesystem::path(tmp ? tmp : "/tmp") / ("vardeno-bench-images-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "assets");
    const CQN_FilePath assetsBefore = GetAppFolders().Get(AppFolder::ProcessAssets);
    GetAppFolders().Set(AppFolder::ProcessAssets, CQN_FilePath((folder / "assets").string()));
    double decoded = 1e9;
    {
        constexpr int w = 640, h = 480;
        std::vector<std::uint8_t> pixels(std::size_t(w) * h * 3);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint8_t(i * 7 % 251);
        PngWriteRecord record;
        record.width = w;
        record.height = h;
        record.bitsPerPixel = 24;
        record.pixels = pixels.data();
        const std::string file = (folder / "picture.png").string();
        CQN_VeskObjectImage image;
        if (PngWriteImageRecord(record, file) && image.LoadFromFile(CQN_FilePath(file))) {
            std::vector<std::unique_ptr<CQN_VeskObject>> copies;
            for (int i = 0; i < 50; ++i)
                copies.push_back(image.Clone());
            std::set<const void*> pictures{image.GetPicture()};
            for (const auto& copy : copies)
                pictures.insert(static_cast<const CQN_VeskObjectImage&>(*copy).GetPicture());
            decoded = pictures.count(nullptr) ? 1e9 : double(pictures.size());
        }
    }
    GetAppFolders().Set(AppFolder::ProcessAssets, assetsBefore);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return decoded;
}

} // namespace

void RegisterBench_Model(BenchSuite& suite)
{
    suite.Add("model: adding 200,000 shapes to one layer vs 20,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToAddShapes(200000), SecondsToAddShapes(20000)); });
    suite.Add("model: marking the holes of 20,000 subpaths vs 2,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToMarkHoles(20000), SecondsToMarkHoles(2000)); });
    suite.Add("model: decoded pictures of an image and its 50 copies", 1.0, DecodedPicturesOfFiftyCopies);
}
