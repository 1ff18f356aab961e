#pragma once
// A window that hosts the properties side bar for the panel tests: the fake
// main window, the side bar with its sections and the properties view, all
// built as the main window builds them.

#include <memory>

#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "panels/FakePanelHost.h"
#include "panels/layers/LayersSection.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesSection.h"
#include "panels/sidebar/PropertiesView.h"
#include "ui/core/Dialog.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

namespace panelfixtures {

class SidebarWindow : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 7500;
    static constexpr int kView = 1902;
    static Layout Template()
    {
        return Window("Side bar", Row({Placeholder(kView).MinSize(300, 700).Grow(1)})).Resizable();
    }
};

struct SidebarFixture
{
    /// With `withLayers` the Layers entry gets its real section.
    explicit SidebarFixture(bool withLayers = false)
    {
        EnsureInterface();
        GetDialogTemplates().Register(SidebarWindow::kTemplate, &SidebarWindow::Template);
        window.CreateModelessWindow(SidebarWindow::kTemplate, nullptr, 0);
        host.window = &window;
        properties = std::make_unique<CQN_VeskPropertiesUI4>(host);
        sideBar = std::make_unique<CQN_VeskPropSideBarUI>(host);
        host.properties = properties.get();
        host.sideBar = sideBar.get();
        if (withLayers)
            properties->SetLayersSection(std::make_unique<CQN_VeskPropertiesSectionUI4Layers>(*properties));
        properties->CreateSectionWindows(window, *sideBar);
        view = std::make_unique<CQN_VeskPropertiesParentView>(*sideBar, sideBar->Docked());
        view->CreateIn(window, SidebarWindow::kView, 0);
        window.SetWidth(320);
        window.SetHeight(720);
        window.Show(true);
        sideBar->SetStripHeight(700);
        sideBar->Build(view.get());
        ProcessPendingEvents();
    }
    ~SidebarFixture()
    {
        SetMessageBoxResponder({});
        // The strip lets go of the sections before their views and windows go.
        sideBar.reset();
        view.reset();
        properties.reset();
    }

    CQN_VeskPage& Page() { return *host.GetCurrentPage(); }
    CQN_VeskSelection& Selection() { return *host.GetSelection(); }
    /// A rectangle (inches) on the current page, selected with the others.
    CQN_VeskObject* AddSelectedRect(double x, double y, double w, double h)
    {
        auto rect = documentfixtures::MakeRect(x, y, w, h);
        CQN_VeskObject* raw = rect.get();
        Page().AddObject(std::move(rect));
        Selection().Add(raw);
        return raw;
    }

    documentfixtures::CodecGuard codec;
    FakePanelHost host;
    SidebarWindow window;
    std::unique_ptr<CQN_VeskPropertiesUI4> properties;
    std::unique_ptr<CQN_VeskPropertiesParentView> view;
    std::unique_ptr<CQN_VeskPropSideBarUI> sideBar;
};

} // namespace panelfixtures
