#pragma once

// The block window's X11 tests run this same test program again on a private
// X display (Xvfb, with or without a window manager), with Qt's X11 platform
// and limited to one probe test; the probe then looks at the display through
// Qt's own connection.

#include <QList>
#include <QString>

#include <utility>

#include <xcb/xcb.h>

namespace qm::test {

class X11Session;

// Runs the probe `testName` ("Suite.Probe") of this program on the session's
// display, in a private home, with these environment variables set, and
// checks that it passed. A probe that says nothing for `timeoutMs` is taken
// for hung: a probe of many steps says something at each (see
// sayProbeStep), so that the limit bounds each step and not all of them.
void runProbe(const X11Session &session, const char *testName, const QList<std::pair<QString, QString>> &variables,
              int timeoutMs = 100000);

// Inside a probe: one step done, said on the standard output at once.
void sayProbeStep(const char *what, int number);

// Inside a probe: Qt's connection to the display.
xcb_connection_t *qtConnection();
xcb_atom_t atomNamed(const char *name);
// The first 32-bit value of a window's property; 0 when it has none.
quint32 firstWord(xcb_window_t window, xcb_atom_t property);
// ICCCM WM_STATE: 1 normal, 3 iconic; 0 when the window has none.
quint32 wmState(xcb_window_t window);
inline constexpr quint32 kNormalState = 1;
inline constexpr quint32 kIconicState = 3;
// Whether a window manager has announced itself on the root window.
bool windowManagerRunning();

} // namespace qm::test
