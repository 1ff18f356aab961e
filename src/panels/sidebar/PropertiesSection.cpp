// The section base and the container that owns the seven sections.
#include "panels/sidebar/PropertiesSection.h"

#include "foundation/strings/StringTable.h"
#include "panels/PanelHost.h"
#include "panels/layers/LayersSection.h"
#include "panels/sections/AppearanceSection.h"
#include "panels/sections/DocumentSection.h"
#include "panels/sections/HintsSection.h"
#include "panels/sections/PosSizeSection.h"
#include "panels/sections/StyleSection.h"
#include "panels/sections/TextSection.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesView.h"

namespace {

// Kinds that are not sections (Builtin, Band, or a number outside the enum) give null, so callers
// must test the result. The pointers refer to constants that live as long as the program, and
// nobody frees them.
const CQN_VeskSectionInfo* InfoOfKind(SideBarKind kind)
{
    switch (kind) {
    case SideBarKind::Document: return &kDocumentSectionInfo;
    case SideBarKind::Position: return &kPositionSectionInfo;
    case SideBarKind::Appearance: return &kAppearanceSectionInfo;
    case SideBarKind::Style: return &kStyleSectionInfo;
    case SideBarKind::Text: return &kTextSectionInfo;
    case SideBarKind::Layers: return &kLayersSectionInfo;
    case SideBarKind::Hints: return &kHintsSectionInfo;
    default: return nullptr;
    }
}

} // namespace

// The string table is asked first by the section's titleId; the English title in the section info
// stands in when the table has no such string.
CQN_WideString SectionTitle(SideBarKind kind)
{
    const CQN_VeskSectionInfo* info = InfoOfKind(kind);
    if (info == nullptr)
        return {};
    std::u16string text;
    if (const auto found = LookUpResourceString(info->titleId))
        text = *found;
    else
        text = CQN_WideString(info->title).View();
    // Titles are written with doubled ampersands; one shows.
    std::u16string shown;
    // Each pair of ampersands is copied once and its second half skipped: in "POSITION && SIZE"
    // the one at index 9 is pushed, index 10 is passed over, and "POSITION & SIZE" comes out. A
    // single ampersand stays, and the bound check keeps a trailing one from reading past the end.
    for (std::size_t i = 0; i < text.size(); ++i) {
        shown.push_back(text[i]);
        if (text[i] == u'&' && i + 1 < text.size() && text[i + 1] == u'&')
            ++i;
    }
    return CQN_WideString(shown);
}

// --- the section base -----------------------------------------------------------------

CQN_VeskPropertiesSectionUI4::CQN_VeskPropertiesSectionUI4(CQN_VeskPropertiesUI4& owner,
                                                           const CQN_VeskSectionInfo& info)
    : owner_(owner), info_(info), sectionHeight_(info.initialHeight),
      floating_(std::make_unique<CQN_VeskPropertiesSectionWindow4>(*this))
{
}

CQN_VeskPropertiesSectionUI4::~CQN_VeskPropertiesSectionUI4()
{
    // The floating window holds a reference to this section, so it goes while the section's fields
    // and dialog base still exist. The derived section's own part is already destroyed here.
    floating_.reset();
}

CQN_VeskPanelHost& CQN_VeskPropertiesSectionUI4::Host() const { return owner_.Host(); }

bool CQN_VeskPropertiesSectionUI4::OnInitDialog()
{
    BuildControls();
    RefreshControls();
    // Read after the two build steps so that a height set by them, or computed by an override, is
    // the one kept. ContentHeight falls back on this value.
    sectionHeight_ = GetSectionHeight();
    return true;
}

void CQN_VeskPropertiesSectionUI4::SetSelectionObject(CQN_VeskObject* object, int value)
{
    // The hook runs before the new pointer is stored, so GetSelectionObject still returns the old
    // object inside it. Setting the same object again skips the hook, even when value differs.
    if (object != selectionObject_)
        OnSelectionObjectChanged(object, selectionObject_, value);
    selectionObject_ = object;
}

int CQN_VeskPropertiesSectionUI4::ContentHeight() const
{
    int width = 0, height = 0;
    if (!GetNaturalSize(width, height) || height <= 0)
        return sectionHeight_;
    return height;
}

void CQN_VeskPropertiesSectionUI4::EnableWindow(bool enable)
{
    windowEnabled_ = enable;
    for (CQN_Control* control : GetRegisteredControls())
        control->Enable(enable);
    // Runs after the loop so that whatever the section sets on single controls stands over the
    // blanket enable. It is left out when disabling, where it could switch controls back on.
    if (enable)
        UpdateControls();
}

// --- the container ----------------------------------------------------------------------

CQN_VeskPropertiesUI4::CQN_VeskPropertiesUI4(CQN_VeskPanelHost& host, bool withHints) : host_(host)
{
    // Each section receives this object while it is still being constructed: Host() already works,
    // but the side bar, the main window and the sections made further down are still null.
    document_ = std::make_unique<CQN_VeskPropertiesSectionUI4Document>(*this);
    text_ = std::make_unique<CQN_VeskPropertiesSectionUI4Text>(*this);
    appearance_ = std::make_unique<CQN_VeskPropertiesSectionUI4Appearance>(*this);
    style_ = std::make_unique<CQN_VeskPropertiesSectionUI4Style>(*this);
    posSize_ = std::make_unique<CQN_VeskPropertiesSectionUI4PosSize>(*this);
    if (withHints)
        hints_ = std::make_unique<CQN_VeskPropertiesSectionUI4Hints>(*this);
}

CQN_VeskPropertiesUI4::~CQN_VeskPropertiesUI4()
{
    document_.reset();
    text_.reset();
    appearance_.reset();
    style_.reset();
    posSize_.reset();
    hints_.reset();
    layers_.reset();
}

void CQN_VeskPropertiesUI4::SetLayersSection(std::unique_ptr<CQN_VeskPropertiesSectionUI4> layers)
{
    // Any section held before is destroyed. CreateSectionWindows uses the pointer it finds when
    // called, so a section handed over later gets neither window nor entry from that call.
    layers_ = std::move(layers);
}

// The result stays owned by this object. Besides the built-in kinds, Hints gives null when left
// out at construction, and Layers until it is handed over.
CQN_VeskPropertiesSectionUI4* CQN_VeskPropertiesUI4::SectionOfKind(SideBarKind kind) const
{
    switch (kind) {
    case SideBarKind::Document: return document_.get();
    case SideBarKind::Position: return posSize_.get();
    case SideBarKind::Appearance: return appearance_.get();
    case SideBarKind::Style: return style_.get();
    case SideBarKind::Text: return text_.get();
    case SideBarKind::Layers: return layers_.get();
    case SideBarKind::Hints: return hints_.get();
    default: return nullptr;
    }
}

bool CQN_VeskPropertiesUI4::CreateSectionWindows(CQN_Dialog& mainWindow, CQN_VeskPropSideBarUI& sideBar)
{
    // Both pointers are stored before the first window is created, so a section can reach them
    // through its owner while its window comes up.
    mainWindow_ = &mainWindow;
    sideBar_ = &sideBar;
    CQN_VeskPropertiesSectionUI4* const ordered[] = {document_.get(), text_.get(),  appearance_.get(), style_.get(),
                                                     posSize_.get(),  hints_.get(), layers_.get()};
    // A section that already has a window keeps it.
    for (CQN_VeskPropertiesSectionUI4* section : ordered)
        if (section != nullptr && !section->HasWindow())
            section->CreateModelessInHost(section->Info().templateNumber, nullptr, mainWindow,
                                          section->Info().dialogId, false);
    // A second pass, so that window creation has been attempted for the whole list before the
    // first entry receives its section.
    for (CQN_VeskPropertiesSectionUI4* section : ordered)
        if (section != nullptr)
            sideBar.Entry(section->Info().kind).SetSection(section, &mainWindow);
    return true;
}

void CQN_VeskPropertiesUI4::EnableSections(bool enable)
{
    // The casts give the braced list one element type, which the loop needs; layers_ already holds
    // a base pointer.
    for (CQN_VeskPropertiesSectionUI4* section : {static_cast<CQN_VeskPropertiesSectionUI4*>(document_.get()),
                                                  static_cast<CQN_VeskPropertiesSectionUI4*>(text_.get()),
                                                  static_cast<CQN_VeskPropertiesSectionUI4*>(appearance_.get()),
                                                  static_cast<CQN_VeskPropertiesSectionUI4*>(style_.get()),
                                                  static_cast<CQN_VeskPropertiesSectionUI4*>(posSize_.get()),
                                                  layers_.get()})
        if (section != nullptr)
            section->EnableWindow(enable);
}

// These five sections exist from the constructor on, so no null test is needed. Layers and Hints
// are not told.
void CQN_VeskPropertiesUI4::NotifyUnitsChanged()
{
    document_->OnUnitsChanged();
    text_->OnUnitsChanged();
    appearance_->OnUnitsChanged();
    style_->OnUnitsChanged();
    posSize_->OnUnitsChanged();
}

void CQN_VeskPropertiesUI4::NotifyCutterChanged()
{
    document_->OnCutterChanged();
    text_->OnCutterChanged();
    appearance_->OnCutterChanged();
    style_->OnCutterChanged();
    posSize_->OnCutterChanged();
}

void CQN_VeskPropertiesUI4::NotifyDataSourcesChanged() { style_->RefreshDataSourceRow(); }

void CQN_VeskPropertiesUI4::UpdateSections()
{
    document_->UpdateControls();
    text_->UpdateControls();
    appearance_->UpdateControls();
    style_->UpdateControls();
    posSize_->UpdateControls();
}

// Before CreateSectionWindows there is no side bar, and the request is dropped, not remembered.
void CQN_VeskPropertiesUI4::ShowTextSection(bool show)
{
    if (sideBar_ != nullptr)
        sideBar_->ShowTextEntry(show);
}

// Keyed by template number because dialog ids repeat: Appearance and Style both use 5001, but
// their templates are 769 and 774.
std::map<int, std::function<std::unique_ptr<CQN_Dialog>()>> SideBarSectionClasses(CQN_VeskPropertiesUI4& owner)
{
    std::map<int, std::function<std::unique_ptr<CQN_Dialog>()>> makers;
    const auto add = [&]<class Section>(const CQN_VeskSectionInfo& info) {
        // The maker keeps a reference to the owner, which must therefore outlive the map and the
        // sections made from it. Each call builds a new section, separate from the one the owner
        // holds.
        makers[info.templateNumber] = [&owner] { return std::make_unique<Section>(owner); };
    };
    // The section class appears in no parameter and cannot be deduced, so the call operator is
    // named to pass it explicitly.
    add.operator()<CQN_VeskPropertiesSectionUI4Document>(kDocumentSectionInfo);
    add.operator()<CQN_VeskPropertiesSectionUI4PosSize>(kPositionSectionInfo);
    add.operator()<CQN_VeskPropertiesSectionUI4Appearance>(kAppearanceSectionInfo);
    add.operator()<CQN_VeskPropertiesSectionUI4Style>(kStyleSectionInfo);
    add.operator()<CQN_VeskPropertiesSectionUI4Text>(kTextSectionInfo);
    add.operator()<CQN_VeskPropertiesSectionUI4Layers>(kLayersSectionInfo);
    add.operator()<CQN_VeskPropertiesSectionUI4Hints>(kHintsSectionInfo);
    return makers;
}
