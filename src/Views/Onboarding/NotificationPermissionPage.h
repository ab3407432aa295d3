#pragma once

#include "Services/TextLookup.h"

#include <QWidget>

#include <functional>

namespace qm {

class Defaults;
class NotificationPermissionModel;
class Scheduler;

// Page 12 of the first-run wizard: what the notifications are for, Enable
// (stores the wish, confirms, moves on after half a second) and skip. The
// page owns its model, so the pending move goes with the page.
class NotificationPermissionPage : public QWidget
{
    Q_OBJECT
public:
    NotificationPermissionPage(Defaults &defaults, Scheduler &scheduler, std::function<void()> onContinue,
                               std::function<void()> onBack, TextLookup text, QWidget *parent = nullptr);

    NotificationPermissionModel &model() const { return *m_model; }

private:
    void redraw();

    NotificationPermissionModel *m_model;
    QWidget *m_confirmation;
};

} // namespace qm
