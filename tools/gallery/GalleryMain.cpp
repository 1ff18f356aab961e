// vardeno-gallery FOLDER [--scale N] [--screen WxH]: saves a PNG of every
// registered dialog and pane and of the control showcase, named after its
// number and title, without a display.
// vardeno-gallery --show NUMBER [--scale N]: shows one of them in a window
// until it is closed (for looking at it on a display).
//
// The main window is made first (and never shown) with a project open, so
// that every dialog the program and its working area register is in the
// gallery too. The bars and tool options are opened as their own classes,
// so that their buttons carry the pictures the program gives them. The cut
// dialogs are reached as a user reaches them, through the Cutter menu: Manage
// My Cutters adds a catalogue model of each family whose Cut Settings has
// panes of its own, and Cut Settings and Cutter Settings open for each
// ("612 Cut Settings - Graphtec.png"). The user's cutter list is left as it was.
#include "app/Application.h"
#include "app/Commands.h"
#include "app/WorkspaceCut.h"
#include "app/WorkspaceUI.h"
#include "canvas/ToolsPalette.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutui/dialogs/CutterDialogs.h"
#include "panels/bars/QuickbarUI.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/dialogs/LineStyleDialog.h"
#include "panels/dialogs/PenColorDialog.h"
#include "panels/options/EditSections.h"
#include "panels/options/FooterUI.h"
#include "panels/options/ReplaceColorSection.h"
#include "panels/options/ShapeSections.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Gallery.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Maker = std::function<std::unique_ptr<CQN_Dialog>()>;

/// The program's classes of the bars, the tool options and the side bar's
/// sections, by template.
std::map<int, Maker> PanelClasses(CQN_VeskPanelHost& host, CQN_VeskFooterUI& footer,
                                  CQN_VeskPropertiesUI4& properties)
{
    std::map<int, Maker> makers = SideBarSectionClasses(properties);
    const auto section = [&]<class Section>() {
        makers[Section::kTemplate] = [&footer] { return std::make_unique<Section>(footer); };
    };
    section.operator()<CQN_VeskFooterSectionUI4_ToolArrow>();
    section.operator()<CQN_VeskFooterSectionUI_ToolArrowNode>();
    section.operator()<CQN_VeskFooterSectionUI_ToolDraw>();
    section.operator()<CQN_VeskFooterSectionUI_ToolZoom>();
    section.operator()<CQN_VeskFooterSectionUI_ToolFreehand>();
    section.operator()<CQN_VeskFooterSectionUI_ToolBrush>();
    section.operator()<CQN_VeskFooterSectionUI_ToolErase>();
    section.operator()<CQN_VeskFooterSectionUI_ToolEyeDropper>();
    section.operator()<CQN_VeskFooterSectionUI_ToolRuler>();
    section.operator()<CQN_VeskFooterSectionUI_ToolCrop>();
    section.operator()<CQN_VeskFooterSectionUI_ToolTextArch>();
    section.operator()<CQN_VeskFooterSectionUI_ToolTextPath>();
    section.operator()<CQN_VeskFooterSectionUI_ToolShapeRoundRect>();
    section.operator()<CQN_VeskFooterSectionUI_ToolShapeStar>();
    section.operator()<CQN_VeskFooterSectionUI_ToolShapePolygon>();
    section.operator()<CQN_VeskFooterSectionUI_ToolShapeSpiral>();
    section.operator()<CQN_VeskFooterSectionUI_ToolShapeArrow>();
    section.operator()<CQN_VeskFooterSectionUI_ToolStencilBridge>();
    section.operator()<CQN_VeskFooterSectionUI_ToolReplaceColor>();
    // The side bar's dialogs as the Appearance section opens them.
    static StrokeDash dashed({6, 3});
    makers[CQN_VeskEditLineStyleDialog::kTemplate] = [&host] {
        return std::make_unique<CQN_VeskEditLineStyleDialog>(host, &dashed);
    };
    makers[CQN_VeskPenColorDialog::kTemplate] = [&host] {
        return std::make_unique<CQN_VeskPenColorDialog>(UserPenLibrary(), nullptr, host, nullptr);
    };
    makers[CQN_VeskQuickbarUI::kTemplate] = [&host] { return std::make_unique<CQN_VeskQuickbarUI>(host); };
    makers[CQN_VeskStatusBarUI::kTemplate] = [&host] { return std::make_unique<CQN_VeskStatusBarUI>(host); };
    return makers;
}

/// The families of Cut Settings by the brand's type: each has panes of its
/// own (eCraft, Roland, Graphtec, KNK Force, KNK Orbit, Silhouette), and every
/// other brand shares the standard ones.
int CutSettingsFamily(std::uint32_t type)
{
    switch (type) {
    case 30:
        return 1;
    case 39:
    case 95:
        return 2;
    case 43:
    case 119:
        return 3;
    case 61:
        return 4;
    case 62:
        return 5;
    default:
        return type >= 102 && type <= 110 ? 6 : 0;
    }
}

/// " " and the dialog's title, as a file name may carry it.
std::string FileTitle(const std::string& text)
{
    std::string title = text;
    for (char& c : title)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            c = '-';
    while (!title.empty() && (title.back() == '.' || title.back() == ' '))
        title.pop_back();
    return title.empty() ? std::string() : " " + title;
}

/// The folder argument of a run that saves pictures; empty for --help and --show.
std::string PictureFolder(int argc, char** argv)
{
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h" || argument == "--show")
            return {};
        if ((argument == "--scale" || argument == "--screen") && i + 1 < argc)
            ++i;
        else if (!argument.empty() && argument[0] != '-')
            folder = argument;
    }
    return folder;
}

/// Runs the Cutter menu's commands as a user does and saves a picture of each
/// cut dialog as it opens, then closes it; answers the files written.
std::vector<std::string> PictureCutDialogs(CQN_VeskWorkspaceUI& window, const std::string& folder)
{
    std::vector<std::string> written;
    CQN_VeskWorkspaceCut& cut = window.GetCut();
    CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
    CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    if (catalogue == nullptr || mine == nullptr)
        return written;
    // The user's list as it stands, to be given back afterwards.
    CQN_VeskCutterList before(-1);
    for (CQN_VeskCutter* brand : mine->Brands())
        (void)before.AddUnique(brand);
    CQN_VeskCutter* const current = mine->Current();

    std::string company; // of the cutter whose dialogs are shown
    const auto saved = std::move(cut.runDialog);
    const auto answer = SetMessageBoxResponder([](const MessageBoxInfo&) { return kIdOk; });
    cut.runDialog = [&](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
        PostToInterfaceThread([&, templateNumber] {
            CQN_DialogDriver driver(dialog);
            const std::string name =
                std::to_string(templateNumber) +
                FileTitle(dialog.GetTitle().ToUtf8() + (company.empty() ? std::string() : " - " + company));
            const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
            if (driver.SavePicture(path))
                written.push_back(path);
            if (templateNumber != CQN_VeskCutterManagerDialog::kTemplate) {
                driver.Click(kIdCancel);
                return;
            }
            // One model of each family, as the company list offers them.
            std::map<int, int> families;
            for (std::size_t i = 0; i < catalogue->Brands().size(); ++i)
                families.emplace(CutSettingsFamily(catalogue->Brands()[i]->GetBrandId()),
                                 static_cast<int>(i));
            for (const auto& [family, index] : families)
                if (driver.Choose(CQN_VeskCutterManagerDialog::Company, index + 1))
                    (void)driver.Click(CQN_VeskCutterManagerDialog::Add);
            driver.Click(CQN_VeskCutterManagerDialog::Done);
        });
        return dialog.DoModal(templateNumber, nullptr, dialogNumber);
    };
    const auto command = [&window](Command id) {
        window.DispatchCommand(Id(id), {CommandCode::Accelerator, nullptr});
    };
    command(Command::ManageCutters);
    const std::vector<CQN_VeskCutter*> added = mine->Brands();
    for (CQN_VeskCutter* brand : added) {
        if (before.Holds(brand))
            continue;
        (void)mine->SetCurrent(brand);
        company = brand->GetCompanyName().ToUtf8();
        command(Command::CutWithCutter);
        command(Command::ShowCutterSettings);
    }
    cut.runDialog = saved;
    (void)SetMessageBoxResponder(answer);
    (void)mine->RetainOnly(before);
    (void)mine->SetCurrent(current);
    return written;
}

/// Shows the main window with its project and each section of the side bar
/// in turn, as a click on its icon does, and saves a picture of each
/// ("750 Main window - Document.png"). Nothing in the window, the side bar,
/// the bars and the tool options included, may be cut at its sides; what is
/// goes to problems. Answers the files written.
std::vector<std::string> PictureMainWindow(CQN_VeskWorkspaceUI& window, const std::string& folder,
                                           std::vector<std::string>& problems)
{
    std::vector<std::string> written;
    CQN_VeskPropSideBarUI* sideBar = window.GetPropSideBar();
    if (sideBar == nullptr)
        return written;
    (void)window.Show(true);
    ProcessPendingEvents();
    CQN_DialogDriver driver(window);
    for (int kind = kFirstSectionKind; kind < kFirstSectionKind + kSectionKindCount; ++kind) {
        const auto section = static_cast<SideBarKind>(kind);
        sideBar->SelectEntryByKind(section);
        ProcessPendingEvents();
        const std::string title = SectionTitle(section).ToUtf8();
        for (const std::string& problem : driver.CheckCutSideways())
            problems.push_back("750 with " + title + ": " + problem);
        // The tools show whole, each button clear of the others and of the
        // separators and inside the palette.
        if (CQN_VeskToolsPanel* tools = window.GetToolsPanel())
            for (const std::string& problem : CQN_DialogDriver(*tools).CheckLayoutAsItStands())
                problems.push_back("750 with " + title + ", tools: " + problem);
        const std::string path =
            (std::filesystem::path(folder) / ("750 Main window" + FileTitle("- " + title) + ".png")).string();
        if (driver.SavePicture(path))
            written.push_back(path);
    }
    (void)window.Show(false);
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (PrepareGalleryRun(argc, argv))
        return RunGallery(argc, argv); // the usage, without the toolkit
    InitInterface(argc, argv);
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    CQN_VeskWorkspaceUI window(std::move(files), std::move(importers));
    (void)window.CreateMainWindow();
    (void)window.NewDefaultProject(); // the working area registers the panels' dialogs
    CQN_VeskPanelHost* host = window.GetPanelHost();
    CQN_VeskPropertiesUI4* properties = window.GetPropertiesPanel();
    if (host == nullptr || properties == nullptr)
        return RunGallery(argc, argv);
    CQN_VeskFooterUI footer(*host); // the tool options' bar, never shown
    const std::map<int, Maker> makers = PanelClasses(*host, footer, *properties);
    SetGalleryDialogMaker([&makers](int number) -> std::unique_ptr<CQN_Dialog> {
        const auto found = makers.find(number);
        return found != makers.end() ? found->second() : nullptr;
    });
    int code = RunGallery(argc, argv);
    SetGalleryDialogMaker({});
    if (const std::string folder = PictureFolder(argc, argv); code <= 1 && !folder.empty()) {
        for (const std::string& path : PictureCutDialogs(window, folder))
            std::cout << path << "\n";
        std::vector<std::string> problems;
        for (const std::string& path : PictureMainWindow(window, folder, problems))
            std::cout << path << "\n";
        for (const std::string& problem : problems)
            std::cerr << problem << "\n";
        if (!problems.empty())
            code = 1;
    }
    return code;
}
