#pragma once
/// The drivers of the DORSK cutters. Their HPGL dialect sends the tool offset
/// and acceleration of each tool as texts of the model ("TO", "AS"), buffers
/// moves into large chunks, brackets the output of some models with escape
/// commands, and reads registration marks with a sequence of escape-prefixed
/// device commands that waits in the text until the job's initialisation.
/// The Orbel machines speak a variant that opens with an escape ".R99:".
/// Each embeds its connection holder; owned by whoever asked for it.
#include "drivers/hpgl/DeviceHpglGeneric.h"
#include <memory>

class CQN_TransportFactory;

class CQN_VeskDeviceDorsk : public CQN_VeskDeviceHpglGeneric
{
public:
    CQN_VeskDeviceDorsk(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    void SendInit() override;
    /// Once after SendInit, and only while a transport is open.
    void SendEndOfJob(std::int32_t flags) override;
    /// The mark sequence: the origin and size of the marks, then their two
    /// distances; it waits in the text for GetInitString. Marks laid out in
    /// segments make the job a segmented file instead: the machine reads
    /// each segment's marks itself and the job is cut segment by segment.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    /// In print-and-cut mode the marks are read before the job when the
    /// machine reads them with its sensor and the model asks for it.
    [[nodiscard]] bool ReadMarksIfNeeded() override;
    /// The HPGL mark area on a grid of one segment: the machine follows the
    /// segment marks itself. Outside a segmented file the window is the mat.
    void SetupMarksArea(const CQN_VeskRegMarksBase* marks) override;
    /// The HPGL panels, except in a segmented file, whose segments the mark
    /// reading laid out.
    void ComputePanels(const CQN_VeskRegMarksBase* marks) override;
    /// The headers and trailers of each segment of a segmented file; the
    /// segment's window is shifted by the origin. Nothing otherwise.
    void BeginPanel(std::int32_t panel, std::int32_t rect[4]) override;
    void EndPanel(std::int32_t panel, const std::int32_t rect[4]) override;
    void ConfigureTransfer() override;
    void SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                        std::int32_t mask) override;
    [[nodiscard]] bool SendsSpeedAndForce() const override { return true; }
    /// The head moves the other way round on both axes.
    void JogLeft(int stepIndex) override;
    void JogRight(int stepIndex) override;
    void JogUp(int stepIndex) override;
    void JogDown(int stepIndex) override;
    /// Finds and opens the machine first (error 19 without it), then sends
    /// a desktop "dorsktest.txt" as it stands or two pen-up moves.
    [[nodiscard]] bool TestConnection() override;
    /// A cross inside a 400-step square with the first holder's values.
    [[nodiscard]] bool TestCut() override;
    /// Asks the machine its cutting area ("OH;"), in inches.
    [[nodiscard]] bool ReadMachineLimits(double& x, double& y) override;
    [[nodiscard]] bool GetInitString() override;
    void PenUp(std::int32_t x, std::int32_t y) override;
    void PenDown(std::int32_t x, std::int32_t y) override;
    [[nodiscard]] char CommandTerminator() const override { return ';'; }
    void ComputeMarksOrigin(const double rect[4]) override;
    void SelectTool(CQN_VeskCutterSettingsToolData* tool) override;
    void EndPage() override;
    void FinishJob() override;
    void BeginCutAction() override;
    void BeginDrawAction() override;
    void BeginFlexCutDorsk() override;
    void BeginCreasing() override;
    /// "ZT;"
    void SendCutOff() override;

    /// The machine's limits in 1/40 mm from a reply "a,b,y,x"; false with
    /// fewer than four numbers.
    [[nodiscard]] static bool ParseLimits(std::string_view reply, double& x, double& y);

    /// The document is a segmented file: the last mark reading found the
    /// marks laid out in segments. It stays so for the cuts that follow.
    bool segmentedFile = false;

protected:
    CQN_VeskDeviceDorsk(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);
    /// The DORSK model number of the brand's current model.
    [[nodiscard]] int DorskModel() const;
    /// The escape brackets of the models that need them; empty for others.
    [[nodiscard]] virtual std::string Prefix() const;
    [[nodiscard]] virtual std::string Suffix() const;
    /// The acceleration and tool-offset texts of a tool record.
    [[nodiscard]] std::string ToolTexts(const CQN_VeskCutterSettingsToolData* tool) const;
    /// The tool-offset text alone; empty without a record.
    [[nodiscard]] std::string OffsetText(const CQN_VeskCutterSettingsToolData* tool) const;
    /// The test pattern; the cross and square repeated `passes` times.
    [[nodiscard]] static std::string TestPattern(int passes);
    void JogTo(std::int32_t dx, std::int32_t dy);
    /// The two mark distances of the sequence, f then g, in steps.
    void MarkDistances(const CQN_VeskRegMarksBase& marks, std::int32_t& f, std::int32_t& g) const;
    /// The command of the marks' origin (mapped through the measured marks)
    /// and size.
    [[nodiscard]] std::string MarkOriginCommand(const CQN_VeskRegMarksBase& marks) const;
    /// The sequence of marks that are not laid out in segments.
    bool ReadMarkSequence(const CQN_VeskRegMarksBase& marks);
    /// The segmented layout of a print-and-cut job: the file's mark
    /// commands, then the segments as the panels of the cut.
    void LayOutSegments(const CQN_VeskRegMarksBase& marks);
};

class CQN_VeskDeviceDorskOrbel final : public CQN_VeskDeviceDorsk
{
public:
    CQN_VeskDeviceDorskOrbel(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    void SendInit() override;
    /// The mark sequence alone: the Orbel machines take no segmented files.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    [[nodiscard]] bool TestConnection() override;
    [[nodiscard]] bool TestCut() override;
    [[nodiscard]] bool GetInitString() override;
    void ComputeMarksOrigin(const double rect[4]) override;
    void SelectTool(CQN_VeskCutterSettingsToolData* tool) override { (void)tool; }
    void EndPage() override;
    void FinishJob() override;
    void BeginCutAction() override;
    void BeginDrawAction() override;
    void BeginFlexCutDorsk() override { action = CutAction::FlexCutDorsk; }
    void BeginCreasing() override { action = CutAction::Creasing; }

protected:
    [[nodiscard]] std::string Prefix() const override { return {}; }
    [[nodiscard]] std::string Suffix() const override { return {}; }
};
