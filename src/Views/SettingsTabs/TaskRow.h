#pragma once

#include "ViewModels/SettingsTabs/TaskRowContent.h"
#include "Views/Kit/RoundedPanel.h"

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace qm {

class QMCapsuleChip;

// One task of the tasks tab: the status tile, the title over its details
// line, and the action the content offers. The row keeps no state of its
// own; the tab updates it in place when its task changes, so a click that
// changes the task never destroys the button it came from.
class TaskRow : public RoundedPanel
{
    Q_OBJECT
public:
    explicit TaskRow(const TaskRowContent &content, QWidget *parent = nullptr);

    const TaskRowContent &content() const { return m_content; }
    void setContent(const TaskRowContent &content);

    QSize sizeHint() const override;

    // The row's controls that take the keyboard's focus, in their order.
    QList<QWidget *> focusables() const;

signals:
    void completeClicked(const QString &id);
    void approveClicked(const QString &id);
    void rejectClicked(const QString &id);

private:
    void makeComplete();
    void makeEarned();
    void makeReview();
    // Puts widget right after `after` in the window's keyboard order.
    void placeInTabOrder(QWidget *after, QWidget *widget);

    TaskRowContent m_content;
    QHBoxLayout *m_row = nullptr;
    QWidget *m_tile = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_gift = nullptr;
    QLabel *m_reward = nullptr;
    QLabel *m_assigner = nullptr;
    QLabel *m_status = nullptr;
    QMCapsuleChip *m_earned = nullptr;
    QMCapsuleChip *m_complete = nullptr;
    QWidget *m_review = nullptr;
    QAbstractButton *m_approve = nullptr;
    QAbstractButton *m_reject = nullptr;
};

} // namespace qm
