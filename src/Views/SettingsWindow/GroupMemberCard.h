#pragma once

#include "ViewModels/SettingsWindow/GroupTabContent.h"

#include <QWidget>

class QLabel;

namespace qm {

class GroupStatItem;

// One member of the group board: the initial on a tinted circle, the name
// (elided on one line) over the role, a divider, then the three figures.
class GroupMemberCard : public QWidget
{
    Q_OBJECT
public:
    explicit GroupMemberCard(const GroupMemberCardContent &member, QWidget *parent = nullptr);

    QString initial() const;
    QString name() const { return m_fullName; }
    QString role() const;
    QList<GroupStatItem *> stats() const { return m_stats; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_fullName;
    QLabel *m_initial;
    QLabel *m_name;
    QLabel *m_role;
    QList<GroupStatItem *> m_stats;
};

} // namespace qm
