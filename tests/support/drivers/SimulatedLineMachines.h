#pragma once
/// The answers of the line-protocol and status machines, for the simulated
/// machine of the driver tests, the probe and the benches. Each function
/// gives the machine the responder of one family; the state the responder
/// keeps is shared with the caller when given.
#include "drivers/SimulatedHpglMachine.h"

#include <memory>
#include <string>

/// The Vimmer line protocol: "ok" for every line, "<Idle>" for the state
/// query, a homing that confirms "RSP_OK:" after its "ok", and "SEEK:" with
/// the alignment `seekReply` for a mark search. Lines of `withheld` kinds
/// ("G1" for instance) get no "ok" while `withholding` is set.
struct SimulatedVimmer
{
    std::string seekReply = "SEEK:0,1.5,-2.0,0.25,1.001,0.999\n";
    bool homes = true;
    bool withholding = false;
    std::string withheld = "G1";
    int lines = 0;
};
void AnswerAsVimmer(CQN_SimulatedHpglMachine& machine, std::shared_ptr<SimulatedVimmer> state = {});

/// The VevorSmart status protocol: "TB42;" answers the states in `states`
/// one by one (then the last again), "TB27," answers `scanReply`.
struct SimulatedVevorSmart
{
    std::vector<std::string> states{"LOADSUCCESS"};
    std::size_t next = 0;
    std::string scanReply = "TB27:SUCCESS";
    int polls = 0;
};
void AnswerAsVevorSmart(CQN_SimulatedHpglMachine& machine, std::shared_ptr<SimulatedVevorSmart> state = {});

/// The SkyCut firmware line: a header starting "PGZINGA" answers "PGREADY",
/// the body that follows "PGOK;". Calibration reads "CMD:20;" answer
/// `calibration`.
struct SimulatedSkyCut
{
    std::string calibration = "RCMD=20, 12 , 34 ;";
    bool ready = true;
    std::string body;
};
void AnswerAsSkyCut(CQN_SimulatedHpglMachine& machine, std::shared_ptr<SimulatedSkyCut> state = {});

/// The DORSK limits query "OH;" answers four numbers in 1/40 mm.
void AnswerAsDorsk(CQN_SimulatedHpglMachine& machine);
