#include "X11Probe.h"

#include "support/X11Session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace qm::test {

void runProbe(const X11Session &session, const char *testName, const QList<std::pair<QString, QString>> &variables,
              int timeoutMs)
{
    QTemporaryDir home;
    QProcessEnvironment env = session.environment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // Nothing here needs the session bus; desktop services that answer on
    // it (the accessibility bus) only slow a fresh display down.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const auto &[name, value] : variables)
        env.insert(name, value);

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(testName)});
    // The probe bounds each of its own waits by what it waits for; here only
    // a probe that has gone quiet for the limit is taken for hung, however
    // long all its steps take together.
    QByteArray said;
    bool finished = false;
    for (;;) {
        const bool more = probe.waitForReadyRead(timeoutMs);
        said += probe.readAll();
        if (probe.state() == QProcess::NotRunning) {
            finished = true;
            break;
        }
        if (!more)
            break;
    }
    if (!finished) {
        probe.kill();
        probe.waitForFinished(5000);
    }
    said += probe.readAll();
    const std::string output = QString::fromLocal8Bit(said).toStdString();
    ASSERT_TRUE(finished) << "the probe said nothing for " << timeoutMs << " ms\n" << output;
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(probe.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

void sayProbeStep(const char *what, int number)
{
    std::printf("%s %d\n", what, number);
    std::fflush(stdout);
}

xcb_connection_t *qtConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atomNamed(const char *name)
{
    return internAtom(qtConnection(), name);
}

quint32 firstWord(xcb_window_t window, xcb_atom_t property)
{
    return firstWord(qtConnection(), window, property);
}

quint32 wmState(xcb_window_t window)
{
    return firstWord(window, atomNamed("WM_STATE"));
}

bool windowManagerRunning()
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(qtConnection())).data->root;
    return firstWord(root, atomNamed("_NET_SUPPORTING_WM_CHECK")) != 0;
}

} // namespace qm::test
