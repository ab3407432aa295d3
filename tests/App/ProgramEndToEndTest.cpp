// The real program, as a user starts it: under a private X server, on a
// private session bus with a stand-in panel (StatusNotifierWatcher), against
// the development backend, with a profile of its own and a scratch hosts file.

#include "BuildConfig.h"
#include "Models/BlockRule.h"
#include "Models/GuardianBlockRule.h"
#include "Models/SharingConnection.h"
#include "Platform/DataPaths.h"
#include "Platform/Defaults.h"
#include "Platform/Files.h"
#include "Platform/MainThreadWatchdog.h"
#include "Platform/ProcessMark.h"
#include "Platform/SingleInstance.h"
#include "Services/KeychainService.h"
#include "State/CachedState.h"

#include "DevBackend.h"
#include "support/Eventually.h"
#include "support/PrivateSessionBus.h"
#include "support/ScratchProfile.h"
#include "support/StatusNotifierWatcher.h"
#include "support/TempEnv.h"
#include "support/WirePeer.h"
#include "support/X11Session.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <csignal>

#include <linux/capability.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A process's state letter from /proc ('T' when stopped); '?' when gone.
char processState(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray text = stat.readAll();
    // After the command name in parentheses, which may hold anything.
    const qsizetype end = text.lastIndexOf(')');
    return end >= 0 && end + 2 < text.size() ? text.at(end + 2) : '?';
}

// Mapped top-level windows of a given size on the display.
int viewableWindowsOfSize(const QByteArray &display, QSize size)
{
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return 0;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    int found = 0;
    if (auto *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr)) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto *attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            auto *geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                && geometry->width == size.width() && geometry->height == size.height())
                ++found;
            free(attributes);
            free(geometry);
        }
        free(tree);
    }
    xcb_disconnect(connection);
    return found;
}

// Starts the program as an ordinary user runs it. As root (in a container,
// say) it is started without the right to look into other processes of the
// same user, which an ordinary user does not have either.
void startAsUser(QProcess &process, const QString &program = QString::fromLatin1(QM_PROGRAM),
                 const QStringList &arguments = {})
{
    if (::geteuid() == 0)
        process.start(u"setpriv"_s, QStringList{u"--bounding-set"_s, u"-sys_ptrace"_s, program} + arguments);
    else
        process.start(program, arguments);
}

// Whether the process holds CAP_SYS_PTRACE among its permitted
// capabilities. A process started through setpriv keeps all of root's until
// it has become the program it runs, and while it does, a reader without
// that capability is refused whatever the process allows.
bool mayTrace(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("CapPrm:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> CAP_SYS_PTRACE) & 1;
    }
    return false;
}

// An accessibility bus that greets its first `answered` clients as a bus
// does (the check before Qt's bridge among them) and takes every later
// client into silence: it never hears back.
class StallingAccessibilityBus
{
public:
    explicit StallingAccessibilityBus(int answered)
        : m_thread([this, answered] { serve(answered); })
    {
    }
    ~StallingAccessibilityBus()
    {
        m_listener.stop();
        m_thread.join();
    }

    QString address() const { return QString::fromUtf8(m_listener.address()); }
    // Clients taken into silence so far.
    int stalled() const { return m_stalled.load(); }

private:
    void serve(int answered)
    {
        std::vector<std::unique_ptr<WireConnection>> clients;
        for (int fd = m_listener.accept(); fd >= 0; fd = m_listener.accept()) {
            clients.push_back(std::make_unique<WireConnection>(fd));
            if (int(clients.size()) <= answered) {
                clients.back()->greet();
                clients.back()->answerHello();
            } else {
                ++m_stalled;
            }
        }
    }

    WireListener m_listener;
    std::atomic<int> m_stalled{0};
    std::thread m_thread;
};

// The accessibility bus launcher as any program of the user can stand in
// for it on the session bus: a screen reader is on, and the bus is at the
// address given.
class LauncherAddress : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")
public:
    LauncherAddress(QObject *launcher, QString address)
        : QDBusAbstractAdaptor(launcher)
        , m_address(std::move(address))
    {
    }
public slots:
    QString GetAddress() const { return m_address; }

private:
    QString m_address;
};

class LauncherStatus : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isOn)
    Q_PROPERTY(bool ScreenReaderEnabled READ isOn)
public:
    explicit LauncherStatus(QObject *launcher)
        : QDBusAbstractAdaptor(launcher)
    {
    }
    bool isOn() const { return true; }
};

// The launcher as above, whose answer to GetAddress waits until the test lets
// it go: the bridge dials the bus only then.
class HeldBackLauncher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")
public:
    HeldBackLauncher(QDBusConnection connection, QString address)
        : m_connection(std::move(connection))
        , m_address(std::move(address))
    {
        new LauncherStatus(this);
    }
    // Calls of GetAddress not answered yet.
    qsizetype waiting() const { return m_waiting.size(); }
    void answer()
    {
        for (const QDBusMessage &call : std::as_const(m_waiting))
            m_connection.send(call.createReply(m_address));
        m_waiting.clear();
    }
public slots:
    QString GetAddress()
    {
        setDelayedReply(true);
        m_waiting.append(message());
        return {};
    }

private:
    QDBusConnection m_connection;
    QString m_address;
    QList<QDBusMessage> m_waiting;
};

class ProgramEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only a development build edits a scratch file instead of the
        // system's hosts file; these tests may run as root.
        if (!build::kDevelopmentBuild)
            GTEST_SKIP() << "the program edits /etc/hosts in this build";
        ASSERT_TRUE(x11.isRunning()) << x11.error().toStdString();
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        watcherBus = bus.connect(u"panel"_s);
        watcher = std::make_unique<StatusNotifierWatcher>(watcherBus);
        ASSERT_TRUE(watcher->start());
        ASSERT_TRUE(backend.listen());
        QFile hosts(hostsFile());
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        hosts.write("127.0.0.1 localhost\n");
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        watcher.reset();
        QDBusConnection::disconnectFromBus(u"panel"_s);
    }

    QString dataHome() const { return profile.dataHome(); }
    QString hostsFile() const { return profile.hostsFile(); }

    Defaults defaults() const { return Defaults(profile.settingsFile()); }

    void storeTokens()
    {
        const auto tokens = backend.signIn(dev::DevBackend::sampleUser());
        KeychainService store{DataPaths(dataHome())};
        store.save(u"qm_access_token"_s, tokens.accessToken);
        store.save(u"qm_refresh_token"_s, tokens.refreshToken);
    }

    // extraPath: a folder searched before the usual ones for programs;
    // preload: a library loaded into the program before all others.
    void start(const QString &extraPath = {}, const QString &preload = {})
    {
        QProcessEnvironment environment = profile.environment(x11, bus, backend.baseUrl());
        for (const QString &name : extraEnvironment.keys())
            environment.insert(name, extraEnvironment.value(name));
        if (!extraPath.isEmpty())
            environment.insert(u"PATH"_s,
                               extraPath + u':' + environment.value(u"PATH"_s, qEnvironmentVariable("PATH")));
        if (!preload.isEmpty()) {
            environment.insert(u"LD_PRELOAD"_s, preload);
            // Under AddressSanitizer the preloaded library comes before its
            // runtime, which it refuses unless told that is intended.
            const QString sanitizer = environment.value(u"ASAN_OPTIONS"_s);
            environment.insert(u"ASAN_OPTIONS"_s,
                               (sanitizer.isEmpty() ? QString() : sanitizer + u':') + u"verify_asan_link_order=0"_s);
        }
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&program, &QProcess::readyRead, [this] { output += program.readAll(); });
        if (asUser)
            startAsUser(program);
        else
            program.start(QString::fromLatin1(QM_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // One more launch of this profile on this display, as a user starts it
    // from the menu: it finds the running instance and leaves.
    void expectALaunchToLeave()
    {
        QProcess again;
        QByteArray againOutput;
        again.setProcessEnvironment(profile.environment(x11, bus, backend.baseUrl()));
        again.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&again, &QProcess::readyRead, [&] { againOutput += again.readAll(); });
        startAsUser(again);
        ASSERT_TRUE(again.waitForStarted(10000));
        QM_ASSERT_EVENTUALLY(again.state() == QProcess::NotRunning, 30000) << againOutput.toStdString();
        EXPECT_TRUE(againOutput.contains("[Quillmoor] Already running")) << againOutput.toStdString();
        EXPECT_EQ(again.exitCode(), 0);
    }

    // Spins this process's event loop (the backend and the panel answer in
    // it) until the program has written the line.
    bool waitForLine(const QByteArray &line, int timeoutMs = 30000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!output.contains(line) && !deadline.hasExpired() && program.state() == QProcess::Running)
            QTest::qWait(20);
        return output.contains(line);
    }

    // SIGTERM, as a logout sends it: the program ends in order, status 0.
    void endWithSigterm(int timeoutMs = 30000)
    {
        program.terminate();
        const QDeadlineTimer deadline(timeoutMs);
        while (program.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(20);
        ASSERT_EQ(program.state(), QProcess::NotRunning) << output.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    }

    X11Session x11{X11Session::WindowManager::None};
    PrivateSessionBus bus;
    QDBusConnection watcherBus{u"unconnected"_s};
    std::unique_ptr<StatusNotifierWatcher> watcher;
    dev::DevBackend backend;
    ScratchProfile profile;
    QProcess program;
    QByteArray output;
    // Set for the program over its usual environment.
    QProcessEnvironment extraEnvironment;
    // start() runs the program as an ordinary user would.
    bool asUser = false;
};

} // namespace

TEST_F(ProgramEndToEnd, AFreshProfileGetsTheTrayItemThePopoverAndOnboarding)
{
    QSignalSpy registered(watcher.get(), &StatusNotifierWatcher::StatusNotifierItemRegistered);
    start();
    ASSERT_TRUE(waitForLine("[Quillmoor] Window opened: onboarding")) << output.toStdString();
    QM_ASSERT_EVENTUALLY(!watcher->registeredItems().isEmpty(), 30000);

    EXPECT_EQ(viewableWindowsOfSize(x11.display(), {360, 480}), 0);
    ASSERT_TRUE(watcher->activate(watcher->registeredItems().constFirst()));
    QM_ASSERT_EVENTUALLY((viewableWindowsOfSize(x11.display(), {360, 480})) == (1), 30000);

    endWithSigterm();
    EXPECT_FALSE(output.contains("Window opened: auth")) << output.toStdString();
}

TEST_F(ProgramEndToEnd, PastOnboardingWithoutTokensSignInOpens)
{
    defaults().setBool(keys::kOnboardingComplete, true);
    start();
    ASSERT_TRUE(waitForLine("[Quillmoor] Window opened: auth")) << output.toStdString();
    endWithSigterm();
    EXPECT_FALSE(output.contains("Services started")) << output.toStdString();
}

// The backend's gates stand before everything else, signed in or not: the
// gate's own window opens, at its size, and no sign-in window.
TEST_F(ProgramEndToEnd, TheBackendsGatesOpenTheirWindowsAndNoSignIn)
{
    struct Gate
    {
        const char *name;
        QJsonObject config;
        QByteArray window;
        QSize size;
    };
    const Gate gates[] = {
        {"maintenance",
         QJsonObject{{u"maintenanceMode"_s, true}, {u"maintenanceMessage"_s, u"Back soon"_s}},
         "maintenance",
         {520, 520}},
        {"required update",
         QJsonObject{{u"maintenanceMode"_s, false}, {u"minVersion"_s, u"99.0.0"_s}},
         "force-update",
         {520, 620}},
    };
    defaults().setBool(keys::kOnboardingComplete, true);
    for (const Gate &gate : gates) {
        SCOPED_TRACE(gate.name);
        backend.setAppConfig(gate.config);
        output.clear();
        start();
        ASSERT_TRUE(waitForLine("[Quillmoor] Window opened: " + gate.window)) << output.toStdString();
        QM_EXPECT_EVENTUALLY(viewableWindowsOfSize(x11.display(), gate.size) == 1, 30000);
        endWithSigterm();
        EXPECT_FALSE(output.contains("Window opened: auth")) << output.toStdString();
    }
}

TEST_F(ProgramEndToEnd, StoredTokensStartTheServicesWithoutAWindow)
{
    defaults().setBool(keys::kOnboardingComplete, true);
    storeTokens();
    BlockRule rule;
    rule.id = u"rule-e2e"_s;
    rule.userId = u"user-1"_s;
    rule.enabled = true;
    rule.customDomains = {u"distraction.example"_s};
    rule.unblockPolicy = u"permanent"_s;
    backend.state().blockRules.append(rule);

    start();
    ASSERT_TRUE(waitForLine("[Quillmoor] Services started")) << output.toStdString();
    // The rule's site reaches the scratch hosts file, never /etc/hosts.
    const auto hostsText = [this] {
        QFile file(hostsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QM_ASSERT_EVENTUALLY(hostsText().contains("127.0.0.1 distraction.example"), 30000) << output.toStdString();
    endWithSigterm();
    EXPECT_FALSE(output.contains("Window opened:")) << output.toStdString();
}

// The threads that used TLS (the network session's, the pool thread that
// read the certificate store) may still be running their thread-exit cleanup
// when the program's exit begins. A preloaded library holds that cleanup back
// until the exit is under way: the program still ends with status 0, where
// an exit handler freeing the same state made it abort.
TEST_F(ProgramEndToEnd, SigtermEndsInOrderWhileThreadsThatUsedTlsStillCleanUp)
{
    defaults().setBool(keys::kOnboardingComplete, true);
    storeTokens();
    start({}, QString::fromUtf8(QM_EXIT_DELAY_LIBRARY));
    ASSERT_TRUE(waitForLine("[Quillmoor] Services started")) << output.toStdString();
    endWithSigterm();
}

TEST_F(ProgramEndToEnd, SignInThroughTheApprovalPageAppliesTheChoicesAndStartsTheServices)
{
    defaults().setBool(keys::kOnboardingComplete, true);
    defaults().setData(keys::kOnboardingSetup,
                       R"({"categories":["gambling"],"policy":"permanent","cooldownHours":24,)"
                       R"("scheduleType":"work","startTime":"09:00","endTime":"17:00"})");
    backend.setApproveAtOnce(true);
    backend.recordRequests();
    // The browser: a stand-in that writes down the address it is given.
    const QString bin = profile.filePath(u"bin"_s);
    const QString openedFile = profile.filePath(u"opened.txt"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile opener(bin + u"/xdg-open"_s);
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + openedFile.toUtf8() + "'\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    start(bin);
    ASSERT_TRUE(waitForLine("[Quillmoor] Window opened: auth")) << output.toStdString();
    ASSERT_TRUE(waitForLine("[Quillmoor] Services started")) << output.toStdString();
    ASSERT_TRUE(waitForLine("[Quillmoor] Window closed: auth")) << output.toStdString();
    // The stand-in's shell makes the file before it writes the line: the
    // address is there once its line has ended.
    const auto opened = [&openedFile] {
        QFile file(openedFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QM_ASSERT_EVENTUALLY(opened().endsWith(u'\n'), 15000) << output.toStdString();
    const QString address = opened().trimmed();
    EXPECT_TRUE(address.startsWith(backend.verificationUrl() + u"?user_code="_s)) << address.toStdString();

    KeychainService store{DataPaths(dataHome())};
    EXPECT_EQ(fileMode(QDir(store.storageDir()).filePath(KeychainService::fileName(u"qm_access_token"_s))), 0600);
    EXPECT_EQ(backend.requestCount("POST", u"/block-rules"_s), 1);
    EXPECT_EQ(backend.requestCount("POST", u"/schedules"_s), 1);
    EXPECT_GE(backend.requestCount("POST", u"/devices"_s), 1);
    EXPECT_FALSE(defaults().contains(keys::kOnboardingSetup));
    endWithSigterm();
}

// A signed-in, controlled user's program, as the restrained user might
// attack it: the settings file deleted, or a FIFO put in its place, before
// the start and again while it runs. The program still starts the services
// (no wizard, the onboarding mark written back), never stalls on the FIFO,
// and a guardian's new website rule reaches the hosts section at the next
// heartbeat without anyone refreshing.
TEST_F(ProgramEndToEnd, AGuardiansRuleArrivesBySelfAndALostSettingsFileUndoesNothing)
{
    const QString user = dev::DevBackend::sampleUser().value(u"id"_s).toString();
    backend.signIn(
        QJsonObject{{u"id"_s, u"guardian-1"_s}, {u"email"_s, u"pat@example.com"_s}, {u"displayName"_s, u"Pat"_s}});
    SharingConnection connection;
    connection.id = u"conn-e2e"_s;
    connection.controllerUserId = u"guardian-1"_s;
    connection.controlledUserId = user;
    connection.isActive = true;
    backend.state().connections.append(connection);
    backend.recordRequests();
    // Each heartbeat two seconds apart, instead of five minutes.
    extraEnvironment.insert(u"QM_TEST_HEARTBEAT_SECONDS"_s, u"2"_s);

    // The user's settings, and the profile's own (the hosts list's hash).
    const QString settings = profile.settingsFile();
    const QString profileSettings = Defaults::profileFileIn(DataPaths(profile.dataHome()));
    const auto putFifo = [](const QString &file) {
        QFile::remove(file);
        QDir().mkpath(QFileInfo(file).absolutePath());
        return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0;
    };
    const auto hostsText = [this] {
        QFile file(hostsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto fileHolds = [](const QString &path, const QByteArray &text) {
        if (!QFileInfo(path).isFile())
            return false;
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
    };
    const auto settingsHold = [&](const QByteArray &text) { return fileHolds(settings, text); };

    struct Case
    {
        const char *name;
        bool fifoAtStart;
        QString domain;
    };
    const Case cases[] = {
        {"settings file deleted", false, u"guarded.example"_s},
        {"a FIFO in its place", true, u"homework-first.example"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeTokens();
        QFile::remove(settings);
        QFile::remove(profileSettings);
        if (c.fifoAtStart) {
            ASSERT_TRUE(putFifo(settings));
        }
        output.clear();
        const int effectiveBefore = backend.requestCount("GET", u"/block-rules/effective"_s);
        start();
        ASSERT_TRUE(waitForLine("[Quillmoor] Services started")) << output.toStdString();
        EXPECT_FALSE(output.contains("Window opened: onboarding")) << output.toStdString();
        QM_ASSERT_EVENTUALLY(settingsHold("qm_onboarding_complete=true"), 30000) << output.toStdString();

        // The start-up load and a first heartbeat are over: what follows can
        // only come with a later heartbeat.
        QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/block-rules/effective"_s) >= effectiveBefore + 2, 30000)
            << output.toStdString();

        // Put where the next settings write goes while it runs; that write
        // must not wait on it.
        ASSERT_TRUE(putFifo(profileSettings));
        GuardianBlockRule rule;
        rule.id = u"grule-"_s + c.domain;
        rule.connectionId = connection.id;
        rule.controllerUserId = u"guardian-1"_s;
        rule.controlledUserId = user;
        rule.category = u"custom"_s;
        rule.customName = u"Homework"_s;
        rule.enabled = true;
        rule.customDomains = QStringList{c.domain};
        backend.state().guardianRules.append(rule);

        const QByteArray host = c.domain.toUtf8();
        QM_ASSERT_EVENTUALLY(hostsText().contains("127.0.0.1 " + host + " " + host + ".\n"), 60000)
            << output.toStdString();
        EXPECT_TRUE(output.contains("[AppState] A guardian's settings changed")) << output.toStdString();
        // The list written is stored, in a regular file again; the rest stays.
        QM_ASSERT_EVENTUALLY(fileHolds(profileSettings, c.domain.toUtf8()), 30000) << output.toStdString();
        EXPECT_TRUE(settingsHold("qm_onboarding_complete=true"));
        endWithSigterm();
    }
}

// One program per session and profile. The program started first with
// another home (a profile that never signed in) does not stand in for the
// real one, and neither does a stopped copy of the real one: the launch that
// follows runs and blocks. A second launch next to a working instance of its
// own profile still leaves, also where it may not look into that instance.
TEST_F(ProgramEndToEnd, OnlyAWorkingInstanceOfTheSameProfileIsLeftFor)
{
    defaults().setBool(keys::kOnboardingComplete, true);
    storeTokens();
    asUser = true;

    struct Other
    {
        const char *name;
        bool sameProfile;
        bool stopped;
        bool launchRuns;
    };
    const Other others[] = {
        {"another profile, never signed in", false, false, true},
        {"this profile, stopped", true, true, true},
        {"this profile, working", true, false, false},
    };
    for (const Other &o : others) {
        SCOPED_TRACE(o.name);
        ScratchProfile elsewhere;
        QProcess first;
        QByteArray firstOutput;
        first.setProcessEnvironment((o.sameProfile ? profile : elsewhere).environment(x11, bus, backend.baseUrl()));
        first.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&first, &QProcess::readyRead, [&] { firstOutput += first.readAll(); });
        startAsUser(first);
        ASSERT_TRUE(first.waitForStarted(10000));
        const QByteArray ready
            = o.sameProfile ? "[Quillmoor] Services started" : "[Quillmoor] Window opened: onboarding";
        QM_ASSERT_EVENTUALLY(firstOutput.contains(ready), 30000) << firstOutput.toStdString();
        const pid_t firstPid = pid_t(first.processId());
        if (o.stopped) {
            ASSERT_EQ(::kill(firstPid, SIGSTOP), 0);
            QM_ASSERT_EVENTUALLY(processState(firstPid) == 'T', 10000) << processState(firstPid);
        }

        output.clear();
        start();
        if (o.launchRuns) {
            ASSERT_TRUE(waitForLine("[Quillmoor] Services started"))
                << output.toStdString() << "\nThe first copy (process " << firstPid << ", state "
                << processState(firstPid) << ") said:\n"
                << firstOutput.toStdString();
            EXPECT_FALSE(output.contains("Already running")) << output.toStdString();
            endWithSigterm();
        } else {
            QM_ASSERT_EVENTUALLY(program.state() == QProcess::NotRunning, 30000) << output.toStdString();
            EXPECT_TRUE(output.contains("[Quillmoor] Already running")) << output.toStdString();
            EXPECT_EQ(program.exitCode(), 0);
        }
        if (o.stopped)
            ::kill(firstPid, SIGCONT);
        first.terminate();
        if (!first.waitForFinished(30000))
            first.kill();
        first.waitForFinished(5000);
    }
}

// The same user's copy of the program on no display (its windows drawn
// off-screen), or on another X server, serves this profile but watches
// nothing of this desktop: the launch on this display runs and blocks, and
// holds the name here, so that a later launch on this display finds it. A
// copy that cannot watch applications holds no name at all: not even a
// launch as blind as itself leaves for it.
TEST_F(ProgramEndToEnd, ACopyOnAnotherDisplayOrOnNoneIsNotLeftFor)
{
    defaults().setBool(keys::kOnboardingComplete, true);
    storeTokens();
    asUser = true;
    const auto noDisplay = [](QProcessEnvironment environment) {
        environment.insert(u"DISPLAY"_s, QString());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        return environment;
    };

    struct Copy
    {
        const char *name;
        bool onAnotherServer;
        bool launchOnNoDisplay;
    };
    const Copy copies[] = {
        {"on no display", false, false},
        {"on another X server", true, false},
        {"on no display, the launch too", false, true},
    };
    for (const Copy &c : copies) {
        SCOPED_TRACE(c.name);
        X11Session elsewhere{X11Session::WindowManager::None};
        ASSERT_TRUE(elsewhere.isRunning()) << elsewhere.error().toStdString();
        QProcess copy;
        QByteArray copyOutput;
        const QProcessEnvironment environment
            = profile.environment(c.onAnotherServer ? elsewhere : x11, bus, backend.baseUrl());
        copy.setProcessEnvironment(c.onAnotherServer ? environment : noDisplay(environment));
        copy.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&copy, &QProcess::readyRead, [&] { copyOutput += copy.readAll(); });
        startAsUser(copy);
        ASSERT_TRUE(copy.waitForStarted(10000));
        QM_ASSERT_EVENTUALLY(copyOutput.contains("[Quillmoor] Services started"), 30000) << copyOutput.toStdString();

        extraEnvironment = c.launchOnNoDisplay ? noDisplay({}) : QProcessEnvironment();
        output.clear();
        start();
        ASSERT_TRUE(waitForLine("[Quillmoor] Services started")) << output.toStdString() << "\nThe copy said:\n"
                                                                 << copyOutput.toStdString();
        EXPECT_FALSE(output.contains("Already running")) << output.toStdString();
        if (!c.launchOnNoDisplay)
            expectALaunchToLeave();
        endWithSigterm();

        copy.terminate();
        if (!copy.waitForFinished(30000))
            copy.kill();
        copy.waitForFinished(5000);
    }
}

// The program holds the account's tokens: no other program of the same user
// may look into it (see what it runs, read its memory, attach a debugger),
// and so no core file of it is written either. Another program of the user
// that allows it is looked into by the same reader.
TEST_F(ProgramEndToEnd, NoOtherProgramOfTheUserLooksIntoIt)
{
    defaults().setBool(keys::kOnboardingComplete, true);
    storeTokens();
    asUser = true;
    start();
    ASSERT_TRUE(waitForLine("[Quillmoor] Services started")) << output.toStdString();
    QProcess other;
    startAsUser(other, u"sleep"_s, {u"60"_s});
    ASSERT_TRUE(other.waitForStarted(10000));
    QM_ASSERT_EVENTUALLY(!mayTrace(other.processId()), 10000);

    struct Target
    {
        const char *name;
        qint64 pid;
        bool readable;
    };
    const Target targets[] = {
        {"a program that allows it", other.processId(), true},
        {"the program", program.processId(), false},
    };
    for (const Target &t : targets) {
        SCOPED_TRACE(t.name);
        QProcess reader;
        startAsUser(reader, u"readlink"_s, {u"/proc/%1/exe"_s.arg(t.pid)});
        ASSERT_TRUE(reader.waitForFinished(10000));
        EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(reader.exitCode() == 0, t.readable) << reader.readAllStandardError().toStdString();
    }
    other.kill();
    other.waitForFinished(5000);
    endWithSigterm();
}

// A first start while the backend is in maintenance: the gate comes before
// the wizard, which would otherwise lead into a sign-in that cannot work.
TEST_F(ProgramEndToEnd, AFirstStartDuringMaintenanceShowsTheGateBeforeTheWizard)
{
    backend.setAppConfig(QJsonObject{{u"maintenanceMode"_s, true}, {u"maintenanceMessage"_s, u"Back soon"_s}});
    start();
    ASSERT_TRUE(waitForLine("[Quillmoor] Window opened: maintenance")) << output.toStdString();
    endWithSigterm();
    EXPECT_FALSE(output.contains("Window opened: onboarding")) << output.toStdString();
    EXPECT_FALSE(output.contains("Window opened: auth")) << output.toStdString();
}

// Qt's accessibility bridge dials the bus named by AT_SPI_BUS_ADDRESS from
// the main thread. A bus that takes the connection and never answers, or a
// stopped one, must not hold anything up: the services start, the tray item
// is registered, a later launch's Show is answered and SIGTERM ends the
// program at once. A bus that answers is still dialled by the bridge.
TEST_F(ProgramEndToEnd, AnAccessibilityBusThatDoesNotAnswerHoldsNothingUp)
{
    defaults().setBool(keys::kOnboardingComplete, true);
    storeTokens();
    asUser = true;

    enum class Bus { Silent, NoListener, Stopped, Answering };
    struct Case
    {
        const char *name;
        Bus bus;
    };
    const Case cases[] = {
        {"a socket that never answers", Bus::Silent},
        {"a path with no listener", Bus::NoListener},
        {"a stopped bus", Bus::Stopped},
        {"a bus that answers", Bus::Answering},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // Takes every connection into its backlog and never reads a byte.
        QLocalServer silent;
        PrivateSessionBus accessibility;
        QString address;
        switch (c.bus) {
        case Bus::Silent:
            ASSERT_TRUE(silent.listen(folder.filePath(u"bus"_s)));
            address = u"unix:path="_s + silent.fullServerName();
            break;
        case Bus::NoListener:
            address = u"unix:path="_s + folder.filePath(u"bus"_s);
            break;
        case Bus::Stopped:
        case Bus::Answering:
            ASSERT_TRUE(accessibility.isRunning()) << accessibility.error().toStdString();
            address = accessibility.address();
            break;
        }
        const pid_t daemon = pid_t(accessibility.processId());
        if (c.bus == Bus::Stopped) {
            ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
            QM_ASSERT_EVENTUALLY(processState(daemon) == 'T', 10000);
        }
        extraEnvironment = QProcessEnvironment();
        extraEnvironment.insert(u"AT_SPI_BUS_ADDRESS"_s, address);
        QSignalSpy registered(watcher.get(), &StatusNotifierWatcher::StatusNotifierItemRegistered);
        output.clear();
        start();
        ASSERT_TRUE(waitForLine("[Quillmoor] Services started")) << output.toStdString();
        QM_ASSERT_EVENTUALLY(!registered.isEmpty(), 30000) << output.toStdString();
        expectALaunchToLeave();

        if (c.bus == Bus::Answering) {
            // Qt's bridge is connected to the bus, as without the check: a
            // screen reader that turns accessibility on finds the program.
            QDBusConnection reader = QDBusConnection::connectToBus(address, u"screen-reader"_s);
            ASSERT_TRUE(reader.isConnected());
            const auto programIsOnTheBus = [&] {
                for (const QString &name : reader.interface()->registeredServiceNames().value()) {
                    if (name.startsWith(u':') && reader.interface()->servicePid(name).value() == program.processId())
                        return true;
                }
                return false;
            };
            EXPECT_TRUE(programIsOnTheBus()) << output.toStdString();
            QDBusConnection::disconnectFromBus(u"screen-reader"_s);
        }
        endWithSigterm();
        if (c.bus == Bus::Stopped)
            ::kill(daemon, SIGCONT);
    }
}

// Qt's accessibility bridge dials the accessibility bus on the main thread
// whenever the bus says so, and waits for it without a limit: a launcher that
// some program of the user registers after the start and that names a
// socket that never answers, or a bus that answers the check before the
// bridge and then not the bridge's own connection. The bridge is held for
// good; the program is not: once the watchdog's hold limit has passed (about
// twenty seconds in all on an idle computer) it blocks and answers a later
// launch again, in the same process. And SIGTERM ends it within a few
// seconds while the bridge still holds it (the next test). How long a busy
// computer takes to get there is not the program's doing: the tests wait
// with limits that only catch a hang, and check that the watchdog's hold
// limit was what moved the program.
class ProgramEndToEndHeld : public ProgramEndToEnd
{
protected:
    enum class Door { LauncherAfterTheStart, AnswersOnlyTheCheck };

    // Starts the signed-in program and holds it on the stand-in bus's
    // silence. Without the onboarding mark, the program writes it back at
    // its start.
    static constexpr char kStartingAgain[] = "[Quillmoor] Starting again";

    // Waits (60 s at most, only against a hang) for the program to start
    // again in place: a start of the services after the line saying so, as
    // output from before the hold may still be on its way.
    bool waitForStartAgain()
    {
        const auto startedAgain = [this] {
            const qsizetype at = output.indexOf(kStartingAgain);
            return at >= 0 && output.indexOf("[Quillmoor] Services started", at) >= 0;
        };
        const QDeadlineTimer resumed(60000);
        while (!startedAgain() && !resumed.hasExpired() && program.state() == QProcess::Running)
            QTest::qWait(20);
        return startedAgain();
    }

    // `environment`: set for the program over its usual environment.
    void startHeld(Door door, bool markOnboarded = true, const QProcessEnvironment &environment = {})
    {
        if (markOnboarded)
            defaults().setBool(keys::kOnboardingComplete, true);
        storeTokens();
        asUser = true;
        stallingBus = std::make_unique<StallingAccessibilityBus>(door == Door::AnswersOnlyTheCheck ? 1 : 0);
        extraEnvironment = environment;
        if (door == Door::AnswersOnlyTheCheck)
            extraEnvironment.insert(u"AT_SPI_BUS_ADDRESS"_s, stallingBus->address());
        output.clear();
        start();
        if (door == Door::LauncherAfterTheStart) {
            ASSERT_TRUE(waitForLine("[Quillmoor] Services started")) << output.toStdString();
            launcherBus = bus.connect(u"launcher"_s);
            launcher = std::make_unique<QObject>();
            new LauncherAddress(launcher.get(), stallingBus->address());
            new LauncherStatus(launcher.get());
            ASSERT_TRUE(launcherBus.registerObject(u"/org/a11y/bus"_s, launcher.get()));
            ASSERT_TRUE(launcherBus.registerService(u"org.a11y.Bus"_s));
        }
        QM_ASSERT_EVENTUALLY(stallingBus->stalled() > 0, 30000) << output.toStdString();
    }

    // A quick block of thirty minutes, stored as the monitor keeps a running
    // one for the held process; what the run started again says as it takes
    // it back.
    QByteArray storeAQuickBlockOfTheHeldRun()
    {
        const QString session = DataPaths(dataHome()).appSupport() + u"/quick-block-"_s
            + QString::fromLatin1(ProcessMark::of(pid_t(program.processId()))) + u".json"_s;
        const QString endsAt = QDateTime::currentDateTimeUtc().addSecs(1800).toString(Qt::ISODate);
        EXPECT_TRUE(writeFileAtomically(session,
                                        R"({"bundleIds":["org.example.chat"],"domains":["quickblock.example"],)"
                                        R"("expiresAt":")"
                                            + endsAt.toLatin1() + R"(","durationMinutes":30})"));
        quickBlockFile = session;
        return "[ProcessMonitor] The quick block of the held run goes on until " + endsAt.toLatin1()
            + ": 1 application(s), 1 site(s)";
    }

    // The program, the stand-in bus and the launcher are gone.
    void endCase()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        stallingBus.reset();
        if (launcher) {
            launcherBus.unregisterService(u"org.a11y.Bus"_s);
            launcherBus.unregisterObject(u"/org/a11y/bus"_s);
            launcher.reset();
        }
        QDBusConnection::disconnectFromBus(u"launcher"_s);
    }

    void TearDown() override
    {
        endCase();
        ProgramEndToEnd::TearDown();
    }

    static constexpr std::pair<const char *, Door> kDoors[] = {
        {"a launcher registered after the start naming a silent socket", Door::LauncherAfterTheStart},
        {"a bus that answers the check and stalls the second connection", Door::AnswersOnlyTheCheck},
    };

    std::unique_ptr<StallingAccessibilityBus> stallingBus;
    // The file storeAQuickBlockOfTheHeldRun() wrote.
    QString quickBlockFile;
    QDBusConnection launcherBus{u"unconnected"_s};
    std::unique_ptr<QObject> launcher;
};

TEST_F(ProgramEndToEndHeld, BlockingAndShowResumeWithinTwentySeconds)
{
    const QByteArray heldFor = "has not returned to its event loop for "
        + QByteArray::number(qint64(MainThreadWatchdog::kHoldLimit.count())) + " s";
    for (const auto &[name, door] : kDoors) {
        SCOPED_TRACE(name);
        startHeld(door);
        const qint64 pid = program.processId();
        ASSERT_TRUE(waitForStartAgain()) << output.toStdString();
        // The watchdog started it again, on its hold limit.
        EXPECT_TRUE(output.contains(heldFor)) << output.toStdString();
        EXPECT_EQ(program.processId(), pid);
        expectALaunchToLeave();
        endWithSigterm();
        endCase();
    }
}

TEST_F(ProgramEndToEndHeld, SigtermEndsItWithinSecondsWhileHeld)
{
    for (const auto &[name, door] : kDoors) {
        SCOPED_TRACE(name);
        startHeld(door);
        // The held main thread never takes the signal: only the watchdog
        // can end the program.
        endWithSigterm();
        endCase();
    }
}

// The program held while a quick block runs and a setting waits for the
// settings lock (another program holds it) loses neither when it starts
// again in place: the session's applications, sites and end time go on
// beside the rules' sites, and the setting reaches the file once the lock
// is free. Nothing outside the program can press the quick-block sheet's
// buttons here, so the session is stored as the monitor keeps a running one,
// for the held process, once it runs.
TEST_F(ProgramEndToEndHeld, AQuickBlockAndAWaitingSettingCarryOverTheStartAgainInPlace)
{
    BlockRule rule;
    rule.id = u"rule-e2e"_s;
    rule.userId = u"user-1"_s;
    rule.enabled = true;
    rule.customDomains = {u"distraction.example"_s};
    backend.state().blockRules.append(rule);
    storeTokens();
    const QString settingsLock = profile.settingsFile() + u".lock"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsLock).path()));
    QProcess lockHolder;
    lockHolder.start(u"flock"_s, {settingsLock, u"cat"_s});
    ASSERT_TRUE(lockHolder.waitForStarted(10000));
    QM_ASSERT_EVENTUALLY(!FileLock(settingsLock).isLocked(), 10000);

    startHeld(Door::LauncherAfterTheStart, false);
    ASSERT_TRUE(output.contains("[Defaults] Could not lock quillmoor.ini.lock")) << output.toStdString();
    const QByteArray quickBlockGoesOn = storeAQuickBlockOfTheHeldRun();

    ASSERT_TRUE(waitForStartAgain()) << output.toStdString();
    const QByteArray afterTheHold = output.mid(output.indexOf(kStartingAgain));
    EXPECT_TRUE(afterTheHold.contains(quickBlockGoesOn)) << output.toStdString();
    // The onboarding mark written before the hold is this run's too.
    EXPECT_FALSE(afterTheHold.contains("Signed in without the onboarding mark")) << output.toStdString();

    const auto hostsText = [this] {
        QFile file(hostsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QM_ASSERT_EVENTUALLY(hostsText().contains("127.0.0.1 quickblock.example")
                             && hostsText().contains("127.0.0.1 distraction.example"),
                         30000)
        << output.toStdString() << hostsText().toStdString();

    lockHolder.closeWriteChannel();
    ASSERT_TRUE(lockHolder.waitForFinished(10000));
    const auto settings = [this] {
        return Defaults::decode(
            readStoredFile(profile.settingsFile(), kMaxSettingsFileBytes, u"[Test]").value_or(QByteArray()));
    };
    QM_ASSERT_EVENTUALLY(settings().value(QLatin1String(keys::kOnboardingComplete)) == u"true"_s, 30000)
        << output.toStdString();

    // An orderly end ends the session: nothing is left for a later start.
    endWithSigterm(5000);
    EXPECT_FALSE(QFileInfo::exists(quickBlockFile));
    endCase();
}

// A termination signal that comes while the main thread is held, in the last
// seconds before the hold is judged (too late for the grace of a signal not
// taken to run out first), ends the program: it is not started again with the
// signal lost.
TEST_F(ProgramEndToEndHeld, SigtermInTheLastSecondsBeforeTheStartAgainEndsIt)
{
    for (const auto &[name, door] : kDoors) {
        SCOPED_TRACE(name);
        startHeld(door);
        // The hold began as the bus took the bridge's connection into
        // silence, just now, and is judged ten seconds after it began: the
        // signal goes a little before. Were it late on a slow machine, the
        // program started again would take it, and end as well.
        QTest::qWait(8000);
        endWithSigterm(30000);
        // Ended by the watchdog in the held run: not by a run started again,
        // which would take the signal and end with the same status.
        EXPECT_FALSE(output.contains(kStartingAgain)) << output.toStdString();
        EXPECT_FALSE(output.contains("[Quillmoor] Started again after the main thread was held"))
            << output.toStdString();
        endCase();
    }
}

// A launch in the moment the program starts again in place, after the exec
// let the session name go and before the run started again takes it back,
// steps aside for the program as for any running instance: the program goes
// on, with its quick block. The run started again waits before its claim
// here until the launch has come (a hook of development builds).
TEST_F(ProgramEndToEndHeld, ALaunchWhileItStartsAgainInPlaceStepsAside)
{
    QTemporaryDir gateFolder;
    ASSERT_TRUE(gateFolder.isValid());
    const QString gate = gateFolder.filePath(u"gate"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    QProcessEnvironment hook;
    hook.insert(u"QM_TEST_HOLD_BEFORE_CLAIM"_s, gate);
    startHeld(Door::LauncherAfterTheStart, true, hook);
    const qint64 pid = program.processId();
    const QByteArray quickBlockGoesOn = storeAQuickBlockOfTheHeldRun();
    QM_ASSERT_EVENTUALLY(output.contains("[Quillmoor] Waiting before the claim until the test lets go"), 60000)
        << output.toStdString();

    QProcess launch;
    QByteArray launchOutput;
    launch.setProcessEnvironment(profile.environment(x11, bus, backend.baseUrl()));
    launch.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&launch, &QProcess::readyRead, [&] { launchOutput += launch.readAll(); });
    startAsUser(launch);
    ASSERT_TRUE(launch.waitForStarted(10000));
    // The launch has decided: it waits for the program, or it runs.
    QM_ASSERT_EVENTUALLY(launchOutput.contains("waiting for it") || launchOutput.contains("[Quillmoor] Started")
                             || launch.state() == QProcess::NotRunning,
                         30000)
        << launchOutput.toStdString();

    // The program goes on to its claim.
    const int letGo = ::open(QFile::encodeName(gate).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(letGo, 0);
    ::close(letGo);
    QM_ASSERT_EVENTUALLY(launch.state() == QProcess::NotRunning, 30000) << launchOutput.toStdString();
    EXPECT_TRUE(launchOutput.contains("[Quillmoor] Already running")) << launchOutput.toStdString();
    EXPECT_EQ(launch.exitCode(), 0);

    ASSERT_TRUE(waitForStartAgain()) << output.toStdString() << "\nThe launch said:\n" << launchOutput.toStdString();
    EXPECT_EQ(program.processId(), pid);
    const QByteArray afterTheHold = output.mid(output.indexOf(kStartingAgain));
    EXPECT_TRUE(afterTheHold.contains(quickBlockGoesOn)) << output.toStdString();
    EXPECT_FALSE(afterTheHold.contains("[Quillmoor] Already running")) << output.toStdString();
    // And it holds its claim on: a later launch leaves too.
    expectALaunchToLeave();
    endWithSigterm();
}

// A hold that begins during the orderly end, after the termination signal
// was taken, still ends the program, and does not start it again. Here the
// bridge dials the silent bus from the bounded wait for the guardian's report
// that a program in permanent mode sends as it ends: the launcher's answer
// is let go only once that report is on its way.
TEST_F(ProgramEndToEndHeld, AHoldWhileEndingAfterTheSignalEndsIt)
{
    defaults().setBool(keys::kOnboardingComplete, true);
    storeTokens();
    asUser = true;
    // A guardian in permanent mode, in the backend and in the snapshot the
    // program starts from.
    SharingConnection guardian;
    guardian.id = u"conn-e2e"_s;
    guardian.controllerUserId = u"guardian-1"_s;
    guardian.controlledUserId = dev::DevBackend::sampleUser().value(u"id"_s).toString();
    guardian.flexibilityMode = u"permanent"_s;
    guardian.isActive = true;
    backend.signIn(QJsonObject{{u"id"_s, u"guardian-1"_s}, {u"email"_s, u"pat@example.com"_s}});
    backend.state().connections.append(guardian);
    guardian.role = u"controlled"_s;
    CachedState snapshot;
    snapshot.sharingConnections = QList<SharingConnection>{guardian};
    const QString cacheFolder
        = DataPaths(dataHome()).appSupportSubfolder(QString::fromLatin1(CachedState::kFolderName));
    ASSERT_TRUE(writeFileAtomically(QDir(cacheFolder).filePath(QString::fromLatin1(CachedState::kFileName)),
                                    encodeJsonBytes(snapshot, DateCoding::Reference)));
    backend.recordRequests();

    stallingBus = std::make_unique<StallingAccessibilityBus>(0);
    start();
    ASSERT_TRUE(waitForLine("[Quillmoor] Services started")) << output.toStdString();
    launcherBus = bus.connect(u"launcher"_s);
    auto *heldBack = new HeldBackLauncher(launcherBus, stallingBus->address());
    launcher.reset(heldBack);
    ASSERT_TRUE(launcherBus.registerObject(u"/org/a11y/bus"_s, launcher.get(),
                                           QDBusConnection::ExportAdaptors | QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(launcherBus.registerService(u"org.a11y.Bus"_s));
    QM_ASSERT_EVENTUALLY(heldBack->waiting() > 0, 30000) << output.toStdString();

    backend.script("POST", u"/guardian/tampering"_s, dev::DevReply::json(QJsonObject()).heldBack());
    const int reportsBefore = backend.requestCount("POST", u"/guardian/tampering"_s);
    program.terminate();
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/guardian/tampering"_s) > reportsBefore, 30000)
        << output.toStdString();
    heldBack->answer();
    QM_ASSERT_EVENTUALLY(stallingBus->stalled() > 0, 30000) << output.toStdString();

    QM_ASSERT_EVENTUALLY(program.state() == QProcess::NotRunning, 60000) << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("[Quillmoor] Starting again")) << output.toStdString();
    backend.releaseHeld();
}

// Any program of the user can name itself like the program, withhold its
// executable as the program does and answer Show. A launch cannot tell it
// from the program, and steps aside for it; it says so in the log, with the
// holder's process and name. The guardian hears nothing, in any mode: the
// running program is known by its name alone too, so a report would go out
// at every ordinary second launch.
TEST_F(ProgramEndToEnd, ALaunchThatStepsAsideForAHolderItCannotVerifySaysSo)
{
    defaults().setBool(keys::kOnboardingComplete, true);
    storeTokens();
    asUser = true;
    backend.recordRequests();
    const QProcessEnvironment environment = profile.environment(x11, bus, backend.baseUrl());
    const QString name
        = SingleInstance::serviceNameFor(SingleInstance::profileOf(profile.configHome(), profile.dataHome()),
                                         SingleInstance::displayOf(u"xcb"_s, environment));

    struct Case
    {
        const char *name;
        QString mode;
    };
    const Case cases[] = {
        {"flexible mode", u"flexible"_s},
        {"permanent mode", u"permanent"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CachedState snapshot;
        SharingConnection guardian;
        guardian.id = u"conn-e2e"_s;
        guardian.controllerUserId = u"guardian-1"_s;
        guardian.controlledUserId = dev::DevBackend::sampleUser().value(u"id"_s).toString();
        guardian.role = u"controlled"_s;
        guardian.flexibilityMode = c.mode;
        guardian.isActive = true;
        snapshot.sharingConnections = QList<SharingConnection>{guardian};
        const QString cacheFolder
            = DataPaths(dataHome()).appSupportSubfolder(QString::fromLatin1(CachedState::kFolderName));
        ASSERT_TRUE(writeFileAtomically(QDir(cacheFolder).filePath(QString::fromLatin1(CachedState::kFileName)),
                                        encodeJsonBytes(snapshot, DateCoding::Reference)));

        QProcess standIn;
        QByteArray standInOutput;
        standIn.setProcessEnvironment(environment);
        standIn.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&standIn, &QProcess::readyRead, [&] { standInOutput += standIn.readAll(); });
        startAsUser(standIn, QString::fromUtf8(QM_STAND_IN), {name});
        ASSERT_TRUE(standIn.waitForStarted(10000));
        QM_ASSERT_EVENTUALLY(standInOutput.contains("ready"), 10000) << standInOutput.toStdString();
        QM_ASSERT_EVENTUALLY(!mayTrace(standIn.processId()), 10000);

        const int reportsBefore = backend.requestCount("POST", u"/guardian/tampering"_s);
        output.clear();
        start();
        QM_ASSERT_EVENTUALLY(program.state() == QProcess::NotRunning, 30000) << output.toStdString();
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(output.contains("[Quillmoor] Already running")) << output.toStdString();
        EXPECT_TRUE(
            output.contains(u"Stepping aside for process %1 named \"quillmoor\""_s.arg(standIn.processId()).toUtf8()))
            << output.toStdString();
        EXPECT_EQ(backend.requestCount("POST", u"/guardian/tampering"_s) - reportsBefore, 0) << output.toStdString();

        standIn.kill();
        standIn.waitForFinished(5000);
    }
}

#include "ProgramEndToEndTest.moc"
