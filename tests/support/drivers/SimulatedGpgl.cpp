/*
 * Scans the bytes of each write for mark scan commands and status queries, and replies through the
 * simulated machine. A scan command sets a countdown in the shared state, and the queries that
 * follow run it down to the result.
 */
#include "drivers/SimulatedGpgl.h"

#include <memory>

namespace {

void Answer(CQN_SimulatedHpglMachine& machine, const SimulatedGpgl& state, std::string_view text)
{
    if (!state.silent)
        machine.Reply(text);
}

void Receive(std::string_view bytes, CQN_SimulatedHpglMachine& machine, SimulatedGpgl& state)
{
    // The end of the previous write is put in front, so that "TB1" followed by "23," is still
    // recognised.
    const std::string seen = state.tail + std::string(bytes);
    for (const char* command : {"TB23,", "TB123,"})
        if (seen.find(command) != std::string::npos)
            state.busyLeft = state.scanBusyAnswers, state.graphtecScan = false;
    for (const char* command : {"TB24,", "TB124,"})
        if (seen.find(command) != std::string::npos)
            state.busyLeft = state.scanBusyAnswers, state.graphtecScan = true, state.graphtecFound = false;
    state.tail = seen.substr(seen.size() > 8 ? seen.size() - 8 : 0);

    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '\x1b')
            continue;
        const std::string_view rest = bytes.substr(i + 1);
        if (rest.front() == '\x05') {
            ++state.queries;
            // With two busy answers set, the queries after a scan get "2", "2" and then the
            // result; the -1 set there makes later ones get the idle "0".
            if (state.busyLeft > 0 && !state.graphtecScan) {
                --state.busyLeft;
                Answer(machine, state, "2\x03");
            } else if (state.busyLeft == 0 && !state.graphtecScan) {
                state.busyLeft = -1;
                Answer(machine, state, state.marksFound ? " 0\x03" : " 1\x03");
            } else {
                Answer(machine, state, "0\x03");
            }
        } else if (rest.starts_with(".C11:")) {
            ++state.queries;
            // The marks count as found only once the ".C1:" queries have used up the busy answers.
            if (state.graphtecScan && state.marksFound && state.busyLeft == 0)
                state.graphtecFound = true;
            Answer(machine, state, state.graphtecFound ? " 2\x03" : " 0\x03");
        } else if (rest.starts_with(".C1:")) {
            ++state.queries;
            if (state.graphtecScan && state.busyLeft > 0) {
                --state.busyLeft;
                Answer(machine, state, " 8\x03");
            } else {
                Answer(machine, state, " 0\x03");
            }
        }
    }
}

} // namespace

void AnswerAsGpgl(CQN_SimulatedHpglMachine& machine, SimulatedGpgl& state)
{
    // Captures the caller's state by reference, whereas the overload below shares ownership, so
    // its state lives as long as the responder.
    machine.respond = [&state](std::string_view bytes, CQN_SimulatedHpglMachine& m) { Receive(bytes, m, state); };
}

void AnswerAsGpgl(CQN_SimulatedHpglMachine& machine)
{
    auto state = std::make_shared<SimulatedGpgl>();
    machine.respond = [state](std::string_view bytes, CQN_SimulatedHpglMachine& m) { Receive(bytes, m, *state); };
}
