#pragma once

#include "Models/QMTask.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/TaskRowContent.h"

#include <QList>
#include <QString>

#include <exception>

namespace qm {

// What the tasks tab shows for its two lists, the chosen segment and filter:
// the filter buttons with their counts and the list area.
struct TasksTabContent
{
    static constexpr int kMyTasks = 0;
    static constexpr int kAssignedTasks = 1;

    struct Input
    {
        QList<QMTask> myTasks;
        QList<QMTask> assignedTasks;
        int selectedSegment = kMyTasks;
        QString selectedStatus = QStringLiteral("all");
        bool isLoading = true;
        // The last load's failure, for at least one list; none after a load
        // that answered.
        std::exception_ptr loadError;
    };

    struct Filter
    {
        QString key;
        QString label;
        QString symbol;
        // Tasks of the current segment under this filter; no badge at 0.
        int count = 0;
        bool selected = false;
        bool operator==(const Filter &) const = default;
    };

    // Exactly one of these fills the list area.
    enum class ListArea { loading, empty, rows };

    QString title;
    QString createText;
    QStringList segments;
    int selectedSegment = kMyTasks;
    QList<Filter> filters;
    ListArea listArea = ListArea::loading;
    // Above the list area when a load failed; not while a load runs.
    bool showsLoadError = false;
    // The failure in words: the generic sentence, then its own text.
    QString loadErrorText;
    QString retryText;
    QString emptySymbol;
    QString emptyText;
    // The tasks the list shows, in server order, and whether they are the
    // tasks the user gave others.
    QList<QMTask> currentTasks;
    bool isAssigner = false;
    // One row per element of currentTasks, in the same order.
    QList<TaskRowContent> rows;

    // The filter keys, in the order of their buttons.
    static const QStringList &filterKeys();
    // The tasks of a segment under a filter key ("all" keeps every one).
    static QList<QMTask> tasksUnder(const QList<QMTask> &list, const QString &status);

    static TasksTabContent make(const Input &input, const TextLookup &t);
};

} // namespace qm
