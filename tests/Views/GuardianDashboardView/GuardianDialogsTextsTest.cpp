// The texts and symbols of the guardian's dialogs: every key they look up
// has an English and a Turkish text, every symbol they draw an icon.

#include "DesignSystem/Components/CategoryIcon.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerContent.h"
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetContent.h"
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetContent.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

// Builds each dialog's content in its idle and its busy state through a lookup that records every
// key it is asked for and returns the key itself. The task input gets one enabled rule so that
// texts about rules are looked up too. The symbols come from the categories, their category icons,
// the modes and a non-empty create symbol, plus the fixed set that the views draw themselves.
// Every key must then resolve to a non-empty English and Turkish text, and every symbol must be
// mapped.
TEST(GuardianDialogsTexts, EveryKeyHasEnglishAndTurkishTextsAndEverySymbolAnIcon)
{
    QSet<QString> keys;
    const TextLookup collect([&keys](const QString &key) {
        keys.insert(key);
        return key;
    });
    // Drawn by the views themselves.
    QSet<QString> symbols{
        u"arrow.right"_s, u"checkmark"_s, u"paperplane"_s,     u"doc.text"_s,        u"camera"_s,
        u"xmark"_s,       u"photo"_s,     u"wand.and.stars"_s, u"magnifyingglass"_s, u"checkmark.circle.fill"_s,
        u"circle"_s};

    for (const bool busy : {false, true}) {
        GuardianRuleSheetInput rule;
        rule.isCreating = busy;
        const auto ruleContent = GuardianRuleSheetContent::make(rule, collect);
        for (const auto &category : ruleContent.categories) {
            symbols.insert(category.symbol);
            symbols.insert(CategoryIcon::categorySystemImage(category.key));
        }
        for (const auto &mode : ruleContent.modes)
            symbols.insert(mode.symbol);
        if (!ruleContent.createSymbol.isEmpty())
            symbols.insert(ruleContent.createSymbol);

        GuardianTaskSheetInput task;
        task.isCreating = busy;
        task.guardianRules = {GuardianBlockRule{}};
        task.guardianRules[0].enabled = true;
        GuardianTaskSheetContent::make(task, collect);

        GuardianIllustrationPickerInput picker;
        picker.isSaving = busy;
        GuardianIllustrationPickerContent::make(picker, collect);
    }
    // These two keys prove that collecting really happened, so an empty set cannot pass the loop
    // below without checking anything.
    EXPECT_TRUE(keys.contains(u"controller.customRule"_s));
    EXPECT_TRUE(keys.contains(u"tasks.screenTimeReward"_s));

    const QString folder = ResourceBundle::module().resourcePath(u"i18n"_s);
    const auto english = LocalizationManager::loadTable(folder + u"/en.json"_s);
    const auto turkish = LocalizationManager::loadTable(folder + u"/tr.json"_s);
    ASSERT_TRUE(english && turkish);
    for (const QString &key : std::as_const(keys)) {
        const auto en = LocalizationManager::resolve(*english, key);
        const auto tr = LocalizationManager::resolve(*turkish, key);
        EXPECT_TRUE(en && !en->isEmpty()) << key.toStdString();
        EXPECT_TRUE(tr && !tr->isEmpty()) << key.toStdString();
        if (en && tr) {
            // An English and a Turkish text that are identical count as untranslated.
            EXPECT_NE(*en, *tr) << "not translated: " << key.toStdString();
        }
    }
    // The reward's header names its minutes in both languages.
    EXPECT_TRUE(LocalizationManager::resolve(*english, u"tasks.screenTimeReward"_s)->contains(u"{{minutes}}"_s));
    EXPECT_TRUE(LocalizationManager::resolve(*turkish, u"tasks.screenTimeReward"_s)->contains(u"{{minutes}}"_s));
    for (const QString &symbol : std::as_const(symbols))
        EXPECT_TRUE(SystemSymbol::isMapped(symbol)) << symbol.toStdString();
}
