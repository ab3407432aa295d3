#pragma once

#include "ViewModels/SettingsTabs/ScheduleRowContent.h"
#include "Views/Kit/RoundedPanel.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace qm {

class ScheduleStatusBadge;

// One schedule: its name over the days and times, then the active or
// disabled badge. The schedule tab's form adds the number of rules and a
// round delete button, which it reports (the tab asks first); the
// dashboard's compact form has no rules line and nothing to press.
class ScheduleRow : public RoundedPanel
{
    Q_OBJECT
public:
    enum class Form { compact, detail };

    // deleteName is what the detail form's delete button is read aloud as.
    explicit ScheduleRow(const ScheduleRowContent &content, Form form = Form::compact, const QString &deleteName = {},
                         QWidget *parent = nullptr);

    Form form() const { return m_form; }
    const ScheduleRowContent &content() const { return m_content; }
    void setContent(const ScheduleRowContent &content);

    // The delete button of the detail form; none in the compact one.
    QAbstractButton *deleteButton() const { return m_delete; }

signals:
    void deleteRequested();

private:
    Form m_form;
    ScheduleRowContent m_content;
    QLabel *m_name;
    QLabel *m_subtitle;
    QLabel *m_rules = nullptr;
    ScheduleStatusBadge *m_status;
    QAbstractButton *m_delete = nullptr;
};

} // namespace qm
