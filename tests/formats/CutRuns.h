#pragma once
// What a cut makes of an imported design: the design goes onto a page of its
// own and is written as a plot file, which holds the outlines the cutter
// would cut. Each run is the knife going down at a point and the points it
// then cuts to, in plot units (1016 to the inch).
#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/ObjectExporter.h"
#include "formats/plot/ExporterPlt.h"
#include "model/object/Object.h"

#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

struct CutRun
{
    std::pair<int, int> from;
    std::vector<std::pair<int, int>> to;
};

inline std::vector<CutRun> CutRunsOf(std::unique_ptr<CQN_VeskObject> design)
{
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    std::vector<CutRun> runs;
    if (page == nullptr || !design || !page->AddObject(std::move(design)))
        return runs;
    CQN_VeskExportOptions options;
    CQN_VeskObjectExporterPlt exporter;
    std::istringstream commands(exporter.Write(document, *page, options));
    std::pair<int, int> at{0, 0};
    bool down = false;
    for (std::string command; std::getline(commands, command, ';');) {
        if (command.size() < 3 || (command.rfind("PU", 0) != 0 && command.rfind("PD", 0) != 0))
            continue;
        const char* text = command.data() + 2;
        const char* end = command.data() + command.size();
        std::pair<int, int> point{};
        auto [comma, error] = std::from_chars(text, end, point.first);
        if (error != std::errc() || comma == end || *comma != ',' ||
            std::from_chars(comma + 1, end, point.second).ec != std::errc())
            continue;
        if (command[1] == 'U') {
            at = point;
            down = false;
            continue;
        }
        if (!down)
            runs.push_back(CutRun{at, {}});
        runs.back().to.push_back(point);
        at = point;
        down = true;
    }
    return runs;
}

} // namespace fixture
