#pragma once
/// What the two HTTP clients share over libcurl: its process-wide
/// initialisation, done once before the first client exists and before any
/// transfer thread starts, and the host check that every request passes.

#include <string>

/// True when libcurl is initialised (now or earlier).
[[nodiscard]] bool EnsureCurlGlobalInit();

/// Whether the URL names a host. Without one no request is made: every host
/// the program talks to is a setting, and an empty setting means "none".
[[nodiscard]] bool UrlHasHost(const std::string& url);
