// vardeno-gallery FOLDER [--scale N] [--screen WxH]: saves a PNG of every
// registered dialog and pane and of the control showcase, named after its
// number and title, without a display.
// vardeno-gallery --show NUMBER [--scale N]: shows one of them in a window
// until it is closed (for looking at it on a display).
//
// The main window is made first (and never shown) with a project open, so
// that every dialog the program and its working area register is in the
// gallery too. The bars and tool options are opened as their own classes,
// so that their buttons carry the pictures the program gives them.
#include "app/Application.h"
#include "app/WorkspaceUI.h"
#include "panels/bars/QuickbarUI.h"
#include "panels/layers/LayersSection.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/options/EditSections.h"
#include "panels/options/FooterUI.h"
#include "panels/options/ReplaceColorSection.h"
#include "panels/options/ShapeSections.h"
#include "panels/sections/AppearanceSection.h"
#include "panels/sections/DocumentSection.h"
#include "panels/sections/HintsSection.h"
#include "panels/sections/PosSizeSection.h"
#include "panels/sections/StyleSection.h"
#include "panels/sections/TextSection.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/Gallery.h"
#include "ui/core/Interface.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace {

using Maker = std::function<std::unique_ptr<CQN_Dialog>()>;

/// The program's classes of the bars, the tool options and the side bar's
/// sections, by template.
std::map<int, Maker> PanelClasses(CQN_VeskPanelHost& host, CQN_VeskFooterUI& footer, CQN_VeskPropertiesUI4& properties)
{
    std::map<int, Maker> makers;
    const auto side = [&]<class Section>(const CQN_VeskSectionInfo& info) {
        makers[info.templateNumber] = [&properties] { return std::make_unique<Section>(properties); };
    };
    side.operator()<CQN_VeskPropertiesSectionUI4Document>(kDocumentSectionInfo);
    side.operator()<CQN_VeskPropertiesSectionUI4PosSize>(kPositionSectionInfo);
    side.operator()<CQN_VeskPropertiesSectionUI4Appearance>(kAppearanceSectionInfo);
    side.operator()<CQN_VeskPropertiesSectionUI4Style>(kStyleSectionInfo);
    side.operator()<CQN_VeskPropertiesSectionUI4Text>(kTextSectionInfo);
    side.operator()<CQN_VeskPropertiesSectionUI4Layers>(kLayersSectionInfo);
    side.operator()<CQN_VeskPropertiesSectionUI4Hints>(kHintsSectionInfo);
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
    makers[CQN_VeskQuickbarUI::kTemplate] = [&host] { return std::make_unique<CQN_VeskQuickbarUI>(host); };
    makers[CQN_VeskStatusBarUI::kTemplate] = [&host] { return std::make_unique<CQN_VeskStatusBarUI>(host); };
    return makers;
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
    const int code = RunGallery(argc, argv);
    SetGalleryDialogMaker({});
    return code;
}
