#pragma once
/// The answers of the machines that talk back, for the simulated machine of
/// the driver tests, the probe and the benches: each function gives the
/// machine the responder of one protocol. The responders keep their own
/// state; the machine owns them.
#include "cutters/DriverFactory.h"
#include "drivers/SimulatedHpglMachine.h"

#include <functional>
#include <string>
#include <vector>

/// The word protocol of the Pazzles machines: after the end-of-job command
/// the machine answers two bytes, `first` then `second`.
void AnswerAsPazzles(CQN_SimulatedHpglMachine& machine, char first = '\x01', char second = '\x02');

/// The framed protocol of the eCraft machine: two 8-byte acknowledgements
/// after every frame; byte 5 of the second carries the status, which
/// `statusFor` may choose per frame code (0x00 accepts).
void AnswerAsEcraft(CQN_SimulatedHpglMachine& machine,
                    std::function<std::uint8_t(std::uint8_t code)> statusFor = {});

/// A machine whose sensor finds the printed lines of four L-shaped corner
/// marks. It answers each line scan "MK%d,%d,%d,%d,%d;MS;" with "MROK v,u;"
/// where the scan first crosses a printed line, or "MRNO;" when it crosses
/// none. Like the scans, the sheet is given as offsets (u, v) from the base
/// mark: the marks' outer corners are at (0, 0), (0, spanV), (spanU, spanV)
/// and (spanU, 0), their arms run inward, and the whole sheet lies moved by
/// (shiftU, shiftV) from where it was printed.
struct SimulatedMarkSheet
{
    double spanU = 0, spanV = 0;
    double shiftU = 0, shiftV = 0;
    /// Arm length and line width, steps.
    double arm = 787, line = 20;
    /// No marks on the sheet: every scan misses.
    bool blank = false;
    /// Scans answered.
    int scans = 0;
};
void AnswerAsMarkSensor(CQN_SimulatedHpglMachine& machine, SimulatedMarkSheet& sheet);

/// The KNK Force text protocol: "cx;" and "cy;" answer the head position,
/// "mark_status;" the next of `statuses` (then 4), "mark_x;" and "mark_y;"
/// the next found mark, "eye_progress;" 100.
struct SimulatedKnkForce
{
    int headX = 0, headY = 0;
    std::vector<int> statuses;
    /// Found mark positions, in the order the detections ask for them.
    std::vector<std::pair<double, double>> marks;
    std::size_t nextMark = 0;
    int eyeProgress = 100;
};
void AnswerAsKnkForce(CQN_SimulatedHpglMachine& machine, SimulatedKnkForce& state);

/// The reply-based mark reading: the result query ":OZ;" (or "CO OZ;")
/// answers `reply`.
void AnswerMarkQuery(CQN_SimulatedHpglMachine& machine, std::string reply);

/// The answers a family's machine gives a cut with default settings, for the
/// probe: none for the families that only listen.
void AnswerAsMachineOf(CQN_SimulatedHpglMachine& machine, DriverKind kind);
