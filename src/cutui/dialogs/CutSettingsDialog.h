#pragma once
/// The "Cut Settings" dialog that the cut flow shows before every ordinary
/// cut: the settings panes behind tabs, the cut preview of the job on the
/// cutter's mat with zoom buttons and scroll bars, a jog pad that moves the
/// cutter head, and the buttons that decide what happens next (Cut,
/// Print+Cut, Save to file, Set Origin, Area Test, Cut Order, Cancel).
///
/// The cut flow creates the dialog for the cutter's family, runs it modally
/// over the main window and deletes it. When it ends, it hands the command
/// that ended it to the cut flow (CQN_VeskCutUI::OnCutSettingsResult).
///
/// The dialog borrows the document, the job list and the driver from the
/// cut flow and owns its panes, its preview and its jog pad. The panes,
/// the preview and the jog pad are made by factories that their own code
/// fills (CutSettingsPaneFactories); a piece without a factory is left out.
/// Everything runs on the interface thread.

#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Dialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CQN_Control;
class CQN_VeskCutHost;
class CQN_VeskCutJobList;
class CQN_VeskCutSettings2Dialog;
class CQN_VeskCutUI;
class CQN_VeskCutter;
class CQN_VeskCutterSettings;
class CQN_VeskDevice;
class CQN_VeskDocument;
class CQN_VeskObject;

/// The item ids of the cut settings template (612).
enum class CutSettingsItem : int {
    Cut = 1369,
    Cancel = 2,
    PrintAndCut = 1462,
    SaveToFile = 1923,
    SetOrigin = 2110,
    AreaTest = 2654,
    CutOrder = 1756,
    ZoomFit = 1372,
    ZoomDesign = 1373,
    ZoomOut = 1374,
    ZoomIn = 1375,
    TogglePreviewMode = 1376,
    Calibrate = 2411,
    Tabs = 1485,
    Preview = 1492,
    HorizontalBar = 1500,
    VerticalBar = 1501,
    JogPad = 2651,
};

/// The commands that end the dialog and that the cut flow acts on.
enum class CutSettingsResult : int {
    Cut = 1,
    Cancel = 2,
    PrintAndCut = 1462,
    Calibrate = 2411,
    Settings = 1742,
    TestCut = 1905,
    LaserCutPreview = 1817,
    SaveToFile = 1923,
    SetOrigin = 2110,
    ReplaceTool = 2201,
};

/// What a pane is, in tab order.
enum class CutSettingsPaneKind : int { General = 0, Layers = 1, CutByColor = 2, Tiles = 3, Extras = 4 };

/// The general pane of a family's dialog variant.
enum class GeneralPaneVariant : int { Standard = 0, Ecraft = 1, KnkForce = 2, KnkOrbit = 3, Silhouette = 4 };

/// One page behind the tabs. The dialog creates the pane as a modeless child
/// from the pane's template, shows it behind its tab, asks it to update
/// whenever the dialog updates, and asks it to save before the cut; a pane
/// that refuses keeps the dialog open (it has told the user why).
class CQN_VeskCutSettingsPane : public CQN_Dialog
{
public:
    explicit CQN_VeskCutSettingsPane(CQN_VeskCutSettings2Dialog& owner) : owner_(owner) {}

    [[nodiscard]] virtual CutSettingsPaneKind GetPaneKind() const = 0;
    /// The pane's template and the dialog number it runs under.
    [[nodiscard]] virtual int GetPaneTemplate() const = 0;
    [[nodiscard]] virtual int GetPaneDialogNumber() const = 0;
    /// Shows the model's and the job list's values again.
    virtual void UpdatePane() {}
    /// Stores the values; false keeps the dialog open.
    [[nodiscard]] virtual bool SavePane() { return true; }
    /// Keys pressed while this pane's tab is current (the general pane's
    /// jog keys); true when handled.
    virtual bool OnPaneKey(const CQN_KeyEvent& /*key*/) { return false; }
    /// The document's unit changed (0 inch, 1 mm, 2 cm).
    virtual void SetPaneUnits(int /*unit*/) {}

    [[nodiscard]] CQN_VeskCutSettings2Dialog& GetCutSettings() const { return owner_; }

private:
    CQN_VeskCutSettings2Dialog& owner_;
};

/// The preview of the job on the mat as the dialog drives it. The preview
/// library implements it over its preview control and preview data.
/// Positions are content pixels of the preview (96 per inch at zoom 1).
class CQN_VeskCutSettingsPreview
{
public:
    virtual ~CQN_VeskCutSettingsPreview() = default;

    /// Binds the preview to its item in the dialog; false leaves it inert.
    virtual bool Attach(CQN_Dialog& dialog, int itemId) = 0;
    /// The objects shown (borrowed for as long as the dialog runs).
    virtual void SetObjects(const std::vector<CQN_VeskObject*>& objects) = 0;
    /// The cut mode shown (0 WYSIWYG, 1 origin point, 2 centre point).
    virtual void SetCutMode(int mode) = 0;
    [[nodiscard]] virtual int GetCutMode() const = 0;
    virtual void SetMirror(bool horizontal, bool vertical) = 0;
    virtual void SetSelectedOnly(bool selectedOnly) = 0;
    /// The cutter model changed: the machine layout follows it.
    virtual void ResetLayout() = 0;
    /// Repaints, recomputing the layout when asked.
    virtual void Repaint(bool relayout) = 0;
    /// Switches between the display modes (0 the job, 1 the head
    /// position); answers the new mode. The dialog repaints.
    virtual int ToggleDisplayMode() = 0;

    // --- zoom and scrolling ----------------------------------------------------
    [[nodiscard]] virtual double GetZoom() const = 0;
    virtual void SetZoom(double zoom) = 0;
    virtual void GetClientSize(int& width, int& height) const = 0;
    /// Room kept around the mat, pixels.
    virtual void GetMargins(int& horizontal, int& vertical) const = 0;
    /// The mat's size in content units (inches x 96).
    virtual void GetMatSize(double& width, double& height) const = 0;
    /// The mat's offset from the content's corner, inches.
    virtual void GetMatOffset(double& left, double& top) const = 0;
    /// Corner of the mat at which the machine's origin lies, 0 to 3.
    [[nodiscard]] virtual int GetOriginCorner() const = 0;
    /// Bounds of the shown objects, inches; false when there are none.
    virtual bool GetDesignBounds(double& x0, double& y0, double& x1, double& y1) const = 0;
    virtual void GetScroll(int& x, int& y) const = 0;
    virtual void ScrollTo(int x, int y) = 0;
    /// The scroll ranges follow the zoom.
    virtual void GetScrollRange(int& horizontal, int& vertical) const = 0;
    /// Called whenever the toolkit gives the preview another size.
    virtual void SetResizeHandler(std::function<void()> handler) { (void)handler; }
};

/// The jog pad of the dialog as the dialog drives it.
class CQN_VeskCutSettingsJogPad
{
public:
    virtual ~CQN_VeskCutSettingsJogPad() = default;
    /// The control that binds to the jog pad item.
    [[nodiscard]] virtual CQN_Control& GetControl() = 0;
    /// Called before each move; a false answer (the cutter could not be
    /// opened) stops the move.
    virtual void SetBeforeMove(std::function<bool()> beforeMove) = 0;
    /// An arrow key (ui/core/Keys.h) with KeyFlags modifiers.
    virtual void OnKey(int key, unsigned modifiers) = 0;
    /// The arrow key was released: a continuous move stops.
    virtual void OnKeyReleased() = 0;
    /// Stops any move under way.
    virtual void StopMove() = 0;
};

/// The factories of the pieces the dialog hosts. Filled at start-up by the
/// registration of the cut library; an empty factory leaves its piece out.
struct CQN_VeskCutSettingsPaneFactories
{
    using PaneFactory = std::function<std::unique_ptr<CQN_VeskCutSettingsPane>(CQN_VeskCutSettings2Dialog&)>;
    std::function<std::unique_ptr<CQN_VeskCutSettingsPane>(CQN_VeskCutSettings2Dialog&, GeneralPaneVariant)> general;
    PaneFactory layers;
    PaneFactory cutByColor;
    PaneFactory tiles;
    PaneFactory extras;
    std::function<std::unique_ptr<CQN_VeskCutSettingsPreview>(CQN_VeskCutSettings2Dialog&)> preview;
    /// The pad for the dialog and the driver, of the given side in pixels.
    std::function<std::unique_ptr<CQN_VeskCutSettingsJogPad>(CQN_VeskCutSettings2Dialog&, CQN_VeskDevice&, int)>
        jogPad;
    /// The "Cut Order" dialog, run from template 563; without it the button
    /// is disabled.
    std::function<std::unique_ptr<CQN_Dialog>(CQN_VeskCutSettings2Dialog&)> cutOrder;
};

CQN_VeskCutSettingsPaneFactories& CutSettingsPaneFactories();

class CQN_VeskCutSettings2Dialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 612;
    static constexpr int kDialogNumber = 2914;
    static constexpr int kJogPadSize = 100;
    static constexpr int kCutOrderTemplate = 563;
    static constexpr int kCutOrderDialogNumber = 2939;

    /// All borrowed; the driver's brand is the dialog's cutter.
    CQN_VeskCutSettings2Dialog(CQN_VeskCutHost& host, CQN_VeskDocument* document, CQN_VeskCutJobList& jobList,
                               CQN_VeskDevice& driver);
    ~CQN_VeskCutSettings2Dialog() override;

    [[nodiscard]] static Layout Template();

    /// Set by the cut flow's factory.
    void SetCutFlow(CQN_VeskCutUI* flow) { flow_ = flow; }

    // --- the conventional sequence -------------------------------------------
    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    /// Saves the panes and builds the jobs; false keeps the dialog open.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnSize(int width, int height) override;
    bool OnKeyDown(const CQN_KeyEvent& key) override;
    bool OnKeyUp(const CQN_KeyEvent& key) override;
    bool OnActivate(bool active) override;
    bool OnClose() override;

    // --- what the dialog works on ------------------------------------------------
    [[nodiscard]] CQN_VeskCutHost& GetHost() const { return host_; }
    [[nodiscard]] CQN_VeskDocument* GetDocument() const { return document_; }
    [[nodiscard]] CQN_VeskCutJobList& GetJobList() const { return jobList_; }
    [[nodiscard]] CQN_VeskDevice& GetDriver() const { return driver_; }
    [[nodiscard]] CQN_VeskCutter& GetBrand() const;
    /// The brand's current model; null for a brand without models.
    [[nodiscard]] CQN_VeskCutterSettings* GetModel() const;
    [[nodiscard]] CQN_VeskCutUI* GetCutFlow() const { return flow_; }
    /// Null when no preview is registered.
    [[nodiscard]] CQN_VeskCutSettingsPreview* GetPreview() const { return preview_.get(); }
    [[nodiscard]] const std::vector<CQN_VeskCutSettingsPane*>& GetPanes() const { return paneOrder_; }
    /// How many times the dialog had the preview draw again.
    [[nodiscard]] int GetPreviewRepaints() const { return previewRepaints_; }
    /// The command that ended the dialog (0 while it runs).
    [[nodiscard]] int GetEndCommand() const { return endCommand_; }

    /// Save to file asks where the file goes; true once the driver has its
    /// output path. Empty: the "Save to file" dialog asks the user.
    std::function<bool(CQN_VeskDevice& driver)> chooseOutputFile;

    // --- what the panes call --------------------------------------------------
    /// Ends the dialog with the command; the cut flow acts on it.
    virtual void EndWithCommand(int command);
    /// Flag 1 rebuilds the preview's objects from the enabled colour groups
    /// (limited to the current holder's tool on a two-holder model); flag 2
    /// recomputes the preview's layout. Then the preview repaints.
    virtual void OnPreviewDataChanged(unsigned flags);
    virtual void OnCutSelectionOnlyChanged();
    virtual void OnMirrorChanged(bool repaint);
    /// The user chose another cutter model in the general pane.
    virtual void OnModelChanged();
    /// Finds the machine and opens its port for a move of the jog pad, once
    /// until StopJog closes it; false (after telling the user that the cutter
    /// was not found) stops the move.
    virtual bool OpenDeviceForJog();
    virtual void StopJog();
    /// The index of the pane in tab order, -1 when absent.
    [[nodiscard]] int IndexOfPane(const CQN_VeskCutSettingsPane* pane) const;
    /// Selects a tab; the pane behind it shows.
    bool SelectTab(int index);
    /// Whether the device dialog behind a command (Print+Cut, Set Origin,
    /// Calibrate..., Replace Tool) exists for the family: its library
    /// registered it. Buttons without one stay disabled.
    [[nodiscard]] bool FamilyHasDialog(int command) const;

    // --- zoom of the preview ------------------------------------------------------
    void ZoomToFit();
    void ZoomToDesign();
    void ZoomIn();
    void ZoomOut();

protected:
    /// The family's general pane and the template it runs from.
    [[nodiscard]] virtual GeneralPaneVariant GetGeneralPaneVariant() const { return GeneralPaneVariant::Standard; }
    [[nodiscard]] virtual bool HasCalibrateButton() const { return false; }

    virtual bool OnCut();
    virtual bool OnCancel();
    virtual bool OnPrintAndCut();
    virtual bool OnSaveToFile();
    virtual bool OnSetOrigin();
    virtual bool OnLaserCutPreview();
    virtual bool OnCutOrder();
    virtual bool OnAreaTest();
    virtual void OnAreaTestAnswer(int answer);
    virtual void OnTogglePreviewMode();

private:
    void CreatePanes();
    /// Repaints the preview unless the dialog is still being set up.
    void RepaintPreview(bool relayout);
    void BuildPreviewObjects();
    void RegisterJogKeys();
    void UnregisterJogKeys();

    CQN_VeskCutHost& host_;
    CQN_VeskDocument* document_;
    CQN_VeskCutJobList& jobList_;
    CQN_VeskDevice& driver_;
    CQN_VeskCutUI* flow_ = nullptr;

    std::vector<std::unique_ptr<CQN_VeskCutSettingsPane>> panes_;
    std::vector<CQN_VeskCutSettingsPane*> paneOrder_;
    std::unique_ptr<CQN_VeskCutSettingsPreview> preview_;
    std::unique_ptr<CQN_VeskCutSettingsJogPad> jogPad_;
    std::vector<CQN_VeskObject*> previewObjects_;

    CQN_ControlTab tabs_;
    CQN_ControlButton cut_, cancel_, printAndCut_, saveToFile_, setOrigin_, areaTest_, cutOrder_, calibrate_;
    CQN_ControlButtonSticky zoomFit_;
    CQN_ControlButton zoomDesign_, zoomOut_, zoomIn_;
    CQN_ControlButtonSticky previewMode_;

    bool jogPadInUse_ = false;
    bool jogKeysTaken_ = false;
    bool moveInProgress_ = false;
    /// Plain and Shift moves repeat while a move is in progress.
    bool repeatMoves_ = false;
    /// The last rebuild of the preview's objects changed them.
    bool previewChanged_ = true;
    bool holdRepaints_ = false;
    int lastWidth_ = -1;
    int previewRepaints_ = 0;
    /// The cut mode the preview was last drawn with.
    int shownCutMode_ = -1;
    int lastHeight_ = -1;
    int endCommand_ = 0;
};

/// The family variants. They differ in the general pane they host and in
/// the Silhouette's Calibrate... button.
class CQN_VeskCutEcraft2Dialog : public CQN_VeskCutSettings2Dialog
{
public:
    using CQN_VeskCutSettings2Dialog::CQN_VeskCutSettings2Dialog;

protected:
    [[nodiscard]] GeneralPaneVariant GetGeneralPaneVariant() const override { return GeneralPaneVariant::Ecraft; }
};

class CQN_VeskCutRoland2Dialog : public CQN_VeskCutSettings2Dialog
{
public:
    using CQN_VeskCutSettings2Dialog::CQN_VeskCutSettings2Dialog;
};

class CQN_VeskCutGraphtec2Dialog : public CQN_VeskCutSettings2Dialog
{
public:
    using CQN_VeskCutSettings2Dialog::CQN_VeskCutSettings2Dialog;
};

class CQN_VeskCutKnkForce2Dialog : public CQN_VeskCutSettings2Dialog
{
public:
    using CQN_VeskCutSettings2Dialog::CQN_VeskCutSettings2Dialog;

protected:
    [[nodiscard]] GeneralPaneVariant GetGeneralPaneVariant() const override { return GeneralPaneVariant::KnkForce; }
};

class CQN_VeskCutKnkOrbit2Dialog : public CQN_VeskCutSettings2Dialog
{
public:
    using CQN_VeskCutSettings2Dialog::CQN_VeskCutSettings2Dialog;

protected:
    [[nodiscard]] GeneralPaneVariant GetGeneralPaneVariant() const override { return GeneralPaneVariant::KnkOrbit; }
};

class CQN_VeskCutSilhouette2Dialog : public CQN_VeskCutSettings2Dialog
{
public:
    using CQN_VeskCutSettings2Dialog::CQN_VeskCutSettings2Dialog;

protected:
    [[nodiscard]] GeneralPaneVariant GetGeneralPaneVariant() const override { return GeneralPaneVariant::Silhouette; }
    [[nodiscard]] bool HasCalibrateButton() const override { return true; }
};
