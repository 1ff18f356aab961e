#pragma once
/// The properties side bar's sections and the plain object that owns them.
///
/// CQN_VeskPropertiesSectionUI4 is the base of every section (Document,
/// Position and size, Fill and stroke, Style, Text, Layers, Hints): a pane
/// built from its own template, parked outside any window until the side
/// bar shows it in a group of the properties view or in the section's
/// floating window. A section reaches the main window through the panel
/// host of its owner.
///
/// CQN_VeskPropertiesUI4 owns the seven sections for the life of the main
/// window, creates their windows once, hands each to its side-bar entry and
/// fans the main window's notifications (selection edited, units changed,
/// cutter changed, data sources changed) out to them. The Layers section
/// comes from the layers panel and is handed over with SetLayersSection;
/// the Hints section may be missing, and every use of it is guarded.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "ui/core/Dialog.h"

class CQN_VeskPanelHost;
class CQN_VeskObject;
class CQN_VeskPropertiesUI4;
class CQN_VeskPropSideBarUI;
class CQN_VeskPropertiesSectionWindow4;
class CQN_VeskPropertiesSectionUI4Document;
class CQN_VeskPropertiesSectionUI4Text;
class CQN_VeskPropertiesSectionUI4Appearance;
class CQN_VeskPropertiesSectionUI4Style;
class CQN_VeskPropertiesSectionUI4PosSize;
class CQN_VeskPropertiesSectionUI4Hints;

/// Kinds of side-bar entries. 0 and 1 are built into every group (1 is the
/// group's band); 2 to 8 are the sections. Stored in workspace layouts.
enum class SideBarKind : std::uint32_t {
    Builtin = 0, Band = 1, Document = 2, Position = 3, Appearance = 4, Style = 5, Text = 6, Layers = 7, Hints = 8,
};
inline constexpr int kFirstSectionKind = 2;
inline constexpr int kSectionKindCount = 7;

/// Section indices of code that addresses the sections by number.
enum class SectionIndex : int { Document = 1, Text = 2, Appearance = 3, Style = 4, Position = 5, Hints = 6, Layers = 7 };

/// What tells one section from another: its template, dialog id, nominal
/// height (pixels), entry kind and title (string id and English text).
struct CQN_VeskSectionInfo
{
    int templateNumber = 0;
    int dialogId = 0;
    int initialHeight = 0;
    SideBarKind kind = SideBarKind::Document;
    std::uint32_t titleId = 0;
    const char* title = "";
};

inline constexpr CQN_VeskSectionInfo kDocumentSectionInfo{768, 5002, 220, SideBarKind::Document, 805, "DOCUMENT"};
inline constexpr CQN_VeskSectionInfo kPositionSectionInfo{772, 5000, 270, SideBarKind::Position, 804,
                                                          "POSITION && SIZE"};
inline constexpr CQN_VeskSectionInfo kAppearanceSectionInfo{769, 5001, 218, SideBarKind::Appearance, 828,
                                                            "FILL && STROKE"};
inline constexpr CQN_VeskSectionInfo kStyleSectionInfo{774, 5001, 218, SideBarKind::Style, 829, "STYLE"};
inline constexpr CQN_VeskSectionInfo kTextSectionInfo{773, 5004, 320, SideBarKind::Text, 808, "TEXT"};
inline constexpr CQN_VeskSectionInfo kLayersSectionInfo{771, 5008, 100, SideBarKind::Layers, 830, "LAYERS"};
inline constexpr CQN_VeskSectionInfo kHintsSectionInfo{770, 5007, 100, SideBarKind::Hints, 831, "HINTS"};

/// The title of an entry kind as a header shows it: one ampersand for each
/// doubled one; empty for the built-in kinds.
[[nodiscard]] CQN_WideString SectionTitle(SideBarKind kind);

class CQN_VeskPropertiesSectionUI4 : public CQN_Dialog
{
public:
    CQN_VeskPropertiesSectionUI4(CQN_VeskPropertiesUI4& owner, const CQN_VeskSectionInfo& info);
    ~CQN_VeskPropertiesSectionUI4() override;

    /// BuildControls, RefreshControls, then the section height is read again.
    bool OnInitDialog() override;

    /// The Hints section creates or shows its page viewer here.
    virtual bool ShowContent() { return true; }
    virtual bool HideContent() { return true; }
    [[nodiscard]] virtual int GetSectionHeight() const { return sectionHeight_; }
    [[nodiscard]] virtual bool IsAutoUpdateEnabled() const { return autoUpdate_; }
    /// Sections that fill their pane (Layers) lay themselves out again.
    virtual void UpdateLayout() {}
    virtual void OnUnitsChanged() {}
    virtual void OnCutterChanged() {}
    /// Tells the section's OnControlNotify when the object differs from the
    /// one stored, then stores it.
    virtual void SetSelectionObject(CQN_VeskObject* object, int value);
    /// Binds the controls of the template; once, from OnInitDialog.
    virtual bool BuildControls() { return true; }
    /// Fills lists and sets limits; once, after BuildControls.
    virtual bool RefreshControls() { return true; }
    /// The selection object changed (SetSelectionObject): new and old object.
    virtual void OnSelectionObjectChanged(CQN_VeskObject* /*object*/, CQN_VeskObject* /*old*/, int /*value*/) {}

    [[nodiscard]] const CQN_VeskSectionInfo& Info() const { return info_; }
    [[nodiscard]] CQN_VeskPropertiesUI4& Owner() const { return owner_; }
    [[nodiscard]] CQN_VeskPanelHost& Host() const;
    [[nodiscard]] CQN_VeskObject* GetSelectionObject() const { return selectionObject_; }
    [[nodiscard]] CQN_VeskPropertiesSectionWindow4* GetFloatingWindow() const { return floating_.get(); }
    /// The height the section's contents need at its present width: its
    /// nominal height until the window exists.
    [[nodiscard]] int ContentHeight() const;
    /// Enables or disables every control of the section (the main window
    /// disables the panels around some of its operations).
    void EnableWindow(bool enable);
    [[nodiscard]] bool IsWindowEnabled() const { return windowEnabled_; }
    /// The most width the section takes, in pixels (0: none); its floating
    /// window is held to it plus its own frame.
    [[nodiscard]] int MaximumWidth() const { return maximumWidth_; }

protected:
    void SetSectionHeight(int height) { sectionHeight_ = height; }
    /// Caps the section's window; once the window exists.
    void SetMaximumWidth(int width)
    {
        maximumWidth_ = width;
        (void)SetMaximumTrackWidth(width);
    }

private:
    CQN_VeskPropertiesUI4& owner_;
    CQN_VeskSectionInfo info_;
    int sectionHeight_ = 0;
    int maximumWidth_ = 0;
    bool autoUpdate_ = true;
    bool windowEnabled_ = true;
    CQN_VeskObject* selectionObject_ = nullptr;
    std::unique_ptr<CQN_VeskPropertiesSectionWindow4> floating_;
};

class CQN_VeskPropertiesUI4
{
public:
    /// Constructs the sections (no windows yet); with withHints false the
    /// program runs without a Hints section.
    explicit CQN_VeskPropertiesUI4(CQN_VeskPanelHost& host, bool withHints = true);
    virtual ~CQN_VeskPropertiesUI4();
    CQN_VeskPropertiesUI4(const CQN_VeskPropertiesUI4&) = delete;
    CQN_VeskPropertiesUI4& operator=(const CQN_VeskPropertiesUI4&) = delete;

    /// Hands over the Layers section; before CreateSectionWindows.
    void SetLayersSection(std::unique_ptr<CQN_VeskPropertiesSectionUI4> layers);

    /// Creates every section's window parked under the main window, then
    /// gives each section to its side-bar entry, which creates the floating
    /// window. Once, when the main window initialises.
    bool CreateSectionWindows(CQN_Dialog& mainWindow, CQN_VeskPropSideBarUI& sideBar);
    /// Enables or disables every section but Hints.
    void EnableSections(bool enable);
    virtual void NotifyUnitsChanged();
    virtual void NotifyCutterChanged();
    virtual void NotifyDataSourcesChanged();
    /// Document, Text, Appearance, Style and Position and size re-read
    /// their controls.
    virtual void UpdateSections();
    /// With true, brings the Text section forward unless it shares its
    /// group with the Layers section.
    virtual void ShowTextSection(bool show);

    [[nodiscard]] CQN_VeskPanelHost& Host() const { return host_; }
    [[nodiscard]] CQN_VeskPropSideBarUI* GetSideBar() const { return sideBar_; }
    [[nodiscard]] CQN_Dialog* GetMainWindow() const { return mainWindow_; }
    [[nodiscard]] CQN_VeskPropertiesSectionUI4Document& Document() const { return *document_; }
    [[nodiscard]] CQN_VeskPropertiesSectionUI4Text& Text() const { return *text_; }
    [[nodiscard]] CQN_VeskPropertiesSectionUI4Appearance& Appearance() const { return *appearance_; }
    [[nodiscard]] CQN_VeskPropertiesSectionUI4Style& Style() const { return *style_; }
    [[nodiscard]] CQN_VeskPropertiesSectionUI4PosSize& PosSize() const { return *posSize_; }
    [[nodiscard]] CQN_VeskPropertiesSectionUI4Hints* Hints() const { return hints_.get(); }
    [[nodiscard]] CQN_VeskPropertiesSectionUI4* Layers() const { return layers_.get(); }
    /// The section of an entry kind, or null.
    [[nodiscard]] CQN_VeskPropertiesSectionUI4* SectionOfKind(SideBarKind kind) const;

private:
    CQN_VeskPanelHost& host_;
    CQN_Dialog* mainWindow_ = nullptr;
    CQN_VeskPropSideBarUI* sideBar_ = nullptr;
    std::unique_ptr<CQN_VeskPropertiesSectionUI4Document> document_;
    std::unique_ptr<CQN_VeskPropertiesSectionUI4Text> text_;
    std::unique_ptr<CQN_VeskPropertiesSectionUI4Appearance> appearance_;
    std::unique_ptr<CQN_VeskPropertiesSectionUI4Style> style_;
    std::unique_ptr<CQN_VeskPropertiesSectionUI4PosSize> posSize_;
    std::unique_ptr<CQN_VeskPropertiesSectionUI4Hints> hints_;
    std::unique_ptr<CQN_VeskPropertiesSectionUI4> layers_;
};

/// A fresh instance of each of the seven section classes, by its dialog
/// template, owned by `owner`: for opening a section on its own, apart from
/// the side bar, as the panel gallery does.
std::map<int, std::function<std::unique_ptr<CQN_Dialog>()>> SideBarSectionClasses(CQN_VeskPropertiesUI4& owner);
