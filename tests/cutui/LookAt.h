#pragma once
// For looking at a dialog on a display while a test runs it: with
// VARDENO_LOOK_SECONDS set, the dialog stays live (taking input) for that
// long before the test's script goes on. Without it nothing happens.

#include "ui/core/Interface.h"

#include <chrono>
#include <cstdlib>
#include <thread>

inline void LookAtWhileAsked()
{
    const char* seconds = std::getenv("VARDENO_LOOK_SECONDS");
    if (seconds == nullptr)
        return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    while (std::chrono::steady_clock::now() < end) {
        ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
