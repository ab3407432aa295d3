#pragma once

// What another program on the display sees of the windows that come up: a
// connection of its own, read on a thread of its own, so that each moment is
// taken when the server reports it, not when the benchmark's busy event loop
// gets round to it. The DAMAGE extension is opened, so that a watcher can ask
// for each drawing into a window; what is watched and kept is the
// subclass's, in handle().

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

namespace qm::bench {

// Runs the event loop until the condition holds; false after the deadline.
inline bool runUntil(const std::function<bool()> &condition, int deadlineMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the loop when nothing else does, so the deadline is noticed.
    QTimer wake;
    wake.start(50);
    while (!condition()) {
        if (elapsed.elapsed() > deadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

class X11Watch
{
public:
    X11Watch(const X11Watch &) = delete;
    X11Watch &operator=(const X11Watch &) = delete;

    // Why the watch does not run; empty while it does.
    const QString &error() const { return m_error; }

protected:
    // Connects to the display and opens DAMAGE; error() says what failed.
    explicit X11Watch(const QByteArray &display)
        : m_connection(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection)) {
            m_error = QStringLiteral("cannot connect to the display");
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present) {
            m_error = QStringLiteral("the X server has no DAMAGE extension");
            return;
        }
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The extension answers nothing before its version is asked.
        std::free(xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
    }

    // The subclass stops the thread in its own destructor, before what
    // handle() uses is gone.
    virtual ~X11Watch()
    {
        stop();
        xcb_disconnect(m_connection);
    }

    // Selects `mask` on the root window and starts reading, once the
    // subclass is complete.
    void start(uint32_t mask)
    {
        if (!m_error.isEmpty())
            return;
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask));
        if (error) {
            std::free(error);
            m_error = QStringLiteral("cannot watch the root window");
            return;
        }
        m_wakeMain = QAbstractEventDispatcher::instance();
        m_thread = std::thread([this] { run(); });
    }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // One event, on the reading thread.
    virtual void handle(xcb_generic_event_t *event) = 0;

    // Watches a window just created: `mask` selected on it and its drawing
    // reported at `level`. True when it is on the screen already: a window
    // mapped before the selection took effect would otherwise go unseen.
    bool watchWindow(xcb_window_t window, uint32_t mask, uint8_t level)
    {
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
        xcb_damage_create(m_connection, xcb_generate_id(m_connection), window, level);
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    // Wakes the benchmark's event loop, so that it looks again.
    void changed()
    {
        if (m_wakeMain)
            m_wakeMain->wakeUp();
    }

    xcb_connection_t *const m_connection;
    xcb_window_t m_root = XCB_NONE;
    uint8_t m_damageEvent = 0;

private:
    void run()
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        while (!m_stop && !xcb_connection_has_error(m_connection)) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                handle(event);
                std::free(event);
            }
            xcb_flush(m_connection);
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, 50);
        }
    }

    QString m_error;
    QAbstractEventDispatcher *m_wakeMain = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
};

} // namespace qm::bench
