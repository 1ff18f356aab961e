#pragma once
/// The tool option bar: the strip below the mat canvas that shows the
/// options of the current editing tool (the eraser's size, the star's
/// points, the zoom factor, the ruler's read-out...). The main window owns
/// one CQN_VeskFooterUI4 for its whole life and tells it which tool became
/// current; the bar owns one option section per tool that has options, each
/// a small pane of its own, built once and parked until its tool is chosen.
/// At most one section shows at a time and it fills the bar.
///
/// The sections edit tool options: fields of the options record
/// (`GetAppOptions()`) that the editing tools read when they draw, so a
/// section never hands a value to a tool; it stores the value and, where
/// the tool shows a live preview, asks the host to let the current tool
/// rebuild it. Sections of a second kind edit the selection (node types,
/// arched texts, text on a path) and record undo steps.
///
/// Everything reaches the main window through the CQN_VeskPanelHost that the
/// bar borrows; the bar runs without any tool or canvas behind it.

#include <array>
#include <memory>
#include <vector>

#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"

class CQN_VeskPanelHost;
class CQN_VeskObject;
class CQN_VeskFooterUI;

/// The section kinds the main window asks for (stored codes of the tool
/// switch); each names the tool that selects it.
enum class FooterKind : int {
    None = 0, Arrow = 1, ArrowNode = 2, Text = 3, Zoom = 4, Draw = 5, Hand = 6, Freehand = 7, Brush = 8,
    Erase = 9, Gradient = 10, Cut = 11, Distort = 12, EyeDropper = 13, Lasso = 14, Ruler = 15, ShapeRect = 16,
    RoundRect = 17, ShapeCircle = 18, Star = 19, Polygon = 20, ShapeTriangle = 21, ShapeArrow = 22, Spiral = 23,
    StencilBridge = 24, Crop = 25, TextArch = 26, TextPath = 27, ReplaceColor = 28,
};

/// The section kind of an editing tool; -1 for the tools that leave the bar
/// as it is (vertical text, zoom out and the unused ids 5 and 12).
[[nodiscard]] int FooterKindForTool(int toolId);

/// The length units of the sections: the document's unit code (0 inches,
/// 1 millimetres, 2 centimetres) as a factor from inches and a box unit. Any
/// other code shows inches and keeps the factor the section had.
struct FooterLengthUnit
{
    double factor = 1.0;
    MeasureUnit unit = MeasureUnit::Inch;
    void FromDocumentUnit(int code);
};

/// The base of every option section: the grey strip, the bar it belongs to
/// and the one road of its edit boxes' changes. Owned by its bar.
class CQN_VeskFooterSectionUI : public CQN_Dialog
{
public:
    explicit CQN_VeskFooterSectionUI(CQN_VeskFooterUI& bar) : bar_(bar) {}

    /// Paints the section's grey strip, then binds and loads its controls.
    bool OnInitDialog() override;
    /// The selection changed (after undo, redo and new text defaults).
    virtual void RefreshFromSelection(const std::vector<CQN_VeskObject*>& /*selected*/) {}
    virtual void OnShown(bool /*shown*/) {}
    /// Every change of a subscribed edit box (a spin step, Enter, leaving
    /// the box) arrives here and goes on to OnControlNotify with code 0.
    void OnEditEvent(CQN_ControlEditBox* box) { OnControlNotify(0, box); }

    /// The host's current tool rebuilds its preview from the options.
    bool ApplyToCurrentTool();
    /// Routes the box's change events to OnEditEvent.
    void Subscribe(CQN_ControlEditBox& box);
    /// Sets a box's kind, spin arrows and Enter handling, and subscribes it.
    void PrepareBox(CQN_ControlEditBox& box, EditInputMode mode, double minimum, double maximum, double step,
                    bool enterNotifies = false);

    [[nodiscard]] CQN_VeskFooterUI& Bar() const { return bar_; }
    [[nodiscard]] CQN_VeskPanelHost& Host() const;

private:
    CQN_VeskFooterUI& bar_;
};

/// The option bar itself. The main window's variant (CQN_VeskFooterUI4)
/// builds every section, the draw tool's included.
class CQN_VeskFooterUI : public CQN_Dialog
{
public:
    /// Template and window id of the bar (and of the empty section).
    static constexpr int kTemplate = 751;
    static constexpr int kWindowId = 2965;

    explicit CQN_VeskFooterUI(CQN_VeskPanelHost& host);
    ~CQN_VeskFooterUI() override;

    /// Creates the bar as a pane over the main window's placeholder item
    /// and builds its sections; false when the window cannot be made.
    bool CreateInMainWindow(CQN_Dialog& mainWindow, ItemId placeholder);
    /// The bar as a top-level window of its own (tests and pictures).
    bool CreateStandalone();

    bool OnInitDialog() override;
    /// Every command of the bar's own window goes on to the main window.
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnSize(int width, int height) override;

    /// Shows the section of the kind (FooterKind); the kind already current
    /// does nothing, kind 0 leaves the strip empty.
    void ShowSectionForKind(int kind);
    void HideCurrentSection();
    /// Hands the selection to the shown section.
    void RefreshFromSelection(const std::vector<CQN_VeskObject*>& selected);

    [[nodiscard]] int GetCurrentKind() const { return currentKind_; }
    [[nodiscard]] CQN_VeskFooterSectionUI* GetCurrentSection() const { return current_; }
    /// The section built for the kind (the empty section for kinds without
    /// one of their own), or null when it is not built.
    [[nodiscard]] CQN_VeskFooterSectionUI* GetSection(int kind) const;
    template <class T>
    [[nodiscard]] T* Section(FooterKind kind) const
    {
        return dynamic_cast<T*>(GetSection(static_cast<int>(kind)));
    }
    [[nodiscard]] CQN_VeskPanelHost& Host() const { return host_; }

protected:
    /// Constructs the section objects; the base leaves the draw section out.
    virtual void CreateSections();
    /// One slot per kind that has a section of its own, and the empty one.
    std::array<std::unique_ptr<CQN_VeskFooterSectionUI>, 29> sections_;
    std::unique_ptr<CQN_VeskFooterSectionUI> empty_;

private:
    bool BuildSectionWindows();

    CQN_VeskPanelHost& host_;
    int currentKind_ = 0;
    CQN_VeskFooterSectionUI* current_ = nullptr;
};

/// The bar that the main window builds: every section, the draw tool's too.
class CQN_VeskFooterUI4 : public CQN_VeskFooterUI
{
public:
    using CQN_VeskFooterUI::CQN_VeskFooterUI;

protected:
    void CreateSections() override;
};

/// Registers the templates of the bar and its sections.
void RegisterFooterTemplates();
