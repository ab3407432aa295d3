#pragma once

#include "Views/Kit/TabPage.h"

#include <QHash>
#include <QPointer>

#include <functional>

class QLabel;

namespace qm {

class QMButton;
class ScheduleRow;
class ScheduleTabModel;

// The schedule tab: its header with the New-schedule button, the empty state
// or the schedules' rows (kept by id and updated in place; a row that goes
// is retired with deleteLater()), and the last failed deletion.
class ScheduleTab : public TabPage
{
    Q_OBJECT
public:
    // openEditor opens the schedule editor over the given widget.
    ScheduleTab(ScheduleTabModel &model, std::function<void(QWidget *over)> openEditor, QWidget *parent = nullptr);

    ScheduleRow *row(const QString &id) const { return m_rows.value(id); }

private:
    void apply();
    void confirmDelete(const QString &id);

    ScheduleTabModel &m_model;
    std::function<void(QWidget *)> m_openEditor;
    QMButton *m_newSchedule;
    QWidget *m_empty;
    QLabel *m_emptyTitle;
    QLabel *m_emptyDescription;
    QLabel *m_failure;
    QHash<QString, ScheduleRow *> m_rows;
};

} // namespace qm
