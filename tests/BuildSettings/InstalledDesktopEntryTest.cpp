#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// KDE Plasma offers its window management only to a program whose entry
// runs it by absolute path and asks for the interface; the entry must stay
// valid for every other desktop.
TEST(InstalledDesktopEntry, RunsTheProgramByAbsolutePathAndAsksKWinForWindowManagement)
{
    QFile file(QStringLiteral(QM_INSTALLED_DESKTOP_ENTRY));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QM_INSTALLED_DESKTOP_ENTRY;
    const QByteArray text = file.readAll();
    const QList<QByteArray> lines = text.split('\n');
    EXPECT_TRUE(lines.contains("Exec=" QM_INSTALLED_PROGRAM)) << text.constData();
    EXPECT_TRUE(lines.contains("X-KDE-Wayland-Interfaces=org_kde_plasma_window_management")) << text.constData();
    EXPECT_TRUE(QByteArray(QM_INSTALLED_PROGRAM).startsWith('/'));

    const QString validate = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validate.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup installs it)";
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(validate, {file.fileName()});
    ASSERT_TRUE(check.waitForFinished(30000));
    const QByteArray output = check.readAll();
    EXPECT_EQ(check.exitCode(), 0) << output.constData();
    // Hints and warnings count too.
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.constData();
}

} // namespace
