#include "Views/MenuBarPopover/MenuBarPopoverView.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/FontCaches.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"

#include "Views/LayoutFit.h"
#include "Views/TabStops.h"
#include "support/MappedFontFiles.h"
#include "support/RendersFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using qm::test::rendersFolder;

namespace {

using Content = MenuBarPopoverContent;
using Action = Content::Action;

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

} // namespace

TEST(MenuBarPopoverView, EachControlReportsItsAction)
{
    Recorder recorder;
    MenuBarPopoverView view(recorder.handler());
    view.setContent(Content::make(everything(), translated));
    settle(view);

    struct Case
    {
        const char *button;
        Action action;
    };
    const Case cases[] = {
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
    for (const Case &c : cases) {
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
