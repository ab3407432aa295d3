#include "App/QuillmoorApp.h"

#include "App/AppDelegate.h"
#include "BuildConfig.h"
#include "DesignSystem/Colors/DarkTheme.h"
#include "DesignSystem/Motion/QMMotion.h"
#include "DesignSystem/Typography/FontCaches.h"
#include "Platform/AccessibilityBusCheck.h"
#include "Platform/AppEvents.h"
#include "Platform/Async.h"
#include "Platform/Clock.h"
#include "Platform/FreedMemory.h"
#include "Platform/Log.h"
#include "Platform/MainThreadWatchdog.h"
#include "Platform/ResourceBundle.h"
#include "Platform/SingleInstance.h"
#include "Platform/TerminationSignals.h"
#include "Platform/WindowPlatform.h"
#include "Platform/Workspace.h"
#include "Services/LocalizationManager.h"
#include "Services/ProcessMonitorService.h"
#include "Services/TamperReportOutbox.h"
#include "ViewModels/BlockModal/BlockModalWindowController.h"
#include "Views/BlockModal/BlockModalWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace qm {

namespace {

// Development builds only: the run started again in place waits before its
// claim on the single instance until the test names a pipe and lets it go
// (opens the pipe and closes it again), so that a launch can be started in
// that moment.
void waitBeforeTheClaimForTheTest()
{
    const QByteArray pipe = qgetenv("QM_TEST_HOLD_BEFORE_CLAIM");
    if (pipe.isEmpty())
        return;
    log(QStringLiteral("[Quillmoor] Waiting before the claim until the test lets go"));
    const int fd = ::open(pipe.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char byte = 0;
    while (::read(fd, &byte, 1) > 0) { }
    ::close(fd);
}

} // namespace

int QuillmoorApp::run(int argc, char **argv)
{
    // Before the restart mark is taken: only a run started again in place
    // takes a descriptor back.
    const int keptClaim = MainThreadWatchdog::takeKeptDescriptor();
    const bool restartedAfterHold = MainThreadWatchdog::takeRestartMark();
    // As it was started, before Qt takes its own arguments out: what a
    // start again in place runs.
    MainThreadWatchdog::Command command = MainThreadWatchdog::Command::ofThisProcess(argc, argv);
    // Our windows stay on XWayland where there is one: see WindowPlatform.
    WindowPlatform::applyToThisProcess();
    QApplication app(argc, argv);
    // From here on, a main thread held inside a library call does not hold
    // the program for good (see MainThreadWatchdog).
    MainThreadWatchdog watchdog(std::move(command));
    QObject::connect(&app, &QApplication::aboutToQuit, &app, [&watchdog] { watchdog.endingInOrder(); });
    // Before anything asks Qt about accessibility: its bridge must not dial
    // a bus that does not answer (see AccessibilityBusCheck). After a hold
    // it dials nothing at all: what held the last run may hold this one.
    if (restartedAfterHold) {
        log(QStringLiteral("[Quillmoor] Started again after the main thread was held; Qt's accessibility bridge "
                           "stays off this run"));
        AccessibilityBusCheck::keepQtBridgeOff();
    } else {
        AccessibilityBusCheck::guardQtBridge();
    }
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    QApplication::setOrganizationName(QStringLiteral("Quillmoor"));
    QApplication::setDesktopFileName(QStringLiteral("quillmoor"));
    // The program lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One program per session, profile and display: a second launch brings
    // the first forward. Only an instance that watches the display's
    // applications stands for the profile there; one that cannot (started
    // without a display, say) leaves the name to one that can. The claim
    // beside the name is kept across a start again in place, where the name
    // is let go of for a moment: a launch meanwhile steps aside for this run.
    SingleInstance instance;
    if (!Workspace::shared().isAvailable()) {
        log(QStringLiteral("[Quillmoor] Applications cannot be watched; running without the session name"));
        // Nor the claim: a launch that can watch them takes both.
        if (keptClaim >= 0)
            ::close(keptClaim);
    } else {
        instance.takeBackClaim(keptClaim);
        if (build::kDevelopmentBuild && restartedAfterHold)
            waitBeforeTheClaimForTheTest();
        const SingleInstance::Claim claim = instance.claim();
        if (claim == SingleInstance::Claim::AlreadyRunning) {
            log(QStringLiteral("[Quillmoor] Already running"));
            // Nothing goes to the guardian: the running program is itself
            // known only by its name, so a launch cannot tell it from a
            // stand-in, and every ordinary second launch would be reported.
            return 0;
        }
        if (claim == SingleInstance::Claim::First)
            watchdog.keepAcrossStartAgain(instance.claimDescriptor());
    }

    // Without its resources the program has no texts, icons or block lists:
    // find out now rather than half-way through drawing a window.
    ResourceBundle::module();
    // Widgets follow the language the texts are shown in (its upper case,
    // its numbers), not whatever the system happens to be set to.
    QLocale::setDefault(QLocale(LocalizationManager::shared().locale()));
    DarkTheme::apply(app);
    // Whether the desktop asks for reduced motion, asked now and answered
    // in the background: the first transition must not wait on the session
    // bus or a portal that hangs.
    QMMotion::followDesktop(QMMotion::systemDesktop());
    // Block screens go to the real floating window from the start. A bypass
    // is told to the guardian's side through the tamper reports' outbox,
    // which keeps it until the backend has it; nobody waits for that report.
    const TextLookup text = TextLookup::translated();
    // Kept for the life of the process, like the monitor it serves.
    static auto *blockWindows = new BlockModalWindowController(
        &BlockModalWindow::make,
        [](const QString &eventType, const QString &details) {
            TamperReportOutbox::shared().reportTampering(eventType, details);
        },
        Clock::system(), text, AppEvents::shared());
    ProcessMonitorService &monitor = ProcessMonitorService::shared();
    monitor.setPresenter(*blockWindows);
    // A quick block runs on across a start again in place, and only then.
    monitor.takeStoredQuickBlock(restartedAfterHold);
    // The first block screen comes up as quickly as the later ones: the
    // block window is warmed up once, when monitoring first starts (its
    // first change, from off), and not ahead of the tray icon (a profile that
    // never signs in never needs it); and again whenever the fonts were let
    // go of.
    QObject::connect(
        &monitor, &ProcessMonitorService::isMonitoringChanged, &app,
        [text] {
            // After the rest of the start of the services.
            // The samples it draws are gone again: what they held goes back
            // to the system.
            QTimer::singleShot(0, qApp, [text] {
                BlockModalWindow::prepare(text);
                // The samples' windows go with their pictures once deleted,
                // which they are only on the loop's next turn: deleted here,
                // so that the trim below finds their memory free.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                returnFreedMemory();
                QObject::connect(&FontCaches::shared(), &FontCaches::released, qApp,
                                 [text] { BlockModalWindow::prepare(text); });
            });
        },
        Qt::SingleShotConnection);

    // A logout, a service manager or Ctrl+C ends the program like a quit.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, [] { leaveApplication(); });

    AppDelegate delegate(AppDelegate::Deps::shared());
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::present);
    QObject::connect(&app, &QApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);

    log(QStringLiteral("[Quillmoor] Started"));
    watchdog.loopStarting();
    return app.exec();
}

} // namespace qm
