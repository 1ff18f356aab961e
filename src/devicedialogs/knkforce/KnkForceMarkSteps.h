#pragma once
/// The step machine of the KNK Force print-and-cut dialogs. The user jogs
/// the head over each mark; after each confirmed mark the machine's camera
/// takes a picture and the crosshair the user places on the mark's corner
/// corrects the position. Pages: 0 intro, 1 top-left, 2 its picture, 3
/// top-right, 4 its picture, 5 bottom-left, 7 bottom-right, 8 its picture
/// (there is no page 6). "3t" visits top-left, top-right, bottom-right;
/// "3b" top-left, bottom-left, bottom-right; a page that places its four
/// marks itself visits all four, bottom-left last.
///
/// No control here: the dialog moves the head to `Target`, takes the
/// pictures and hands `Confirm` the head position and the correction.
/// Borrows the brand, mark set, driver and the cut flow's alignment record.

#include "cutui/dialogs/DeviceDialogs.h"
#include "devicedialogs/controls/KnkForceCamera.h"
#include "devicedialogs/steps/Print2CutSteps.h"

#include <functional>
#include <optional>

class CQN_VeskDevice;

class CQN_VeskKnkForceMarkSteps
{
public:
    enum Page : int {
        Intro = 0,
        TopLeft = 1,
        TopLeftPicture = 2,
        TopRight = 3,
        TopRightPicture = 4,
        BottomLeft = 5,
        BottomRight = 7,
        BottomRightPicture = 8,
    };
    /// What a confirmation leads to.
    struct Outcome
    {
        int page = Intro;     ///< the page to show next (the same one when nothing changed)
        bool finish = false;  ///< the marks are aligned: the cut may start
        bool failed = false;  ///< the marks give no usable alignment
    };

    CQN_VeskKnkForceMarkSteps(CQN_VeskDevice& driver, CQN_VeskCutter& brand, CQN_VeskRegMarksBase& marks,
                              CQN_VeskCutFamilyScratch& record, const CQN_VeskMarkGeometry& geometry);

    /// Copies the expected marks into the record; nothing is measured yet.
    void Open();
    /// Takes up the record's marks of an earlier run: the bottom-right mark
    /// is expected where that run measured it.
    void Resume();
    /// Maps a point between the record and the machine: direction 0 to the
    /// machine, 1 back.
    void MarkToMachine(double x, double y, double& outX, double& outY, int direction) const;
    /// The record point where the mark of a corner is predicted.
    [[nodiscard]] MarkPoint Predict(MarkCorner corner) const;
    /// The machine point the head goes to for a page that shows a mark; nothing
    /// for the intro and the picture pages.
    [[nodiscard]] std::optional<MarkPoint> Target(int page) const;
    /// Takes the head position (machine steps) on the page, with the
    /// camera's correction on the picture pages. `save` runs before the last
    /// confirmation and may refuse it.
    Outcome Confirm(int page, std::int32_t x, std::int32_t y, KnkCameraCorrection correction,
                    const std::function<bool()>& save);
    /// The page Prev leads to.
    [[nodiscard]] static int PreviousPage(int page);
    /// Where the head stood when the mark of a corner was taken (machine
    /// steps): the camera takes that mark's picture over it, however often
    /// the picture page is shown.
    [[nodiscard]] MarkPoint TakenHead(MarkCorner corner) const
    {
        return takenHead_[static_cast<int>(corner)];
    }
    /// The corner whose picture a picture page takes (bottom-right for the
    /// other pages).
    [[nodiscard]] static MarkCorner PictureCorner(int page);

    // --- the automatic dialog: only the bottom-right mark is measured by hand ----
    [[nodiscard]] MarkPoint AutomaticTarget() const;
    void TakeAutomaticMark(std::int32_t x, std::int32_t y);
    /// The bottom-right mark as taken plus the correction (as often as it is
    /// asked: the correction is never added twice), and every record mark
    /// handed to the mark set for the machine's scan.
    void CorrectAutomaticMark(KnkCameraCorrection correction);

    [[nodiscard]] bool IsMeasured(MarkCorner corner) const { return measured_[static_cast<int>(corner)]; }
    [[nodiscard]] MarkPoint& At(MarkCorner corner);

private:
    [[nodiscard]] double Sx() const;
    [[nodiscard]] double Sy() const;
    [[nodiscard]] MarkPoint E(int index) const { return record_.expectedMarks[static_cast<std::size_t>(index)]; }
    [[nodiscard]] MarkPoint M(int index) const { return record_.measuredMarks[static_cast<std::size_t>(index)]; }
    void Take(MarkCorner corner, double x, double y);
    /// The mark as taken plus the correction: a picture page confirmed
    /// again replaces its correction instead of adding a second one.
    void Correct(MarkCorner corner, KnkCameraCorrection correction);
    /// Completes the unmeasured corner, hands the marks to the set and keeps
    /// the alignment in the driver; false when it gives none.
    [[nodiscard]] bool Align();

    CQN_VeskDevice& driver_;
    CQN_VeskCutter& brand_;
    CQN_VeskRegMarksBase& marks_;
    CQN_VeskCutFamilyScratch& record_;
    CQN_VeskMarkGeometry geometry_;
    std::array<bool, 4> measured_{}; ///< by corner, in this run
    /// By corner, as confirmed in this run: in the record before any
    /// correction, and the head position on the machine.
    std::array<MarkPoint, 4> taken_{}, takenHead_{};
    /// By corner, in the record as confirmed in this run: taken plus the
    /// camera's correction, before the turned mat's shift.
    std::array<MarkPoint, 4> confirmed_{};
    bool resumed_ = false;
};
