// Run inside a network and mount namespace of its own (for tst_volume): makes a veth pair,
// sends frames over it, removes and makes the pair anew, and counts the volume of one end
// with the meter's counter. Prints a line after each step: its name, the counted bytes
// received and sent, the kernel's counters of the end (-1 while it is gone), the bytes this
// program sent to and from that end in all, and since the end was last made. Exits 2 with a
// message when the namespace cannot be set up.
#include "meter/budget/volumecounter.h"
#include "tests/support/vethpair.h"

#include <cstdio>

using namespace taksivo;
using namespace taksivo::test::veth;

namespace {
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
    setUpNamespace();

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
