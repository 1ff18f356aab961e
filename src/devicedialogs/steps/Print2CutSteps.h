#pragma once
/// The step machine of the manual print-and-cut dialogs: which mark the user
/// is led to next for the mark set's layout, where the laser pointer is sent
/// for it, how a confirmed head position becomes a measured mark, how the
/// missing corner is completed and how the marks become the cut's alignment.
///
/// It holds no control. The dialog shows what `View` answers, calls `Begin`
/// after the connection opened, `Confirm` for Next and `Previous` for Prev,
/// and ends as `Confirm` tells it. Borrows the driver, the brand, the mark
/// set and the cut flow's alignment record, which all outlive it.
///
/// Positions are device steps. A measured mark is kept in the design's axes
/// (the mark set's), a pointer move in the machine's: `MarkToMachine` maps
/// between them.

#include "cutui/dialogs/DeviceDialogs.h"
#include "cutui/jogpad/BladeMover.h"
#include "platform/time/Clock.h"
#include "regmarks/MarkSetBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CQN_VeskCutter;
class CQN_VeskDeviceHpgl;
class CQN_VeskRegMarksBase;

/// A corner of the mark rectangle as the user sees it on the mat.
enum class MarkCorner : int { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

/// The record index of a corner: orientation 1 keeps the corners' order,
/// orientation 0 turns it (top-left 2, top-right 0, bottom-left 3,
/// bottom-right 1).
[[nodiscard]] int MarkIndexOf(MarkCorner corner, int orientation);

/// What the predictions and the axis mapping need of the cut, in inches.
struct CQN_VeskMarkGeometry
{
    /// The document's mat orientation.
    int orientation = 1;
    /// The page as the cut turns it (Pw, Ph).
    double pageWidth = 12, pageHeight = 12;
    /// The document's material (Ws, Hs).
    double materialWidth = 12, materialHeight = 12;
    /// The page places its four marks itself (page mark mode "a").
    bool absolutePage = false;
};

/// How a family predicts the marks and maps the axes.
enum class MarkStepRule {
    Standard, ///< predictions from the first measured mark
    AmCoZa,   ///< the first mark by a head move and a pause, the others from the marks beside them
    Janome,   ///< always four marks from the expected top-left, the family's own axes
};

/// How a family takes the laser pointer's offset from a taken position.
enum class ToolOffsetRule {
    Subtract,      ///< (x - lx, y - ly)
    SubtractXAddY, ///< (x - lx, y + ly)
    AddXSubtractY, ///< (x + lx, y - ly)
    None,
    SilverBullet, ///< model 1: (x + lx, y + ly); others (x - lx, y + ly)
};

class CQN_VeskPrint2CutSteps
{
public:
    /// What Confirm did.
    enum class Outcome {
        Stay,        ///< nothing taken (the dialog's values were refused)
        Next,        ///< the mark is taken and the next one shown
        Aligned,     ///< the last mark is taken and the alignment is computed
        NoAlignment, ///< the marks give no usable alignment; the last mark stays to be taken again
    };

    /// What the dialog shows for the current step.
    struct View
    {
        const char* hintPage = "intro";
        bool prevEnabled = false;
        bool nextEnabled = true;
        bool nextIsCut = false; ///< "Cut" instead of "Next"
        JogCentreMode centre = JogCentreMode::None;
        bool padActive = false;
    };

    CQN_VeskPrint2CutSteps(CQN_VeskDeviceHpgl& driver, CQN_VeskCutter& brand, CQN_VeskRegMarksBase& marks,
                           CQN_VeskCutFamilyScratch& record, const CQN_VeskMarkGeometry& geometry,
                           MarkStepRule rule = MarkStepRule::Standard);

    ToolOffsetRule toolOffset = ToolOffsetRule::Subtract;
    /// A taken mark's readout (slot 0 the first mark, 1 the second, 2 the
    /// last) in inches; set by the dialog.
    std::function<void(int slot, double x, double y)> onReadout;

    /// Copies the expected marks into the record and decides the order; the
    /// step is the intro.
    void Open();
    /// Whether the record holds a finished alignment to resume.
    [[nodiscard]] bool CanResume() const { return record_.printAndCutRepeat; }
    /// Shows the last mark of a finished alignment again: the pointer moves
    /// to its stored position; the earlier marks count as taken.
    void Resume();
    /// From the intro: the first mark of the order, with the pointer (or,
    /// where the order starts at bottom-right, the head at 0, 0) sent there.
    void Begin();
    /// Takes the head position (steps) for the current mark. `save` runs
    /// before the last mark is taken and may refuse it.
    Outcome Confirm(std::int32_t x, std::int32_t y, const std::function<bool()>& save);
    /// Back one mark, or to the intro from the first.
    void Previous();

    /// The head was sent to the first mark and the machine needs a while to
    /// get there (AmCoZa): until `EndTravel` the dialog keeps Prev, Next and
    /// the pad off and waits `TravelTime` through the driver's clock, away
    /// from the interface thread.
    [[nodiscard]] bool AwaitsTravel() const { return travelling_; }
    [[nodiscard]] static Milliseconds TravelTime();
    void EndTravel() { travelling_ = false; }

    [[nodiscard]] bool OnIntro() const { return position_ < 0; }
    [[nodiscard]] bool OnLastMark() const;
    [[nodiscard]] MarkCorner Corner() const;
    [[nodiscard]] const std::vector<MarkCorner>& Order() const { return order_; }
    [[nodiscard]] View GetView() const;

    /// Maps a point between the design's axes and the machine's.
    void MarkToMachine(double x, double y, double& outX, double& outY, bool toDesign) const;
    /// Where the mark of a corner is predicted, in the design's axes.
    [[nodiscard]] MarkPoint Predict(MarkCorner corner) const;
    /// The head position less the laser pointer's offset.
    void RemoveToolOffset(double x, double y, double& outX, double& outY) const;

    [[nodiscard]] MarkPoint Expected(MarkCorner corner) const;
    [[nodiscard]] MarkPoint Measured(MarkCorner corner) const;

private:
    [[nodiscard]] int JanomePrevious() const; ///< the place Prev goes to in the Janome walk
    /// Converts the page, material and inch lengths into the brand's steps,
    /// once per opening: the walk needs the same few at every mark.
    void ConvertLengths();
    /// The walk's order of marks for the layout and the family.
    void DecideOrder();
    /// Sends the pointer (or head) to the prediction of the current mark.
    void MoveToCurrent();
    /// The pointer move to where a mark is predicted, in machine steps.
    [[nodiscard]] std::array<std::int32_t, 2> PredictedMove(MarkCorner corner) const;
    [[nodiscard]] bool Taken(MarkCorner corner) const
    {
        return ((taken_ >> static_cast<int>(corner)) & 1U) != 0;
    }
    void ShowReadout(MarkCorner corner, double mx, double my) const;
    /// Completes the one corner no mark was taken for, hands the taken ones
    /// to the mark set and keeps the alignment in the driver.
    [[nodiscard]] bool Align();
    [[nodiscard]] int ReadoutSlot(MarkCorner corner) const;
    /// Lays out, once per opening, what each mark's confirmation in the walk
    /// needs: its record slot, the corners taken before it and how it is
    /// predicted from them.
    void PlanWalk();
    /// The pointer move to the mark at `position`, with the marks before it
    /// in the order taken.
    [[nodiscard]] std::array<std::int32_t, 2> NextMove(std::size_t position) const;

    CQN_VeskDeviceHpgl& driver_;
    CQN_VeskCutter& brand_;
    CQN_VeskRegMarksBase& marks_;
    CQN_VeskCutFamilyScratch& record_;
    CQN_VeskMarkGeometry geometry_;
    MarkStepRule rule_;
    std::vector<MarkCorner> order_;
    int position_ = -1;                       ///< in the order; -1 the intro
    std::array<std::int32_t, 2> firstMove_{}; ///< where the first mark is predicted, machine steps
    unsigned taken_ = 0;                      ///< the corners taken in this run, bit c for corner c
    bool travelling_ = false;                 ///< the head is on its way to the first mark
    /// The brand's steps of the lengths the walk uses, as it gave them, and
    /// its offsets: read once per opening.
    struct Lengths
    {
        double pageWidthX = 0, pageWidthY = 0, pageHeightX = 0, pageHeightY = 0;
        double materialWidthX = 0, materialHeightY = 0;
        double inchX = 0, inchY = 0;
        /// The laser offset and model of the brand's current settings.
        double laserX = 0, laserY = 0;
        int modelIndex = 0;
        /// How the machine's mark sensor finds the marks (2: from the bottom left).
        int sensorKind = 3;
        /// The expected marks in inches, as the readings report them.
        std::array<MarkPoint, 4> laidOut{};
    } steps_;
    /// One mark of the walk, as `PlanWalk` laid it out.
    struct PlannedMark
    {
        std::uint8_t slot = 0;      ///< its place in the record (and the mark set)
        std::uint8_t reference = 0; ///< the record slot of the mark it is predicted from
        bool fromReference = false; ///< predicted by the expected distance from `reference`
        unsigned takenBefore = 0;   ///< the corners taken when it is shown, bit c for corner c
        MarkPoint distance;         ///< expected mark less expected reference, steps
    };
    std::array<PlannedMark, 4> plan_{};
};
