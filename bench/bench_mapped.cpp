// Time from a program's start to the moment its main window becomes viewable on the X server in
// DISPLAY, for the meter as the user starts it (taksivo) against the smallest Qt window program,
// as medians of interleaved runs and their ratio. Meant for Xvfb with openbox.
//
// Event-driven: the benchmark selects SubstructureNotify on the root window before each start
// and takes the moment the MapNotify of the program's main top-level window arrives. Under a
// window manager that is its frame, found through the ReparentNotify that put the program's
// window in it; without one, the program's window itself. The main window is the program's
// (by _NET_WM_PID) first window that is not a splash.
//   bench_mapped [runs]      (default 21)
#include "bench/childreport.h"
#include "bench/spawnargs.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using taksivo::bench::monotonicSeconds;
using taksivo::bench::SpawnArgs;

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

class Display {
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pid = atom("_NET_WM_PID");
        m_type = atom("_NET_WM_WINDOW_TYPE");
        m_splash = atom("_NET_WM_WINDOW_TYPE_SPLASH");
        m_check = atom("_NET_SUPPORTING_WM_CHECK");
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }
    bool managed() { return !cardinals(m_root, m_check, XCB_ATOM_WINDOW).empty(); }

    // Whether `window` is a main window of the process `pid`.
    bool isMainWindowOf(xcb_window_t window, pid_t pid) {
        const std::vector<uint32_t> owner = cardinals(window, m_pid, XCB_ATOM_CARDINAL);
        if (owner.empty() || pid_t(owner[0]) != pid)
            return false;
        const std::vector<uint32_t> types = cardinals(window, m_type, XCB_ATOM_ATOM);
        return std::find(types.begin(), types.end(), m_splash) == types.end();
    }

    // Waits for the main window of `pid` to be mapped; the moment it arrived, or nothing if it
    // did not come within 20 s.
    std::optional<double> awaitMainWindow(pid_t pid) {
        std::vector<xcb_window_t> frames; // frames holding a main window of the program
        const double deadline = monotonicSeconds() + 20;
        while (monotonicSeconds() < deadline) {
            while (auto* raw = xcb_poll_for_event(m_connection)) {
                const double at = monotonicSeconds();
                Reply<xcb_generic_event_t> event(raw);
                const auto kind = event->response_type & 0x7f;
                if (kind == XCB_REPARENT_NOTIFY) {
                    const auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(raw);
                    if (e->parent != m_root && isMainWindowOf(e->window, pid))
                        frames.push_back(e->parent);
                } else if (kind == XCB_MAP_NOTIFY) {
                    const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(raw);
                    if (e->event == m_root &&
                        (std::find(frames.begin(), frames.end(), e->window) != frames.end() ||
                         isMainWindowOf(e->window, pid)))
                        return at;
                }
            }
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, 100);
        }
        return std::nullopt;
    }

    // Drops the events of runs that are over.
    void drain() {
        xcb_aux_sync();
        while (auto* e = xcb_poll_for_event(m_connection))
            std::free(e);
    }

private:
    void xcb_aux_sync() {
        Reply<xcb_get_input_focus_reply_t> r(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_atom_t atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
            nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::vector<uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 32),
            nullptr));
        if (!r || r->format != 32)
            return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
        std::vector<uint32_t> result(std::size_t(xcb_get_property_value_length(r.get()) / 4));
        std::copy_n(values, result.size(), result.begin());
        return result;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pid = 0, m_type = 0, m_splash = 0, m_check = 0;
};

// Starts `program`, waits for its main window, then ends it as a logout would and waits
// for it. Seconds from the start to the map, or nothing.
std::optional<double> runOnce(Display& display, std::vector<std::string> args) {
    SpawnArgs spawn(std::move(args), "xcb");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    display.drain();
    const double spawnedAt = monotonicSeconds();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, spawn.program(), &actions, nullptr, spawn.argv(), spawn.envp());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", spawn.program(), std::strerror(spawned));
        return std::nullopt;
    }
    const std::optional<double> mappedAt = display.awaitMainWindow(pid);
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!mappedAt) {
        std::fprintf(stderr, "%s: no main window was mapped\n", spawn.program());
        return std::nullopt;
    }
    return *mappedAt - spawnedAt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    Display display;
    if (!display.ok()) {
        std::fprintf(stderr, "bench_mapped needs an X server in DISPLAY\n");
        return 1;
    }
    if (!display.managed())
        std::fprintf(stderr, "no window manager runs: the windows are mapped without one\n");

    // The meter runs as installed beside its settings file, with a provider named and the
    // program selection off, so that no window waits for a person.
    char dirTemplate[] = "/tmp/bench_mapped.XXXXXX";
    if (!mkdtemp(dirTemplate))
        return 1;
    const std::string dir = dirTemplate;
    const std::string meter = dir + "/taksivo";
    std::error_code error;
    if (!std::filesystem::copy_file(TAKSIVO_PROGRAM, meter, error))
        return 1;
    {
        std::ofstream ini(dir + "/taksivo.Ini", std::ios::binary);
        ini << "[Boss]\r\nboss=Tele\r\nalle=1\r\n[AlleBoss]\r\n1=Tele\r\n[Tele]\r\nprcheck3=0\r\n";
    }
    // Stays up until it is ended: it meters a label for an hour.
    const std::vector<std::string> minimal{STARTUP_MINIMAL, "3600"};
    const std::vector<std::string> ours{meter};

    for (int i = 0; i < 2; ++i) { // warm the file cache
        runOnce(display, minimal);
        runOnce(display, ours);
    }
    std::vector<double> base, measured;
    for (int i = 0; i < runs; ++i) { // interleaved, so that a busy moment hits both alike
        if (const auto t = runOnce(display, minimal))
            base.push_back(*t);
        if (const auto t = runOnce(display, ours))
            measured.push_back(*t);
    }
    std::filesystem::remove_all(dir, error);
    if (base.empty() || measured.empty())
        return 1;

    const double b = median(base), o = median(measured);
    std::printf("main window mapped (MapNotify), median of %zu and %zu runs%s\n", base.size(),
                measured.size(), display.managed() ? ", under a window manager" : "");
    std::printf("                                  minimal Qt window      taksivo    ratio\n");
    std::printf("  from the start to the map       %10.1f ms      %7.1f ms    %5.2f\n", b * 1e3,
                o * 1e3, o / b);
    return 0;
}
