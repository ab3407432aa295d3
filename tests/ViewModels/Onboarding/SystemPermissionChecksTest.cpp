/*
 * Tests the system checks the permissions page reads: whether an autostart entry belongs to this
 * program, whether the hosts helper can run, and whether app monitoring is available. Each test
 * builds its checks over a temporary config folder, a fake workspace and a fixed program path, so
 * what one checks object writes reaches another only through files in that folder.
 */
#include "ViewModels/Onboarding/SystemPermissionChecks.h"

#include "Services/LaunchAtLoginService.h"

#include "support/FakeWorkspace.h"
#include "support/FolderFixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class SystemPermissionChecksTest : public ::testing::Test
{
protected:
    // The helper path is empty unless a test passes one; only the helper test does.
    SystemPermissionChecks checks(const QString &helper = {})
    {
        return SystemPermissionChecks({workspace, folder.path(u"config"_s), program, helper});
    }
    QString entryFile() const { return LaunchAtLoginService::entryPath(folder.path(u"config"_s)); }

    FolderFixture folder;
    FakeWorkspace workspace;
    // The path has a space in it, so a correct Exec line must quote it; the unquoted case relies
    // on this.
    const QString program = u"/opt/quill moor/bin/quillmoor"_s;
};

} // namespace

TEST_F(SystemPermissionChecksTest, AutostartEntryIsWrittenAndReadBack)
{
    auto real = checks();
    EXPECT_FALSE(real.launchAtLoginEnabled());
    real.enableLaunchAtLogin();
    EXPECT_TRUE(QFile::exists(entryFile()));
    EXPECT_TRUE(real.launchAtLoginEnabled());
    // Another program's view of the same entry: not its own.
    EXPECT_FALSE(
        SystemPermissionChecks({workspace, folder.path(u"config"_s), u"/usr/bin/quillmoor"_s}).launchAtLoginEnabled());
}

TEST_F(SystemPermissionChecksTest, EntryForAnotherProgramOrHiddenDoesNotCount)
{
    struct Case
    {
        const char *what;
        QByteArray text;
        bool enabled;
    };
    // The Exec line built with the service's own quoting; only cases containing it can count as
    // enabled.
    const QByteArray ours = "Exec=" + LaunchAtLoginService::quotedExecArgument(program).toUtf8() + "\n";
    const Case cases[] = {
        {"ours", "[Desktop Entry]\nType=Application\n" + ours, true},
        {"foreign Exec", "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n", false},
        {"unquoted own path", "[Desktop Entry]\nExec=/opt/quill moor/bin/quillmoor\n", false},
        {"hidden", "[Desktop Entry]\n" + ours + "Hidden=true\n", false},
        {"Exec in another group", "[Desktop Entry]\nType=Application\n[Desktop Action x]\n" + ours, false},
        {"empty", "", false},
    };
    for (const Case &c : cases) {
        // Each case overwrites the same entry file, and a newly built checks object reads it, so
        // no earlier case's text remains.
        folder.write(u"config/autostart/quillmoor.desktop"_s, c.text);
        EXPECT_EQ(checks().launchAtLoginEnabled(), c.enabled) << c.what;
    }
}

TEST_F(SystemPermissionChecksTest, MissingHelperCannotRun)
{
    // A path with no file behind it.
    EXPECT_FALSE(checks(folder.path(u"no-such-helper"_s)).hostsHelperCanRun());
    // A file that is there but not a program.
    EXPECT_FALSE(checks(folder.write(u"helper"_s, "#!/bin/sh\n")).hostsHelperCanRun());
}

TEST_F(SystemPermissionChecksTest, MonitoringFollowsTheWorkspace)
{
    // The flag is set before each call, and a new checks object is built each time to read it.
    workspace.available = true;
    EXPECT_TRUE(checks().appMonitoringAvailable());
    workspace.available = false;
    EXPECT_FALSE(checks().appMonitoringAvailable());
}
