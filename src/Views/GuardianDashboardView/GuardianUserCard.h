#pragma once

#include "DesignSystem/Components/QMGlassCard.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardContent.h"
#include "Views/GuardianDashboardView/GuardianCardDialogs.h"

#include <QAbstractButton>
#include <QPointer>

class QVariantAnimation;
class QVBoxLayout;

namespace qm {

class GuardianCardSections;
class GuardianUserCardModel;

// The header row of a card: avatar with the online dot, name and mode badge,
// the status line, today's figures and the chevron. One button: a click asks
// the dashboard to expand or collapse the card.
class GuardianCardHeader : public QAbstractButton
{
    Q_OBJECT
public:
    explicit GuardianCardHeader(QWidget *parent = nullptr);

    void setContent(const GuardianUserCardContent &content);
    const GuardianUserCardContent &content() const { return m_content; }
    // 0 collapsed, 90 expanded; animated between.
    void setExpanded(bool expanded, bool animated);
    qreal chevronAngle() const { return m_angle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    GuardianUserCardContent m_content;
    qreal m_angle = 0;
    QVariantAnimation *m_turn = nullptr;
};

// One controlled user's card: the header, and while expanded a divider and
// the sections through which the controller manages the user. It draws its
// model and forwards input; the dashboard keeps it by the user's id.
class GuardianUserCard : public QMGlassCard
{
    Q_OBJECT
public:
    GuardianUserCard(GuardianUserCardModel &model, GuardianCardDialogs dialogs = {}, QWidget *parent = nullptr);

    GuardianUserCardModel *model() const;
    GuardianCardHeader *header() const { return m_header; }
    // The expanded part (divider and sections); hidden while collapsed.
    QWidget *expandedContent() const { return m_expanded; }
    // The sections, made at the first expansion; none before.
    GuardianCardSections *sections() const { return m_sections; }

private:
    void redraw();
    void showExpanded(bool expanded, bool animated);

    QPointer<GuardianUserCardModel> m_model;
    GuardianCardHeader *m_header = nullptr;
    QWidget *m_expanded = nullptr;
    QVBoxLayout *m_expandedColumn = nullptr;
    GuardianCardDialogs m_dialogs;
    GuardianCardSections *m_sections = nullptr;
};

} // namespace qm
