#pragma once
/// The driver of the KNK Force machines. It keeps the HPGL family's cut run
/// (moves become "U%d,%d;" and "D%d,%d;") but speaks a text protocol of its
/// own for everything else: no initialisation text, named queries whose
/// replies carry a value after "=" and end with ";", tool parameter lines, a
/// mark detector that finds a printed mark near a given position, a head
/// light and a camera (the "eye") whose picture is fetched over HTTP from
/// the machine's network address.
///
/// The head position travels from job to job through the model's origin
/// offsets. Every reply wait gives up on a cancel, a dead link or a silent
/// one. Embeds its connection holder; owned by whoever asked the brand.
#include "drivers/hpgl/DeviceHpgl.h"

#include <memory>
#include <string>

class CQN_Image;
class CQN_TransportFactory;

class CQN_VeskDeviceKnkForce : public CQN_VeskDeviceHpgl
{
public:
    CQN_VeskDeviceKnkForce(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);

    void PenUp(std::int32_t x, std::int32_t y) override;
    void PenDown(std::int32_t x, std::int32_t y) override;
    [[nodiscard]] char CommandTerminator() const override { return ';'; }
    /// Resets the position and the carried head position; sends nothing.
    void SendInit() override;
    /// Flag 512 asks the machine for the head position, flag 1 returns home.
    void SendEndOfJob(std::int32_t flags) override;
    [[nodiscard]] bool Connect(const CQN_VeskCutContext& context, CQN_VeskProgress* p) override;
    /// Three detections anchored on the mark the user pointed at.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    [[nodiscard]] bool ConfirmMarksRead() override { return true; }
    /// The marks are read through the print-and-cut dialog only, never
    /// before a cut.
    [[nodiscard]] bool ReadMarksIfNeeded() override { return true; }
    /// "tool=%d; us=%d; ds=%d; ps=%d; ls=%d;" (speeds of 0 become 25).
    void SendToolParameters(const CQN_VeskCutterSettingsToolData* tool);
    /// Pen-up moves by the jog step: left +x, right -x, up +y, down -y.
    void JogLeft(int stepIndex) override;
    void JogRight(int stepIndex) override;
    void JogUp(int stepIndex) override;
    void JogDown(int stepIndex) override;
    void MoveSensorTo(std::int32_t x, std::int32_t y) override;
    /// Lifts the tool, moves 2032 steps along x and back; no log.
    [[nodiscard]] bool TestConnection() override;
    /// Leaves the text alone: the machine takes no initialisation.
    [[nodiscard]] bool GetInitString() override { return true; }
    void EndPage() override {}
    void SendPassDepth(CQN_VeskCutterSettingsToolData* tool, std::int32_t pass, std::int32_t passes) override;
    void FinishCommandList() override;
    void AddOriginOffsetsInt(std::int32_t& x, std::int32_t& y) const override;
    void SelectTool(CQN_VeskCutterSettingsToolData* tool) override;
    void FinishJob() override;

    void StartEyeCapture();
    /// The capture's progress (0 to 100); 0 without an answer.
    [[nodiscard]] double GetEyeProgress();
    /// The camera picture, or null when it could not be fetched or decoded.
    [[nodiscard]] std::unique_ptr<CQN_Image> FetchEyeImage();
    void MoveEyeTo(std::int32_t x, std::int32_t y);
    void SendToolNumber(std::int32_t n);
    void SendUpMove(std::int32_t x, std::int32_t y);
    void SendDepth();
    /// The tool change: "tool=%d;", then the lift at the change point and
    /// the lowered new tool.
    void SelectToolHolder(std::int32_t side) override { SendToolNumber(side); }
    void MoveToolUp(std::int32_t x, std::int32_t y) override { SendUpMove(x, y); }
    void LowerTool() override { SendDepth(); }

    /// Asks "cx;" and "cy;" and keeps the answers in the head position and
    /// the model's origin offsets; a missing answer leaves them.
    void ReadHeadPosition();
    /// Asks "mark_x;" and "mark_y;"; false without a complete answer.
    [[nodiscard]] bool ReadMarkPosition(std::int32_t& x, std::int32_t& y);
    /// Asks "mark_status;" until the detector reports 4 (found, with the
    /// position) or 5 (failed); 0 when the wait ended otherwise.
    [[nodiscard]] int WaitMarkStatus(std::int32_t& x, std::int32_t& y);

    /// The URL of the camera picture; empty without a network address.
    [[nodiscard]] std::string EyeImageUrl() const;
    /// Where the camera sits beside the blade, steps: the model's nominal
    /// pointer and camera offset. The calibrated sensor offset (`lx`, `ly`)
    /// differs from it by what the calibration found, which corrects the
    /// marks the camera finds.
    void GetEyeOffset(std::int32_t& x, std::int32_t& y) const;

    std::int32_t reportedHeadX = 0, reportedHeadY = 0;
    std::int32_t depthBase = 300;
    std::int32_t toolOffsetX = 0, toolOffsetY = 0;

private:
    CQN_VeskDeviceKnkForce(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);
    /// The text of one reply up to its ';' (with needsEquals, the first ';'
    /// after at least one '='), gathered over as many reads as it takes.
    /// False when the wait ends first; the rest of that reply is then owed.
    /// Without honourCancel a cancel request does not cut the wait short.
    [[nodiscard]] bool ReadNamedReply(std::string& reply, bool needsEquals, bool honourCancel = true);
    /// Drops what is already waiting on the line after a reply was given up,
    /// so that a late answer is not taken for the answer to the next query.
    void DropStaleReply();
    void Jog(std::int32_t dx, std::int32_t dy, int stepIndex);

    /// A reply was given up before its end, and may still arrive.
    bool replyOwed = false;
};
