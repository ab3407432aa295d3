/*
 * Checks the grouping of Wayland toplevels into running applications, and is built only with
 * Wayland support. Updates and removals are fed by hand to a grouping that sits on a recording
 * backend. Two desktop entries and an empty process folder are written into a temporary tree.
 * Identity comes from a matching desktop entry, found by its id or by StartupWMClass, and
 * otherwise from the lower-cased app_id; a known process id joins toplevels of one process. After
 * each step the queued events are drained and compared as text, and the hide and close requests
 * sent through the backend are checked against the fake's lists.
 */
#include "WaylandFeature.h"

#if QM_HAVE_WAYLAND

#include "Platform/DesktopEntryIndex.h"
#include "Platform/ToplevelGrouping.h"

#include "support/FolderFixture.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

// Process ids no process can have: nothing is ever held or signalled.
constexpr qint64 kPidA = 2000000001;
constexpr qint64 kPidB = 2000000002;

// Stores hide and close requests instead of acting on a window. isHiddenElsewhere and processOf
// answer from containers the test fills; processOf gives 0 for a toplevel that has no entry in the
// table.
struct FakeBackend : ToplevelBackend
{
    void hide(quint64 toplevel) override { hidden << toplevel; }
    void close(quint64 toplevel) override { closed << toplevel; }
    bool isHiddenElsewhere(quint64 toplevel) override { return hiddenElsewhere.contains(toplevel); }
    qint64 processOf(quint64 toplevel, const ToplevelState &) override { return processes.value(toplevel); }

    QList<quint64> hidden;
    QList<quint64> closed;
    // Toplevels the compositor is to report as hidden other than by minimizing; a test can add to
    // it midway to change what isHidden returns.
    QSet<quint64> hiddenElsewhere;
    QHash<quint64, qint64> processes;
};

// The grouping as both Wayland workspaces use it, fed by hand, with entries
// and a process table of its own.
class ToplevelGroupingTest : public ::testing::Test
{
protected:
    // The proc folder is created empty, by way of a placeholder file, so the grouping has a
    // process table that holds no process until a test writes one. The entry index is built with
    // the C locale over the applications folder only.
    void SetUp() override
    {
        folders.write(u"applications/org.quillmoor.TestAlpha.desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Alpha Test\nExec=alpha\n");
        folders.write(u"applications/beta-tool.desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Beta Tool\nStartupWMClass=QmBetaTool\nExec=beta\n");
        folders.write(u"proc/.keep"_s, {});
        entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s);
        grouping = std::make_shared<ToplevelGrouping>(backend, entries, folders.path(u"proc"_s));
    }

    // The events, as "launched <identity>" / "activated <identity>" /
    // "shown again <identity>".
    QStringList events()
    {
        // takeEvents empties the queue, so each step sees only the events its own update produced.
        QStringList out;
        for (const auto &e : grouping->takeEvents()) {
            switch (e.kind) {
            case ToplevelGrouping::Event::Kind::Launched:
                out << u"launched "_s + e.application->identity();
                break;
            case ToplevelGrouping::Event::Kind::Activated:
                out << u"activated "_s + e.application->identity();
                break;
            case ToplevelGrouping::Event::Kind::ShownAgain:
                out << u"shown again "_s + e.application->identity();
                break;
            }
        }
        return out;
    }

    // With its defaults this describes a toplevel that is neither focused nor minimized and has
    // pid 0, which stands for a process the compositor did not name.
    static ToplevelState state(const char *appId, bool activated = false, qint64 pid = 0, bool minimized = false)
    {
        return {QString::fromUtf8(appId), u"title"_s, activated, minimized, pid};
    }

    FolderFixture folders;
    FakeBackend backend;
    std::shared_ptr<DesktopEntryIndex> entries;
    std::shared_ptr<ToplevelGrouping> grouping;
};

// Each step applies one update or removal and expects exactly the events it causes, in order. A
// launch is told once per application; an activation is told only when focus reaches a different
// application, or returns after leaving every toplevel. Removing the front toplevel leaves no
// application in front. The running list keeps applications in the order they were first seen.
TEST_F(ToplevelGroupingTest, LaunchesAndActivationsFollowTheXElevenRules)
{
    const struct Step
    {
        const char *what;
        quint64 toplevel;
        ToplevelState state;
        bool remove;
        QStringList expected;
    } steps[] = {
        {"a first toplevel is a launch, and in front an activation",
         1,
         state("org.quillmoor.TestAlpha", true, kPidA),
         false,
         {u"launched org.quillmoor.testalpha"_s, u"activated org.quillmoor.testalpha"_s}},
        {"a second toplevel of the same process is no launch",
         2,
         state("org.quillmoor.TestAlpha", false, kPidA),
         false,
         {}},
        {"focus between toplevels of one application is no activation",
         2,
         state("org.quillmoor.TestAlpha", true, kPidA),
         false,
         {}},
        {"the toplevel that had it lets go", 1, state("org.quillmoor.TestAlpha", false, kPidA), false, {}},
        {"identity by StartupWMClass, launched in the background",
         3,
         state("QmBetaTool", false, kPidB),
         false,
         {u"launched beta-tool"_s}},
        {"the old toplevel lets go first: nothing yet", 2, state("org.quillmoor.TestAlpha", false, kPidA), false, {}},
        {"focus reaching another application", 3, state("QmBetaTool", true, kPidB), false, {u"activated beta-tool"_s}},
        {"focus leaving every toplevel", 3, state("QmBetaTool", false, kPidB), false, {}},
        {"and coming back is told again", 3, state("QmBetaTool", true, kPidB), false, {u"activated beta-tool"_s}},
        {"the front application lets go", 3, state("QmBetaTool", false, kPidB), false, {}},
        {"without a process: grouped by the lower-cased app_id",
         4,
         state("Org.Example.Other", true),
         false,
         {u"launched org.example.other"_s, u"activated org.example.other"_s}},
        {"a second toplevel of that identity joins it", 5, state("Org.Example.Other"), false, {}},
        {"the front toplevel closing hands the front to none", 4, {}, true, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.remove)
            grouping->remove(step.toplevel);
        else
            grouping->update(step.toplevel, step.state);
        EXPECT_EQ(events(), step.expected);
    }
    QStringList running;
    for (const auto &app : grouping->running())
        running << app->identity();
    // Alpha and beta are grouped by process, while the other application is grouped by app_id
    // because its toplevels carry no pid; toplevel 5 keeps it running after toplevel 4 is removed.
    EXPECT_EQ(running, (QStringList{u"org.quillmoor.testalpha"_s, u"beta-tool"_s, u"org.example.other"_s}));
    EXPECT_EQ(grouping->frontmost(), nullptr);
}

// A toplevel restored without the focus brings its application to no front:
// its leaving the minimized state is told on its own. Restored and made
// active at once, it is the activation's.
TEST_F(ToplevelGroupingTest, AToplevelNoLongerMinimizedAndNotActiveIsItsApplicationShownAgain)
{
    const struct Step
    {
        const char *what;
        quint64 toplevel;
        ToplevelState state;
        QStringList expected;
    } steps[] = {
        {"another application in front",
         1,
         state("QmBetaTool", true, kPidB),
         {u"launched beta-tool"_s, u"activated beta-tool"_s}},
        {"launched minimized",
         2,
         state("org.quillmoor.TestAlpha", false, kPidA, true),
         {u"launched org.quillmoor.testalpha"_s}},
        {"a title change while minimized", 2, state("org.quillmoor.TestAlpha", false, kPidA, true), {}},
        {"restored without the focus",
         2,
         state("org.quillmoor.TestAlpha", false, kPidA),
         {u"shown again org.quillmoor.testalpha"_s}},
        {"staying in view", 2, state("org.quillmoor.TestAlpha", false, kPidA), {}},
        {"minimized again", 2, state("org.quillmoor.TestAlpha", false, kPidA, true), {}},
        {"restored and made active at once",
         2,
         state("org.quillmoor.TestAlpha", true, kPidA),
         {u"activated org.quillmoor.testalpha"_s}},
        {"a second toplevel minimized", 3, state("org.quillmoor.TestAlpha", false, kPidA, true), {}},
        {"restored while its application is in front",
         3,
         state("org.quillmoor.TestAlpha", false, kPidA),
         {u"shown again org.quillmoor.testalpha"_s}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Only the change out of the minimized state is told. An update that repeats an in-view or
        // a minimized state, such as a title change, tells nothing.
        grouping->update(step.toplevel, step.state);
        EXPECT_EQ(events(), step.expected);
    }
}

// markAllAnnounced makes the applications already present count as told, so toplevels found at
// start-up produce no launch or activation event, while the front application is still recorded.
TEST_F(ToplevelGroupingTest, WhatRanBeforeIsNotLaunchedAndALateAppIdIsIdentifiedAgain)
{
    grouping->update(1, state("org.quillmoor.TestAlpha", true, kPidA));
    grouping->markAllAnnounced();
    EXPECT_EQ(events(), QStringList());
    EXPECT_EQ(grouping->frontmost()->identity(), u"org.quillmoor.testalpha"_s);

    // A client that names its app_id after its first state: identified
    // again, and launched under the name it gives.
    grouping->update(2, state(""));
    // An empty app_id still forms an application, with an empty identity. When the app_id arrives,
    // the toplevel is grouped anew and launched under it, and two applications are running, not
    // three.
    EXPECT_EQ(events(), QStringList{u"launched "_s});
    grouping->update(2, state("QmBetaTool"));
    EXPECT_EQ(events(), QStringList{u"launched beta-tool"_s});
    EXPECT_EQ(grouping->running().size(), 2);

    // Its process named late: the application of that process, told once.
    grouping->update(2, state("QmBetaTool", false, kPidB));
    // Once the pid is known, the toplevel moves to the application of that process, which is new
    // and so launched once more; the later activation reports that application, whose pid is
    // kPidB.
    EXPECT_EQ(events(), QStringList{u"launched beta-tool"_s});
    grouping->update(2, state("QmBetaTool", true, kPidB));
    EXPECT_EQ(events(), QStringList{u"activated beta-tool"_s});
    EXPECT_EQ(grouping->frontmost()->pid(), kPidB);
}

// Hide is sent to the backend for each toplevel of the application, in order. isHidden holds here
// only when every toplevel is either minimized or hidden elsewhere and none is activated. Without
// a process, terminate closes the toplevels and reports true, forceTerminate has nothing to end
// and reports false, and isTerminated turns true only once all toplevels are removed.
TEST_F(ToplevelGroupingTest, HiddenTerminatedAndClosedThroughTheBackend)
{
    grouping->update(1, state("org.quillmoor.TestAlpha"));
    grouping->update(2, state("org.quillmoor.TestAlpha"));
    RunningApplicationPtr app = grouping->running().value(0);
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->isHidden());

    app->hide();
    EXPECT_EQ(backend.hidden, (QList<quint64>{1, 2}));
    // One minimized, one in the compositor's own hiding place.
    ToplevelState minimized = state("org.quillmoor.TestAlpha");
    minimized.minimized = true;
    grouping->update(1, minimized);
    // Toplevel 2 is still plainly shown, so one minimized toplevel is not enough for the
    // application to count as hidden.
    EXPECT_FALSE(app->isHidden());
    backend.hiddenElsewhere.insert(2);
    EXPECT_TRUE(app->isHidden());
    EXPECT_EQ(app->visibility(), WindowVisibility::Hidden);
    // In front again: not hidden, whatever else is said of it.
    minimized.activated = true;
    grouping->update(1, minimized);
    EXPECT_FALSE(app->isHidden());

    // No process: terminating closes its toplevels; there is nothing to
    // end by force.
    EXPECT_TRUE(app->terminate());
    EXPECT_EQ(backend.closed, (QList<quint64>{1, 2}));
    EXPECT_FALSE(app->forceTerminate());
    EXPECT_FALSE(app->isTerminated());
    grouping->remove(1);
    grouping->remove(2);
    EXPECT_TRUE(app->isTerminated());
    // Without toplevels nothing is known of it: not hidden (a hidden
    // application listed by a rule is ended without a screen).
    EXPECT_FALSE(app->isHidden());
    EXPECT_EQ(app->visibility(), WindowVisibility::Unknown);

    // Gone with the connection: nothing is asked of the backend any more.
    grouping->update(3, state("QmBetaTool"));
    RunningApplicationPtr beta = grouping->running().value(0);
    // After disconnect the application still exists, but backend calls are dropped: hide adds
    // nothing to the record, and terminate reports failure.
    grouping->disconnect();
    beta->hide();
    EXPECT_FALSE(beta->terminate());
    EXPECT_EQ(backend.hidden, (QList<quint64>{1, 2}));
}

// Without a pid from the compositor, the grouping scans the proc folder, reading each process's
// cgroup, exe link and stat start time. Process 3001 wins beta-tool because its cgroup names a
// scope for that desktop entry, even though its program is a launcher and 3002 runs beta with an
// older start time. Processes 3003 and 3004 both run alpha; 3004 starts at 200 against 500, so it
// is the oldest and counts. An identity matching nothing keeps pid 0.
TEST_F(ToplevelGroupingTest, WithoutAProcessFromTheCompositorOurOwnProcessesAreSearched)
{
    // A cgroup v2 line, with hierarchy 0 and an empty controller list, up to the app.slice folder;
    // each process appends its own unit name. In 3001's scope name the dash of the entry id
    // appears in systemd's \x2d escape.
    const QByteArray cgroupOf = "0::/user.slice/user-1000.slice/user@1000.service/app.slice/";
    // By scope beats by program; of two by program, the oldest counts.
    folders.write(u"proc/3001/cgroup"_s, cgroupOf + "app-gnome-beta\\x2dtool-77.scope\n");
    folders.link(u"proc/3001/exe"_s, u"/usr/bin/launcher"_s);
    folders.write(u"proc/3001/stat"_s, "3001 (launcher) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 900 0\n");
    folders.write(u"proc/3002/cgroup"_s, cgroupOf + "session.slice\n");
    folders.link(u"proc/3002/exe"_s, u"/usr/bin/beta"_s);
    folders.write(u"proc/3002/stat"_s, "3002 (beta) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 100 0\n");
    folders.write(u"proc/3003/cgroup"_s, cgroupOf + "session.slice\n");
    folders.link(u"proc/3003/exe"_s, u"/usr/bin/alpha"_s);
    // The program name holds spaces and nested parentheses, yet the start time, the 22nd stat
    // field, must still be read as 500 for this process.
    folders.write(u"proc/3003/stat"_s, "3003 (a (b) c) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 500 0\n");
    folders.write(u"proc/3004/cgroup"_s, cgroupOf + "session.slice\n");
    folders.link(u"proc/3004/exe"_s, u"/usr/bin/alpha"_s);
    folders.write(u"proc/3004/stat"_s, "3004 (alpha) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 200 0\n");

    grouping->update(1, state("QmBetaTool"));
    grouping->update(2, state("org.quillmoor.TestAlpha"));
    grouping->update(3, state("org.example.nothing"));
    QHash<QString, qint64> pids;
    for (const auto &app : grouping->running())
        pids.insert(app->identity(), app->pid());
    EXPECT_EQ(pids.value(u"beta-tool"_s), 3001);
    EXPECT_EQ(pids.value(u"org.quillmoor.testalpha"_s), 3004);
    EXPECT_EQ(pids.value(u"org.example.nothing"_s), 0);
}

} // namespace

#endif
