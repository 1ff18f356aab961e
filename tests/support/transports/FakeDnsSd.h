#pragma once
/// A discovery service for tests: it records what was announced and browsed,
/// and the test hands it the services that a browse "finds".

#include "platform/devices/DnsSd.h"

#include <string>
#include <vector>

class CQN_FakeDnsSd : public CQN_DnsSd
{
public:
    struct Record
    {
        bool available = true;               ///< false: the daemon is missing
        std::vector<std::string> registered; ///< "type port"
        std::vector<std::string> browsed;
        std::vector<CQN_DnsSdEvent> pending;
        bool registeredNow = false;
    };

    /// Shares its record with the test, which keeps it.
    explicit CQN_FakeDnsSd(Record& record);
    ~CQN_FakeDnsSd() override;

    [[nodiscard]] bool Register(const std::string& type, std::uint16_t port, std::string& error) override;
    void Unregister() override { record_.registeredNow = false; }
    [[nodiscard]] bool IsRegistered() const override { return record_.registeredNow; }
    [[nodiscard]] bool Browse(const std::string& type, std::string& error) override;
    void StopBrowsing() override {}
    [[nodiscard]] int Descriptor() const override { return wake_; }
    [[nodiscard]] std::vector<CQN_DnsSdEvent> TakeEvents() override;

private:
    Record& record_;
    int wake_ = -1;
};
