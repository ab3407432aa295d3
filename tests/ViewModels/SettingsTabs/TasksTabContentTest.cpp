/*
 * Checks that TasksTabContent::make turns a plain input and a text lookup into the tab's rows, its
 * three filter chips with counts, the empty-state symbol, the list area and the error state. The
 * input holds the own tasks, the given tasks, the segment, the status filter, a loading flag and a
 * failure. Each case is built fresh through make, so nothing carries over between cases, and
 * TextLookup::keys() lets the expected texts be written as their keys.
 */
#include "ViewModels/SettingsTabs/TasksTabContent.h"

#include "Services/APIError.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every task gets the same reward and a title made from its id. The status is stored exactly as
// given, so "Pending" stays a different status from "pending".
QMTask task(const char *id, const char *status)
{
    QMTask t;
    t.id = QString::fromLatin1(id);
    t.title = u"Task "_s + t.id;
    t.status = QString::fromLatin1(status);
    t.rewardMinutes = 10;
    return t;
}

// Every status once, in server order, and one status no filter knows.
const QList<QMTask> kMine{task("m1", "pending"),  task("m2", "completed"), task("m3", "approved"),
                          task("m4", "rejected"), task("m5", "pending"),   task("m6", "Pending")};
// None of these is pending, so the given segment counts 2 under all, 0 pending and 1 approved.
const QList<QMTask> kGiven{task("g1", "completed"), task("g2", "approved")};

// Row ids in the order they are shown, so a comparison checks the order as well as which tasks are
// listed.
QStringList idsOf(const TasksTabContent &c)
{
    QStringList ids;
    for (const TaskRowContent &row : c.rows)
        ids.append(row.id);
    return ids;
}

} // namespace

TEST(TasksTabContent, ShowsTheSegmentsListUnderTheFilterWithCountsOfTheSegment)
{
    using Area = TasksTabContent::ListArea;
    const struct
    {
        const char *name;
        QList<QMTask> mine;
        QList<QMTask> given;
        // 0 selects the own list and 1 the given one, which is also the only segment where
        // isAssigner is expected.
        int segment;
        const char *status;
        bool loading;
        bool failed;
        QStringList rows;
        QList<int> counts; // all, pending, approved
        const char *emptySymbol;
        Area area;
        bool error;
    } cases[] = {
        {"all of my tasks in server order",
         kMine,
         kGiven,
         0,
         "all",
         false,
         false,
         {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"m5"_s, u"m6"_s},
         {6, 2, 1},
         "checkmark.circle",
         Area::rows,
         false},
        {"pending only, the exact status",
         kMine,
         kGiven,
         0,
         "pending",
         false,
         false,
         {u"m1"_s, u"m5"_s},
         {6, 2, 1},
         "clock",
         Area::rows,
         false},
        {"approved only: completed and rejected appear under all alone",
         kMine,
         kGiven,
         0,
         "approved",
         false,
         false,
         {u"m3"_s},
         {6, 2, 1},
         "checkmark.circle",
         Area::rows,
         false},
        {"the other segment keeps the filter and recounts",
         kMine,
         kGiven,
         1,
         "approved",
         false,
         false,
         {u"g2"_s},
         {2, 0, 1},
         "checkmark.circle",
         Area::rows,
         false},
        {"no pending task shows the clock",
         kMine,
         kGiven,
         1,
         "pending",
         false,
         false,
         {},
         {2, 0, 1},
         "clock",
         Area::empty,
         false},
        {"nothing given shows the invite symbol",
         kMine,
         {},
         1,
         "all",
         false,
         false,
         {},
         {0, 0, 0},
         "person.badge.plus",
         Area::empty,
         false},
        {"no task of mine shows the check",
         {},
         kGiven,
         0,
         "all",
         false,
         false,
         {},
         {0, 0, 0},
         "checkmark.circle",
         Area::empty,
         false},
        {"a load shows the placeholder",
         kMine,
         kGiven,
         0,
         "all",
         true,
         false,
         {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"m5"_s, u"m6"_s},
         {6, 2, 1},
         "checkmark.circle",
         Area::loading,
         false},
        {"both loads failed: empty, with the error and retry",
         {},
         {},
         0,
         "all",
         false,
         true,
         {},
         {0, 0, 0},
         "checkmark.circle",
         Area::empty,
         true},
        {"a failed load shows no error while the next one runs",
         {},
         {},
         0,
         "all",
         true,
         true,
         {},
         {0, 0, 0},
         "checkmark.circle",
         Area::loading,
         false},
        {"one list failed, the other still shows",
         kMine,
         {},
         0,
         "all",
         false,
         true,
         {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"m5"_s, u"m6"_s},
         {6, 2, 1},
         "checkmark.circle",
         Area::rows,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One server error covers every failing case; the expected error text below is the generic
        // key followed by this message.
        const std::exception_ptr failure
            = c.failed ? std::make_exception_ptr(APIError::server(500, QStringLiteral("Task store down"))) : nullptr;
        // The input fields go in this order: own list, given list, segment, status key, loading
        // flag, failure.
        const TasksTabContent content = TasksTabContent::make(
            {c.mine, c.given, c.segment, QString::fromLatin1(c.status), c.loading, failure}, TextLookup::keys());
        // Rows are filled even while loading: the loading case still expects all six ids, and only
        // the list area tells the view to show the placeholder.
        EXPECT_EQ(idsOf(content), c.rows);
        ASSERT_EQ(content.filters.size(), 3);
        QList<int> counts;
        QStringList selected;
        for (const auto &f : content.filters) {
            counts.append(f.count);
            if (f.selected)
                selected.append(f.key);
        }
        // Counts follow the segment, not the filter. For kMine, all is 6 (the unknown "Pending"
        // included), pending is 2 (only m1 and m5, an exact match) and approved is 1.
        EXPECT_EQ(counts, c.counts);
        // Exactly one of the three filters is selected, the one whose key is the input status.
        EXPECT_EQ(selected, QStringList{QString::fromLatin1(c.status)});
        // The symbol is checked in every case, rows or not. The pending filter gives the clock,
        // the given segment under all gives the invite symbol, and the rest give the check mark.
        EXPECT_EQ(content.emptySymbol, QString::fromLatin1(c.emptySymbol));
        EXPECT_EQ(content.listArea, c.area);
        // A failure shows only when not loading. When one list still has tasks, the rows and the
        // error show together.
        EXPECT_EQ(content.showsLoadError, c.error);
        EXPECT_EQ(content.loadErrorText, c.error ? QStringLiteral("errors.generic Task store down") : QString());
        EXPECT_EQ(content.isAssigner, c.segment == 1);
        // currentTasks holds the tasks behind the rows, one for one.
        EXPECT_EQ(content.currentTasks.size(), content.rows.size());
    }
}

TEST(TasksTabContent, NamesItsControlsByKey)
{
    // An empty input is enough to read every fixed label.
    const TasksTabContent content = TasksTabContent::make({}, TextLookup::keys());
    EXPECT_EQ(content.title, u"tasks.title"_s);
    EXPECT_EQ(content.createText, u"tasks.createTask"_s);
    // The first segment reuses the tab title key.
    EXPECT_EQ(content.segments, (QStringList{u"tasks.title"_s, u"controller.assignTask"_s}));
    EXPECT_EQ(content.retryText, u"common.retry"_s);
    EXPECT_EQ(content.emptyText, u"tasks.noTasks"_s);
    QStringList labels, symbols;
    for (const auto &f : content.filters) {
        labels.append(f.label);
        symbols.append(f.symbol);
    }
    // The pending filter is labelled with the in-progress key and the approved filter with the
    // completed key.
    EXPECT_EQ(labels, (QStringList{u"common.viewAll"_s, u"common.inProgress"_s, u"common.completed"_s}));
    EXPECT_EQ(symbols, (QStringList{u"tray.full"_s, u"clock"_s, u"checkmark.circle"_s}));
    // A default input already reads as loading, so a fresh tab starts on the placeholder.
    EXPECT_EQ(content.listArea, TasksTabContent::ListArea::loading);
}
