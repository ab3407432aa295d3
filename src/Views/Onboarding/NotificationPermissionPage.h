#pragma once

#include <QWidget>

namespace qm {

class NotificationPermissionModel;

// Page 12 of the first-run wizard: what the notifications are for, Enable
// (stores the wish, confirms, moves on after half a second) and skip. The
// page is handed its model and owns it from then on, so the pending move
// goes with the page.
class NotificationPermissionPage : public QWidget
{
    Q_OBJECT
public:
    explicit NotificationPermissionPage(NotificationPermissionModel &model, QWidget *parent = nullptr);

    NotificationPermissionModel &model() const { return m_model; }

private:
    void redraw();

    NotificationPermissionModel &m_model;
    QWidget *m_confirmation;
};

} // namespace qm
