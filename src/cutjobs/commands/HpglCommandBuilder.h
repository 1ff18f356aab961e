#pragma once
/// The builder of every HPGL and DMPL driver. It gathers the points of each
/// path into a path record, flattens curves at a step that the model's curve
/// quality (or resolution) sets, drops segments shorter than a device step,
/// keeps the bounds of everything it was given, and hands each record to its
/// CQN_VeskHpglCommandList, which applies the blade offset.
///
/// The driver makes one per cut from the brand's current model settings and
/// keeps it until it releases the cut; the sorter feeds it.
///
/// A large job need not be held whole: the driver may feed the job twice,
/// first to measure it (`BeginMeasure`: the bounds and a count, no record),
/// then to stream it (`BeginStream`: each record goes to the driver once it
/// is final). Both passes see the same calls, so the bounds, the mirror and
/// every record are those of a list built whole.

#include "cutjobs/commands/HpglCommands.h"
#include "foundation/geometry/Point.h"

class CQN_CubicBezier;

#include <memory>

class CQN_VeskHpglCommandBuilder : public CQN_VeskCommandBuilderBase
{
public:
    explicit CQN_VeskHpglCommandBuilder(CQN_VeskCutterSettings* settings);
    ~CQN_VeskHpglCommandBuilder() override;

    void Reset() override;
    [[nodiscard]] bool Begin() override;
    void BeginBlackout() override;
    void EndBlackout() override;
    void BeginPierce() override;
    void EndPierce() override;
    void SetColor(std::int32_t color) override;
    void EngraveImage(CQN_VeskObject* object, const CQN_VeskCutPointMapping& mapping) override;
    void MultiCutPass(std::int32_t passes) override;
    [[nodiscard]] bool MarkPassStart(std::int32_t pass) override;
    void SetZDepth(std::int32_t depth) override;
    void SetMaterialPreset(CQN_VeskCutMaterialPreset* preset) override;
    void SetToolData(CQN_VeskCutterSettingsToolData* toolData) override;
    void ActionDraw() override;
    void ActionCut() override;
    void ActionScore() override;
    void ActionFlexCutSumma() override;
    void ActionFlexCutDorsk() override;
    void ActionCreasing() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x0, double y0, double x1, double y1) override;
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
    void EndPath(bool closed) override;
    /// The first flag mirrors y, the second x.
    void MirrorAbout(bool mirrorY, bool mirrorX, double centreX, double centreY) override;
    void Mirror(bool mirrorY, bool mirrorX) override;
    [[nodiscard]] int GetCommandCount() const override;

    /// Starts a pass that keeps only the bounds and counts the records it
    /// would make (a path whose points all fall together counts too, so the
    /// count may be a little high). A `Mirror` of this pass is kept for the
    /// stream that follows.
    [[nodiscard]] bool BeginMeasure();
    /// Records the measuring pass counted.
    [[nodiscard]] std::size_t MeasuredCount() const { return measured_; }
    /// Starts a pass that hands each record to the sink, placed by the mirror
    /// of the measuring pass, as soon as no later call can change it.
    [[nodiscard]] bool BeginStream(CQN_VeskHpglCommandList::RecordSink sink);
    /// As `BeginStream`, but the taker owns each record it is handed.
    [[nodiscard]] bool BeginHandOver(CQN_VeskHpglCommandList::RecordTaker taker);
    /// Hands the last records to the sink and keeps records again.
    void EndStream();

    [[nodiscard]] CQN_VeskHpglCommandList& List() { return list_; }
    [[nodiscard]] const CQN_VeskHpglCommandList& List() const { return list_; }
    /// The path being built, or null between paths.
    [[nodiscard]] const CQN_VeskHpglCommandCutPath* CurrentPath() const { return current_.get(); }

    /// The curve flattening step in device steps for a curve of that length.
    [[nodiscard]] double CurveStep(double curveLength) const;
    /// Curves shorter than this (device steps) are flattened no coarser than
    /// 30 steps a piece.
    static constexpr double kShortCurve = 300;

private:
    template <class Record, class... Args>
    void Append(Args&&... args)
    {
        if (measuring_)
            ++measured_;
        else
            list_.Add(std::make_unique<Record>(std::forward<Args>(args)...));
    }
    CQN_VeskHpglCommandCutPath& CurrentOrNewPath();
    /// Clears the records of the measuring pass and keeps its bounds.
    void RestartForStream();
    /// The points a curve is flattened to, by its length and the step.
    [[nodiscard]] int CurveSampleCount(CQN_CubicBezier& curve) const;
    /// Where the knife is: the last point the current path kept, else the
    /// last move, else the caller's previous node.
    [[nodiscard]] CQN_Point KeptPoint(double x0, double y0) const;
    /// Appends an input point; answers its index.
    std::size_t AddInput(double x, double y);

    CQN_VeskHpglCommandList list_;
    std::unique_ptr<CQN_VeskHpglCommandCutPath> current_;
    /// Index in the current path's input of the point that the last LineTo
    /// or CurveTo added first; -1 when there is none.
    std::ptrdiff_t lastPoint_ = -1;
    bool moved_ = false;
    CQN_Point moveTarget_;
    /// The measuring pass: bounds and count only.
    bool measuring_ = false;
    /// A path may be open in the measuring pass.
    bool measuredPathOpen_ = false;
    std::size_t measured_ = 0;
    /// The streaming pass: the bounds are the measured ones.
    bool streaming_ = false;
    /// The mirror the measuring pass was given, for the stream.
    bool mirrorY_ = false, mirrorX_ = false;
    double mirrorCentreX_ = 0, mirrorCentreY_ = 0;
};
