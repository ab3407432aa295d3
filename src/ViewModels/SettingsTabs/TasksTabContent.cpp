/*
 * Builds the tasks tab's content from its input. The segment picks one of the two lists, and a
 * fixed table of three status filters gives the buttons, their counts over that list and the
 * empty-state symbol. tasksUnder narrows the list to the chosen filter, and each remaining task
 * becomes a row.
 */
#include "ViewModels/SettingsTabs/TasksTabContent.h"

#include "ViewModels/UserErrorText.h"

#include <algorithm>
#include <array>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// One filter button: the status it matches, the text key of its label and its symbol.
struct StatusFilter
{
    QString key;
    QString labelKey;
    QString symbol;
};

// "completed" and "rejected" have no filter of their own: such tasks are
// listed only under "all".
const std::array<StatusFilter, 3> &statusFilters()
{
    static const std::array<StatusFilter, 3> filters{{
        {u"all"_s, u"common.viewAll"_s, u"tray.full"_s},
        {u"pending"_s, u"common.inProgress"_s, u"clock"_s},
        {u"approved"_s, u"common.completed"_s, u"checkmark.circle"_s},
    }};
    return filters;
}

} // namespace

const QStringList &TasksTabContent::filterKeys()
{
    // Built once from the filter table, so the keys keep the buttons' order.
    static const QStringList keys = [] {
        QStringList k;
        for (const StatusFilter &f : statusFilters())
            k.append(f.key);
        return k;
    }();
    return keys;
}

QList<QMTask> TasksTabContent::tasksUnder(const QList<QMTask> &list, const QString &status)
{
    // "all" returns the list whole. Any other key, listed or not, keeps only the tasks whose
    // status equals it, so an unknown key yields an empty list.
    if (status == u"all"_s)
        return list;
    QList<QMTask> found;
    std::copy_if(list.begin(), list.end(), std::back_inserter(found),
                 [&](const QMTask &task) { return task.status == status; });
    return found;
}

TasksTabContent TasksTabContent::make(const Input &input, const TextLookup &t)
{
    TasksTabContent c;
    c.title = t(u"tasks.title"_s);
    c.createText = t(u"tasks.createTask"_s);
    c.segments = {t(u"tasks.title"_s), t(u"controller.assignTask"_s)};
    // Any segment other than the assigned one falls back to the user's own list; for example, 5
    // becomes kMyTasks.
    c.selectedSegment = input.selectedSegment == kAssignedTasks ? kAssignedTasks : kMyTasks;
    c.isAssigner = c.selectedSegment == kAssignedTasks;
    const QList<QMTask> &list = c.isAssigner ? input.assignedTasks : input.myTasks;

    // The counts follow the segment, never the chosen filter.
    for (const StatusFilter &f : statusFilters()) {
        // Under "all" the count is the whole list's size, so completed and rejected tasks are
        // counted only there.
        const auto count = f.key == u"all"_s
            ? list.size()
            : std::count_if(list.begin(), list.end(), [&](const QMTask &task) { return task.status == f.key; });
        c.filters.append(Filter{f.key, t(f.labelKey), f.symbol, int(count), f.key == input.selectedStatus});
    }

    c.currentTasks = tasksUnder(list, input.selectedStatus);
    for (const QMTask &task : c.currentTasks)
        c.rows.append(TaskRowContent::make(task, c.isAssigner, t));
    // Loading takes precedence: while a load runs, the placeholder shows even when rows were
    // built.
    if (input.isLoading)
        c.listArea = ListArea::loading;
    else if (c.currentTasks.isEmpty())
        c.listArea = ListArea::empty;
    else
        c.listArea = ListArea::rows;
    // An error stays hidden while a load runs.
    c.showsLoadError = input.loadError && !input.isLoading;
    if (c.showsLoadError)
        c.loadErrorText = userErrorText(input.loadError, t);
    c.retryText = t(u"common.retry"_s);

    if (input.selectedStatus == u"all"_s) {
        c.emptySymbol = c.isAssigner ? u"person.badge.plus"_s : u"checkmark.circle"_s;
    } else {
        const auto &filters = statusFilters();
        const auto match = std::find_if(filters.begin(), filters.end(),
                                        [&](const StatusFilter &f) { return f.key == input.selectedStatus; });
        // A key missing from the table falls back to the checkmark symbol.
        c.emptySymbol = match != filters.end() ? match->symbol : u"checkmark.circle"_s;
    }
    c.emptyText = t(u"tasks.noTasks"_s);
    return c;
}

} // namespace qm
