/*
 * Pins down the fake workspace and fake applications that other tests drive. Launching, activating
 * and quitting emit the Workspace signals and update the running list and the frontmost
 * application. Each fake application logs every operation it is asked for.
 */
#include "support/FakeWorkspace.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

// The fake stands in for the desktop in several test areas; these pin down
// the behaviour they rely on.
TEST(FakeWorkspace, EventsCarryTheApplicationAndUpdateFrontAndRunning)
{
    FakeWorkspace workspace;
    auto editor = FakeApplication::make(QStringLiteral("code"), QStringLiteral("VS Code"), QStringLiteral("code"));
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    QSignalSpy activated(&workspace, &Workspace::applicationActivated);

    workspace.launch(editor);
    ASSERT_EQ(launched.count(), 1);
    EXPECT_EQ(launched.at(0).at(0).value<RunningApplicationPtr>(), editor);
    // Launching alone does not make an application frontmost; only activate does.
    EXPECT_EQ(workspace.frontmostApplication(), nullptr);
    EXPECT_EQ(workspace.runningApplications().size(), 1);

    workspace.activate(editor);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(workspace.frontmostApplication(), editor);
    EXPECT_EQ(workspace.runningApplications().size(), 1);

    workspace.quit(editor);
    EXPECT_EQ(workspace.frontmostApplication(), nullptr);
    EXPECT_TRUE(workspace.runningApplications().isEmpty());

    // With available cleared, setFrontmost has no effect and a reason is given.
    workspace.available = false;
    workspace.setFrontmost(editor);
    EXPECT_EQ(workspace.frontmostApplication(), nullptr);
    EXPECT_FALSE(workspace.unavailableReason().isEmpty());
}

TEST(FakeWorkspace, ApplicationRecordsOperations)
{
    auto app = FakeApplication::make(QStringLiteral("a"), QStringLiteral("A"));
    // refusesTerminate makes terminate return true without ending the application; after
    // forceTerminate a further terminate returns false, and the log still records it.
    app->refusesTerminate = true;
    app->hide();
    EXPECT_TRUE(app->isHidden());
    EXPECT_TRUE(app->terminate());
    EXPECT_FALSE(app->isTerminated());
    EXPECT_TRUE(app->forceTerminate());
    EXPECT_TRUE(app->isTerminated());
    EXPECT_FALSE(app->terminate());
    EXPECT_EQ(app->calls, QStringList({"hide", "terminate", "forceTerminate", "terminate"}));
    // Each application made gets its own pid.
    EXPECT_NE(app->pid(), FakeApplication::make({}, {})->pid());
}
