#include "Views/SettingsWindow/SettingsWindow.h"
#include "App/Screens/SettingsScreens.h"
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Typography/FontCaches.h"
#include "Platform/AppEvents.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "ViewModels/SettingsWindow/SettingsWindowModel.h"
#include "Views/Kit/TabPage.h"
#include "Views/SettingsWindow/SettingsSidebar.h"
#include "Views/SettingsWindow/TabPlaceholder.h"
#include "Views/Shell/ScreenHost.h"

#include "ShellWorld.h"
#include "ViewModels/SettingsTabs/ProtectionTabModel.h"
#include "Views/LayoutFit.h"
#include "Views/SettingsTabs/ProtectionTab.h"
#include "Views/TabStops.h"
#include "support/Eventually.h"
#include "support/RendersFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace qm;
using qm::test::rendersFolder;

namespace {

// Stand-in tabs that count how often each tag's tab was made. The
// dashboard's has a button asking for the tasks tab, as its view-all does.
struct CountingPages
{
    QMap<int, int> made;

    SettingsPages pages()
    {
        return SettingsPages([this](SettingsTab::Tag tabTag) -> QWidget * {
            const int tag = int(tabTag);
            ++made[tag];
            QWidget *tab = nullptr;
            if (tag == SettingsTab::kDashboard)
                tab = new QPushButton(QStringLiteral("View all"));
            else
                tab = new QLabel(QStringLiteral("tab %1").arg(tag));
            tab->setObjectName(QStringLiteral("tab%1").arg(tag));
            if (auto *button = qobject_cast<QPushButton *>(tab))
                QObject::connect(button, &QPushButton::clicked, [] { emit AppEvents::shared().qmNavigateToTab(6); });
            return tab;
        });
    }
};

// The window over a model made for it, as the shell puts them together.
std::unique_ptr<SettingsWindow> windowOver(
    SettingsPages pages, int startTab, TextLookup text = [](const QString &k) { return L.t(k); },
    QLocale casing = QLocale(QLocale::English))
{
    auto *model = new SettingsWindowModel(startTab, SidebarContent::headerFor(ResourceBundle::module()),
                                          std::move(text), std::move(casing));
    return std::unique_ptr<SettingsWindow>(
        hostScreen<SettingsWindow>(model, SettingsWindow::Deps{AppEvents::shared(), std::move(pages)}));
}

QList<int> highlighted(const SettingsWindow &window)
{
    QList<int> tags;
    for (const SettingsTab &tab : SettingsTab::all()) {
        if (window.sidebar()->row(int(tab.tag))->isChecked())
            tags << int(tab.tag);
    }
    return tags;
}

QString shownName(const SettingsWindow &window)
{
    return window.shownTab() ? window.shownTab()->objectName() : QString();
}

void retireOldTabs()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The title of the tab shown: a built tab's frame, or a placeholder.
QString shownTitle(const SettingsWindow &window)
{
    if (auto *page = qobject_cast<TabPage *>(window.shownTab()))
        return page->title();
    if (auto *placeholder = qobject_cast<TabPlaceholder *>(window.shownTab()))
        return placeholder->title();
    return QStringLiteral("(no tab)");
}

QMUser signedIn(std::optional<QString> displayName, const QString &email = QStringLiteral("ada@example.com"))
{
    QMUser user;
    user.id = QStringLiteral("u1");
    user.email = email;
    user.displayName = std::move(displayName);
    return user;
}

} // namespace

TEST(SettingsWindow, FollowsNavigationRequests)
{
    // A step is a navigation request, or a click on a row when `click`.
    struct Step
    {
        int tag;
        bool click = false;
    };
    const struct
    {
        const char *name;
        int start;
        QList<Step> steps;
        const char *shown;
        QList<int> highlighted;
        QMap<int, int> made;
    } cases[] = {
        {"tasks while the dashboard shows", 0, {{6}}, "tab6", {6}, {{0, 1}, {6, 1}}},
        {"12 shows the dashboard with no row", 0, {{12}}, "tab0", {}, {{0, 2}}},
        {"-1, then a click selects as usual", 0, {{-1}, {3, true}}, "tab3", {3}, {{0, 2}, {3, 1}}},
        {"the same tag twice makes it once", 0, {{6}, {6}}, "tab6", {6}, {{0, 1}, {6, 1}}},
        {"0, 12 and 0 again make three dashboards", 0, {{12}, {0}}, "tab0", {0}, {{0, 3}}},
        {"12 then -1 keep one dashboard", 0, {{12}, {-1}}, "tab0", {}, {{0, 2}}},
        {"clicking the selected row", 0, {{0, true}}, "tab0", {0}, {{0, 1}}},
        {"leaving tasks and coming back", 0, {{6}, {3}, {6}}, "tab6", {6}, {{0, 1}, {3, 1}, {6, 2}}},
        {"opened on a tab", 4, {}, "tab4", {4}, {{4, 1}}},
        {"opened on a tag without a row", 12, {}, "tab0", {}, {{0, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CountingPages counting;
        const auto owned = windowOver(counting.pages(), c.start);
        SettingsWindow &window = *owned;
        window.show();
        for (const Step &step : c.steps) {
            if (step.click)
                QTest::mouseClick(window.sidebar()->row(step.tag), Qt::LeftButton);
            else
                emit AppEvents::shared().qmNavigateToTab(step.tag);
            retireOldTabs();
        }
        EXPECT_EQ(shownName(window), QLatin1String(c.shown));
        EXPECT_EQ(window.selectedTab(), c.steps.isEmpty() ? c.start : c.steps.last().tag);
        EXPECT_EQ(highlighted(window), c.highlighted);
        EXPECT_EQ(counting.made, c.made);
        // Retired tabs are gone; only the shown one is left.
        EXPECT_EQ(window.findChildren<QWidget *>(QRegularExpression(QStringLiteral("^tab\\d+$"))).size(), 1);
    }
}

TEST(SettingsWindow, RequestsBeforeTheWindowAreLost)
{
    emit AppEvents::shared().qmNavigateToTab(6);
    CountingPages counting;
    const auto owned = windowOver(counting.pages(), 0);
    SettingsWindow &window = *owned;
    EXPECT_EQ(shownName(window), QStringLiteral("tab0"));
    EXPECT_EQ(counting.made, (QMap<int, int>{{0, 1}}));
}

TEST(SettingsWindow, TabAskingForAnotherFromItsOwnButton)
{
    CountingPages counting;
    const auto owned = windowOver(counting.pages(), 0);
    SettingsWindow &window = *owned;
    window.show();
    QPointer<QWidget> dashboard = window.shownTab();
    QTest::mouseClick(qobject_cast<QPushButton *>(dashboard.data()), Qt::LeftButton);
    EXPECT_EQ(shownName(window), QStringLiteral("tab6"));
    EXPECT_TRUE(dashboard); // still alive until its click has returned
    retireOldTabs();
    EXPECT_FALSE(dashboard);
    EXPECT_EQ(highlighted(window), QList<int>{6});
}

// Closing the window lets its tab go with everything the tab holds; opening
// it again makes the selected tab anew, once, and a navigation while it is
// closed is followed when it opens.
TEST(SettingsWindow, ClosingReleasesTheTab)
{
    const struct
    {
        const char *name;
        int navigateWhileClosed; // -1: none
        const char *shown;
        QMap<int, int> made;
    } cases[] = {
        {"reopened on the same tab", -1, "tab3", {{3, 2}}},
        {"asked for another tab while closed", 6, "tab6", {{3, 1}, {6, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CountingPages counting;
        const auto owned = windowOver(counting.pages(), 3);
        SettingsWindow &window = *owned;
        window.show();
        QPointer<QWidget> tab = window.shownTab();
        ASSERT_TRUE(tab);

        window.close();
        EXPECT_EQ(window.shownTab(), nullptr);
        retireOldTabs();
        EXPECT_FALSE(tab);
        EXPECT_TRUE(window.findChildren<QWidget *>(QRegularExpression(QStringLiteral("^tab\\d+$"))).isEmpty());

        if (c.navigateWhileClosed >= 0)
            emit AppEvents::shared().qmNavigateToTab(c.navigateWhileClosed);
        window.show();
        retireOldTabs();
        EXPECT_EQ(shownName(window), QLatin1String(c.shown));
        EXPECT_EQ(counting.made, c.made);
        EXPECT_EQ(window.findChildren<QWidget *>(QRegularExpression(QStringLiteral("^tab\\d+$"))).size(), 1);
    }
}

namespace {

// The shared pool's threads that wait for work.
int idlePoolThreads()
{
    int idle = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)")
            ++idle;
    }
    return idle - QThreadPool::globalInstance()->activeThreadCount();
}

} // namespace

// Closed, the window keeps no picture of itself (the backing store at the
// window's size, megabytes), no fonts and no idle worker threads; shown
// again, it is drawn whole, the same as before it was closed, as it opens on
// the same tab.
TEST(SettingsWindow, ClosingReleasesItsPictureFontsAndThreads)
{
    // The clean-up of a window closed before this one is not counted here.
    retireOldTabs();
    QCoreApplication::sendPostedEvents();
    QSignalSpy fontsReleased(&FontCaches::shared(), &FontCaches::released);
    CountingPages counting;
    const auto owned = windowOver(counting.pages(), 3);
    SettingsWindow &window = *owned;
    const auto onScreen = [&window] {
        // What the desktop is given: the backing store's pixels.
        return window.screen()->grabWindow(window.winId()).toImage();
    };
    const auto drawn = [&window] {
        window.repaint();
        QCoreApplication::processEvents();
        return window.backingStore() && window.backingStore()->size() == window.size();
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(drawn());
    const QImage before = onScreen();
    ASSERT_FALSE(before.isNull());
    // A picture the window scaled on the shared pool left a thread there.
    QSemaphore ran;
    QThreadPool::globalInstance()->start([&ran] { ran.release(); });
    ran.acquire();
    QM_ASSERT_EVENTUALLY(QThreadPool::globalInstance()->activeThreadCount() == 0, 5000);
    ASSERT_GE(idlePoolThreads(), 1);

    window.close();
    retireOldTabs();
    ASSERT_TRUE(window.backingStore());
    const QSize kept = window.backingStore()->size();
    EXPECT_LE(kept.width() * kept.height(), 1) << kept.width() << "x" << kept.height();
    QM_EXPECT_EVENTUALLY(fontsReleased.count() == 1, 5000);
    // A thread the pool let go of leaves the process a moment after the
    // pool stops waiting for it; one kept idle would wait half a minute.
    QM_EXPECT_EVENTUALLY(idlePoolThreads() == 0, 5000);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    retireOldTabs();
    ASSERT_TRUE(drawn());
    EXPECT_EQ(onScreen(), before);
}

TEST(SettingsWindow, SizeAndDarkOnALightDesktop)
{
    const QPalette desktop = QApplication::palette();
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(light);
    {
        CountingPages counting;
        const auto owned = windowOver(counting.pages(), 0);
        SettingsWindow &window = *owned;
        window.show();
        EXPECT_GE(window.minimumWidth(), 700);
        EXPECT_GE(window.minimumHeight(), 500);
        window.resize(300, 200);
        EXPECT_GE(window.width(), 700);
        EXPECT_EQ(window.sidebar()->width(), 180);
        const QImage image = window.grab().toImage();
        EXPECT_EQ(image.pixelColor(2, image.height() - 2), Color::hex(u"0D0D12"));
        EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), Color::qmBgPrimary());
        EXPECT_EQ(window.palette().color(QPalette::Window), Color::qmBgPrimary());
    }
    QApplication::setPalette(desktop);
}

// QTest on the window as the shell builds it, over a real store.
TEST(MainWindowFlow, ClickEveryRowInTurnThenSignOut)
{
    test::ShellWorld world;
    world.state().setCurrentUser(signedIn(QStringLiteral("ada")));
    std::unique_ptr<SettingsWindow> owned(makeSettingsWindow(world.context(), SettingsTab::Tag::Dashboard));
    SettingsWindow &window = *owned;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(window.sidebar()->userCard(), nullptr);
    EXPECT_EQ(window.sidebar()->userCard()->accessibleName(), QStringLiteral("ada"));

    for (const SettingsTab &tab : SettingsTab::all()) {
        SCOPED_TRACE(int(tab.tag));
        QAbstractButton *row = window.sidebar()->row(int(tab.tag));
        window.sidebar()->sectionList()->ensureWidgetVisible(row);
        QTest::mouseClick(row, Qt::LeftButton);
        retireOldTabs();
        ASSERT_NE(window.shownTab(), nullptr);
        // The streak and about tabs draw a header of their own; every other
        // tab shows its title on the tab frame or the placeholder.
        if (tab.tag != SettingsTab::Tag::Streak && tab.tag != SettingsTab::Tag::About) {
            EXPECT_EQ(shownTitle(window), L.t(QLatin1String(tab.labelKey)));
        }
        EXPECT_EQ(highlighted(window), QList<int>{int(tab.tag)});
    }

    // Closed, the window keeps no tab and no tab's model; opened again, it
    // shows the last tab.
    window.close();
    retireOldTabs();
    EXPECT_EQ(window.shownTab(), nullptr);
    EXPECT_TRUE(window.findChildren<TabPage *>().isEmpty());
    QStringList models;
    for (const QObject *child : window.findChildren<QObject *>()) {
        const QString type = QString::fromLatin1(child->metaObject()->className());
        if (type.endsWith(QStringLiteral("Model")) && child != &window.model())
            models << type;
    }
    EXPECT_EQ(models, QStringList());
    window.show();
    ASSERT_NE(window.shownTab(), nullptr);
    EXPECT_EQ(highlighted(window), QList<int>{int(SettingsTab::all().back().tag)});

    world.state().setCurrentUser(signedIn(std::nullopt, QStringLiteral("zoe@example.com")));
    ASSERT_NE(window.sidebar()->userCard(), nullptr);
    EXPECT_EQ(window.sidebar()->userCard()->accessibleName(), QStringLiteral("zoe@example.com"));

    world.state().setCurrentUser(std::nullopt); // signed out
    EXPECT_EQ(window.sidebar()->userCard(), nullptr);
    EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("userCard")), nullptr);
}

// Tab round the window on every tab: each stop shows that it holds the focus
// (the tab's own scroll area would be one no eye can find), and the round
// passes through the sidebar by the row of the tab shown, also on a tab
// without a control of its own.
TEST(MainWindowFlow, EveryTabStopOfEveryTabShowsTheFocus)
{
    test::ShellWorld world;
    world.state().setCurrentUser(signedIn(QStringLiteral("ada")));
    std::unique_ptr<SettingsWindow> owned(makeSettingsWindow(world.context(), SettingsTab::Tag::Dashboard));
    SettingsWindow &window = *owned;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const SettingsTab &tab : SettingsTab::all()) {
        SCOPED_TRACE(tab.labelKey);
        QAbstractButton *row = window.sidebar()->row(int(tab.tag));
        window.sidebar()->sectionList()->ensureWidgetVisible(row);
        QTest::mouseClick(row, Qt::LeftButton);
        retireOldTabs();
        // The round starts from nothing focused, so that it meets the
        // clicked row too.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QList<QWidget *> met;
        EXPECT_EQ(test::tabStopsWithoutVisibleFocus(&window, 60, &met), QStringList());
        EXPECT_TRUE(met.contains(row)) << met.size() << " stops, none the tab's row";
    }
}

namespace {

// The sidebar's row that holds the focus; nullptr while the focus is
// elsewhere or nowhere.
QAbstractButton *focusedRow(const SettingsWindow &window)
{
    for (const SettingsTab &tab : SettingsTab::all()) {
        QAbstractButton *row = window.sidebar()->row(int(tab.tag));
        if (row->hasFocus())
            return row;
    }
    return nullptr;
}

// Where a tag's row stands in the sidebar, counted across the sections.
int rowIndex(SettingsTab::Tag tag)
{
    const auto all = SettingsTab::all();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].tag == tag)
            return int(i);
    }
    return -1;
}

} // namespace

// The keyboard alone opens every tab from a tab with many controls and from
// tabs with none: Tab until the focus is in the sidebar, then the arrow keys
// to the tab's row (across the sections, the ring on the row reached, nothing
// chosen on the way), then Space or Return, which opens it and leaves the
// focus on its row.
TEST(MainWindowFlow, TheKeyboardAloneOpensEveryTab)
{
    test::ShellWorld world;
    world.state().setCurrentUser(signedIn(QStringLiteral("ada")));
    const SettingsTab::Tag starts[]
        = {SettingsTab::Tag::Dashboard, SettingsTab::Tag::Streak, SettingsTab::Tag::Groups, SettingsTab::Tag::Devices};
    for (const SettingsTab::Tag start : starts) {
        for (const SettingsTab &target : SettingsTab::all()) {
            if (target.tag == start)
                continue;
            const Qt::Key choose = rowIndex(target.tag) % 2 ? Qt::Key_Return : Qt::Key_Space;
            SCOPED_TRACE(std::to_string(int(start)) + " to " + target.labelKey
                         + (choose == Qt::Key_Space ? " by Space" : " by Return"));
            std::unique_ptr<SettingsWindow> owned(makeSettingsWindow(world.context(), start));
            SettingsWindow &window = *owned;
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            QWindow *keys = window.windowHandle();

            QAbstractButton *at = nullptr;
            for (int presses = 0; presses < 60 && !at; ++presses) {
                QTest::keyClick(keys, Qt::Key_Tab);
                at = focusedRow(window);
            }
            ASSERT_NE(at, nullptr) << "Tab never reached the sidebar";
            EXPECT_EQ(at, window.sidebar()->row(int(start)));

            const int steps = rowIndex(target.tag) - rowIndex(start);
            for (int i = 0; i < std::abs(steps); ++i)
                QTest::keyClick(keys, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
            QAbstractButton *row = window.sidebar()->row(int(target.tag));
            ASSERT_EQ(focusedRow(window), row);
            EXPECT_TRUE(ControlPainter::showsFocusRing(row));
            EXPECT_EQ(window.selectedTab(), int(start));

            const QPointer<QWidget> before = window.shownTab();
            QTest::keyClick(keys, choose);
            retireOldTabs();
            EXPECT_EQ(window.selectedTab(), int(target.tag));
            EXPECT_EQ(highlighted(window), QList<int>{int(target.tag)});
            EXPECT_FALSE(before);
            EXPECT_NE(window.shownTab(), nullptr);
            EXPECT_EQ(focusedRow(window), row);
        }
    }
}

// A tab opened while a control of the tab on show holds the keyboard focus
// (a shortcut, the tray, a notification): the focus goes to the new tab's
// row at once, where the arrows go on from, and never stays with the
// control hidden for retiring (whose keys nobody would see, and whose end
// would leave nothing focused).
TEST(MainWindowFlow, TheFocusInALeavingTabGoesToTheSidebar)
{
    test::ShellWorld world;
    world.state().setCurrentUser(signedIn(QStringLiteral("ada")));
    for (const SettingsTab::Tag target :
         {SettingsTab::Tag::Streak, SettingsTab::Tag::Groups, SettingsTab::Tag::Devices}) {
        SCOPED_TRACE(int(target));
        std::unique_ptr<SettingsWindow> owned(makeSettingsWindow(world.context(), SettingsTab::Tag::Dashboard));
        SettingsWindow &window = *owned;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWindow *keys = window.windowHandle();
        QWidget *control = nullptr;
        for (int presses = 0; presses < 60 && !control; ++presses) {
            QTest::keyClick(keys, Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            if (focused && window.shownTab()->isAncestorOf(focused))
                control = focused;
        }
        ASSERT_NE(control, nullptr) << "no control of the dashboard took the focus";

        emit AppEvents::shared().qmNavigateToTab(int(target));
        QAbstractButton *row = window.sidebar()->row(int(target));
        EXPECT_EQ(QApplication::focusWidget(), row);
        retireOldTabs();
        EXPECT_EQ(QApplication::focusWidget(), row);
        QTest::keyClick(keys, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), window.sidebar()->row(int(target) + 1));
        EXPECT_TRUE(ControlPainter::showsFocusRing(QApplication::focusWidget()));
    }
}

// At its smallest the window still shows every tab whole: no header button
// or one-line text cut short, nothing standing past its edge. Every tab as
// the shell makes it, and the protection tab (the widest header) in Turkish.
TEST(MainWindowAtMinimumSize, EveryTabFits)
{
    test::ShellWorld world;
    world.state().setCurrentUser(signedIn(QStringLiteral("ada")));
    const QSize smallest(SettingsWindow::kMinimumWidth, SettingsWindow::kMinimumHeight);
    ASSERT_EQ(smallest, QSize(700, 500));
    {
        std::unique_ptr<SettingsWindow> owned(makeSettingsWindow(world.context(), SettingsTab::Tag::Dashboard));
        SettingsWindow &window = *owned;
        window.resize(smallest);
        window.show();
        for (const SettingsTab &tab : SettingsTab::all()) {
            window.sidebar()->sectionList()->ensureWidgetVisible(window.sidebar()->row(int(tab.tag)));
            QTest::mouseClick(window.sidebar()->row(int(tab.tag)), Qt::LeftButton);
            retireOldTabs();
            test::expectEverythingFits(&window, QLatin1String(tab.labelKey));
        }
    }
    const LocalizationManager turkish(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                      QStringLiteral("tr"), QLocale::c());
    const TextLookup inTurkish = TextLookup::of(turkish);
    ShellContext &context = world.context();
    SettingsPages pages([&context, inTurkish](SettingsTab::Tag) -> QWidget * {
        const EngineServices &services = context.services;
        auto *model = new ProtectionTabModel(
            {context.state, services.monitor, services.events, services.clock, services.scheduler, {}, inTurkish});
        auto *view = new ProtectionTab(
            *model, {[](QWidget *) -> QDialog * { return nullptr; }, [](QWidget *) -> QDialog * { return nullptr; }});
        model->setParent(view);
        return view;
    });
    const auto owned
        = windowOver(std::move(pages), int(SettingsTab::Tag::Protection), inTurkish, QLocale(QLocale::Turkish));
    SettingsWindow &window = *owned;
    window.resize(smallest);
    window.show();
    test::expectEverythingFits(&window, QStringLiteral("protection in Turkish"));
}

// In both languages at the smallest size and a roomy one: the sidebar's list
// ends where the user card begins, shows a scroll bar whenever its rows do
// not all fit, and scrolls the row of the tab shown into full view.
TEST(MainWindowSidebar, EveryRowIsInReachAndNothingLiesUnderTheCard)
{
    const LocalizationManager turkish(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                      QStringLiteral("tr"), QLocale::c());
    const struct
    {
        const char *name;
        TextLookup text;
        QLocale casing;
    } languages[] = {
        {"en", [](const QString &k) { return L.t(k); }, QLocale(QLocale::English)},
        {"tr", [&turkish](const QString &k) { return turkish.t(k); }, QLocale(QLocale::Turkish)},
    };
    for (const auto &language : languages) {
        for (const QSize size :
             {QSize(SettingsWindow::kMinimumWidth, SettingsWindow::kMinimumHeight), QSize(900, 640)}) {
            SCOPED_TRACE(std::string(language.name) + " " + std::to_string(size.height()));
            const TextLookup text = language.text;
            const auto owned = windowOver(SettingsPages([text](SettingsTab::Tag tag) -> QWidget * {
                                              return new TabPlaceholder(
                                                  text(QLatin1String(SettingsTab::withTag(int(tag))->labelKey)));
                                          }),
                                          0, language.text, language.casing);
            SettingsWindow &window = *owned;
            window.model().setCurrentUser(signedIn(QStringLiteral("ada")));
            window.resize(size);
            window.show();
            QCoreApplication::processEvents();
            QScrollArea *list = window.sidebar()->sectionList();
            QWidget *card = window.sidebar()->userCard();
            ASSERT_NE(card, nullptr);
            const QWidget *viewport = list->viewport();
            const QRect shown(viewport->mapTo(&window, QPoint(0, 0)), viewport->size());
            EXPECT_LE(shown.bottom(), card->mapTo(&window, QPoint(0, 0)).y());
            const bool allFit = list->widget()->height() <= viewport->height();
            EXPECT_EQ(list->verticalScrollBar()->isVisible(), !allFit);
            test::expectEverythingFits(&window, QString::fromLatin1(language.name));
            for (const SettingsTab &tab : SettingsTab::all()) {
                window.model().selectTab(int(tab.tag));
                QCoreApplication::processEvents();
                QWidget *row = window.sidebar()->row(int(tab.tag));
                const QRect box(row->mapTo(viewport, QPoint(0, 0)), row->size());
                EXPECT_TRUE(viewport->rect().contains(box)) << tab.labelKey;
            }
        }
    }
}

// The user card's name stays on one line: a name longer than the sidebar is
// cut short, and its whole text is then in the card's tooltip, at the
// smallest size as at the default one.
TEST(MainWindowSidebar, ALongNameCutShortIsWholeInItsTooltip)
{
    const QString longName = QStringLiteral("Bartholomew Fitzgerald-Worthington of Lower Wallop");
    const struct
    {
        const char *name;
        std::optional<QString> displayName;
        QString email;
        QString tooltip;
    } cases[] = {
        {"a short name", QStringLiteral("ada"), QStringLiteral("ada@example.com"), QString()},
        {"a long name", longName, QStringLiteral("ada@example.com"), longName},
        {"a long address without a name", std::nullopt, QStringLiteral("bartholomew.fitzgerald@example.com"),
         QStringLiteral("bartholomew.fitzgerald@example.com")},
    };
    for (const auto &c : cases) {
        for (const QSize size :
             {QSize(SettingsWindow::kMinimumWidth, SettingsWindow::kMinimumHeight), QSize(900, 640)}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.width()));
            const auto owned = windowOver(SettingsPages([](SettingsTab::Tag) -> QWidget * { return new QWidget; }), 0);
            SettingsWindow &window = *owned;
            window.model().setCurrentUser(signedIn(c.displayName, c.email));
            window.resize(size);
            window.show();
            QCoreApplication::processEvents();
            auto *name = window.findChild<QWidget *>(QStringLiteral("userName"));
            ASSERT_NE(name, nullptr);
            // Drawn (a cut label sets its tooltip as it is laid out and drawn).
            name->repaint();
            EXPECT_EQ(name->toolTip(), c.tooltip);
            EXPECT_LE(name->mapTo(&window, QPoint(name->width(), 0)).x(), window.sidebar()->width());
        }
    }
}

// Draws the window's sidebar around stand-in tabs into <build>/renders/ for
// people to look at (the real tabs are drawn by MainWindowRenders).
TEST(SettingsWindowRenders, SignedInTooLowAndTurkish)
{
    const LocalizationManager turkish(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                      QStringLiteral("tr"), QLocale::c());
    const auto english = [](const QString &k) { return L.t(k); };
    const auto inTurkish = [&turkish](const QString &k) { return turkish.t(k); };
    const struct
    {
        const char *file;
        int tab;
        QSize size;
        std::optional<QMUser> user;
        TextLookup text;
        QLocale casing;
        bool scrolledToEnd = false;
    } renders[] = {
        {"sidebar_signed_in", 0, {900, 640}, signedIn(QStringLiteral("ada")), english, QLocale(QLocale::English)},
        {"sidebar_address_only",
         6,
         {900, 640},
         signedIn(std::nullopt, QStringLiteral("zoe@example.com")),
         english,
         QLocale(QLocale::English)},
        {"sidebar_too_low",
         10,
         {700, 500},
         signedIn(QStringLiteral("Bartholomew Fitzgerald-Worthington of Lower Wallop")),
         english,
         QLocale(QLocale::English),
         true},
        {"sidebar_tr", 5, {900, 640}, signedIn(QString::fromUtf8("şule yılmaz")), inTurkish, QLocale(QLocale::Turkish)},
    };
    for (const auto &r : renders) {
        SCOPED_TRACE(r.file);
        const TextLookup text = r.text;
        const auto owned
            = windowOver(SettingsPages([text](SettingsTab::Tag tag) -> QWidget * {
                             return new TabPlaceholder(text(QLatin1String(SettingsTab::withTag(int(tag))->labelKey)));
                         }),
                         r.tab, r.text, r.casing);
        SettingsWindow &window = *owned;
        window.model().setCurrentUser(r.user);
        window.resize(r.size);
        window.show();
        QCoreApplication::processEvents();
        QScrollBar *scroll = window.sidebar()->sectionList()->verticalScrollBar();
        if (r.scrolledToEnd) {
            // Too low for every row: the list scrolls between the header and
            // the card, which both stay in view.
            EXPECT_GT(scroll->maximum(), 0);
            scroll->setValue(scroll->maximum());
            QCoreApplication::processEvents();
        }
        QWidget *card = window.sidebar()->userCard();
        ASSERT_NE(card, nullptr);
        EXPECT_LE(card->mapTo(&window, QPoint(0, card->height())).y(), window.height());
        EXPECT_TRUE(window.sidebar()->headerIcon()->isVisible());
        const QString file = rendersFolder() + QLatin1Char('/') + QLatin1String(r.file) + QStringLiteral(".png");
        ASSERT_TRUE(window.grab().save(file)) << file.toStdString();
    }
}

// Draws the sidebar with a row focused from the keyboard (the ring on a row
// beside the selected one, and on the selected one) into <build>/renders/,
// in both languages at the smallest width and the default one; the window is
// dark on every desktop, so there is no light one to draw.
TEST(SettingsWindowRenders, AFocusedRow)
{
    const LocalizationManager turkish(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                      QStringLiteral("tr"), QLocale::c());
    const auto english = [](const QString &k) { return L.t(k); };
    const auto inTurkish = [&turkish](const QString &k) { return turkish.t(k); };
    const struct
    {
        const char *file;
        SettingsTab::Tag tab;
        SettingsTab::Tag focused;
        QSize size;
        TextLookup text;
        QLocale casing;
    } renders[] = {
        {"sidebar_focus_en_900",
         SettingsTab::Tag::Dashboard,
         SettingsTab::Tag::Groups,
         {900, 640},
         english,
         QLocale(QLocale::English)},
        {"sidebar_focus_en_700",
         SettingsTab::Tag::Devices,
         SettingsTab::Tag::About,
         {700, 500},
         english,
         QLocale(QLocale::English)},
        {"sidebar_focus_tr_900",
         SettingsTab::Tag::Streak,
         SettingsTab::Tag::Streak,
         {900, 640},
         inTurkish,
         QLocale(QLocale::Turkish)},
        {"sidebar_focus_tr_700",
         SettingsTab::Tag::Schedule,
         SettingsTab::Tag::Protection,
         {700, 500},
         inTurkish,
         QLocale(QLocale::Turkish)},
    };
    for (const auto &r : renders) {
        SCOPED_TRACE(r.file);
        const TextLookup text = r.text;
        const auto owned
            = windowOver(SettingsPages([text](SettingsTab::Tag tag) -> QWidget * {
                             return new TabPlaceholder(text(QLatin1String(SettingsTab::withTag(int(tag))->labelKey)));
                         }),
                         int(r.tab), r.text, r.casing);
        SettingsWindow &window = *owned;
        window.model().setCurrentUser(signedIn(QStringLiteral("ada")));
        window.resize(r.size);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWindow *keys = window.windowHandle();
        QTest::keyClick(keys, Qt::Key_Tab);
        const int steps = rowIndex(r.focused) - rowIndex(r.tab);
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(keys, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        QAbstractButton *row = window.sidebar()->row(int(r.focused));
        ASSERT_EQ(focusedRow(window), row);
        ASSERT_TRUE(ControlPainter::showsFocusRing(row));
        QCoreApplication::processEvents();
        // The focused row is in full view, also where the list scrolls.
        const QWidget *viewport = window.sidebar()->sectionList()->viewport();
        EXPECT_TRUE(viewport->rect().contains(QRect(row->mapTo(viewport, QPoint(0, 0)), row->size())));
        const QString file = rendersFolder() + QLatin1Char('/') + QLatin1String(r.file) + QStringLiteral(".png");
        ASSERT_TRUE(window.grab().save(file)) << file.toStdString();
    }
}
