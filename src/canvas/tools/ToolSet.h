#pragma once
/// The canvas's tool objects: one per tool id, made once with the canvas and
/// destroyed with it. An id without a tool object (5, 12) holds null.

#include "canvas/tools/Tool.h"

#include <array>
#include <memory>

class CQN_VeskToolHost;

using CQN_VeskToolSet = std::array<std::unique_ptr<CQN_VeskToolUI>, kToolIdCount>;

/// Makes every tool object for a host.
[[nodiscard]] CQN_VeskToolSet CreateCanvasTools(CQN_VeskToolHost& host);
