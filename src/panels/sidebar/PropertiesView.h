#pragma once
/// CQN_VeskPropertiesParentView is the pane in which one group list of the
/// side bar lays out its groups: it paints each group's title header with a
/// dock or float button and turns clicks on the headers into docking and
/// floating. The main window has one for the docked list; each section's
/// floating window has one for its floating list. The view is a pane dialog
/// so that the groups' containers, scroll bars and split bars can live in
/// it; its header strip is a drawn control underneath them.
///
/// CQN_VeskPropertiesSectionWindow4 is the resizable tool window, owned by
/// the main window, in which one floated section shows in its own group.
/// Closing it hides it; the entry stays floating, and clicking its icon
/// shows it again.

#include "panels/sidebar/SideBarGroups.h"
#include "ui/controls/DrawnControl.h"

class CQN_VeskPropSideBarUI;

class CQN_VeskPropertiesParentView : public CQN_Dialog
{
public:
    CQN_VeskPropertiesParentView(CQN_VeskPropSideBarUI& sideBar, CQN_VeskPropSideBarGroupList& list);
    ~CQN_VeskPropertiesParentView() override;

    /// The pane of the view, filling the host's placeholder item.
    bool CreateIn(CQN_Dialog& host, int placeholderItem, int dialogId);
    bool OnSize(int width, int height) override;
    /// Header clicks: the dock or float button, and double clicks anywhere
    /// on a header.
    bool OnHeaderPress(int x, int y, bool doubleClick);
    /// Paints the headers of the list's groups.
    void PaintHeaders(CQN_DrawingContext& context, int width, int height);
    void InvalidateView();
    /// The view's client rectangle (0, 0, width, height).
    [[nodiscard]] CQN_IntRect ClientRect() const;
    [[nodiscard]] CQN_VeskPropSideBarGroupList& List() const { return list_; }

    /// Dock-and-float button at the header's right: from right - 24 to right - 8.
    static constexpr int kButtonRightInset = 24;

private:
    class HeaderStrip : public CQN_ControlDrawn
    {
    public:
        explicit HeaderStrip(CQN_VeskPropertiesParentView& view) : view_(view) {}
        void OnPaint(CQN_DrawingContext& context, int width, int height) override
        {
            view_.PaintHeaders(context, width, height);
        }
        bool OnMouseDown(int x, int y, unsigned /*keys*/) override { return view_.OnHeaderPress(x, y, false); }
        bool OnDoubleClick(int x, int y, unsigned /*keys*/) override { return view_.OnHeaderPress(x, y, true); }

    private:
        CQN_VeskPropertiesParentView& view_;
    };

    void Dock(CQN_VeskPropSideBarUI_Entry& entry);

    CQN_VeskPropSideBarUI& sideBar_;
    bool pressActed_ = false; ///< the last header press floated or docked a section
    CQN_VeskPropSideBarGroupList& list_;
    HeaderStrip headers_;
    int width_ = 0;
    int height_ = 0;
};

class CQN_VeskPropertiesSectionWindow4 : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 951;
    static constexpr int kDialogId = 2233;
    static constexpr int kViewItem = 1902;

    CQN_VeskPropertiesSectionWindow4(CQN_VeskPropertiesSectionUI4& section);
    ~CQN_VeskPropertiesSectionWindow4() override;

    [[nodiscard]] static Layout Template();
    /// Creates the hidden window owned by the main window and its view, the
    /// host of the section's floating list.
    bool CreateFor(CQN_Dialog& mainWindow, CQN_VeskPropSideBarGroupList& list);
    bool OnInitDialog() override;
    /// Hides the window; the entry stays floating.
    bool OnClose() override;
    bool OnSize(int width, int height) override;
    /// A hidden window keeps its place on the desktop for the next showing.
    bool OnShowWindow(bool shown) override;
    /// Whether the window has a place of its own: it has been shown, or put
    /// at a saved rectangle. One without opens centred on its owner.
    [[nodiscard]] bool HasPlace() const { return placed_; }
    /// Moves the window to a saved rectangle (screen pixels), brought onto
    /// the work area with its frame, title bar included, inside it.
    void PlaceAt(CQN_IntRect rect);
    [[nodiscard]] int GetSectionHeight() const { return sectionHeight_; }
    void SetSelectionObject(CQN_VeskObject* object, int value);
    /// Keeps the view at least as wide as the section needs to show whole,
    /// with room for the group's scroll bar, as the docked view is.
    void FitSectionWidth();
    [[nodiscard]] CQN_VeskPropertiesParentView* View() const { return view_.get(); }

private:
    /// A section with a maximum width holds the window to it plus the space
    /// around the section, so that dragging an edge stops where the section
    /// does instead of leaving a blank band.
    void CapWidthToSection();

    CQN_VeskPropertiesSectionUI4& section_;
    CQN_VeskPropSideBarGroupList* list_ = nullptr;
    std::unique_ptr<CQN_VeskPropertiesParentView> view_;
    CQN_VeskObject* selectionObject_ = nullptr;
    int sectionHeight_ = 0;
    int cappedWidth_ = 0; ///< the window's maximum width set last (0: none)
    bool placed_ = false; ///< see HasPlace
};
