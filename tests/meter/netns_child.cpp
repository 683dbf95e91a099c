// Run inside a network and mount namespace of its own (for tst_volume): makes a veth pair,
// sends frames over it, removes and makes the pair anew, and counts the volume of one end
// with the meter's counter. Prints a line after each step: its name, the counted bytes
// received and sent, the kernel's counters of the end (-1 while it is gone), the bytes this
// program sent to and from that end in all, and since the end was last made. Exits 2 with a
// message when the namespace cannot be set up.
#include "meter/budget/volumecounter.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace taksivo;

namespace {
const char* const Near = "tkv0"; // the end frames are sent from and to
const char* const Far = "tkv1";  // the end whose volume is counted
constexpr int FrameBytes = 100;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(2);
}

void run(std::vector<const char*> args) {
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

void writeSetting(const char* path, const char* value) {
    std::ofstream(path) << value; // no IPv6 here: nothing but our frames on the link
}

std::uint64_t kernelCount(const char* counter) {
    std::ifstream in(std::string("/sys/class/net/") + Far + "/statistics/" + counter);
    std::uint64_t value = 0;
    in >> value;
    return value;
}

void makePair() {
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
void sendFrames(const char* from, int count) {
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

struct Sent {
    long long toFar = 0;
    long long fromFar = 0;
    long long sinceToFar = 0;
    long long sinceFromFar = 0;
};

void traffic(Sent& sent, int toFar, int fromFar) {
    sendFrames(Near, toFar);
    sendFrames(Far, fromFar);
    sent.toFar += toFar * FrameBytes;
    sent.fromFar += fromFar * FrameBytes;
    sent.sinceToFar += toFar * FrameBytes;
    sent.sinceFromFar += fromFar * FrameBytes;
}

void report(const char* step, const VolumeCounter& volume, const Sent& sent, bool present) {
    std::printf("%s %llu %llu %lld %lld %lld %lld %lld %lld\n", step,
                static_cast<unsigned long long>(volume.received()),
                static_cast<unsigned long long>(volume.sent()),
                present ? static_cast<long long>(kernelCount("rx_bytes")) : -1LL,
                present ? static_cast<long long>(kernelCount("tx_bytes")) : -1LL, sent.toFar,
                sent.fromFar, sent.sinceToFar, sent.sinceFromFar);
    std::fflush(stdout);
}

void makePairAnew(Sent& sent) {
    makePair();
    sent.sinceToFar = sent.sinceFromFar = 0;
}
} // namespace

int main() {
    alarm(20); // bounded, whatever goes wrong
    // This namespace's interfaces, not those of the one that mounted /sys.
    if (mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
        fail("mounting /sys");
    writeSetting("/proc/sys/net/ipv6/conf/all/disable_ipv6", "1");
    writeSetting("/proc/sys/net/ipv6/conf/default/disable_ipv6", "1");

    VolumeCounter volume;
    Sent sent;
    makePairAnew(sent);
    volume.add(readInterfaceCounters(QString::fromLatin1(Far))); // the session starts
    traffic(sent, 3, 2);
    volume.add(readInterfaceCounters(QString::fromLatin1(Far))); // a minute later
    report("first", volume, sent, true);

    run({"ip", "link", "del", Far});
    volume.add(readInterfaceCounters(QString::fromLatin1(Far)));
    report("gone", volume, sent, false);

    // Made anew with more traffic than before: its counters pass the old ones at once.
    makePairAnew(sent);
    traffic(sent, 10, 7);
    volume.add(readInterfaceCounters(QString::fromLatin1(Far)));
    report("again", volume, sent, true);

    // Made anew with less: its counters are below the last reading.
    run({"ip", "link", "del", Far});
    makePairAnew(sent);
    traffic(sent, 1, 1);
    volume.add(readInterfaceCounters(QString::fromLatin1(Far))); // the session ends
    report("last", volume, sent, true);
    return 0;
}
