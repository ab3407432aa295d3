#pragma once

#include "ViewModels/Onboarding/OnboardingPageModel.h"
#include "ViewModels/Onboarding/ScheduleContent.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>

class QLabel;

namespace qm {

class QMDaySelector;
class RevealSection;
class ScheduleSelectCard;

using ScheduleModel = OnboardingPageContentModel<ScheduleContent>;

// Page 5: when the blocks are in force; a custom plan shows its days and
// the times it runs.
class SchedulePage : public QWidget
{
    Q_OBJECT
public:
    SchedulePage(ScheduleModel &model, std::function<void()> onContinue, std::function<void()> onBack,
                 QWidget *parent = nullptr);

    // The days highlighted in the custom section: the page's own, Monday to
    // Friday each time the page comes on screen.
    QSet<int> selectedDays() const { return m_selectedDays; }

    // The cards and the custom section, whose changes run as transitions.
    const QList<ScheduleSelectCard *> &cards() const { return m_cards; }
    RevealSection *customSection() const { return m_custom; }

private:
    void redraw();

    ScheduleModel &m_model;
    QList<ScheduleSelectCard *> m_cards;
    RevealSection *m_custom;
    QMDaySelector *m_days;
    QLabel *m_daysLabel;
    QLabel *m_fromLabel;
    QLabel *m_toLabel;
    QLabel *m_start;
    QLabel *m_end;
    QSet<int> m_selectedDays{0, 1, 2, 3, 4};
};

} // namespace qm
