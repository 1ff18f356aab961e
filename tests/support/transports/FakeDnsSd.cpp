/*
 * Plays a discovery daemon out of a record that the test owns: announcements and browses are
 * written into it, and the events queued there are handed back. Clearing the record's availability
 * makes both requests fail with an error text.
 */
#include "transports/FakeDnsSd.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

CQN_FakeDnsSd::CQN_FakeDnsSd(Record& record) : record_(record), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CQN_FakeDnsSd::~CQN_FakeDnsSd()
{
    if (wake_ >= 0)
        close(wake_);
}

bool CQN_FakeDnsSd::Register(const std::string& type, std::uint16_t port, std::string& error)
{
    if (!record_.available) {
        error = "the discovery daemon was not found";
        return false;
    }
    record_.registered.push_back(type + " " + std::to_string(port));
    record_.registeredNow = true;
    return true;
}

bool CQN_FakeDnsSd::Browse(const std::string& type, std::string& error)
{
    if (!record_.available) {
        error = "the discovery daemon was not found";
        return false;
    }
    record_.browsed.push_back(type);
    return true;
}

std::vector<CQN_DnsSdEvent> CQN_FakeDnsSd::TakeEvents()
{
    // Empties the queue as it is returned, so each event is delivered once.
    return std::exchange(record_.pending, {});
}
