#pragma once

#include "Views/Kit/TabPage.h"

#include <QList>

namespace qm {

class ErrorBanner;
class NotificationToggle;
class NotificationsTabModel;
class QMButton;

// The notification preferences tab: the placeholder until the preferences
// arrive, then the six switches and Save; a failed load shows the failure
// and a retry instead, a failed save the failure above the switches.
class NotificationsTab : public TabPage
{
    Q_OBJECT
public:
    explicit NotificationsTab(NotificationsTabModel &model, QWidget *parent = nullptr);

    QList<NotificationToggle *> toggles() const { return m_toggles; }
    QMButton *saveButton() const { return m_save; }
    ErrorBanner *banner() const { return m_banner; }
    QWidget *placeholder() const { return m_placeholder; }

private:
    void redraw();

    NotificationsTabModel &m_model;
    QWidget *m_placeholder;
    ErrorBanner *m_banner;
    QWidget *m_rows;
    QList<NotificationToggle *> m_toggles;
    QMButton *m_save;
};

} // namespace qm
