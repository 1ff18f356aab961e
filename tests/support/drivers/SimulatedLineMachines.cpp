/*
 * Installs responders that match the bytes of a write against the commands of a protocol and queue
 * the reply on the machine. Nothing is gathered across writes, so a command has to arrive within
 * one write to be recognised. The state sits behind a shared pointer that the responder holds, so
 * it lives as long as the responder, and a caller that passed it in can change it or read its
 * counters between writes.
 */
#include "drivers/SimulatedLineMachines.h"

#include <string_view>

void AnswerAsVimmer(CQN_SimulatedHpglMachine& machine, std::shared_ptr<SimulatedVimmer> state)
{
    if (!state)
        state = std::make_shared<SimulatedVimmer>();
    machine.respond = [state](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        if (bytes == "?") {
            m.Reply("<Idle|MPos:0.000,0.000,0.000>\n");
            return;
        }
        if (bytes == std::string_view("\x85\r", 2)) {
            m.Reply("ok\n");
            return;
        }
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            // A last line without a newline counts as complete; start then lies past the end and
            // the loop stops.
            if (end == std::string_view::npos)
                end = bytes.size();
            const std::string_view line = bytes.substr(start, end - start);
            start = end + 1;
            if (line.empty())
                continue;
            ++state->lines;
            // HPX gets its "ok" at once and the confirmation later, HAX the confirmation alone.
            // With homes off, HAX stays unanswered.
            if (line == "HPX" || line == "HAX") {
                if (line == "HPX")
                    m.Reply("ok\n");
                if (state->homes)
                    m.ReplyLater("RSP_OK:\n");
            } else if (line.starts_with("SEEKMARK")) {
                m.Reply(state->seekReply);
            } else if (line.starts_with("$")) {
                m.Reply("V1.0\n");
            } else if (!(state->withholding && line.starts_with(state->withheld))) {
                m.Reply("ok\n");
            }
        }
    };
}

void AnswerAsVevorSmart(CQN_SimulatedHpglMachine& machine, std::shared_ptr<SimulatedVevorSmart> state)
{
    if (!state)
        state = std::make_shared<SimulatedVevorSmart>();
    machine.respond = [state](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        if (bytes == "TB42;") {
            ++state->polls;
            if (!state->states.empty()) {
                // The index stops at the last state while next goes on counting: states A and B
                // answer three polls with A, B, B.
                m.Reply(state->states[std::min(state->next, state->states.size() - 1)]);
                ++state->next;
            }
        } else if (bytes.starts_with("TB27,")) {
            m.Reply(state->scanReply);
        }
    };
}

void AnswerAsSkyCut(CQN_SimulatedHpglMachine& machine, std::shared_ptr<SimulatedSkyCut> state)
{
    if (!state)
        state = std::make_shared<SimulatedSkyCut>();
    machine.respond = [state](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        // The header drops the previous body even when the machine is not ready. In that case
        // neither header nor body is answered, but calibration reads still are.
        if (bytes.starts_with("PGZINGA")) {
            if (state->ready)
                m.Reply("PGREADY");
            state->body.clear();
        } else if (bytes == "CMD:20;") {
            m.Reply(state->calibration);
        } else if (state->ready && bytes.starts_with(";;")) {
            state->body = std::string(bytes);
            m.Reply("PGOK;");
        }
    };
}

void AnswerAsDorsk(CQN_SimulatedHpglMachine& machine)
{
    machine.respond = [](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        // At 1/40 mm the last two numbers are 400 mm and 600 mm.
        if (bytes == "OH;")
            m.Reply("0,0,16000,24000\r\n");
    };
}
