#pragma once

// A veth pair in a network namespace of the test's own, and raw frames sent over it: for the
// tests of data volume on a real interface. Run inside `unshare --user --map-root-user --net
// --mount`; every failure exits 2 with a message, which the starting test reads as a
// namespace it may not have.
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace taksivo::test::veth {

inline const char* const Near = "tkv0"; // the end frames are sent from and to
inline const char* const Far = "tkv1";  // the end whose volume is counted
inline constexpr int FrameBytes = 100;

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(2);
}

inline void run(std::vector<const char*> args) {
    std::string line;
    for (const char* a : args)
        line += std::string(a) + " ";
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, const_cast<char**>(args.data()), environ) !=
        0)
        fail("cannot start " + line);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("failed: " + line);
}

inline void writeSetting(const char* path, const char* value) {
    std::ofstream(path) << value;
}

// This namespace's interfaces in /sys, not those of the one that mounted it; no IPv6, so
// nothing but the test's frames on the link.
inline void setUpNamespace() {
    if (mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
        fail("mounting /sys");
    writeSetting("/proc/sys/net/ipv6/conf/all/disable_ipv6", "1");
    writeSetting("/proc/sys/net/ipv6/conf/default/disable_ipv6", "1");
}

inline std::uint64_t kernelCount(const char* counter) {
    std::ifstream in(std::string("/sys/class/net/") + Far + "/statistics/" + counter);
    std::uint64_t value = 0;
    in >> value;
    return value;
}

inline void makePair() {
    run({"ip", "link", "add", Near, "type", "veth", "peer", "name", Far});
    run({"ip", "link", "set", Near, "up"});
    run({"ip", "link", "set", Far, "up"});
    // The link is up once both ends are; up to two seconds.
    for (int i = 0; i < 200; ++i) {
        std::ifstream state(std::string("/sys/class/net/") + Far + "/operstate");
        std::string text;
        state >> text;
        if (text == "up")
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fail("the veth pair does not come up");
}

// Sends `count` broadcast frames of an experimental type out of `from`; the other end
// receives them.
inline void sendFrames(const char* from, int count) {
    const int fd = socket(AF_PACKET, SOCK_RAW, 0);
    if (fd < 0)
        fail("packet socket");
    sockaddr_ll to{};
    to.sll_family = AF_PACKET;
    to.sll_ifindex = int(if_nametoindex(from));
    to.sll_halen = ETH_ALEN;
    std::memset(to.sll_addr, 0xff, ETH_ALEN);
    unsigned char frame[FrameBytes] = {};
    std::memset(frame, 0xff, ETH_ALEN);
    frame[6] = 0x02; // a locally administered source
    frame[12] = 0x88;
    frame[13] = 0xb5;
    for (int i = 0; i < count; ++i)
        if (sendto(fd, frame, sizeof frame, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) !=
            FrameBytes)
            fail("sending a frame");
    close(fd);
}

} // namespace taksivo::test::veth
