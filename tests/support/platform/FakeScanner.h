#pragma once
// A scanner that answers from a script: the devices it "finds", whether
// they open, the page it scans, and a record of every call in order.
#include "platform/devices/Scanner.h"

#include <string>
#include <vector>

namespace platformfixtures {

class FakeScanner : public CQN_Scanner
{
public:
    bool OpenManager() override
    {
        calls.push_back("OpenManager");
        return !devices.empty();
    }
    std::vector<CQN_ScannerDevice> ListDevices() const override
    {
        calls.push_back("ListDevices");
        return devices;
    }
    bool SelectSource(const std::string& name) override
    {
        calls.push_back("SelectSource " + name);
        return opens;
    }
    bool Acquire(CQN_ScannedPage& out, const std::function<bool()>& /*stop*/) override
    {
        calls.push_back("Acquire");
        out = page;
        return scans;
    }
    void Cancel() override { calls.push_back("Cancel"); }
    void CloseManager() override { calls.push_back("CloseManager"); }

    std::vector<CQN_ScannerDevice> devices;
    bool opens = true;
    bool scans = true;
    CQN_ScannedPage page;
    mutable std::vector<std::string> calls;
};

} // namespace platformfixtures
