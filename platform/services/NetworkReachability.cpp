#include "platform/services/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "platform/foundation/FrameClock.h"

namespace NetworkReachability {
namespace {

std::optional<Override>& overridden() {
    static std::optional<Override> o;
    return o;
}

std::uint32_t interfaceFlags() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    std::uint32_t flags = 0;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
        if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING)) continue;
        const int family = i->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) {
            flags = kReachable;
            break;
        }
    }
    freeifaddrs(list);
    return flags;
}

// Reading the interfaces is a round trip to the kernel; the launch alone asks a score of times.
// They are read once a frame (an instant of the frame clock) however often they are asked about.
std::uint32_t currentFlags() {
    static std::optional<double> readAt;
    static std::uint32_t flags = 0;
    if (readAt != FrameClock::now()) {
        flags = interfaceFlags();
        readAt = FrameClock::now();
    }
    return flags;
}

}  // namespace

std::optional<Reference> createWithAddress(const SocketAddressIPv4& address) {
    if (overridden() && !overridden()->canCreate) return std::nullopt;
    if (address.length != 16 || address.family != AF_INET) return std::nullopt;
    return Reference{address};
}

bool getFlags(const Reference& reference, std::uint32_t& flags) {
    if (overridden()) {
        if (!overridden()->canReadFlags) return false;
        flags = overridden()->flags;
        return true;
    }
    flags = currentFlags();
    return true;
}

void setOverride(std::optional<Override> answer) { overridden() = answer; }

}  // namespace NetworkReachability
