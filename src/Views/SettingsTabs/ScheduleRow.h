#pragma once

#include "ViewModels/SettingsTabs/ScheduleRowContent.h"
#include "Views/Kit/RoundedPanel.h"

#include <QWidget>

class QLabel;

namespace qm {

class ScheduleStatusBadge;

// The compact, read-only schedule row of the dashboard: name over the days
// and times, then the active or disabled badge; no rules line and nothing to
// press.
class ScheduleRow : public RoundedPanel
{
    Q_OBJECT
public:
    explicit ScheduleRow(const ScheduleRowContent &content, QWidget *parent = nullptr);

    const ScheduleRowContent &content() const { return m_content; }
    void setContent(const ScheduleRowContent &content);

private:
    ScheduleRowContent m_content;
    QLabel *m_name;
    QLabel *m_subtitle;
    ScheduleStatusBadge *m_status;
};

} // namespace qm
