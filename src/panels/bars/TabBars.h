#pragma once
/// The two tab strips of the main window. The page bar below the canvas has
/// one tab per page of the current document (name, page colour, close icon)
/// and a "New Page..." button; a click selects a page, its close icon deletes
/// it, a double click opens the page properties and a drag reorders the
/// pages; the page button beside the bar opens its pages menu.
/// The project bar above the canvas has one tab per open document (title,
/// close icon) and a "New Project..." button. Both draw themselves and call
/// the main window through the host for every action; they keep nothing of
/// the documents but the tab edges of their last paint. Owned by the main
/// window.

#include <vector>

#include "ui/controls/DrawnControl.h"

class CQN_Menu;
class CQN_VeskPanelHost;

/// What both bars share: the tab edges of the last paint and their hit tests.
class CQN_VeskControlPageBarUI : public CQN_ControlDrawn
{
public:
    static constexpr int kCloseIcon = 301;
    static constexpr int kNewIcon = 376;
    /// Clicks this near a tab's right edge hit its close icon.
    static constexpr int kCloseArea = 18;

    explicit CQN_VeskControlPageBarUI(CQN_VeskPanelHost& host) : host_(host) {}

    /// The insertion index for a drop at x, and where its marker goes;
    /// false right of all tabs (the index is then the tab count).
    bool HitTestBoundary(int x, int& index, int& marker) const;
    /// The first tab whose right edge lies right of x, or -1.
    [[nodiscard]] int TabAt(int x) const;
    [[nodiscard]] const std::vector<int>& TabEdges() const { return edges_; }
    [[nodiscard]] int NewButtonWidth() const { return newButtonWidth_; }
    [[nodiscard]] int LastEdge() const { return edges_.empty() ? 0 : edges_.back(); }

    /// Where a bar's tabs put their parts, in pixels past the end of the
    /// tab's text, and how much wider than its text the New button is.
    struct TabGeometry
    {
        int closeIcon;
        int tabExtra;
        int newButtonExtra;
    };

protected:
    /// Paints a strip of tabs with the texts; each tab is the text's width
    /// plus the geometry's extra, the current one lighter; then the New button.
    void PaintTabs(CQN_DrawingContext& context, int width, int height,
                   const std::vector<CQN_WideString>& texts, int current, const TabGeometry& geometry,
                   const std::vector<unsigned>* swatches, const CQN_WideString& newText);

    CQN_VeskPanelHost& host_;
    std::vector<int> edges_;
    int newButtonWidth_ = 24;
};

class CQN_VeskControlPageBar : public CQN_VeskControlPageBarUI
{
public:
    using CQN_VeskControlPageBarUI::CQN_VeskControlPageBarUI;

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnDoubleClick(int x, int y, unsigned keys) override;

    /// Lays the tabs out without painting (tests, and before the first paint).
    void LayOut();
    [[nodiscard]] bool IsDragging() const { return dragging_; }

    /// The pages menu: "Add Page", "Delete Page", a separator, then one item
    /// per page of the current document (kFirstPageCommand + its index).
    static constexpr int kFirstPageCommand = 6500;
    void RebuildPagesMenu(CQN_Menu& menu) const;
    /// Shows the pages menu at the bar's right end and runs the choice.
    unsigned long ShowPagesMenu();
    /// Adds, deletes or selects a page; a page number outside the document
    /// changes nothing.
    bool RunPagesMenuCommand(unsigned long command);
    /// Where the insertion marker shows while dragging, or -1.
    [[nodiscard]] int MarkerX() const { return dragging_ ? marker_ : -1; }

private:
    bool pressed_ = false;
    bool dragging_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
    int pressedTab_ = 0;
    int insertAt_ = 0;
    int marker_ = 0;
};

class CQN_VeskControlProjectBar : public CQN_VeskControlPageBarUI
{
public:
    /// Presses this near the bar's right edge are ignored.
    static constexpr int kDeadArea = 50;
    using CQN_VeskControlPageBarUI::CQN_VeskControlPageBarUI;

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    void LayOut();
};
