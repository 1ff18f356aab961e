#pragma once
/// libcurl's process-wide initialisation, done once before the first client
/// exists and before any transfer thread starts.

/// True when libcurl is initialised (now or earlier).
[[nodiscard]] bool EnsureCurlGlobalInit();
