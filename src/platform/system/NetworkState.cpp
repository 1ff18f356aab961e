/*
 * Walks the system's list of interface addresses and stops at the first entry that counts as a
 * connection.
 */
#include "platform/system/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace vd::platform {

bool HasNetworkConnection()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool connected = false;
    for (const ifaddrs* a = list; a != nullptr && !connected; a = a->ifa_next) {
        // An entry can come without an address, so the pointer is tested before its family is read
        // below.
        if (a->ifa_addr == nullptr || (a->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        if ((a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_RUNNING) == 0)
            continue;
        connected = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return connected;
}

} // namespace vd::platform
