#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace qm {

// Qt's accessibility bridge dials the accessibility bus on the main thread
// and waits for the bus's greeting without a limit: the bus named by
// $AT_SPI_BUS_ADDRESS, or on X11 the one the root window names, as soon as
// anything first asks about accessibility (at the latest when the event loop
// starts), and the bus launcher's once the desktop says accessibility is on.
// A bus that takes the connection and never answers (a listener that only
// accepts, a stopped bus daemon) would then hold the start, the tray, the
// session name, the heartbeat and the signal handling for good.
//
// So every bus the bridge could dial is asked first, each within a bound,
// before the bridge exists. When all of them answered, the bridge is left to
// do as it always does (a screen reader keeps working). When one did not,
// the bridge is made at once with an address that is refused without
// waiting, so that it dials nothing at all this run; $AT_SPI_BUS_ADDRESS is
// then put back as it was, for the program's own reader (which bounds its
// every wait) and for the programs it starts.
class AccessibilityBusCheck
{
public:
    // A bus on this computer answers in milliseconds.
    static constexpr std::chrono::milliseconds kAnswerTime{1000};
    // Given to the bridge in place of a bus that did not answer: no D-Bus
    // library knows this kind of address, so it is refused without a wait.
    static constexpr const char *kRefusedAddress = "quillmoor-none:";

    // Call once the QGuiApplication exists, before any window. True when
    // the bridge was left as it is.
    static bool guardQtBridge(std::chrono::milliseconds answerTime = kAnswerTime);

    // Makes the bridge at once so that it dials nothing this run, and
    // leaves $AT_SPI_BUS_ADDRESS as it was. Call once the QGuiApplication
    // exists, before any window.
    static void keepQtBridgeOff();

    // The buses Qt's bridge could dial on its own, each named once:
    // $AT_SPI_BUS_ADDRESS alone when set; otherwise the X root window's
    // AT_SPI_BUS and the bus launcher's answer on the session bus (asked
    // within answerTime; a launcher that does not answer is named by an
    // empty address, which no probe passes).
    static QStringList busesQtMayDial(std::chrono::milliseconds answerTime);

    // Connects, authenticates and greets the bus within answerTime.
    static bool answers(const QString &address, std::chrono::milliseconds answerTime);
};

} // namespace qm
