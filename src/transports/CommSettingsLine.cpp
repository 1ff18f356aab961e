// Programming a serial line from a cutter model's settings, as the
// USB-serial bridges need it.
#include "platform/devices/SerialLine.h"
#include "transports/ComPort.h"
#include "transports/Device.h"

bool CQN_CommSettings::ApplyToLine(CQN_SerialLine& line, std::string* error) const
{
    CQN_SerialLine::Settings programmed;
    programmed.baud = baud;
    programmed.dataBits = dataBits;
    // Compares the whole value, not one bit: 0x04 enters this branch, while 0x05 keeps the line's
    // own flow flags. ComLineSettings tests bits instead.
    if (handshake == Handshake::XonXoff) {
        programmed.xonChar = xonChar;
        programmed.xoffChar = xoffChar;
        programmed.rtsCts = true;
        programmed.raiseDtr = true;
        programmed.raiseRts = true;
        programmed.keepXonXoff = true;
    } else {
        programmed.keepXonXoff = true;
        programmed.keepRtsCts = true;
        programmed.keepCharacters = true;
        programmed.keepModemLines = true;
    }
    std::string reason;
    const bool ok = line.Configure(programmed, reason);
    // Assigned on success too, so text from an earlier call does not linger.
    if (error != nullptr)
        *error = reason;
    // Set even after a refusal, which the result still reports.
    line.SetTimeouts(TimeoutsOf(*this));
    return ok;
}
