// Speed goals of the picture a save puts into a project: drawing one path at
// the preview's 240 pixels costs the path's length once, so ten times the
// segments cost about ten times as much, and no more than writing the
// path's points does.
#include "BenchSuite.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/ObjectShape.h"
#include "project/ProjectPreview.h"
#include "project/VskfFront.h"
#include "ui/preview/PreviewObjects.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

/// A page with one path of that many short segments waving across the mat.
std::unique_ptr<CQN_VeskDocument> OneLongPath(int segments)
{
    auto document = std::make_unique<CQN_VeskDocument>();
    document->AddNewPage();
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->path_list.MoveTo(0, 0);
    for (int i = 1; i <= segments; ++i)
        shape->path_list.LineTo(1000.0 * i / segments, 500 + 400 * std::sin(i * 0.01));
    shape->path_list.EndPath();
    (void)document->GetPage(0)->AddObject(std::move(shape), 0, nullptr);
    return document;
}

/// The preview as a save draws it.
void DrawPreview(CQN_VeskDocument& document)
{
    CQN_DrawingContext context;
    constexpr int kSide = 240; // the project preview's side in pixels
    if (!context.CreateSurface(kSide, kSide, DrawingSurfaceKind::Image))
        return;
    CQN_VeskPreviewStyle style;
    InitPreviewRenderStyle(style);
    (void)RenderProjectPreview(style, document, context);
}

} // namespace

void RegisterBench_SavePreview(BenchSuite& suite)
{
    suite.Add("project: the preview of one path of 3 million segments against 300,000", 12.0, [] {
        RegisterPreviewDrawing();
        std::map<int, std::unique_ptr<CQN_VeskDocument>> documents;
        for (const int segments : {300'000, 3'000'000})
            documents[segments] = OneLongPath(segments);
        return BenchSuite::Scaling([&](int segments) { DrawPreview(*documents[segments]); }, 300'000, 3'000'000);
    });
    suite.Add("project: the preview of one path of 3 million segments against saving it without one", 1.0, [] {
        RegisterPreviewDrawing();
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("vardeno-bench-preview-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        auto document = OneLongPath(3'000'000);
        const std::string path = (folder / "long.vdn6").string();
        const double preview = BenchSuite::Seconds([&] { DrawPreview(*document); }, 1);
        const double save = BenchSuite::Seconds(
            [&] { (void)CQN_VeskVskfWriter().Write(CQN_FilePath(path), *document, VskfWritePagePreview | VskfWriteNoPreview); }, 1);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return BenchSuite::Ratio(preview, save);
    });
}
