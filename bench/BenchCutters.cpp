// Speed goal of the cutter catalogue: building it and loading its settings
// against the time the main window takes to come up.
#include "BenchSuite.h"

#include "app/Application.h"
#include "app/WorkspaceUI.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/CutterList.h"
#include "ui/core/Interface.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// Reads a material preset file of that many user presets, named in a
/// scattered order with every tenth one a second preset of the name before
/// it, into a model's manager and its second holder's.
void ReadPresetFile(int count)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vardeno-bench-presets.xml";
    {
        std::ofstream out(file);
        out << "<xml version=\"1.0\" encoding=\"UTF-8\">\n<cut_material_presets name=\"\" >\n";
        for (int i = 0; i < count; ++i)
            out << "<preset name=\"Vinyl " << ((i % 10 == 0 ? i - 1 : i) * 7919) % count
                << "\" speed=\"5\" pressure=\"40\" type=\"cut\" />\n";
        out << "</cut_material_presets>\n</xml>\n";
    }
    CQN_VeskCutMaterialPresetManager presets;
    CQN_VeskCutMaterialPresetManagerRef second(presets);
    (void)presets.ReadFile(file.string(), false);
    std::filesystem::remove(file);
}

} // namespace

void RegisterBench_Cutters(BenchSuite& suite)
{
    suite.Add("material preset file: 100,000 presets read, against 10,000", 25.0,
              [] { return BenchSuite::Scaling(ReadPresetFile, 10000, 100000, 2); });
    suite.Add("cutter catalogue built with its settings loaded / main window up", 0.2, [] {
        if (!EnsureInterface())
            return 1e9;
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vardeno-bench-cutters";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Presets");
        std::filesystem::create_directories(folder / "Prefs");
        const double catalogue = BenchSuite::Seconds(
            [&] {
                // As start-up does it: every model's preset files, then the
                // preference file of the current brand.
                CQN_VeskCutterList* brands = BuildCutterCatalogue(0, std::string(), std::string());
                brands->LoadAllPresets((folder / "Presets").string());
                if (CQN_VeskCutter* current = brands->Brands().front())
                    current->LoadPrefs((folder / "Prefs").string(), false);
                DeleteAllCutterLists();
            },
            5);
        const double window = BenchSuite::Seconds(
            [] {
                CQN_ImporterRegistry importers;
                CQN_VeskProjectFiles files;
                RegisterAppServices(importers, files);
                CQN_VeskWorkspaceUI main(std::move(files), std::move(importers));
                if (!main.CreateMainWindow())
                    return;
                main.Show(true);
                ProcessPendingEvents();
            },
            5);
        std::filesystem::remove_all(folder);
        return BenchSuite::Ratio(catalogue, window);
    });
}
