#pragma once

#include "ViewModels/SettingsTabs/DashboardContent.h"
#include "Views/Kit/RoundedPanel.h"

#include <QWidget>

class QLabel;

namespace qm {

class QMCapsuleChip;
class SymbolIcon;

// One task of the dashboard's preview: the status symbol, the title on one
// line (cut short when too long) with the reward under it, and the status
// chip. Read-only.
class DashboardTaskRow : public RoundedPanel
{
    Q_OBJECT
public:
    explicit DashboardTaskRow(const DashboardTaskRowContent &content, QWidget *parent = nullptr);

    const DashboardTaskRowContent &content() const { return m_content; }
    void setContent(const DashboardTaskRowContent &content);

    QString symbol() const;
    QColor symbolColor() const;
    QMCapsuleChip *chip() const { return m_chip; }

private:
    class Symbol;
    class Title;

    DashboardTaskRowContent m_content;
    Symbol *m_symbol;
    Title *m_title;
    QLabel *m_reward;
    QMCapsuleChip *m_chip;
};

} // namespace qm
