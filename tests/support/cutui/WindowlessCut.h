#pragma once
/// A cut through the cut flow of the Cut button, with no window shown, on the
/// simulated machine of the model's family: what the probe's cut, the
/// benches' cut goals and the tests of whole cuts run. The design, the model
/// and the options are the caller's; the brand reads its presets from a
/// scratch folder of its own, so the cut starts from the built-in presets as
/// in a fresh installation.

#include "cutui/flow/CutUI.h"
#include "drivers/SimulatedHpglMachine.h"
#include "platform/time/Clock.h"

#include <functional>
#include <string>
#include <string_view>

class CQN_VeskAppOptions;
class CQN_VeskCutter;
class CQN_VeskCutterList;
class CQN_VeskDocument;

/// What one cut gave.
struct SimulatedCut
{
    /// Every byte the machine received (none kept when they were passed on).
    std::string bytes;
    /// How many bytes the machine received.
    std::size_t byteCount = 0;
    /// The messages and jobs of the session.
    CQN_VeskCutWithoutWindows run;
    /// Every job was sent whole.
    bool ok = false;
    /// The time the driver paused for the machine (the clock of the cut
    /// takes no real time).
    Milliseconds paused{0};
};

/// Cuts the document's current page on the brand's current model. `run`
/// gives the button that closes the cut settings (and the file of Save to
/// file); `machine`, when given, is the simulated machine to cut on, already
/// set up by the caller (else one that answers as the family's machine, on
/// the serial line a user names where the model connects over one and names
/// none yet). `passOn`, when set, takes the bytes of the cut's own machine
/// as they arrive, in place of `bytes`.
[[nodiscard]] SimulatedCut CutWithoutWindows(CQN_VeskDocument& document, CQN_VeskCutter& brand,
                                             CQN_VeskAppOptions& options, CQN_VeskCutWithoutWindows run = {},
                                             CQN_SimulatedHpglMachine* machine = nullptr,
                                             std::function<void(std::string_view bytes)> passOn = {});

/// The brand of that name as `vardeno-probe cutters` prints it (or its key),
/// with the model of that shown name (or key) made current; null when the
/// catalogue has no such brand or model.
[[nodiscard]] CQN_VeskCutter* ChooseCatalogueModel(CQN_VeskCutterList& catalogue, const std::string& brand,
                                                   const std::string& model);
