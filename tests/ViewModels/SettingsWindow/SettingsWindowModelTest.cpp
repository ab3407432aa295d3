/*
 * Tests SettingsWindowModel, which keeps the selected sidebar tag, the tab actually shown and the
 * user card. It emits selectedTabChanged, shownTabChanged or userCardChanged only when the
 * matching value really changes.
 */
#include "ViewModels/SettingsWindow/SettingsWindowModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Builds the model with a lookup that returns each key unchanged and the C locale, so labels are
// their keys.
SettingsWindowModel model(int startTab = 0)
{
    return SettingsWindowModel(
        startTab, {}, [](const QString &k) { return k; }, QLocale::c());
}

} // namespace

TEST(SettingsWindowModel, SelectionMovesTheShownTabOnlyBetweenCases)
{
    const struct
    {
        const char *name;
        int start;
        QList<int> selections;
        int highlightChanges;
        int newTabs;
        int tabStop; // the row Tab enters the sidebar by afterwards
    } cases[] = {
        {"the same tag again", 0, {0}, 0, 0, 0},
        {"tasks from the dashboard", 0, {6}, 1, 1, 6},
        {"0, 12 and back to 0 are three views", 0, {12, 0}, 2, 2, 0},
        {"12 and -1 share the other tags' dashboard", 0, {12, -1}, 2, 1, 0},
        {"from tasks to a tag without a row", 6, {12}, 1, 1, 0},
        {"away from tasks and back", 6, {3, 6}, 2, 2, 6},
    };
    // Every change of tag counts as a highlight change. The shown tab changes only when the view
    // differs, and tags without a row, such as 12 and -1, share the dashboard view. So 12 then -1
    // gives two highlight changes but one new tab. The tab stop is the selected row, or row 0 when
    // no row has the tag.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto m = model(c.start);
        QSignalSpy highlight(&m, &SettingsWindowModel::selectedTabChanged);
        QSignalSpy shown(&m, &SettingsWindowModel::shownTabChanged);
        for (int tag : c.selections)
            m.selectTab(tag);
        EXPECT_EQ(highlight.count(), c.highlightChanges);
        EXPECT_EQ(shown.count(), c.newTabs);
        EXPECT_EQ(m.selectedTab(), c.selections.last());
        QList<int> stops;
        for (const auto &section : m.content().sections) {
            for (const auto &row : section.rows) {
                if (row.tabStop)
                    stops << row.tag;
            }
        }
        EXPECT_EQ(stops, QList<int>{c.tabStop});
    }
}

TEST(SettingsWindowModel, CardFollowsTheSignedInUser)
{
    auto m = model();
    QSignalSpy changed(&m, &SettingsWindowModel::userCardChanged);
    EXPECT_FALSE(m.content().userCard.has_value());

    QMUser ada;
    ada.email = QStringLiteral("ada@example.com");
    ada.displayName = QStringLiteral("ada");
    // The card's initial is the display name's first character, upper-cased.
    m.setCurrentUser(ada);
    ASSERT_TRUE(m.content().userCard.has_value());
    EXPECT_EQ(m.content().userCard->initial, QStringLiteral("A"));
    EXPECT_EQ(changed.count(), 1);

    m.setCurrentUser(ada); // the same card: nothing to redraw
    EXPECT_EQ(changed.count(), 1);

    m.setCurrentUser(std::nullopt); // signed out
    EXPECT_FALSE(m.content().userCard.has_value());
    EXPECT_EQ(changed.count(), 2);
}
