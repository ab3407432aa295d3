#include "Views/MenuBarPopover/MenuBarPopoverView.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/FontCaches.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "Views/Kit/TintColor.h"
#include "Views/Shell/StatusItem.h"

#include "Views/LayoutFit.h"
#include "Views/TabStops.h"
#include "support/Eventually.h"
#include "support/MappedFontFiles.h"
#include "support/PrivateSessionBus.h"
#include "support/RendersFolder.h"
#include "support/StatusNotifierWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace qm;
using qm::test::PrivateSessionBus;
using qm::test::rendersFolder;
using qm::test::ThreadedStatusNotifierWatcher;

namespace {

using Content = MenuBarPopoverContent;
using Action = Content::Action;

// Every control of the full popover, by object name, with what it does.
struct ControlAction
{
    const char *button;
    Action action;
};
const ControlAction kControlActions[] = {
    {"copyCodeButton", Action::copyCode},
    {"copyInviteButton", Action::copyInviteLink},
    {"endQuickBlockButton", Action::endQuickBlock},
    {"action_quickBlock", Action::quickBlock},
    {"action_openDashboard", Action::openDashboard},
    {"action_openTasks", Action::openTasks},
    {"action_openConnections", Action::openConnections},
    {"action_refresh", Action::refresh},
    {"action_quit", Action::quit},
};

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1714557600);

QString translated(const QString &key)
{
    return L.t(key);
}

// Signed in, with every child of the dashboard showing.
MenuBarPopoverInput everything()
{
    MenuBarPopoverInput in;
    in.isAuthenticated = true;
    in.isBlockingActive = true;
    in.streakDays = 12;
    in.blockedAttempts = 7;
    in.enabledRules = 4;
    ScreenTimeBudget b;
    b.dailyLimitMinutes = 120;
    b.earnedMinutesToday = 15;
    b.usedMinutesToday = 40;
    b.pendingTaskCount = 2;
    in.budget = b;
    in.sharingCode = QStringLiteral("QM-7F3K");
    in.isOffline = true;
    QuickBlockSession s;
    s.bundleIds = {QStringLiteral("steam"), QStringLiteral("discord"), QStringLiteral("org.mozilla.firefox")};
    s.domains = {QStringLiteral("reddit.com")};
    s.expiresAt = kNow.addSecs(12 * 60 + 30);
    in.quickBlock = s;
    in.now = kNow;
    in.webAppUrl = QStringLiteral("https://app.quillmoor.example");
    return in;
}

struct Recorder
{
    QList<Action> actions;
    MenuBarPopoverView::ActionHandler handler()
    {
        return [this](Action a) { actions << a; };
    }
};

void settle(QWidget &w)
{
    w.resize(MenuBarPopoverView::kWidth, MenuBarPopoverView::kHeight);
    w.show();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void saveRender(QWidget &view, const char *name)
{
    test::expectEverythingFits(&view, QLatin1String(name));
    const QString file = rendersFolder() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    ASSERT_TRUE(view.grab().save(file)) << file.toStdString();
}

TextLookup turkish()
{
    return TextLookup::of(LocalizationManager(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                              QStringLiteral("tr"), QLocale::c()));
}

// Whether the whole of w shows within the window round it.
bool inView(QWidget *w)
{
    QWidget *window = w->window();
    return w->isVisible() && window->rect().contains(QRect(w->mapTo(window, QPoint()), w->size()));
}

// Tab from the focus where it is (none included) until target has it.
bool tabTo(QWindow *window, QWidget *target)
{
    for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(window, Qt::Key_Tab);
    QCoreApplication::processEvents();
    return QApplication::focusWidget() == target;
}

} // namespace

TEST(MenuBarPopoverView, EachControlReportsItsAction)
{
    Recorder recorder;
    MenuBarPopoverView view(recorder.handler());
    view.setContent(Content::make(everything(), translated));
    settle(view);

    for (const ControlAction &c : kControlActions) {
        SCOPED_TRACE(c.button);
        auto *button = view.findChild<QAbstractButton *>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        button->ensurePolished();
        if (auto *scroll = view.findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(button);
        QCoreApplication::processEvents();
        recorder.actions.clear();
        // A press anywhere on the control, its labels included, counts.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
        ASSERT_EQ(recorder.actions.size(), 1);
        EXPECT_EQ(recorder.actions.first(), c.action);
    }

    MenuBarPopoverInput out;
    view.setContent(Content::make(out, translated));
    settle(view);
    auto *signIn = view.findChild<QAbstractButton *>(QStringLiteral("signInButton"));
    ASSERT_NE(signIn, nullptr);
    recorder.actions.clear();
    QTest::mouseClick(signIn, Qt::LeftButton);
    EXPECT_EQ(recorder.actions, QList<Action>{Action::signIn});
    EXPECT_EQ(view.findChild<QScrollArea *>(), nullptr);
}

TEST(MenuBarPopoverView, ShowsTheBackendsTextsAsPlainText)
{
    MenuBarPopoverInput in = everything();
    in.sharingCode = QStringLiteral("<b>AB</b>");
    MenuBarPopoverView view({});
    view.setContent(Content::make(in, translated));
    settle(view);
    auto *code = view.findChild<QLabel *>(QStringLiteral("code"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->textFormat(), Qt::PlainText);
    EXPECT_EQ(code->text(), QStringLiteral("<b>AB</b>"));
}

TEST(MenuBarPopoverView, EverySymbolItDrawsIsMapped)
{
    const Content c = Content::make(everything(), translated);
    QStringList symbols{c.signInPrompt ? c.signInPrompt->symbol : QString(),
                        QStringLiteral("link"),
                        QStringLiteral("doc.on.doc"),
                        QStringLiteral("person.badge.plus"),
                        QStringLiteral("wifi.slash"),
                        QStringLiteral("bolt.fill")};
    symbols << Content::make(MenuBarPopoverInput{}, translated).signInPrompt->symbol;
    for (const Content::StatusRow &r : c.dashboard->statusRows)
        symbols << r.symbol;
    for (const Content::ActionRow &r : c.dashboard->actionRows)
        symbols << r.symbol;
    symbols << c.dashboard->quitRow.symbol;
    for (const QString &s : symbols) {
        if (!s.isEmpty()) {
            EXPECT_TRUE(SystemSymbol::isMapped(s)) << s.toStdString();
        }
    }
}

TEST(MenuBarPopoverView, RemakingTheContentWhileAControlReportsIsSafe)
{
    MenuBarPopoverView *viewPtr = nullptr;
    const MenuBarPopoverInput withBlock = everything();
    MenuBarPopoverInput ended = withBlock;
    ended.quickBlock.reset();
    int ends = 0;
    // Ending the block removes the very button being pressed.
    MenuBarPopoverView view([&](Action a) {
        if (a == Action::endQuickBlock) {
            ++ends;
            viewPtr->setContent(Content::make(ended, translated));
        }
    });
    viewPtr = &view;
    view.setContent(Content::make(withBlock, translated));
    settle(view);
    auto *end = view.findChild<QAbstractButton *>(QStringLiteral("endQuickBlockButton"));
    ASSERT_NE(end, nullptr);
    view.findChild<QScrollArea *>()->ensureWidgetVisible(end);
    QTest::mouseClick(end, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("quickBlockCard")), nullptr);
}

// Websites left through are what the popover says first: the line stands
// above the streak and the rows, whole at the popover's height, in either
// language.
// The popover is kept ready all day: drawn, signed in or out, it keeps no
// font loaded that its letters do not need. Its logo, a feather only the
// colour emoji font has, would keep that font for one glyph.
TEST(MenuBarPopoverView, KeepsNoFontLoadedButItsLettersOnes)
{
    const auto drawn = [](const Content &content) {
        FontCaches::shared().release();
        MenuBarPopoverView view{MenuBarPopoverView::ActionHandler()};
        view.setContent(content);
        settle(view);
        view.grab();
    };
    for (const MenuBarPopoverInput &in : {everything(), MenuBarPopoverInput()}) {
        SCOPED_TRACE(in.isAuthenticated ? "signed in" : "signed out");
        Content lettersOnly = Content::make(in, translated);
        ASSERT_FALSE(lettersOnly.logo.isEmpty());
        lettersOnly.logo.clear();
        drawn(lettersOnly);
        const QStringList letters = test::mappedFontFiles();
        ASSERT_FALSE(letters.isEmpty());

        drawn(Content::make(in, translated));
        EXPECT_EQ(test::mappedFontFiles(), letters);
    }
}

TEST(MenuBarPopoverView, WebsitesNotBlockedIsTheFirstThingShown)
{
    const TextLookup inTurkish = TextLookup::of(LocalizationManager(
        ResourceBundle::module().resourcePath(QStringLiteral("i18n")), QStringLiteral("tr"), QLocale::c()));
    for (const auto &[text, problem] :
         {std::pair{TextLookup(translated), HostsProblem::passwordNotGiven},
          std::pair{inTurkish, HostsProblem::promptNotShown}, std::pair{inTurkish, HostsProblem::writeFailed}}) {
        MenuBarPopoverInput in = everything();
        in.websitesProblem = problem;
        MenuBarPopoverView view({});
        view.setContent(Content::make(in, text));
        settle(view);
        auto *banner = view.findChild<QWidget *>(QStringLiteral("websitesBanner"));
        auto *streak = view.findChild<QWidget *>(QStringLiteral("streak"));
        ASSERT_TRUE(banner && streak);
        const QRect shown(banner->mapTo(&view, QPoint()), banner->size());
        EXPECT_TRUE(view.rect().contains(shown)) << "within the popover without scrolling";
        EXPECT_LT(shown.bottom(), streak->mapTo(&view, QPoint()).y()) << "above the streak";
        // In the warning colour, as the dashboard says the same words.
        auto *words = banner->findChild<QLabel *>(QStringLiteral("websitesText"));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->palette().color(QPalette::WindowText), tintColor(Tint::warning));
        EXPECT_EQ(tintColor(Tint::warning), QColor(251, 191, 36));
    }
}

// Tab round the popover: every control shows that it holds the focus (the
// scroll area round them would be a stop no eye can find), in either
// language; the one the keyboard is on is drawn into <build>/renders/.
TEST(MenuBarPopoverView, EveryTabStopShowsTheFocus)
{
    const TextLookup inTurkish = TextLookup::of(LocalizationManager(
        ResourceBundle::module().resourcePath(QStringLiteral("i18n")), QStringLiteral("tr"), QLocale::c()));
    for (const auto &[suffix, text] : {std::pair{"", TextLookup(translated)}, std::pair{"_tr", inTurkish}}) {
        SCOPED_TRACE(suffix);
        MenuBarPopoverInput in = everything();
        in.websitesProblem = HostsProblem::writeFailed;
        MenuBarPopoverView view({});
        view.setContent(Content::make(in, text));
        settle(view);
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        EXPECT_EQ(test::tabStopsWithoutVisibleFocus(&view), QStringList());

        // The copy button, then down to the dashboard's row: scrolled into
        // view, with its ring.
        auto *row = view.findChild<QAbstractButton *>(QStringLiteral("action_openDashboard"));
        ASSERT_NE(row, nullptr);
        for (int i = 0; i < 20 && QApplication::focusWidget() != row; ++i)
            QTest::keyClick(view.windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), row);
        QCoreApplication::processEvents();
        const QRect shown(row->mapTo(&view, QPoint()), row->size());
        EXPECT_TRUE(view.rect().contains(shown));
        saveRender(view, (std::string("popover_focus_dashboard_row") + suffix).c_str());
    }
}

// The tray's popover, closed with the keyboard on a row far down and opened
// again from the icon: it opens at its top, so that row is out of view, and
// a Space or Return must press nothing there (quitting, or switching the
// main window). Tab then brings the focus to the first control, in view and
// with its ring, drawn into <build>/renders/ with the popover as it opened.
TEST(MenuBarPopoverView, OpenedAgainItPressesNothingOutOfView)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QDBusConnection panelBus = bus.connect(QStringLiteral("popover-panel"));
    QDBusConnection programBus = bus.connect(QStringLiteral("popover-program"));
    {
        ThreadedStatusNotifierWatcher watcher(panelBus);
        ASSERT_TRUE(watcher.start());
        // Tall enough to scroll, with a row that switches the main window
        // and one that quits.
        MenuBarPopoverInput in = everything();
        in.websitesProblem = HostsProblem::writeFailed;
        const struct
        {
            const char *row;
            const char *language;
            TextLookup text;
        } cases[] = {
            {"action_quit", "", translated},
            {"action_openDashboard", "", translated},
            {"action_quit", "_tr", turkish()},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.row) + c.language);
            Recorder recorder;
            StatusItem item(
                [&] {
                    auto *view = new MenuBarPopoverView(recorder.handler());
                    view->setContent(Content::make(in, c.text));
                    return view;
                },
                programBus);
            item.setUp();
            ASSERT_TRUE(item.hasTray());
            QWidget *popover = item.surface();
            // The icon's click, as the panel reports it. A click right after
            // a close belongs to the close, so it is clicked until it opens.
            const auto open = [&] {
                return QTest::qWaitFor(
                    [&] {
                        item.togglePopover(QPoint(400, 10));
                        return popover->isVisible();
                    },
                    5000);
            };
            ASSERT_TRUE(open());
            auto *row = popover->findChild<QAbstractButton *>(QLatin1String(c.row));
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(tabTo(popover->windowHandle(), row));
            ASSERT_TRUE(inView(row));
            QTest::keyClick(popover->windowHandle(), Qt::Key_Escape);
            ASSERT_FALSE(popover->isVisible());

            ASSERT_TRUE(open());
            auto *top = popover->findChild<QWidget *>(QStringLiteral("websitesBanner"));
            ASSERT_NE(top, nullptr);
            EXPECT_TRUE(inView(top)) << "opened at its top";
            ASSERT_FALSE(inView(row));
            QWidget *focused = QApplication::focusWidget();
            EXPECT_TRUE(!focused || !popover->isAncestorOf(focused) || inView(focused))
                << "the keyboard is on " << focused->objectName().toStdString() << ", out of view";
            const QString file
                = QStringLiteral("popover_opened_again_") + QLatin1String(c.row) + QLatin1String(c.language);
            ASSERT_TRUE(popover->grab().save(rendersFolder() + u'/' + file + QStringLiteral(".png")));
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
                QTest::keyClick(popover->windowHandle(), key);
            EXPECT_TRUE(recorder.actions.isEmpty()) << recorder.actions.size() << " action(s) pressed";

            // Tab: the first control, in view, with its ring, and Return
            // presses it.
            QTest::keyClick(popover->windowHandle(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            auto *first = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->objectName(), QStringLiteral("copyCodeButton"));
            EXPECT_TRUE(inView(first));
            EXPECT_TRUE(ControlPainter::showsFocusRing(first));
            ASSERT_TRUE(popover->grab().save(rendersFolder() + u'/' + file + QStringLiteral("_tab.png")));
            QTest::keyClick(popover->windowHandle(), Qt::Key_Return);
            EXPECT_EQ(recorder.actions, QList<Action>{Action::copyCode});
            popover->close();
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("popover-panel"));
    QDBusConnection::disconnectFromBus(QStringLiteral("popover-program"));
}

// Return and Enter press the focused control, as Space does and as they
// press every other button of the program.
TEST(MenuBarPopoverView, ReturnPressesTheFocusedControl)
{
    Recorder recorder;
    MenuBarPopoverView view(recorder.handler());
    view.setContent(Content::make(everything(), translated));
    settle(view);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // From nothing focused, as the popover opens: Tab reaches every control.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();

    for (const ControlAction &c : kControlActions) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            SCOPED_TRACE(std::string(c.button) + " " + QKeySequence(key).toString().toStdString());
            auto *button = view.findChild<QAbstractButton *>(QLatin1String(c.button));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(tabTo(view.windowHandle(), button));
            EXPECT_TRUE(inView(button));
            recorder.actions.clear();
            QTest::keyClick(view.windowHandle(), key);
            EXPECT_EQ(recorder.actions, QList<Action>{c.action});
            EXPECT_EQ(QApplication::focusWidget(), button) << "the focus stays where it was";
        }
    }
    // With Ctrl, Return is another command's key, not a press.
    recorder.actions.clear();
    QTest::keyClick(view.windowHandle(), Qt::Key_Return, Qt::ControlModifier);
    // Not compared with an empty list: Qt compares two empty lists of plain
    // values with a null pointer, which the sanitizer build refuses.
    EXPECT_TRUE(recorder.actions.isEmpty()) << recorder.actions.size() << " action(s) pressed";
}

// Draws the popover into <build>/renders/ for people to look at.
TEST(MenuBarPopoverRenders, EachStateDraws)
{
    const TextLookup inTurkish = TextLookup::of(LocalizationManager(
        ResourceBundle::module().resourcePath(QStringLiteral("i18n")), QStringLiteral("tr"), QLocale::c()));

    MenuBarPopoverInput signedOut;
    signedOut.isBlockingActive = true;
    MenuBarPopoverInput plain = everything();
    plain.isOffline = false;
    plain.quickBlock.reset();
    plain.sharingCode.reset();
    plain.budget->pendingTaskCount = 0;
    const auto websites = [&plain](HostsProblem problem) {
        MenuBarPopoverInput input = plain;
        input.websitesProblem = problem;
        return input;
    };
    MenuBarPopoverInput nearlySpent = everything();
    nearlySpent.budget->usedMinutesToday = 125;
    nearlySpent.isOffline = false;

    struct Render
    {
        const char *file;
        MenuBarPopoverInput input;
        TextLookup text;
        // Tall enough to show every child without scrolling.
        bool full;
    };
    const Render renders[] = {
        {"popover_signed_out", signedOut, translated, false},
        {"popover_signed_in", plain, translated, false},
        {"popover_signed_in_tr", plain, inTurkish, false},
        {"popover_every_child", everything(), translated, true},
        {"popover_budget_above_80", nearlySpent, translated, true},
        {"popover_every_child_tr", everything(), inTurkish, true},
        {"popover_signed_out_tr", signedOut, inTurkish, false},
        {"popover_websites_refused", websites(HostsProblem::passwordNotGiven), translated, false},
        {"popover_websites_refused_tr", websites(HostsProblem::passwordNotGiven), inTurkish, false},
        {"popover_websites_no_prompt", websites(HostsProblem::promptNotShown), translated, false},
        {"popover_websites_no_prompt_tr", websites(HostsProblem::promptNotShown), inTurkish, false},
        {"popover_websites_not_written", websites(HostsProblem::writeFailed), translated, false},
        {"popover_websites_not_written_tr", websites(HostsProblem::writeFailed), inTurkish, false},
    };
    for (const Render &r : renders) {
        SCOPED_TRACE(r.file);
        MenuBarPopoverView view({});
        view.setContent(Content::make(r.input, r.text));
        settle(view);
        if (r.full) {
            auto *stack = view.findChild<QWidget *>(QStringLiteral("dashboard"));
            ASSERT_NE(stack, nullptr);
            const int header = view.findChild<QWidget *>(QStringLiteral("header"))->height();
            view.resize(MenuBarPopoverView::kWidth, header + stack->sizeHint().height());
            QCoreApplication::processEvents();
        }
        saveRender(view, r.file);
        // The popover's own backdrop fills it.
        EXPECT_EQ(view.grab().toImage().pixelColor(2, view.height() - 2), Color::hex(u"0A0A0A"));
    }
}
