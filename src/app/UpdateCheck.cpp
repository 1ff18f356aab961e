// The software update check of start-up.
#include "app/UpdateCheck.h"

#include "foundation/net/InetUrl.h"
#include "foundation/system/Connectivity.h"
#include "options/AppOptions.h"
#include "ui/core/MessageBox.h"

#include <charconv>

// The outputs are written only after both parts have parsed, so a false result leaves the caller's
// numbers as they were. "6.30.2" gives 6, then 30, and the loop ends before the 2 is looked at.
bool ParseUpdateVersion(std::string_view body, int& major, int& minor)
{
    // Parts separated by ".", leading separators skipped; the first two
    // count, each a decimal number after any white space.
    int parts[2] = {0, 0};
    std::size_t at = 0;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    for (int& part : parts) {
        while (at < body.size() && body[at] == '.')
            ++at;
        while (at < body.size() && space(body[at]))
            ++at;
        // Without a further "." find gives npos, which min turns into the body's length. For "6"
        // the first part ends there, so the second finds nothing left and the parse fails.
        const std::size_t end = std::min(body.find('.', at), body.size());
        if (at >= end)
            return false;
        const auto [ptr, error] = std::from_chars(body.data() + at, body.data() + end, part);
        // The number may stop short of the part's end: "23\n" still reads as 23. A number too
        // large for int sets the error and fails.
        if (error != std::errc() || ptr == body.data() + at)
            return false;
        at = end;
    }
    major = parts[0];
    minor = parts[1];
    return true;
}

bool CheckForUpdate(CQN_UpdateCheck& check, const std::string& serverAddress, const std::function<bool()>& connected)
{
    if (serverAddress.empty() || !connected || !connected())
        return false;
    check.currentMajor = CQN_UpdateCheck::kCurrentMajor;
    check.currentMinor = CQN_UpdateCheck::kCurrentMinor;
    // Zeroed before the request, so a reused check that fails cannot still report a newer version
    // from an earlier answer.
    check.latestMajor = 0;
    check.latestMinor = 0;
    std::string base = serverAddress;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    check.url = CQN_WideString(base + "/swupdate/swvers.php?pcd=" + std::to_string(CQN_UpdateCheck::kProductCode));
    CQN_InetUrl request(check.url);
    request.timeoutSeconds = CQN_UpdateCheck::kTimeLimitSeconds;
    if (!request.Get())
        return false;
    int major = 0, minor = 0;
    if (!ParseUpdateVersion(request.ResponseText(), major, minor))
        return false;
    check.latestMajor = major;
    check.latestMinor = minor;
    return true;
}

bool RunStartupUpdateCheck(CQN_Dialog* owner)
{
    if (!GetAppOptions().check_software_updates)
        return false;
    const std::string server = ProcessNetworkAddresses().updateServer;
    CQN_UpdateCheck check;
    // The version test runs only after a successful check. Against 6.23, an answer of 6.30 shows
    // the box, while 6.23 or 7.0 does not.
    if (!CheckForUpdate(check, server, [] { return IsInternetConnected(true, ProcessNetworkAddresses().connectivityProbe); }) ||
        !check.IsNewerMinorVersion())
        return false;
    MessageBoxRequest request;
    InitMessageBoxRequest(request, owner, MessageBoxStyle::IconInformation, {}, nullptr);
    return ShowMessageBoxByIds(request, 170, 171);
}
