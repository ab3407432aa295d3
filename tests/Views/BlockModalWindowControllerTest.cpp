/*
 * Tests the block-screen controller through a fake window factory: each window it makes keeps its
 * content and actions in a shared record and logs into `events`. The fixture wires the controller
 * to a manual clock, a key lookup that returns keys unchanged, a report sink that logs "report",
 * and the shared app events, whose settings-window signal logs "main window". Most tests compare
 * the whole `events` list, so they pin down order as well as effect. For example, a window is
 * taken down before the caller's action runs, and a guardian report is sent before either.
 */
#include "ViewModels/BlockModal/BlockModalWindowController.h"

#include "Platform/AppEvents.h"
#include "Platform/Clock.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Ignores the parameters and returns the key itself, so titles, labels and report details in the
// expectations read as translation keys such as "blockScreen.appBlocked".
QString keyLookup(const QString &key, const QHash<QString, QString> &)
{
    return key;
}

// What became of one window the controller asked for.
struct WindowRecord
{
    BlockScreenContent content;
    BlockScreenActions actions;
    // Counts present() calls, so a test can tell that the controller shows each window once.
    int presented = 0;
    int takenDown = 0;
    // Set by FakeBlockWindow's destructor; shared ownership lets the test read it after the
    // controller has freed the window.
    bool destroyed = false;
};

class FakeBlockWindow : public BlockWindow
{
public:
    FakeBlockWindow(std::shared_ptr<WindowRecord> record, QStringList &events)
        : m_record(std::move(record))
        , m_events(events)
    {
    }
    // Marks destruction through the shared record, which outlives this object because the
    // fixture's `windows` list also holds it.
    ~FakeBlockWindow() override { m_record->destroyed = true; }
    void present() override { ++m_record->presented; }
    void takeDown() override
    {
        ++m_record->takenDown;
        // Logged so tests can check that a window leaves the screen before the dismiss action or
        // the main window runs.
        m_events << QStringLiteral("window down");
    }

private:
    std::shared_ptr<WindowRecord> m_record;
    // Refers to the fixture's list, so every window must be gone before the fixture is.
    QStringList &m_events;
};

BlockScreenRequest request(MacBlockVariant variant, bool allowBypass = true,
                           std::optional<QString> guardianMessage = std::nullopt)
{
    BlockScreenRequest r;
    r.variant = variant;
    // Fixed app name; it ends up in the bypass report details as "... — Chat".
    r.appName = QStringLiteral("Chat");
    r.allowBypass = allowBypass;
    r.guardianMessage = std::move(guardianMessage);
    return r;
}

class BlockModalWindowControllerTest : public ::testing::Test
{
protected:
    BlockModalWindowControllerTest()
    {
        // `context` is the receiver, so Qt drops this connection when the fixture is destroyed,
        // although the shared AppEvents outlives every test.
        QObject::connect(&AppEvents::shared(), &AppEvents::showSettingsWindow, &context,
                         [this] { events << QStringLiteral("main window"); });
    }

    // The caller's dismiss action, logged by name; a screen the user went on
    // past is logged with "(continued)" after the name.
    BlockScreenPresenter::DismissAction action(const QString &name)
    {
        return [this, name](BlockScreenExit exit) {
            // Continued exits log "name (continued)"; every other exit logs the bare name.
            events << (exit == BlockScreenExit::Continued ? name + QStringLiteral(" (continued)") : name);
        };
    }

    // Windows that keep what they are given in `windows` and log what is
    // done to them.
    BlockWindowFactory windowFactory()
    {
        return [this](const BlockScreenContent &content, const BlockScreenActions &actions) {
            auto record = std::make_shared<WindowRecord>();
            record->content = content;
            record->actions = actions;
            // Appended in creation order, so windows[0] is always the first window the controller
            // asked for, even after it has been destroyed.
            windows << record;
            return std::make_unique<FakeBlockWindow>(record, events);
        };
    }

    QObject context;
    // Starts at 09:30, which picks "ill-nature"; the first test moves it to 21:00 for
    // "ill-sunset-bench".
    ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(9, 30))};
    QList<std::shared_ptr<WindowRecord>> windows;
    QStringList events;
    QList<QPair<QString, QString>> reports;
    // Declared after the clock, `windows`, `events` and `reports` it captures, so they are built
    // before it and destroyed after it.
    BlockModalWindowController controller{windowFactory(),
                                          [this](const QString &type, const QString &details) {
                                              reports.append({type, details});
                                              events << QStringLiteral("report");
                                          },
                                          clock, keyLookup, AppEvents::shared()};
};

} // namespace

TEST_F(BlockModalWindowControllerTest, ShowsOneWindowInFrontWithContentForTheHour)
{
    controller.showBlockModal(request(MacBlockVariant::App), action("a"));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->presented, 1);
    EXPECT_TRUE(controller.isWindowUp());
    EXPECT_EQ(windows[0]->content.title, QStringLiteral("blockScreen.appBlocked"));
    EXPECT_EQ(windows[0]->content.illustrationName, QStringLiteral("ill-nature"));

    // The picture follows the hour at which the screen is shown.
    clock.setNow(QDateTime(QDate(2024, 5, 1), QTime(21, 0)));
    controller.showBlockModal(request(MacBlockVariant::App), action("b"));
    EXPECT_EQ(windows[1]->content.illustrationName, QStringLiteral("ill-sunset-bench"));
}

TEST_F(BlockModalWindowControllerTest, SecondShowReplacesTheFirstWithoutRunningItsAction)
{
    controller.showBlockModal(request(MacBlockVariant::App), action("first"));
    controller.showBlockModal(request(MacBlockVariant::Website), action("second"));
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->takenDown, 1);
    EXPECT_TRUE(windows[0]->destroyed);
    EXPECT_EQ(windows[1]->takenDown, 0);
    // Only the first window's take-down is logged: replacing a screen runs neither its action nor
    // anything on the new window.
    EXPECT_EQ(events, QStringList{"window down"});

    // A late press on the replaced window leaves its successor alone.
    windows[0]->actions.onDismiss();
    windows[0]->actions.onContinue();
    EXPECT_EQ(events, QStringList{"window down"});
    EXPECT_TRUE(controller.isWindowUp());

    windows[1]->actions.onDismiss();
    // The second "window down" belongs to windows[1]; only then does "second" run and the
    // controller report no window up.
    EXPECT_EQ(events, (QStringList{"window down", "window down", "second"}));
    EXPECT_FALSE(controller.isWindowUp());
}

TEST_F(BlockModalWindowControllerTest, DismissTwiceRunsTheActionOnce)
{
    // With no window up, dismiss must neither log nor report anything.
    controller.dismiss(); // nothing up: nothing happens
    EXPECT_TRUE(events.isEmpty());

    controller.showBlockModal(request(MacBlockVariant::App), action("dismissed"));
    controller.dismiss();
    controller.dismiss();
    // The window is off the screen before the caller's action runs.
    EXPECT_EQ(events, (QStringList{"window down", "dismissed"}));
    EXPECT_EQ(windows[0]->takenDown, 1);

    // Nor does a press on the window that is already going run it again.
    windows[0]->actions.onDismiss();
    EXPECT_EQ(events.size(), 2);
}

TEST_F(BlockModalWindowControllerTest, ALostWindowEndsTheScreenAsADismissalDoes)
{
    controller.showBlockModal(request(MacBlockVariant::App), action("first"));
    // Losing the window counts as a plain dismissal: it is taken down, then the action runs
    // without "(continued)".
    windows[0]->actions.onWindowLost();
    EXPECT_EQ(events, (QStringList{"window down", "first"}));
    EXPECT_FALSE(controller.isWindowUp());
    // The next screen comes up as usual, and a late report of the old
    // window's loss leaves it alone.
    controller.showBlockModal(request(MacBlockVariant::App), action("second"));
    // This is the first window's stale callback; the second screen must stay up.
    windows[0]->actions.onWindowLost();
    EXPECT_TRUE(controller.isWindowUp());
    EXPECT_EQ(events.size(), 2);
}

TEST_F(BlockModalWindowControllerTest, ShowWithoutActionThenDismissIsQuiet)
{
    // A null dismiss action is allowed; ending the screen then only takes the window down.
    controller.showBlockModal(request(MacBlockVariant::Sleep), nullptr);
    windows[0]->actions.onDismiss();
    EXPECT_EQ(events, QStringList{"window down"});
}

TEST_F(BlockModalWindowControllerTest, ButtonsDependOnVariantAndBypass)
{
    const struct
    {
        MacBlockVariant variant;
        bool allowBypass;
        bool continues;
        bool opensTasks;
    } cases[] = {
        {MacBlockVariant::App, true, true, false},     {MacBlockVariant::App, false, false, false},
        {MacBlockVariant::Website, true, true, false}, {MacBlockVariant::Sleep, false, false, false},
        {MacBlockVariant::Family, true, true, false},  {MacBlockVariant::Budget, true, false, true},
        {MacBlockVariant::Budget, false, false, true},
    };
    for (const auto &c : cases) {
        // Tags each case as variant times ten plus the bypass flag, so a failing row can be found.
        SCOPED_TRACE(int(c.variant) * 10 + c.allowBypass);
        controller.showBlockModal(request(c.variant, c.allowBypass), nullptr);
        const WindowRecord &w = *windows.last();
        // Dismiss always exists. Continue exists for App, Website and Family only when bypass is
        // allowed. Tasks exist only for Budget, whatever the bypass flag. Each button label
        // appears exactly when its action does.
        EXPECT_TRUE(bool(w.actions.onDismiss));
        EXPECT_EQ(bool(w.actions.onContinue), c.continues);
        EXPECT_EQ(bool(w.actions.onOpenTasks), c.opensTasks);
        EXPECT_EQ(w.content.continueLabel.has_value(), c.continues);
        EXPECT_EQ(w.content.tasksButtonText.has_value(), c.opensTasks);
    }
}

TEST_F(BlockModalWindowControllerTest, BypassTellsTheGuardianOnlyWhenAMessageIsInForce)
{
    const struct
    {
        const char *name;
        std::optional<QString> guardianMessage;
        bool reported;
    } cases[] = {
        {"no guardian", std::nullopt, false},
        {"guardian with an empty message", QString(), true},
        {"guardian with a message", QStringLiteral("Homework first"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        reports.clear();
        controller.showBlockModal(request(MacBlockVariant::App, true, c.guardianMessage), action("dismissed"));
        windows.last()->actions.onContinue();
        // A guardian message that is present but empty still triggers a report: what counts is
        // that the optional holds a value, not its text.
        if (c.reported) {
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports[0].first, QStringLiteral("bypass_attempt"));
            // The details are the continue label, an em dash and the app name; with the identity
            // lookup the label is its key.
            EXPECT_EQ(reports[0].second, QStringLiteral("blockScreen.continue \u2014 Chat"));
            // The report is logged before the window comes down and before the action sees the
            // Continued exit.
            EXPECT_EQ(events, (QStringList{"report", "window down", "dismissed (continued)"}));
        } else {
            EXPECT_TRUE(reports.isEmpty());
            EXPECT_EQ(events, (QStringList{"window down", "dismissed (continued)"}));
        }
        EXPECT_FALSE(controller.isWindowUp());
    }
}

TEST_F(BlockModalWindowControllerTest, ReportCarriesTheTranslatedContinueLabel)
{
    // This controller shares the fixture's factory, so its windows also land in `windows`. Its
    // report sink adds to `reports` only, without logging "report".
    BlockModalWindowController translated(
        windowFactory(),
        [this](const QString &type, const QString &details) {
            reports.append({type, details});
        },
        clock,
        [](const QString &key, const QHash<QString, QString> &) {
            return key == QStringLiteral("blockScreen.continue") ? QStringLiteral("Devam et") : key;
        },
        AppEvents::shared());
    BlockScreenRequest r = request(MacBlockVariant::Website, true, QStringLiteral("Hi"));
    r.appName = QStringLiteral("Firefox");
    translated.showBlockModal(r, nullptr);
    windows.last()->actions.onContinue();
    ASSERT_EQ(reports.size(), 1);
    // The report uses the translated continue label "Devam et" and the request's own app name
    // "Firefox".
    EXPECT_EQ(reports[0].second, QStringLiteral("Devam et \u2014 Firefox"));
}

TEST_F(BlockModalWindowControllerTest, OpenTasksClosesRunsTheActionThenOpensTheMainWindow)
{
    controller.showBlockModal(request(MacBlockVariant::Budget), action("dismissed"));
    windows[0]->actions.onOpenTasks();
    // Open-tasks ends the screen like a dismissal, and only after the action has run does it ask
    // for the main window.
    EXPECT_EQ(events, (QStringList{"window down", "dismissed", "main window"}));
    EXPECT_FALSE(controller.isWindowUp());
}

TEST_F(BlockModalWindowControllerTest, DismissActionMayShowTheNextScreen)
{
    // The action re-enters the controller. This only works if the controller has finished with the
    // old screen before calling the action; otherwise the new screen could be taken down or
    // replaced.
    controller.showBlockModal(request(MacBlockVariant::App), [this](BlockScreenExit) {
        events << QStringLiteral("dismissed");
        controller.showBlockModal(request(MacBlockVariant::Sleep), action("next dismissed"));
    });
    controller.dismiss();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_TRUE(controller.isWindowUp());
    windows[1]->actions.onDismiss();
    // The second window stays up after the first dismissal and logs its own take-down and action
    // only when it is dismissed.
    EXPECT_EQ(events, (QStringList{"window down", "dismissed", "window down", "next dismissed"}));
}
