// A small X11 client for the workspace tests: opens windows that carry the
// properties a test chooses, says "ready" with their ids on standard output,
// and stays until it is killed (or its parent dies).
//
//   qm-x11-test-window [--class INSTANCE,CLASS] [--gtk-app-id ID]
//                      [--pid N | --no-pid] [--machine NAME]
//                      [--windows N] [--type dock] [--ignore-sigterm]
//                      [--no-input] [--pid-on-input] [--title TITLE]
//                      [--map-on-input]
//
// --title: the windows' _NET_WM_NAME (numbered "TITLE 1", "TITLE 2", …
// when there are several); WM_NAME is always the class text.
// --no-input: the window never takes the focus (WM_HINTS input false), as
// a clock or a display-only tool does. --pid-on-input: _NET_WM_PID is set
// only once a line arrives on standard input (after "ready"), as by a client
// that names its process late; "pid set" follows. --map-on-input: each line
// on standard input (after "ready") has the client map its windows again, as
// a program does to bring its iconified window back; "mapped N" follows,
// counting them.
#include <xcb/xcb.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

void onSigterm(int)
{
    static const char line[] = "sigterm ignored\n";
    ssize_t ignored = ::write(STDOUT_FILENO, line, sizeof line - 1);
    (void)ignored;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return result;
}

void setText(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::string &bytes)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, uint32_t(bytes.size()), bytes.data());
}

} // namespace

int main(int argc, char **argv)
{
    // Never outlive the test that started us.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);

    std::string windowClass = "qm-test-window,QmTestWindow";
    std::string gtkAppId;
    std::string machine;
    std::string type;
    std::string title;
    long pid = long(::getpid());
    bool setPid = true;
    bool noInput = false;
    bool pidOnInput = false;
    bool mapOnInput = false;
    int count = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--class" && hasValue)
            windowClass = argv[++i];
        else if (arg == "--gtk-app-id" && hasValue)
            gtkAppId = argv[++i];
        else if (arg == "--pid" && hasValue)
            pid = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--no-pid")
            setPid = false;
        else if (arg == "--machine" && hasValue)
            machine = argv[++i];
        else if (arg == "--windows" && hasValue)
            count = std::atoi(argv[++i]);
        else if (arg == "--type" && hasValue)
            type = argv[++i];
        else if (arg == "--title" && hasValue)
            title = argv[++i];
        else if (arg == "--pid-on-input")
            pidOnInput = true;
        else if (arg == "--map-on-input")
            mapOnInput = true;
        else if (arg == "--no-input")
            noInput = true;
        else if (arg == "--ignore-sigterm")
            std::signal(SIGTERM, onSigterm);
        else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (machine.empty()) {
        char host[HOST_NAME_MAX + 1] = {};
        ::gethostname(host, sizeof host - 1);
        machine = host;
    }

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot connect to the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    xcb_screen_t *screen = screens.data;

    const xcb_atom_t netWmPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t gtkId = atom(c, "_GTK_APPLICATION_ID");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t windowType = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dockType = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");

    std::string classBytes = windowClass;
    for (char &ch : classBytes) {
        if (ch == ',')
            ch = '\0';
    }
    classBytes.push_back('\0');

    std::vector<xcb_window_t> windows;
    for (int n = 0; n < count; ++n) {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(20 + 30 * n), int16_t(20 + 30 * n), 200,
                          120, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        setText(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, windowClass);
        // Numbered when there are several, so each window's title is its own.
        if (!title.empty())
            setText(c, w, netWmName, utf8, count > 1 ? title + " " + std::to_string(n + 1) : title);
        setText(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, classBytes);
        setText(c, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, machine);
        if (!gtkAppId.empty())
            setText(c, w, gtkId, utf8, gtkAppId);
        if (setPid && !pidOnInput) {
            const uint32_t value = uint32_t(pid);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmPid, XCB_ATOM_CARDINAL, 32, 1, &value);
        }
        if (noInput) {
            // ICCCM WM_HINTS: flags InputHint, input false.
            const uint32_t hints[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
        }
        if (type == "dock")
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, windowType, XCB_ATOM_ATOM, 32, 1, &dockType);
        xcb_map_window(c, w);
        windows.push_back(w);
    }
    xcb_flush(c);

    // Ready once every window is mapped (by the window manager, which
    // manages it first).
    size_t mapped = 0;
    while (mapped < windows.size()) {
        xcb_generic_event_t *event = xcb_wait_for_event(c);
        if (!event)
            return 1;
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
            ++mapped;
        std::free(event);
    }
    std::printf("ready");
    for (xcb_window_t w : windows)
        std::printf(" %u", unsigned(w));
    std::printf("\n");
    std::fflush(stdout);

    if (pidOnInput) {
        char line[64];
        if (std::fgets(line, sizeof line, stdin)) {
            const uint32_t value = uint32_t(pid);
            for (xcb_window_t w : windows)
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmPid, XCB_ATOM_CARDINAL, 32, 1, &value);
            // A round trip: the property is set before we say so.
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            std::printf("pid set\n");
            std::fflush(stdout);
        }
    }

    if (mapOnInput) {
        int mappedTimes = 0;
        bool input = true;
        std::string pending;
        while (!xcb_connection_has_error(c)) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(c))
                std::free(event);
            pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
            if (::poll(fds, input ? 2 : 1, -1) < 0)
                continue;
            if (!input || !(fds[1].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[64];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                input = false;
                continue;
            }
            pending.append(buffer, size_t(n));
            for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                pending.erase(0, end + 1);
                for (xcb_window_t w : windows)
                    xcb_map_window(c, w);
                // A round trip: the request has reached the server before
                // we say so.
                std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                std::printf("mapped %d\n", ++mappedTimes);
                std::fflush(stdout);
            }
        }
    }
    while (xcb_generic_event_t *event = xcb_wait_for_event(c))
        std::free(event);
    xcb_disconnect(c);
    return 0;
}
