// The texts and symbols of the notifications, group and account tabs: every
// key they look up has an English and a Turkish text, every symbol an icon.

#include "DesignSystem/Symbols/SystemSymbol.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/NotificationsTabContent.h"
#include "ViewModels/SettingsWindow/AccountTabContent.h"
#include "ViewModels/SettingsWindow/GroupTabContent.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

TEST(AccountTabsTexts, EveryKeyHasEnglishAndTurkishTextsAndEverySymbolAnIcon)
{
    // Starts with six keys; the `collect` lookup below adds every key the content makers ask for
    // and returns the key itself as the text.
    QSet<QString> keys{u"common.retry"_s,
                       u"account.exportDialogTitle"_s,
                       u"account.exportWriteFailed"_s,
                       u"errors.generic"_s,
                       u"common.cancel"_s,
                       u"common.delete"_s};
    const TextLookup collect([&keys](const QString &key) {
        keys.insert(key);
        return key;
    });
    // Starts with six symbols; the icons of the notification rows and the group stats are added to
    // them below.
    QSet<QString> symbols{u"person.2.circle"_s, u"square.and.arrow.up"_s, u"rectangle.portrait.and.arrow.right"_s,
                          u"trash"_s,           u"checkmark"_s,           u"arrow.clockwise"_s};

    // Content is made both while saving and while not, so the keys and icons of either state are
    // collected.
    for (const bool saving : {false, true}) {
        const auto notifications
            = NotificationsTabContent::make({{}, NotificationsTabContent::Phase::loaded, saving, nullptr}, collect);
        for (const auto &row : notifications.rows)
            symbols.insert(row.icon);
    }
    // One entry is appended for each role, so the group content looks up the keys for all three
    // roles.
    GroupDashboardEntry member{u"u"_s, std::nullopt, u"owner"_s, 1, 1, 1, 1};
    QList<GroupDashboardEntry> members;
    for (const auto &role : {u"owner"_s, u"admin"_s, u"member"_s}) {
        member.role = role;
        members.append(member);
    }
    const auto group = GroupTabContent::make({members, GroupTabContent::Phase::loaded, nullptr}, collect);
    for (const auto &card : group.cards) {
        for (const auto &stat : card.stats)
            symbols.insert(stat.icon);
    }
    // The account content is made only for the keys it looks up; its result is not used.
    for (const bool busy : {false, true})
        AccountTabContent::make({std::nullopt, busy, busy, nullptr}, collect);

    const QString folder = ResourceBundle::module().resourcePath(u"i18n"_s);
    const auto english = LocalizationManager::loadTable(folder + u"/en.json"_s);
    const auto turkish = LocalizationManager::loadTable(folder + u"/tr.json"_s);
    ASSERT_TRUE(english && turkish);
    // Every collected key must resolve to a non-empty text in both tables.
    for (const QString &key : std::as_const(keys)) {
        const auto en = LocalizationManager::resolve(*english, key);
        const auto tr = LocalizationManager::resolve(*turkish, key);
        EXPECT_TRUE(en && !en->isEmpty()) << key.toStdString();
        EXPECT_TRUE(tr && !tr->isEmpty()) << key.toStdString();
        if (en && tr) {
            // A Turkish text equal to its English one is reported as not translated.
            EXPECT_NE(*en, *tr) << "not translated: " << key.toStdString();
        }
    }
    for (const QString &symbol : std::as_const(symbols))
        EXPECT_TRUE(SystemSymbol::isMapped(symbol)) << symbol.toStdString();
}
