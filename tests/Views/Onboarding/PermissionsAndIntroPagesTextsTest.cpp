// The texts and symbols of the wizard's pages 6 to 12: every key they look
// up has an English and a Turkish text, every symbol an icon.

#include "DesignSystem/Symbols/SystemSymbol.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/Onboarding/InviteEarnContent.h"
#include "ViewModels/Onboarding/MotivationGraphContent.h"
#include "ViewModels/Onboarding/NotificationPermissionContent.h"
#include "ViewModels/Onboarding/PermissionsPageContent.h"
#include "ViewModels/Onboarding/StreakIntroContent.h"
#include "ViewModels/Onboarding/TasksRoutinesContent.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

// Runs every content maker with a lookup that records each key and returns it unchanged, then
// checks both language tables and the symbol map against what was recorded.
TEST(PermissionsAndIntroPagesTexts, EveryKeyHasEnglishAndTurkishTextsAndEverySymbolAnIcon)
{
    // Seeded by hand like the symbols below that the views draw themselves; a set ignores
    // duplicates.
    QSet<QString> keys{u"common.back"_s};
    // Returning the key itself lets the makers run without a table while every lookup lands in
    // keys.
    const TextLookup collect([&keys](const QString &key) {
        keys.insert(key);
        return key;
    });
    // The back button, the enable button's shield, the status marks, the
    // flame, the gift and the page icons are drawn by the views themselves.
    QSet<QString> symbols{u"chevron.left"_s, u"shield.checkered"_s, u"checkmark.circle.fill"_s, u"xmark.circle.fill"_s,
                          u"flame.fill"_s,   u"gift.fill"_s,        u"bell.badge.fill"_s,       u"bell.fill"_s};

    PermissionsPageContent::Input in;
    // Three inputs cover the default, probing during set-up and a failed run, so the rows of each
    // state add their icons.
    for (const auto &input : {in, PermissionsPageContent::Input{.probed = true, .isSettingUp = true},
                              PermissionsPageContent::Input{
                                  .probed = true,
    .dnsSetupFailed = true,
    .hasRun = true,
    .launchAtLoginFailed = true,
                              }}) {
        for (const auto &row : PermissionsPageContent::make(input, collect).rows)
            symbols.insert(row.icon);
    }
    StreakIntroContent::make(collect);
    const auto tasks = TasksRoutinesContent::make({}, collect);
    symbols << tasks.morning.icon << tasks.evening.icon;
    MotivationGraphContent::make(collect);
    symbols << InviteEarnContent::invite(collect).symbol << InviteEarnContent::earn(collect).symbol;
    for (const auto &benefit : NotificationPermissionContent::make(true, collect).benefits)
        symbols.insert(benefit.symbol);

    const QString folder = ResourceBundle::module().resourcePath(u"i18n"_s);
    const auto english = LocalizationManager::loadTable(folder + u"/en.json"_s);
    const auto turkish = LocalizationManager::loadTable(folder + u"/tr.json"_s);
    ASSERT_TRUE(english && turkish);
    // More than 60 keys guards against a collector that saw too few lookups, which would let the
    // checks below pass on almost nothing.
    EXPECT_GT(keys.size(), 60);
    for (const QString &key : std::as_const(keys)) {
        const auto en = LocalizationManager::resolve(*english, key);
        const auto tr = LocalizationManager::resolve(*turkish, key);
        EXPECT_TRUE(en && !en->isEmpty()) << key.toStdString();
        EXPECT_TRUE(tr && !tr->isEmpty()) << key.toStdString();
        if (en && tr) {
            // A text that is equal in both tables counts as untranslated; this is checked only
            // when both exist, since a missing text already failed above.
            EXPECT_NE(*en, *tr) << "not translated: " << key.toStdString();
        }
    }
    // Each symbol, whether collected or listed by hand, must map to an icon.
    for (const QString &symbol : std::as_const(symbols))
        EXPECT_TRUE(SystemSymbol::isMapped(symbol)) << symbol.toStdString();
}
