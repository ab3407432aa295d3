#pragma once

#include "ViewModels/SettingsTabs/ScheduleRowContent.h"
#include "Views/Kit/RoundedPanel.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace qm {

class ScheduleStatusBadge;

// One schedule of the schedule tab: name, days and times, the number of
// rules, an active or disabled badge and a round delete button. It draws
// what it is given and reports the delete button; the tab asks first.
class ScheduleDetailRow : public RoundedPanel
{
    Q_OBJECT
public:
    explicit ScheduleDetailRow(const ScheduleRowContent &content, QWidget *parent = nullptr);

    const ScheduleRowContent &content() const { return m_content; }
    void setContent(const ScheduleRowContent &content);

    QAbstractButton *deleteButton() const { return m_delete; }

signals:
    void deleteRequested();

private:
    ScheduleRowContent m_content;
    QLabel *m_name;
    QLabel *m_subtitle;
    QLabel *m_rules;
    ScheduleStatusBadge *m_status;
    QAbstractButton *m_delete;
};

} // namespace qm
