#pragma once

#include "Views/Kit/TabPage.h"

#include <QList>

class QAbstractButton;
class QLabel;

namespace qm {

class DashboardModel;
class DashboardTaskRow;
class QMDot;
class QMGlassCard;
class QMProgressBar;
class QMSectionLabel;
class RuleList;
class ScheduleRow;
class StatCard;

// Tab 0 of the main window, and the tab of every tag without one of its
// own: the day at a glance, read-only. The protection banner, four figures,
// the guardian's budget, the pending tasks with the view-all link to the
// tasks tab, the first active schedules and the first rules (without
// deletion). Each section shows or hides with the values it is drawn from.
//
// The window shown again after it was closed is another visit; a window
// restored from being minimised is not.
class DashboardTab : public TabPage
{
    Q_OBJECT
public:
    explicit DashboardTab(DashboardModel &model, QWidget *parent = nullptr);
    ~DashboardTab() override;

    QWidget *banner() const { return m_banner; }
    QLabel *bannerText() const { return m_bannerText; }
    QLabel *bannerFigure() const { return m_bannerFigure; }
    QColor bannerDot() const;
    const QList<StatCard *> &statCards() const { return m_stats; }
    QMGlassCard *budgetCard() const { return m_budgetCard; }
    QMProgressBar *budgetBar() const { return m_budgetBar; }
    QAbstractButton *viewAllButton() const { return m_viewAll; }
    QWidget *tasksEmptyState() const { return m_tasksEmpty; }
    QList<DashboardTaskRow *> taskRows() const;
    QWidget *completedLine() const { return m_completed; }
    QList<ScheduleRow *> scheduleRows() const;
    RuleList *ruleList() const { return m_rules; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();

    DashboardModel &m_model;
    bool m_shownBefore = false;
    QWidget *m_banner = nullptr;
    QMDot *m_bannerDot = nullptr;
    QLabel *m_bannerText = nullptr;
    QLabel *m_bannerFigure = nullptr;
    QList<StatCard *> m_stats;
    QMGlassCard *m_budgetCard = nullptr;
    QMSectionLabel *m_budgetHeading = nullptr;
    QLabel *m_earnedLine = nullptr;
    QMProgressBar *m_budgetBar = nullptr;
    QLabel *m_usageLine = nullptr;
    QLabel *m_tasksTitle = nullptr;
    QAbstractButton *m_viewAll = nullptr;
    QWidget *m_tasksEmpty = nullptr;
    QLabel *m_tasksEmptyText = nullptr;
    QWidget *m_taskRows = nullptr;
    QWidget *m_completed = nullptr;
    QLabel *m_completedText = nullptr;
    QLabel *m_schedulesHeading = nullptr;
    QWidget *m_scheduleRows = nullptr;
    QLabel *m_rulesHeading = nullptr;
    RuleList *m_rules = nullptr;
};

} // namespace qm
