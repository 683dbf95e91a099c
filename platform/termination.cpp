/*
 * Carries caught signals from the handler to Qt's event loop through a socket pair. The
 * constructor stores the write end in a table shared with the handler; the handler sends the
 * signal number as one byte, and a notifier on the read end emits it as received().
 * TerminationRequests forwards that as requested(), without the number.
 */
#include "platform/termination.h"

#include <QSocketNotifier>

#include <csignal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace taksivo {

#ifdef Q_OS_UNIX
namespace {
constexpr int SignalCount = 65;
// One more than the pipe each caught signal is written to, so that 0 stands for none. Read by
// the signal handler.
volatile sig_atomic_t g_writeEnd[SignalCount] = {};

extern "C" void onSignal(int number) {
    // Nothing else is safe inside a signal handler; a full pipe already holds a request.
    const int savedErrno = errno;
    // With descriptor 7 the table holds 8, which gives 7 here; an untouched slot holds 0, which
    // gives -1, and nothing is written.
    const int fd = number > 0 && number < SignalCount ? int(g_writeEnd[number]) - 1 : -1;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}
extern "C" void onFileSizeLimit(int) {}
} // namespace

void refuseWritesPastFileSizeLimit() {
    struct sigaction action = {};
    action.sa_handler = onFileSizeLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}

SystemSignals::SystemSignals(std::vector<int> numbers) {
    for (const int n : numbers)
        if (n <= 0 || n >= SignalCount || g_writeEnd[n] != 0)
            return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_pipe) != 0)
        return;
    m_numbers = std::move(numbers);
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        // One byte per activation: the notifier fires again while more are waiting.
        if (::read(m_pipe[0], &byte, 1) == 1)
            emit received(byte);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int n : m_numbers) {
        // Filled before the handler is installed, so that a signal arriving at once already finds
        // its descriptor.
        g_writeEnd[n] = m_pipe[1] + 1;
        ::sigaction(n, &action, nullptr);
    }
}

SystemSignals::~SystemSignals() {
    if (!m_notifier)
        return;
    // Default handling returns before the pair is closed; closing first would let a late signal
    // write to a closed descriptor.
    for (const int n : m_numbers) {
        ::signal(n, SIG_DFL);
        g_writeEnd[n] = 0;
    }
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

TerminationRequests::TerminationRequests() : m_signals({SIGTERM, SIGINT, SIGHUP}) {
    connect(&m_signals, &SystemSignals::received, this, &TerminationRequests::requested);
}
#else
SystemSignals::SystemSignals(std::vector<int>) {}
SystemSignals::~SystemSignals() = default;

TerminationRequests::TerminationRequests() : m_signals(std::vector<int>()) {}

void refuseWritesPastFileSizeLimit() {}
#endif

} // namespace taksivo
