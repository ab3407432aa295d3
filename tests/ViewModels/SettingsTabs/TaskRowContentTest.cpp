/*
 * Tests how a task becomes a list row: symbol, tint, reward, assigner, earned minutes, status text
 * and the action offered, depending on the status and on whether the viewer gave the task. A
 * lookup that appends the name parameter to the key shows which rows fill in the assigner. A
 * second test loads the bundled translations to check the assigner line's word order in each
 * language.
 */
#include "ViewModels/SettingsTabs/TaskRowContent.h"

#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

TEST(TaskRowContent, ShowsStatusRewardAssignerAndActionByListAndStatus)
{
    using Action = TaskRowContent::Action;
    // none stands for an absent optional in the table.
    const std::optional<QString> none;
    const struct
    {
        const char *name;
        const char *status;
        qint64 reward;
        std::optional<bool> proof;
        std::optional<QString> assignerName;
        bool isAssigner;
        const char *symbol;
        Tint tint;
        std::optional<QString> rewardText;
        std::optional<QString> assigner;
        std::optional<QString> earned;
        // Traced from the table: the assigner line shows only to the assignee and only when a name
        // is given; a reward reads as minutes with an m and vanishes at 0; earned shows for
        // approved tasks with a reward; complete, or completeWithProof when proof is true, goes to
        // the assignee of a pending task and review to the giver of a completed one; an unknown
        // status looks like pending but offers nothing.
        Action action;
    } cases[] = {
        {"my pending task, proof absent", "pending", 30, std::nullopt, u"Ada"_s, false, "circle.dashed", Tint::accent,
         u"30m"_s, u"tasks.fromAssigner Ada"_s, none, Action::complete},
        {"my pending task, proof false", "pending", 30, false, none, false, "circle.dashed", Tint::accent, u"30m"_s,
         none, none, Action::complete},
        {"my pending task asking for proof", "pending", 30, true, u"Ada"_s, false, "circle.dashed", Tint::accent,
         u"30m"_s, u"tasks.fromAssigner Ada"_s, none, Action::completeWithProof},
        {"a pending task I gave", "pending", 30, true, u"Ada"_s, true, "circle.dashed", Tint::accent, u"30m"_s, none,
         none, Action::none},
        {"my completed task", "completed", 30, std::nullopt, u"Ada"_s, false, "clock.badge.checkmark", Tint::warning,
         u"30m"_s, u"tasks.fromAssigner Ada"_s, none, Action::none},
        {"a completed task I gave", "completed", 30, std::nullopt, u"Ada"_s, true, "clock.badge.checkmark",
         Tint::warning, u"30m"_s, none, none, Action::review},
        {"my approved task of 30", "approved", 30, std::nullopt, none, false, "checkmark.circle.fill", Tint::success,
         u"30m"_s, none, u"+30m"_s, Action::none},
        {"an approved task I gave, of 30", "approved", 30, std::nullopt, u"Ada"_s, true, "checkmark.circle.fill",
         Tint::success, u"30m"_s, none, u"+30m"_s, Action::none},
        {"an approved task of 0", "approved", 0, std::nullopt, none, false, "checkmark.circle.fill", Tint::success,
         none, none, none, Action::none},
        {"my rejected task", "rejected", 15, std::nullopt, none, false, "xmark.circle", Tint::danger, u"15m"_s, none,
         none, Action::none},
        {"a rejected task I gave", "rejected", 15, std::nullopt, none, true, "xmark.circle", Tint::danger, u"15m"_s,
         none, none, Action::none},
        {"an unknown status in my list", "snoozed", 0, std::nullopt, none, false, "circle.dashed", Tint::accent, none,
         none, none, Action::none},
        {"an unknown status I gave", "snoozed", 0, std::nullopt, none, true, "circle.dashed", Tint::accent, none, none,
         none, Action::none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMTask task;
        task.id = u"t1"_s;
        task.title = u"<b>Tidy</b> up"_s;
        task.status = QString::fromLatin1(c.status);
        task.rewardMinutes = c.reward;
        task.requiresProof = c.proof;
        task.assignerName = c.assignerName;
        // The key with the assigner's name filled in after it.
        const TextLookup keys([](const QString &key, const TextLookup::Params &params) {
            return params.contains(u"name"_s) ? key + u' ' + params.value(u"name"_s) : key;
        });
        const TaskRowContent row = TaskRowContent::make(task, c.isAssigner, keys);
        EXPECT_EQ(row.id, u"t1"_s);
        EXPECT_EQ(row.title, u"<b>Tidy</b> up"_s);
        EXPECT_EQ(row.symbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(row.tint, c.tint);
        EXPECT_EQ(row.reward, c.rewardText);
        EXPECT_EQ(row.assigner, c.assigner);
        // The status text is the status behind a tasks. prefix, even for an unknown status.
        EXPECT_EQ(row.statusText, u"tasks."_s + QString::fromLatin1(c.status));
        EXPECT_EQ(row.earned, c.earned);
        EXPECT_EQ(row.action, c.action);
        // completeText is checked only for rows that offer completing, and asking for proof
        // switches it to the upload key.
        if (c.action == Action::complete) {
            EXPECT_EQ(row.completeText, u"tasks.complete"_s);
        }
        if (c.action == Action::completeWithProof) {
            EXPECT_EQ(row.completeText, u"mobile.photoProof.uploadProof"_s);
        }
    }
}

// Who gave the task, in each language's own order: not the schedule's
// "From" (a start time), which reads "Başlangıç" in Turkish.
TEST(TaskRowContent, NamesWhoGaveTheTaskInEachLanguage)
{
    // Translations come from the bundled i18n folder, so this checks real strings rather than
    // keys.
    const QString folder = ResourceBundle::module().resourcePath(u"i18n"_s);
    QMTask task;
    task.id = u"t1"_s;
    task.status = u"pending"_s;
    task.assignerName = u"bob"_s;
    // The name comes after the word in English and before it in Turkish, so the row must place it
    // through the parameter rather than by appending.
    const QList<QPair<const char *, QString>> cases{{"en", u"from bob"_s}, {"tr", u"bob tarafından"_s}};
    for (const auto &[language, expected] : cases) {
        const TextLookup text
            = TextLookup::of(LocalizationManager(folder, QString::fromLatin1(language), QLocale::c()));
        EXPECT_EQ(TaskRowContent::make(task, false, text).assigner, expected) << language;
    }
}
