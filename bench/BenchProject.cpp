// Speed goals of project files: opening a large design costs little more
// than parsing its XML, saving no more than opening, and both grow in
// proportion to the design.
#include "BenchSuite.h"

#include "project/VskfFront.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"

#include "foundation/xml/XmlReader.h"

#include <filesystem>
#include <string>

namespace {

/// A document with `count` small curved shapes in layers of 100.
std::unique_ptr<CQN_VeskDocument> MakeDesign(int count)
{
    auto document = std::make_unique<CQN_VeskDocument>();
    CQN_VeskPage* page = document->AppendPage(std::make_unique<CQN_VeskPage>(document.get()));
    document->SetCurrentPage(page);
    std::unique_ptr<CQN_VeskObjectGroupFolder> layer;
    for (int i = 0; i < count; ++i) {
        if (!layer)
            layer = std::make_unique<CQN_VeskObjectGroupFolder>();
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
        shape->GetPathList().AddCircle({x, y, x + 10, y + 10});
        layer->AddChild(std::move(shape));
        if (layer->GetChildCount() == 100 || i + 1 == count)
            page->GetRoot()->AddChild(std::move(layer));
    }
    return document;
}

std::string ScratchFile(int count)
{
    return (std::filesystem::temp_directory_path() / ("bench-project-" + std::to_string(count) + ".vdn6")).string();
}

/// The design saved once, for the readers to open.
const std::string& SavedDesign(int count)
{
    static std::map<int, std::string> files;
    auto& path = files[count];
    if (path.empty()) {
        path = ScratchFile(count);
        auto document = MakeDesign(count);
        (void)CQN_VeskVskfWriter().Write(CQN_FilePath(path), *document, VskfWritePagePreview | VskfWriteNoPreview);
    }
    return path;
}

double OpenSeconds(int count)
{
    const std::string& path = SavedDesign(count);
    return BenchSuite::Seconds([&] {
        CQN_VeskDocument document;
        (void)CQN_VeskVskfReader().Read(CQN_FilePath(path), document, 0);
    });
}

double ParseSeconds(int count)
{
    const std::string& path = SavedDesign(count);
    return BenchSuite::Seconds([&] {
        CQN_XmlReader reader;
        (void)reader.LoadFromFile(CQN_FilePath(path));
    });
}

double SaveSeconds(int count)
{
    auto document = MakeDesign(count);
    const std::string path = ScratchFile(count) + ".saved.vdn6";
    return BenchSuite::Seconds([&] {
        (void)CQN_VeskVskfWriter().Write(CQN_FilePath(path), *document, VskfWritePagePreview | VskfWriteNoPreview);
    });
}

} // namespace

void RegisterBench_Project(BenchSuite& suite)
{
    suite.Add("project: opening 20,000 shapes against parsing the file alone", 3.0,
              [] { return OpenSeconds(20000) / ParseSeconds(20000); });
    suite.Add("project: saving 20,000 shapes against opening them", 1.0,
              [] { return SaveSeconds(20000) / OpenSeconds(20000); });
    suite.Add("project: opening ten times the shapes (2,000 to 20,000)", 15.0,
              [] { return OpenSeconds(20000) / OpenSeconds(2000); });
    suite.Add("project: saving ten times the shapes (2,000 to 20,000)", 15.0,
              [] { return SaveSeconds(20000) / SaveSeconds(2000); });
}
