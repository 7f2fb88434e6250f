// NetworkReachability: whether this computer could reach an address, without sending anything.
// A reference is made for a socket address; its flags say what the system knows about the way
// there. The answer comes from the network interfaces: an interface that is up and running, not
// the loopback, with an IPv4 or IPv6 address gives the reachable flag; none gives no flags. The
// interfaces are read at most once a frame.
// Tests (and the headless driver) override the answer.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>

namespace NetworkReachability {

enum Flag : std::uint32_t {
    kTransientConnection = 1u << 0,
    kReachable = 1u << 1,
    kConnectionRequired = 1u << 2,
    kConnectionOnTraffic = 1u << 3,
    kInterventionRequired = 1u << 4,
    kIsLocalAddress = 1u << 16,
    kIsDirect = 1u << 17,
    kIsWWAN = 1u << 18,
};

struct SocketAddressIPv4 {
    std::uint8_t length = 16;
    std::uint8_t family = 2;  // AF_INET
    std::uint16_t port = 0;
    std::uint32_t address = 0;
};

// A reference for one address; it holds nothing that needs releasing.
struct Reference {
    SocketAddressIPv4 address;
};

// None when the address is not a well-formed IPv4 socket address, or the override says so.
std::optional<Reference> createWithAddress(const SocketAddressIPv4& address);
// False when the flags cannot be read.
bool getFlags(const Reference& reference, std::uint32_t& flags);

struct Override {
    bool canCreate = true;
    bool canReadFlags = true;
    std::uint32_t flags = kReachable;
};
// None: back to the interfaces' answer.
void setOverride(std::optional<Override> answer);
// Shorthands for tests: reachable (kReachable) or not (no flags).
inline void setReachable(bool reachable) { setOverride(Override{true, true, reachable ? std::uint32_t(kReachable) : 0u}); }

}  // namespace NetworkReachability
