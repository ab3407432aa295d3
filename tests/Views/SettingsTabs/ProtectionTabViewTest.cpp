/*
 * Tests for the protection settings tab: rule rows that open and close with an animation, the
 * delete confirmation, a rule list that makes rows only as they come into view, the browser note,
 * and PNG renders of each state in English and Turkish. The rule and domains helpers build
 * BlockRule values with set counts of sites and apps. TabWorld wires a ProtectionTabModel to the
 * parts of a StoreFixture, shows the tab, and saves renders. Each test changes the fixture's store
 * or monitor, then processes events so the tab has caught up before anything is checked.
 */
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Motion/QMMotion.h"
#include "Platform/AppEvents.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/ProtectionTabModel.h"
#include "Views/SettingsTabs/ProtectionTab.h"
#include "Views/SettingsTabs/RuleList.h"
#include "Views/SettingsTabs/RuleRow.h"

#include "Views/LayoutFit.h"
#include "Views/TabRender.h"
#include "support/Eventually.h"
#include "support/FakeBrowserTabReader.h"
#include "support/RendersFolder.h"
#include "support/StoreFixture.h"

#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qm;
using namespace Qt::Literals::StringLiterals;
using qm::test::rendersFolder;

namespace {

// Numbers the names from 1, so domains(3, "site") gives site1.example, site2.example and
// site3.example; a count of zero or less gives an empty list.
QStringList domains(int count, const QString &stem)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << u"%1%2.example"_s.arg(stem).arg(i + 1);
    return list;
}

// Every rule is enabled. Sites come from domains(sites, "site"), so a rule with 3 sites lists
// site1.example to site3.example. Apps are listed only under the "macos" key, and with no apps
// customApps is left unset.
BlockRule rule(const QString &id, std::optional<QString> category, std::optional<QString> name, int apps, int sites,
               const QString &policy = u"permanent"_s)
{
    BlockRule r;
    r.id = id;
    r.category = std::move(category);
    r.customName = std::move(name);
    r.enabled = true;
    r.unblockPolicy = policy;
    // Only the cooldown policy gets hours, always 24; other policies leave cooldownHours
    // untouched.
    if (policy == u"cooldown"_s)
        r.cooldownHours = 24;
    r.customDomains = domains(sites, u"site"_s);
    if (apps > 0) {
        QList<AppInfo> list;
        const QStringList names{u"Steam"_s, u"Discord"_s, u"Slack"_s, u"Spotify"_s};
        for (int i = 0; i < apps; ++i)
            list << AppInfo{.bundleId = u"org.example.app%1"_s.arg(i), .name = names.value(i, u"App %1"_s.arg(i))};
        r.customApps = AppInfoMap{{u"macos"_s, list}};
    }
    return r;
}

// Five rules, one for each of the four policies plus an unnamed one; the markup in the fourth name
// is there so renders show whether names are drawn as plain text.
QList<BlockRule> someRules()
{
    return {
        rule(u"social"_s, u"social_media"_s, std::nullopt, 0, 0),
        rule(u"evenings"_s, u"custom"_s, u"Evenings"_s, 2, 11, u"cooldown"_s),
        rule(u"games"_s, u"gaming"_s, std::nullopt, 1, 0, u"flexible"_s),
        rule(u"empty"_s, u"custom"_s, u"<b>Nothing yet</b>"_s, 0, 0, u"timed"_s),
        // Saved without a name: called what the editor called it.
        rule(u"unnamed"_s, u"custom"_s, QString(), 0, 0),
    };
}

// The tab over the fixture's store, with the social-media list of 20 domains.
struct TabWorld
{
    // The category lookup gives 20 domains for social_media and none for any other category.
    explicit TabWorld(TextLookup text = TextLookup::translated())
    {
        auto *model = new ProtectionTabModel(
            {store.state, store.monitor, AppEvents::shared(), store.clock, store.scheduler,
             [](const QString &category) {
                 return category == u"social_media"_s ? domains(20, u"social"_s) : QStringList{};
             },
             std::move(text)});
        // Sheets that are never opened here: the header's buttons show enabled.
        const auto none = [](QWidget *) -> QDialog * { return nullptr; };
        tab = std::make_unique<ProtectionTab>(*model, ProtectionTab::Sheets{none, none});
        // Parented to the tab, the model is deleted with it when the unique_ptr lets the tab go,
        // and not before.
        model->setParent(tab.get());
        tab->resize(760, 900);
        tab->show();
        // Lets the shown tab lay itself out before a test reads its geometry.
        QCoreApplication::processEvents();
    }

    // Writes the tab, or the given widget, to <renders>/<name>.png after pending events have run.
    // A failed save stops the test.
    void save(const char *name, QWidget *widget = nullptr)
    {
        QCoreApplication::processEvents();
        QWidget *shown = widget ? widget : tab.get();
        // The tab has no parent and so is a window too; a child widget that is not a window skips
        // the fit check.
        if (shown->isWindow())
            test::expectEverythingFits(shown, QLatin1String(name));
        const QString file = rendersFolder() + u'/' + QLatin1String(name) + u".png"_s;
        // The main window's content area lies under every tab.
        QPixmap picture(shown->size());
        // Filled first, so whatever the widget leaves undrawn shows this colour.
        picture.fill(Color::qmBgPrimary());
        // A box draws its own background; the tab lies on the content area's.
        shown->render(&picture, QPoint(), QRegion(),
                      widget ? QWidget::DrawWindowBackground | QWidget::DrawChildren : QWidget::DrawChildren);
        ASSERT_TRUE(picture.save(file)) << file.toStdString();
    }

    // Declared before tab, so it is destroyed after the tab and the model, which hold its parts.
    test::StoreFixture store;
    std::unique_ptr<ProtectionTab> tab;
};

} // namespace

// With TextLookup::keys() the texts are the keys themselves, which the accessible name is checked
// against.
TEST(RuleRow, OpensWithItsHeaderAndOffersDeletionOnlyWhenAsked)
{
    QMMotionOverride moving(false);
    const RuleRowContent content
        = RuleRowContent::make(rule(u"r"_s, u"custom"_s, u"Work"_s, 2, 3), {}, TextLookup::keys());
    // The second argument decides whether there is a delete button. The detail is not built until
    // the row is first opened.
    RuleRow listed(content, false);
    EXPECT_EQ(listed.deleteButton(), nullptr);
    EXPECT_EQ(listed.detail(), nullptr);
    EXPECT_EQ(listed.sizeHint().height(), RuleRow::collapsedHeight());

    RuleRow row(content, true);
    row.resize(600, RuleRow::collapsedHeight());
    row.show();
    ASSERT_NE(row.deleteButton(), nullptr);
    EXPECT_EQ(row.deleteButton()->accessibleName(), u"desktop.protection.deleteRule"_s);
    EXPECT_EQ(row.header()->accessibleName(), u"Work"_s);
    EXPECT_EQ(row.header()->focusPolicy(), Qt::StrongFocus);

    // The keyboard opens and closes it as a click does; the detail slides
    // open, the row's height following it.
    row.header()->setFocus();
    QTest::keyClick(row.header(), Qt::Key_Space);
    ASSERT_TRUE(row.isExpanded());
    ASSERT_NE(row.detail(), nullptr);
    EXPECT_TRUE(row.detail()->isVisible());
    EXPECT_TRUE(row.isAnimating());
    // Halfway through the slide, the height is still short of the full open height.
    EXPECT_LT(row.sizeHint().height(), RuleRow::collapsedHeight() + row.detail()->sizeHint().height());
    QM_ASSERT_EVENTUALLY(!row.isAnimating(), 2000);
    // Once the animation has ended, the height is the closed height plus the detail's own height.
    EXPECT_EQ(row.sizeHint().height(), RuleRow::collapsedHeight() + row.detail()->sizeHint().height());
    EXPECT_EQ(row.height(), row.sizeHint().height());
    QStringList entries;
    // rule(r, custom, Work, 2, 3) gives three sites and two apps; the sites come first, then the
    // app names Steam and Discord.
    for (QLabel *label : row.detail()->findChildren<QLabel *>(u"entry"_s)) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        entries << label->text();
    }
    EXPECT_EQ(entries,
              (QStringList{u"site1.example"_s, u"site2.example"_s, u"site3.example"_s, u"Steam"_s, u"Discord"_s}));
    // A second Space closes the row again.
    QTest::keyClick(row.header(), Qt::Key_Space);
    EXPECT_FALSE(row.isExpanded());
    // Shown while it slides shut, hidden at the end.
    EXPECT_TRUE(row.detail()->isVisible());
    QM_ASSERT_EVENTUALLY(!row.isAnimating(), 2000);
    EXPECT_FALSE(row.detail()->isVisible());
    EXPECT_EQ(row.sizeHint().height(), RuleRow::collapsedHeight());
}

// A name with markup must appear in the box as written, tags included, not drawn as italics.
TEST(RuleRow, TheConfirmationNamesTheRuleAsPlainText)
{
    // Called only for its effect, before TextLookup::translated() is used.
    LocalizationManager::shared();
    const RuleRowContent content
        = RuleRowContent::make(rule(u"r"_s, u"custom"_s, u"<i>Late</i> nights"_s, 1, 0), {}, TextLookup::translated());
    RuleRow row(content, true);
    row.show();
    QSignalSpy confirmed(&row, &RuleRow::deleteConfirmed);
    QTest::mouseClick(row.deleteButton(), Qt::LeftButton);
    auto *box = row.findChild<QMessageBox *>(u"deleteConfirmation"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box->text().contains(u"<i>Late</i> nights"_s)) << box->text().toStdString();
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    box->reject();
    // Rejecting and then running events gives any queued signal a chance to arrive before the spy
    // is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(confirmed.count(), 0);
}

TEST(RuleList, MakesRowsAsTheyComeIntoViewAndKeepsThemById)
{
    TabWorld world;
    QList<BlockRule> rules;
    // i % 3 apps and i % 5 sites vary the rows' content, but every row is closed and so has the
    // same height.
    for (int i = 0; i < 1000; ++i)
        rules << rule(u"r%1"_s.arg(i), u"custom"_s, u"Rule %1"_s.arg(i), i % 3, i % 5);
    world.store.state.setBlockRules(rules);
    QCoreApplication::processEvents();
    RuleList *list = world.tab->ruleList();
    ASSERT_EQ(list->count(), 1000);
    EXPECT_GT(list->madeRows(), 0);
    // Only rows near the viewport are made: more than none, far fewer than the 1000 rules.
    EXPECT_LT(list->madeRows(), 60);
    // Every closed row keeps its place, so the list is as tall as all of them.
    EXPECT_EQ(list->height(), 1000 * RuleRow::collapsedHeight() + 999 * RuleList::kSpacing);

    // Scrolled to the end, the last rows are made, in place.
    QScrollBar *bar = world.tab->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    // row(999) exists only once it has been made, which scrolling to the end brought about.
    RuleRow *last = list->row(999);
    ASSERT_NE(last, nullptr);
    EXPECT_LT(list->madeRows(), 120);
    // Row i lies at i times (row height plus spacing), so row 999 is at 999 * (collapsedHeight +
    // kSpacing).
    EXPECT_EQ(last->y(), 999 * (RuleRow::collapsedHeight() + RuleList::kSpacing));
    EXPECT_TRUE(last->visibleRegion().boundingRect().height() > 0);

    // Opening it and losing another rule leaves it open, the same widget.
    last->setExpanded(true);
    // Removes r10, so every later rule moves up one place: r11 becomes index 10 and r999 becomes
    // index 998.
    rules.removeAt(10);
    world.store.state.setBlockRules(rules);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->count(), 999);
    // Matched by id, the open row keeps its widget and its open state across the new list.
    EXPECT_EQ(list->row(998), last);
    EXPECT_TRUE(last->isExpanded());
    EXPECT_EQ(list->ids().value(10), u"r11"_s);
}

// Two rows with the id "a" stay two rows; when "b" is dropped, the second "a" keeps the same
// widget and takes the new content.
TEST(RuleList, RulesSharingAnIdKeepOneRowEach)
{
    RuleList list(false);
    const auto content = [](const QString &id, const QString &name) {
        return RuleRowContent::make(rule(id, u"custom"_s, name, 1, 0), {}, TextLookup::keys());
    };
    list.setRows({content(u"a"_s, u"One"_s), content(u"a"_s, u"Two"_s), content(u"b"_s, u"Three"_s)});
    RuleRow *second = list.row(1);
    list.setRows({content(u"a"_s, u"One"_s), content(u"a"_s, u"Two"_s)});
    EXPECT_EQ(list.row(1), second);
    EXPECT_EQ(second->content().title, u"Two"_s);
    // With no rows, the list asks for no height at all.
    list.setRows({});
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.sizeHint().height(), 0);
}

// Draws the tab into <build>/renders/ for people to look at.
TEST(ProtectionTabRenders, EachStateDraws)
{
    // Reads the Turkish catalogue from the module's i18n resources, using the C locale.
    const LocalizationManager turkish(ResourceBundle::module().resourcePath(u"i18n"_s), u"tr"_s, QLocale::c());
    // Captures turkish by reference; it lives until the end of the test, past every TabWorld made
    // in the loop.
    const TextLookup inTurkish(
        [&turkish](const QString &key, const TextLookup::Params &params) { return turkish.t(key, params); });
    // One pass with English and one with Turkish; the suffix "_tr" keeps the Turkish files apart.
    for (const auto &[suffix, text] : {std::pair{"", TextLookup::translated()}, std::pair{"_tr", inTurkish}}) {
        SCOPED_TRACE(suffix);
        {
            TabWorld world(text);
            world.save(qPrintable(u"protection_empty"_s + QLatin1String(suffix)));
        }
        {
            TabWorld world(text);
            // A GNOME Wayland session: the card says what stays unseen.
            world.store.workspace.setNativeWaylandLimit(NativeWaylandLimit::Gnome);
            world.store.state.setBlockRules(someRules());
            world.store.monitor.startMonitoring();
            // The first two rows are opened, and the tab is made 1500 tall so both open rows fit
            // in the render.
            world.tab->ruleList()->row(0)->setExpanded(true);
            world.tab->ruleList()->row(1)->setExpanded(true);
            world.tab->resize(760, 1500);
            world.save(qPrintable(u"protection_rules"_s + QLatin1String(suffix)));

            // A quick block of two apps and one site, so the quick block card has something to
            // show.
            world.store.monitor.startQuickBlock({u"org.example.game"_s, u"org.example.chat"_s}, {u"news.example"_s},
                                                45);
            // The rows are closed again and the tab brought back to 720, so the card is seen
            // without the rule details.
            world.tab->ruleList()->row(0)->setExpanded(false);
            world.tab->ruleList()->row(1)->setExpanded(false);
            world.tab->resize(760, 720);
            world.save(qPrintable(u"protection_quick_block"_s + QLatin1String(suffix)));
            EXPECT_TRUE(world.tab->quickBlockCard()->isVisible());

            // confirmDeletion hands back the box. Events are run so it is shown and laid out
            // before it is drawn, and it is rejected afterwards so no rule is deleted.
            QMessageBox *box = world.tab->ruleList()->row(1)->confirmDeletion();
            QCoreApplication::processEvents();
            world.save(qPrintable(u"protection_confirmation"_s + QLatin1String(suffix)), box);
            box->reject();
        }
        {
            // KDE Plasma, started other than from the menu entry: the
            // longest of the notices, with what to do.
            TabWorld world(text);
            world.store.workspace.setNativeWaylandLimit(NativeWaylandLimit::KdeNeedsMenuEntry);
            // The monitor's start draws the tab again.
            world.store.monitor.startMonitoring();
            world.tab->resize(760, 720);
            world.save(qPrintable(u"protection_limit_kde"_s + QLatin1String(suffix)));
        }
    }
}

// The tab over the store's rules and a running browser: the note on the
// website screen stands only where websites are blocked and the browser
// cannot be read, in at most two lines at the main window's narrowest, and
// what to switch on comes under it when asked for.
TEST(ProtectionTabBrowserNote, OnlyWhileBlockedWebsitesMeetABrowserThatCannotBeRead)
{
    // Each case gives whether the only rule blocks websites, what the reader answers, and whether
    // the note should show.
    const struct
    {
        const char *name;
        bool websites;
        // What the browser shows us: an address, or nothing.
        std::optional<QString> answer;
        bool note;
    } cases[] = {
        {"no website rule", false, std::nullopt, false},
        {"a website rule and a browser that reads", true, u"https://example.org/"_s, false},
        {"a website rule and a browser that cannot be read", true, std::nullopt, true},
    };
    // Here the Turkish texts come from test::turkishTexts rather than from a manager built in the
    // test.
    for (const auto &[suffix, text] :
         {std::pair{"", TextLookup::translated()}, std::pair{"_tr", test::turkishTexts()}}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + suffix);
            TabWorld world(text);
            test::FakeBrowserTabReader reader;
            world.store.monitor.setBrowserTabReader(reader);
            // Chromium is the running browser the note must name.
            world.store.workspace.setRunning(
                {test::FakeApplication::make(u"chromium"_s, u"Chromium Web Browser"_s, u"chromium"_s, 41)});
            // The website rule has 3 sites and no apps; the other has 2 apps and no sites.
            world.store.state.setBlockRules({c.websites ? rule(u"sites"_s, u"custom"_s, u"Sites"_s, 0, 3)
                                                        : rule(u"apps"_s, u"custom"_s, u"Apps"_s, 2, 0)});
            // The order matters: blocking is synced, the browser probe starts, and only then does
            // the reader answer, as the probe is waiting for it.
            world.store.state.syncBlockingState();
            world.store.monitor.browserAccess().probe();
            reader.answer(c.answer);
            // At 700 wide, the note must still take two lines at most.
            world.tab->resize(700, 500);
            QCoreApplication::processEvents();

            auto *note = world.tab->findChild<QWidget *>(u"browserNote"_s);
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->isVisible(), c.note);
            if (!c.note)
                continue;
            auto *line = note->findChild<QLabel *>(u"browserNoteText"_s);
            auto *how = note->findChild<QLabel *>(u"browserHowTo"_s);
            auto *toggle = note->findChild<QAbstractButton *>(u"browserHowToggle"_s);
            ASSERT_TRUE(line && how && toggle);
            EXPECT_TRUE(line->text().contains(u"Chromium Web Browser"_s)) << line->text().toStdString();
            // Two line spacings of the note's font, plus 4 pixels of slack.
            EXPECT_LE(note->height(), 2 * QFontMetrics(line->font()).lineSpacing() + 4) << "two lines at most";
            EXPECT_FALSE(how->isVisible()) << "the details wait to be asked for";
            world.save(qPrintable(u"protection_browser_note_700"_s + QLatin1String(suffix)));

            // Clicking the toggle opens the instructions. Their text names the directory where
            // Chromium looks for its policies.
            QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
            EXPECT_TRUE(how->isVisible());
            EXPECT_TRUE(how->text().contains(u"/etc/chromium.d/"_s));
            // Drawn again at 900 wide, once open and once closed.
            world.tab->resize(900, 640);
            world.save(qPrintable(u"protection_browser_note_open_900"_s + QLatin1String(suffix)));
            QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
            EXPECT_FALSE(how->isVisible());
            world.save(qPrintable(u"protection_browser_note_900"_s + QLatin1String(suffix)));
        }
    }
}

// A browser that quits tells nobody: the note about it goes once it has
// gone, while the tab stays up, whether or not another window comes to the
// front.
TEST(ProtectionTabBrowserNote, GoesWhenTheBrowserQuits)
{
    // Two paths are tried: nothing else comes to the front, so only time passing can show the
    // quit; or another window comes to the front.
    for (const bool somethingElseInFront : {false, true}) {
        SCOPED_TRACE(somethingElseInFront ? "another window in front" : "nothing in front");
        TabWorld world;
        test::FakeBrowserTabReader reader;
        world.store.monitor.setBrowserTabReader(reader);
        const test::FakeApplicationPtr chromium
            = test::FakeApplication::make(u"chromium"_s, u"Chromium Web Browser"_s, u"chromium"_s, 41);
        world.store.workspace.setRunning({chromium});
        world.store.state.setBlockRules({rule(u"sites"_s, u"custom"_s, u"Sites"_s, 0, 3)});
        world.store.state.syncBlockingState();
        world.store.monitor.browserAccess().probe();
        reader.answer(std::nullopt);
        QCoreApplication::processEvents();
        auto *note = world.tab->findChild<QWidget *>(u"browserNote"_s);
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->isVisible());

        // Marked as ended before the workspace reports the quit.
        chromium->terminated = true;
        world.store.workspace.quit(chromium);
        if (somethingElseInFront)
            world.store.workspace.activate(
                test::FakeApplication::make(u"org.gnome.texteditor"_s, u"Text Editor"_s, u"gnome-text-editor"_s, 44));
        else
            world.store.scheduler.advance(BrowserAccessProbe::kEndCheck.count());
        QCoreApplication::processEvents();
        EXPECT_FALSE(note->isVisible());
    }
}
