#pragma once
/// The start-up question to the maker's update server: which version of this
/// product is the newest. A newer minor version of the same major version is
/// told in a message box; nothing is downloaded or installed. The server's
/// address is a setting (CQN_NetworkAddresses::updateServer); while it is
/// empty no request is made at all, the connection test included.

#include <functional>
#include <string>
#include <string_view>

#include "foundation/text/WideString.h"

class CQN_Dialog;

/// One check: the running version and, once the server answered, its newest.
struct CQN_UpdateCheck
{
    static constexpr int kProductCode = 7080;
    static constexpr int kCurrentMajor = 6;
    static constexpr int kCurrentMinor = 23;
    /// The longest the request may take, seconds: start-up waits for it.
    static constexpr long kTimeLimitSeconds = 5;

    int currentMajor = kCurrentMajor;
    int currentMinor = kCurrentMinor;
    int latestMajor = 0;
    int latestMinor = 0;
    CQN_WideString url;

    /// Same major version, newer minor version.
    [[nodiscard]] bool IsNewerMinorVersion() const
    {
        return latestMajor == currentMajor && latestMinor > currentMinor;
    }
};

/// Reads "major.minor" at the start of a body ("6.30.2" gives 6 and 30);
/// false unless both numbers are there.
[[nodiscard]] bool ParseUpdateVersion(std::string_view body, int& major, int& minor);

/// Asks the server at the address ("http://host", no path). False, with no
/// request made, for an empty address or when `connected` says there is no
/// connection; false too for a failed request or a body without two numbers.
[[nodiscard]] bool CheckForUpdate(CQN_UpdateCheck& check, const std::string& serverAddress,
                                  const std::function<bool()>& connected);

/// The start-up use: when the options ask for it, checks against the
/// server of the process's network addresses and shows "Software Update"
/// for a newer minor version. Answers whether the box was shown.
bool RunStartupUpdateCheck(CQN_Dialog* owner);
