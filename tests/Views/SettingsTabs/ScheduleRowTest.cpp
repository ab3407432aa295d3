// One schedule row in both forms: the schedule tab's, which tells the rules
// and can be deleted, and the dashboard's compact one, which can do neither
// whatever its content holds.

#include "Views/SettingsTabs/ScheduleRow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

ScheduleRowContent content(std::optional<QString> rulesLine)
{
    ScheduleRowContent c;
    c.id = u"s1"_s;
    c.name = u"Deep work"_s;
    c.subtitle = u"mon, tue \u00B7 09:00 - 17:00"_s;
    c.rulesLine = std::move(rulesLine);
    c.enabled = true;
    c.badge = u"Active"_s;
    return c;
}

// Whether the row holds a child of that name that would show with it.
bool showsChild(const QWidget &row, const QString &name)
{
    const QWidget *child = row.findChild<QWidget *>(name);
    return child && child->isVisibleTo(&row);
}

} // namespace

TEST(ScheduleRow, EachFormShowsItsOwnParts)
{
    struct Case
    {
        const char *name;
        ScheduleRow::Form form;
        std::optional<QString> rulesLine;
        const char *objectName;
        bool rules;
        bool deletes;
    };
    const Case cases[] = {
        {"compact, rules held", ScheduleRow::Form::compact, u"3 active rules"_s, "compactScheduleRow", false, false},
        {"compact, no rules", ScheduleRow::Form::compact, std::nullopt, "compactScheduleRow", false, false},
        {"detail, rules held", ScheduleRow::Form::detail, u"3 active rules"_s, "scheduleRow", true, true},
        {"detail, no rules", ScheduleRow::Form::detail, std::nullopt, "scheduleRow", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScheduleRow row(content(c.rulesLine), c.form);
        EXPECT_EQ(row.objectName(), QLatin1String(c.objectName));
        EXPECT_EQ(row.findChild<QLabel *>(u"name"_s)->text(), u"Deep work"_s);
        EXPECT_TRUE(showsChild(row, u"subtitle"_s));
        EXPECT_EQ(showsChild(row, u"rules"_s), c.rules);
        if (c.rules)
            EXPECT_EQ(row.findChild<QLabel *>(u"rules"_s)->text(), *c.rulesLine);
        EXPECT_EQ(row.deleteButton() != nullptr, c.deletes);
        EXPECT_EQ(showsChild(row, u"delete"_s), c.deletes);

        // A new content for the same row: the rules line follows it, in
        // the detail form only.
        row.setContent(content(c.rulesLine ? std::nullopt : std::optional<QString>(u"1 active rule"_s)));
        EXPECT_EQ(showsChild(row, u"rules"_s), c.deletes && !c.rulesLine);
    }
}

TEST(ScheduleRow, TheDetailFormReportsItsDeleteButton)
{
    ScheduleRow row(content(std::nullopt), ScheduleRow::Form::detail);
    row.resize(400, 80);
    row.show();
    QSignalSpy asked(&row, &ScheduleRow::deleteRequested);
    QTest::mouseClick(row.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
}
