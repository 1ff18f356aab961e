#pragma once
/// The answers of the machines that speak GP-GL (the Silhouette and Graphtec
/// families) for the simulated machine of the driver tests, the probe and the
/// benches. ESC ENQ is answered "0" ETX while the machine is idle; after a
/// Silhouette mark scan ("TB23," or "TB123,") a few busy answers "2" ETX
/// come, then the result after a space (" 0" found, " 1" not); after a
/// Graphtec mark sequence ("TB24," or "TB124,") the query ESC ".C1:" is
/// answered busy " 8" a few times, then ready " 0", and ESC ".C11:" answers
/// " 2" once the marks were found.
#include "drivers/SimulatedHpglMachine.h"

#include <string>

struct SimulatedGpgl
{
    /// The machine never answers.
    bool silent = false;
    /// A mark scan finds the marks.
    bool marksFound = true;
    /// Busy answers before a scan reports its result.
    int scanBusyAnswers = 2;
    /// Status queries received.
    int queries = 0;

    // The scan in progress: busy answers left (-1 none), and its kind.
    int busyLeft = -1;
    bool graphtecScan = false;
    bool graphtecFound = false;
    /// The end of the bytes received so far, where a command split between
    /// two writes begins.
    std::string tail;
};

/// Gives the machine the responder of the GP-GL machines; the state is
/// borrowed and must outlive the machine's use.
void AnswerAsGpgl(CQN_SimulatedHpglMachine& machine, SimulatedGpgl& state);
/// The same with a state of the machine's own, for the probe.
void AnswerAsGpgl(CQN_SimulatedHpglMachine& machine);
