#pragma once
/// The base of every registration-mark set: the shapes printed with a
/// print-and-cut design that the cutter later finds, so that the cut can be
/// aligned to the print.
///
/// One mark set belongs to each cutter model and lives and dies with the
/// model's settings. A set knows no brand, document list or printer: a layout
/// is computed from one plain MarkLayoutInput, and an alignment is answered as
/// a MarkAlignment value. The base holds the user-visible parameters with
/// their ranges and defaults, the mark area and the expected and measured
/// corner positions, the fit test and the stored forms (model file attributes,
/// preference values, attribute list). The families (generic, sensor-read and
/// the machine families) derive from it and build the marks.
///
/// Units: thickness, size and segment spacing in millimetres; margin, edge
/// margins and the mark area in inches; corner positions in device steps.

#include "foundation/text/WideString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CQN_DrawingContext;
class CQN_PrefsManager;
class CQN_VeskObject;
class CQN_VeskObjectShape;
class CQN_XmlNode;
class CQN_XmlWriter;

/// Which corners carry marks. The codes are stored in model files and
/// settings; 9, 10 and 12 have no word in the `regmarks` element.
enum class MarkLayout : std::int32_t {
    Two = 0,
    ThreeTop = 1,
    ThreeBottom = 2,
    Four = 3,
    OneTopLeft = 4,
    OneTopRight = 5,
    OneBottomLeft = 6,
    OneBottomRight = 7,
    Paper = 8,
    Code9 = 9,
    Code10 = 10,
    ThreeTopAlt = 11,
    Code12 = 12,
    ThreeTopBottomRight = 13,
    ThreeBottomBottomRight = 14,
    FourCircles = 15,
};
/// The word of a layout code in the `regmarks` element; empty for a code
/// without one.
[[nodiscard]] const char* MarkLayoutWord(int code);
/// The code of a word, compared exactly; nothing for any other text.
[[nodiscard]] std::optional<int> MarkLayoutFromWord(std::string_view word);

/// Where the mark area lies.
enum class MarkOffsetType : std::int32_t { AroundObjects = 0, PrintableArea = 1, InsideMat = 2 };

/// The scan kind of a mark set whose marks the machine reads itself before
/// the cut; the cut then relies on the machine's scan.
inline constexpr int kScanKindByMachine = 3;

/// A rectangle in inches.
struct MarkRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

/// A point in device steps.
struct MarkPoint
{
    double x = 0;
    double y = 0;
};

/// The printer's paper for offset type 1, in inches.
struct MarkPaper
{
    double width = 0;
    double height = 0;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;
};

/// A page's own segment-mark settings (page mark modes 'r' and 'a').
struct MarkPageSegments
{
    bool segmentsX = false;
    double spacingX = 0; ///< mm
    bool segmentsY = false;
    double spacingY = 0; ///< mm
};

/// Everything a layout needs of the document, the page and the cutter.
struct MarkLayoutInput
{
    /// Bounds of the page's cuttable objects (already limited to the selection
    /// when the model cuts only the selection); nothing when there are none.
    std::optional<MarkRect> designBounds;
    /// Mat extents in thousandths of an inch, in the document's order.
    std::int32_t matX = 12000;
    std::int32_t matY = 12000;
    /// 0 landscape, 1 portrait.
    std::int32_t orientation = 1;
    std::optional<MarkPaper> paper;
    /// The page's mark mode: 'n' normal, 'r' relative margins, 'a' absolute corners.
    char pageMode = 'n';
    MarkRect relativeMargins;   ///< mode 'r': left, top, right, bottom margins
    MarkRect absoluteArea;      ///< mode 'a': the page's corner values
    /// Mode 'a': the page's four corner points (inches), in mark order
    /// top-left, top-right, bottom-left, bottom-right.
    std::array<MarkPoint, 4> absoluteCorners{};
    double stepsPerInchX = 1016;
    double stepsPerInchY = 1016;
    /// The cutter's origin corner (0 to 3), which decides the scan direction.
    std::int32_t originCorner = 3;
    /// Where the cutter starts scanning segment marks: 3 from the far end of
    /// the feed direction, anything else from the near end.
    std::int32_t scanDirection = 0;
    /// The page's segment settings; they apply to this layout only.
    std::optional<MarkPageSegments> pageSegments;
    /// The first enabled entry of the user's cutter list: its brand id and
    /// current model index. Families that choose their marks by machine
    /// lay out nothing without one.
    struct Cutter
    {
        std::int32_t brandId = 0;
        std::int32_t modelIndex = 0;
    };
    std::optional<Cutter> cutter;
    /// The page carries a camera-scanned sheet.
    bool scannedSheet = false;
    /// The millisecond tick count from which families choose a job number;
    /// the steady clock when not given.
    std::optional<std::uint64_t> tickMilliseconds;
};

/// The transform from expected to measured marks, as a value: reference point
/// and shift in inches, scale factors, angle in degrees. The identity is scale
/// 1, angle 0 and everything else 0.
struct MarkAlignment
{
    double referenceX = 0;
    double referenceY = 0;
    double shiftX = 0;
    double shiftY = 0;
    double scaleX = 1;
    double scaleY = 1;
    double angle = 0;
};

class CQN_VeskRegMarksBase
{
public:
    CQN_VeskRegMarksBase();
    virtual ~CQN_VeskRegMarksBase();
    CQN_VeskRegMarksBase(const CQN_VeskRegMarksBase&) = delete;
    CQN_VeskRegMarksBase& operator=(const CQN_VeskRegMarksBase&) = delete;

    /// The class's name in the catalogue.
    [[nodiscard]] virtual const char* ClassName() const { return "CQN_VeskRegMarksBase"; }

    /// Restores the defaults: shown off, sensitivity 19, edge margins 0.625,
    /// segment options off, margin, size, thickness and spacing their defaults,
    /// family flags 0, 1, 1, offset type 0.
    virtual void SetDefaults();
    /// Builds the marks for a page; the base builds nothing and answers false.
    virtual bool ComputeLayout(const MarkLayoutInput& input);
    /// What a repaint calls: lays out again only when the input or the set's
    /// parameters changed since the last layout through here; otherwise the
    /// marks (and any code they carry) stay as they are.
    bool LayoutIfChanged(const MarkLayoutInput& input);
    /// Whether the next LayoutIfChanged with this input lays the set out
    /// again: it was marked changed, never laid out so, or its input or
    /// parameters differ from the last layout.
    [[nodiscard]] bool HasChanged(const MarkLayoutInput& input) const;
    /// Something the set's layout depends on changed beyond its parameters
    /// (another cutter model): the next LayoutIfChanged lays it out again.
    void MarkChanged() { changed_ = true; }
    /// The alignment from the expected and measured corners; the base has
    /// none. Nothing also when the marks give no usable transform (coinciding
    /// or non-finite positions): the cut must not go ahead then.
    virtual std::optional<MarkAlignment> ComputeAlignment() const { return std::nullopt; }
    /// The nominal and the measured positions of marks 0 to 3 (inches) for
    /// the cutters that map points through a fitted transform; false for the
    /// sets that give none.
    virtual bool FitPoints(std::array<MarkPoint, 4>& nominal, std::array<MarkPoint, 4>& measured) const
    {
        (void)nominal, (void)measured;
        return false;
    }

    [[nodiscard]] virtual bool IsShown() const { return shown_; }
    virtual void SetShown(bool shown) { shown_ = shown; }

    /// False when a corner mark crosses a side of the rectangle it faces.
    [[nodiscard]] virtual bool FitsInRect(const MarkRect& rect) const;

    virtual bool SetMargin(double inches);
    virtual bool SetSize(double mm);
    virtual bool SetThickness(double mm);
    virtual void SetSegSec(bool on) { segSec_ = on; }
    [[nodiscard]] virtual bool GetSegSec() const { return segSec_; }
    [[nodiscard]] virtual bool GetSegmentsX() const { return segmentsX_; }
    virtual void SetSegmentsX(bool on) { segmentsX_ = on; }
    [[nodiscard]] virtual bool GetSegmentsY() const { return segmentsY_; }
    virtual void SetSegmentsY(bool on) { segmentsY_ = on; }
    /// Values of 0 and above.
    virtual bool SetSegmentSpacingX(double mm);
    virtual bool SetSegmentSpacingY(double mm);
    [[nodiscard]] virtual int GetFamilyOption() const { return familyOption_; }
    virtual void SetFamilyOption(int value) { familyOption_ = value; }
    [[nodiscard]] virtual bool IsBarcodeEnabled() const { return barcodeEnabled_; }
    /// How many digits a barcode takes: 0 any, 1 one to eight, 2 three to
    /// twelve. Families with barcodes answer their own rule.
    [[nodiscard]] virtual int GetBarcodeDigitRule() const { return 0; }
    virtual void SetBarcodeEnabled(bool on) { barcodeEnabled_ = on; }
    virtual void SetBarcodeNumber(std::uint32_t number) { barcodeNumber_ = number; }
    /// 0 none, 1 Code 39, 2 the five-bar digit code; set by the model rows,
    /// neither saved nor read.
    void SetBarcodeKind(std::int32_t kind) { barcodeKind_ = kind; }
    [[nodiscard]] std::int32_t GetBarcodeKind() const { return barcodeKind_; }
    /// Two distances in inches that the bar-code models give their second set.
    void SetBarcodeDistances(double first, double second) { barcodeDistances_ = {first, second}; }
    [[nodiscard]] std::array<double, 2> GetBarcodeDistances() const { return barcodeDistances_; }
    [[nodiscard]] virtual std::uint32_t GetBarcodeNumber() const { return barcodeNumber_; }
    /// Copies the text only when it differs, and then asks for a rebuild.
    virtual bool SetBarcodeText(const CQN_WideString& text);
    [[nodiscard]] virtual const CQN_WideString& GetBarcodeText() const { return barcodeText_; }
    [[nodiscard]] double GetEdgeMarginLeft() const { return edge_[0]; }
    [[nodiscard]] double GetEdgeMarginRight() const { return edge_[1]; }
    [[nodiscard]] double GetEdgeMarginTop() const { return edge_[2]; }
    [[nodiscard]] double GetEdgeMarginBottom() const { return edge_[3]; }
    /// 0.3 to 4.0 inches inclusive.
    virtual bool SetEdgeMarginLeft(double inches) { return SetEdge(0, inches); }
    virtual bool SetEdgeMarginRight(double inches) { return SetEdge(1, inches); }
    virtual bool SetEdgeMarginTop(double inches) { return SetEdge(2, inches); }
    virtual bool SetEdgeMarginBottom(double inches) { return SetEdge(3, inches); }
    /// Stores the code unchecked.
    virtual void SetLayoutType(int code) { layout_ = code; }
    [[nodiscard]] int GetLayoutType() const { return layout_; }

    /// The eight preference values under the prefix. Loading stores what it
    /// reads without the setters' range checks.
    virtual void SavePrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs) const;
    virtual void LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs);
    /// The attribute list of a family's own preference file, from `ty` up to
    /// the digits of `bc` (the caller closes the quote and the element).
    [[nodiscard]] virtual std::string FormatXmlAttributes() const;
    /// Writes that list into the element the caller has opened.
    void WriteXmlAttributes(CQN_XmlWriter& writer) const;
    /// Takes the `regmark` element of a project file. The settings written
    /// there are the user's own for the model and stay as they are: only a
    /// family that must react to a project overrides this.
    virtual void ReadXmlAttributes(const CQN_XmlNode& element) { (void)element; }

    void GetMeasuredTopLeft(double& x, double& y) const { Get(measured_[0], x, y); }
    void SetMeasuredTopLeft(double x, double y) { measured_[0] = {x, y}; }
    void GetMeasuredTopRight(double& x, double& y) const { Get(measured_[1], x, y); }
    void SetMeasuredTopRight(double x, double y) { measured_[1] = {x, y}; }
    void GetMeasuredBottomRight(double& x, double& y) const { Get(measured_[3], x, y); }
    void SetMeasuredBottomRight(double x, double y) { measured_[3] = {x, y}; }
    void GetMeasuredBottomLeft(double& x, double& y) const { Get(measured_[2], x, y); }
    void SetMeasuredBottomLeft(double x, double y) { measured_[2] = {x, y}; }
    /// Expected corners in steps: top-left, top-right, bottom-left, bottom-right.
    [[nodiscard]] const std::array<MarkPoint, 4>& ExpectedCorners() const { return expected_; }
    /// A reader that turns the marks into its machine's frame keeps them so;
    /// the next layout computes them again.
    void SetExpectedCorners(const std::array<MarkPoint, 4>& corners) { expected_ = corners; }
    [[nodiscard]] const std::array<MarkPoint, 4>& MeasuredCorners() const { return measured_; }

    // --- drawing the marks of the last layout -----------------------------------
    // The context's cairo matrix maps internal units (1/96 inch); each
    // operation leaves the context's state as it found it.

    /// The marks on the mat canvas: corner marks with their names, segment
    /// marks, the arrow and, when enabled, the bar code objects.
    virtual void DrawMarks(CQN_DrawingContext& context) const;
    /// The marks into print output and rendered pictures, at the set's line
    /// thickness, names in grey.
    virtual void RenderMarks(CQN_DrawingContext& context) const;
    /// The mark objects' own print drawing (`RenderForPrint`) at the line
    /// width of the thickness at the print scale: corners, segment marks,
    /// the bar code objects when enabled, the seventh and eighth extras.
    /// Of the objects the marks are built from, only pictures draw there.
    virtual void DrawMarksForPrint(CQN_DrawingContext& context) const;
    /// Two guide lines, one inch long and two inches outside the mark area,
    /// at opposite corners: horizontal in portrait (1), vertical in landscape.
    void DrawGuideLines(CQN_DrawingContext& context, int orientation) const;
    /// The QR code of the number ("%06d") as one welded shape, 10 mm square,
    /// its top-left corner at (x, y) internal units. Owned by the caller;
    /// null when the code cannot be built.
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObjectShape> BuildQrCodeShape(std::int64_t number, double x,
                                                                                double y) const;

    // --- the marks of the last layout -----------------------------------------
    // Owned by the set; valid until the next layout, ClearMarks or destruction.

    /// 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; null when the
    /// layout built none there.
    [[nodiscard]] CQN_VeskObjectShape* GetCornerMark(int index) const;
    /// The family objects drawn with the marks: 3 the QR code, 5 its number
    /// text, 7 the direction arrow.
    [[nodiscard]] CQN_VeskObject* GetExtraMark(int index) const;
    /// Segment marks: lists 0, 1 and 4 along x, 2 and 3 along y.
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskObject>>& GetSegmentMarks(int list) const;
    /// Segment positions (1/96 inch) in scan order: 0 top, 1 bottom, 2 left, 3 right edge.
    [[nodiscard]] const std::vector<MarkPoint>& GetSegmentPoints(int edge) const;
    /// Every mark object of the last layout: corners, extras, segment marks.
    [[nodiscard]] std::vector<CQN_VeskObject*> AllMarkObjects() const;

    /// Stores 0, 1 or 2 unchecked.
    virtual void SetOffsetType(int type) { offsetType_ = type; }
    [[nodiscard]] int GetOffsetType() const { return offsetType_; }
    /// Stores values from -24 to 24; others are ignored.
    virtual void SetSensitivity(int value);
    [[nodiscard]] int GetSensitivity() const { return sensitivity_; }
    /// How the cutter reads the marks; 0 in the base, families set 2, 3 or 4.
    /// Drivers set kScanKindByMachine when the machine scans on its own side.
    virtual void SetScanKind(int kind) { scanKind_ = kind; }
    [[nodiscard]] int GetScanKind() const { return scanKind_; }
    /// Deletes the marks; bit 0 keeps the first, second, fifth and sixth extras.
    virtual void ClearMarks(int flags);

    [[nodiscard]] double GetMargin() const { return margin_; }
    [[nodiscard]] double GetSize() const { return size_; }
    [[nodiscard]] double GetThickness() const { return thickness_; }
    [[nodiscard]] double GetSegmentSpacingX() const { return spacingX_; }
    [[nodiscard]] double GetSegmentSpacingY() const { return spacingY_; }
    /// The spacing, mm, at which the last layout divided the mark area into
    /// segments: the area's extent over a whole number of parts, so at most
    /// the spacing asked for. 0 when the layout worked none out that way.
    [[nodiscard]] double GetActualSegmentSpacingX() const { return actualSpacingX_; }
    [[nodiscard]] double GetActualSegmentSpacingY() const { return actualSpacingY_; }
    [[nodiscard]] const MarkRect& GetMarkArea() const { return area_; }

    /// Defaults and ranges, which family constructors and the catalogue's
    /// model rows set.
    struct Range
    {
        double min = 0;
        double max = 0;
    };
    void SetThicknessDefault(double mm) { defaultThickness_ = mm; }
    void SetSizeDefault(double mm) { defaultSize_ = mm; }
    void SetMarginDefault(double inches) { defaultMargin_ = inches; }
    void SetThicknessRange(double min, double max) { thicknessRange_ = {min, max}; }
    void SetSizeRange(double min, double max) { sizeRange_ = {min, max}; }
    void SetMarginRange(double min, double max) { marginRange_ = {min, max}; }
    [[nodiscard]] double GetThicknessDefault() const { return defaultThickness_; }
    [[nodiscard]] double GetSizeDefault() const { return defaultSize_; }
    [[nodiscard]] double GetMarginDefault() const { return defaultMargin_; }
    [[nodiscard]] Range GetThicknessRange() const { return thicknessRange_; }
    [[nodiscard]] Range GetSizeRange() const { return sizeRange_; }
    [[nodiscard]] Range GetMarginRange() const { return marginRange_; }
    /// The range every edge margin keeps, inches.
    [[nodiscard]] static constexpr Range GetEdgeMarginRange() { return {0.3, 4.0}; }

    /// The scan flags: 0 program-driven scan, 1 show mark numbers, 2 draw the
    /// direction arrow; 3 is the family's own option byte.
    void SetScanFlag(int index, bool on) { scanFlags_.at(static_cast<std::size_t>(index)) = on; }
    [[nodiscard]] bool GetScanFlag(int index) const { return scanFlags_.at(static_cast<std::size_t>(index)); }
    /// Set when the layout must be rebuilt; the base never clears it.
    [[nodiscard]] bool NeedsRebuild() const { return rebuild_; }
    void SetRebuild(bool on) { rebuild_ = on; }
    [[nodiscard]] int GetEditableMask() const { return editableMask_; }
    void SetEditableMask(int mask) { editableMask_ = mask; }

protected:
    /// The mark area of every family's layout (mark mode, offset type, margins),
    /// with the expected corner positions; false when offset type 0 finds no
    /// object (or type 1 no paper). Clears the previous marks first.
    bool ComputeMarkArea(const MarkLayoutInput& input);
    /// How a family's mark area departs from the common one.
    struct AreaOptions
    {
        /// The margin of page mode 'n' on every side, inches, in place of the set's.
        std::optional<double> normalMargin;
        /// Offset type 1 frames the whole sheet, not its printable area.
        bool wholeSheet = false;
        /// The page's margins turned a quarter: left takes the top margin,
        /// top the right, right the bottom and bottom the left.
        bool turnMargins = false;
        /// Leave the expected corner positions as they were.
        bool keepExpected = false;
        /// Inches added outward on every side after the margins (not in page
        /// mode 'a'): families whose marks lie outside the margin.
        double outwardExtra = 0;
    };
    bool ComputeMarkArea(const MarkLayoutInput& input, const AreaOptions& options);
    /// The thickness as a line width in device units of the print scale.
    [[nodiscard]] double PrintLineWidth() const;

    /// The input and parameters a layout depends on, as one text.
    [[nodiscard]] std::string LayoutKey(const MarkLayoutInput& input) const;
    /// The input and parameters of the last layout through LayoutIfChanged.
    std::string layoutKey_;
    bool layoutResult_ = false;
    bool changed_ = false;
    /// The input of the last layout: the alignment reads its resolutions
    /// and page mode, the families its orientation.
    MarkLayoutInput lastInput_;

    std::array<std::unique_ptr<CQN_VeskObjectShape>, 4> corners_; ///< top-left, top-right, bottom-left, bottom-right
    std::array<std::unique_ptr<CQN_VeskObject>, 8> extras_;
    std::array<std::vector<std::unique_ptr<CQN_VeskObject>>, 5> segmentMarks_;
    std::array<std::vector<MarkPoint>, 4> segmentPoints_; ///< top, bottom, left, right edges
    std::array<MarkPoint, 4> expected_{};
    std::array<MarkPoint, 4> measured_{};
    int layout_ = 0;
    double thickness_ = 0.25;
    double size_ = 20.0;
    double margin_ = 0.25;
    Range thicknessRange_{0.1, 5.0};
    Range sizeRange_{2.0, 100.0};
    Range marginRange_{0.01, 10.0};
    double defaultThickness_ = 0.25;
    double defaultSize_ = 20.0;
    double defaultMargin_ = 0.25;
    double defaultSpacingX_ = 500.0;
    double defaultSpacingY_ = 500.0;
    std::array<double, 4> edge_{0.625, 0.625, 0.625, 0.625}; ///< left, right, top, bottom
    bool segSec_ = false;
    bool segmentsX_ = false;
    mutable bool segmentsY_ = false; ///< sets with one switch clear it when asked
    double spacingX_ = 500.0;
    double spacingY_ = 500.0;
    double actualSpacingX_ = 0; ///< mm, written by the segment layouts
    double actualSpacingY_ = 0;
    bool familyFlag_ = false;
    std::int32_t familyValueA_ = 1;
    std::int32_t familyValueB_ = 1;
    std::uint32_t barcodeNumber_ = 0;
    std::int32_t barcodeKind_ = 0;
    std::array<double, 2> barcodeDistances_{};
    CQN_WideString barcodeText_;
    bool barcodeEnabled_ = false;
    bool rebuild_ = false;
    int sensitivity_ = 19;
    MarkRect area_;
    int offsetType_ = 0;
    int familyOption_ = 0;
    bool shown_ = false;
    int scanKind_ = 0;
    std::array<bool, 4> scanFlags_{true, true, true, false};
    int layoutCounter_ = 0;
    int editableMask_ = 31;

private:
    static void Get(const MarkPoint& p, double& x, double& y)
    {
        x = p.x;
        y = p.y;
    }
    bool SetEdge(int index, double inches);
};

/// The mark-set classes a model may own, by kind. The concrete families are
/// registered with CQN_VeskRegMarksFactory by the library that builds them;
/// until a kind is registered, a model's set of that kind is a plain base set
/// that keeps its parameters and lays out no marks.
enum class MarkSetKind : std::int32_t {
    Plain,                 ///< CQN_VeskRegMarks
    AutoScan,              ///< CQN_VeskRegMarks_AutoScan
    Ystrom,                ///< CQN_VeskRegMarksYstrom
    Gazelle,               ///< CQN_VeskRegMarksGazelle
    Roland,                ///< CQN_VeskRegMarksRoland
    Graphtec,              ///< CQN_VeskRegMarks_Graphtec
    Pemmick,               ///< CQN_VeskRegMarks_Pemmick
    KnkForce,              ///< CQN_VeskRegMarksKnkForce
    Silhouette,            ///< CQN_VeskRegMarksSilhouette
    SkyCut,                ///< CQN_VeskRegMarksSkyCut
    SkyCutCircle,          ///< CQN_VeskRegMarksSkyCutCircle
    SkyCutA3,              ///< CQN_VeskRegMarksSkyCutA3
    SkyCutA3Circle,        ///< CQN_VeskRegMarksSkyCutA3Circle
    VevorCircle,           ///< CQN_VeskRegMarksVevorCircle
    AutoScanBrondelHarnel, ///< CQN_VeskRegMarks_AutoScanBrondelHarnel
    AutoScanCircleKaspel,  ///< CQN_VeskRegMarks_AutoScanCircleKaspel
    AutoScanDorsk,         ///< CQN_VeskRegMarks_AutoScanDorsk
    AutoScanDorsk2,        ///< CQN_VeskRegMarks_AutoScanDorsk2
    AutoScanDorskOrbel,    ///< CQN_VeskRegMarks_AutoScanDorskOrbel
    AutoScanKaspel,        ///< CQN_VeskRegMarks_AutoScanKaspel
    AutoScanKaspelSheet,   ///< CQN_VeskRegMarks_AutoScanKaspelSheet
    AutoScanKnkForce,      ///< CQN_VeskRegMarks_AutoScanKnkForce
    AutoScanMimaki,        ///< CQN_VeskRegMarks_AutoScanMimaki
    AutoScanMutoh,         ///< CQN_VeskRegMarks_AutoScanMutoh
    AutoScanPazzles,       ///< CQN_VeskRegMarks_AutoScanPazzles
    AutoScanSumma,         ///< CQN_VeskRegMarks_AutoScanSumma
    AutoScanSummaOposXY,   ///< CQN_VeskRegMarks_AutoScanSummaOposXY
    AutoScanTresswick3,    ///< CQN_VeskRegMarks_AutoScanTresswick3
    AutoScanVevorSmart,    ///< CQN_VeskRegMarks_AutoScanVevorSmart
    AutoScanVimmer,        ///< CQN_VeskRegMarks_AutoScanVimmer
    AutoScanVimmer4,       ///< CQN_VeskRegMarks_AutoScanVimmer4
    AutoScanVimmerorbel,   ///< CQN_VeskRegMarks_AutoScanVimmerorbel
    AutoScanVossel3,       ///< CQN_VeskRegMarks_AutoScanVossel3
    Count
};

/// The class name of a kind, as the catalogue's rows and probes show it.
[[nodiscard]] const char* MarkSetClassName(MarkSetKind kind);

/// Makes mark sets by kind. One process-wide table of makers, filled by the
/// registration function of the program before the catalogue is built.
class CQN_VeskRegMarksFactory
{
public:
    using Maker = std::unique_ptr<CQN_VeskRegMarksBase> (*)();
    static void Register(MarkSetKind kind, Maker maker);
    [[nodiscard]] static bool IsRegistered(MarkSetKind kind);
    /// A new set of the kind, or a plain base set when none is registered.
    [[nodiscard]] static std::unique_ptr<CQN_VeskRegMarksBase> Create(MarkSetKind kind);
};

/// What a mark reading leaves for the cut: the alignment, the four laid-out
/// and the four found mark positions (inches, zero until a reading filled
/// them), and the two four-point sets of the scanning families (inches).
struct MarkReadings
{
    MarkAlignment correction;
    std::array<MarkPoint, 4> laidOut{};
    std::array<MarkPoint, 4> found{};
    std::array<MarkPoint, 4> setA{};
    std::array<MarkPoint, 4> setB{};
};

/// Takes what the set's measured marks give into the readings: the
/// alignment, and the fit points as the two point sets (zero for a set that
/// has none). False, with the readings untouched, when the marks give no
/// usable alignment.
[[nodiscard]] bool StoreMarkReading(const CQN_VeskRegMarksBase& marks, MarkReadings& readings);
/// Back to no alignment, as before any reading: the mark transform then maps
/// every point onto itself, and every mark position is zero.
void ResetMarkAlignment(MarkReadings& readings);
