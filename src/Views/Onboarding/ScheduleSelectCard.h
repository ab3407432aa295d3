#pragma once

#include "Views/Onboarding/OnboardingSelectableCard.h"

namespace qm {

// One schedule choice on the schedule page: its emoji, its name over a
// one-line description, and the radio mark, all in the accent colour.
class ScheduleSelectCard : public OnboardingSelectableCard
{
    Q_OBJECT
public:
    ScheduleSelectCard(const QString &emoji, const QString &name, const QString &description,
                       QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter) override;

private:
    QString m_emoji;
    QString m_description;
};

} // namespace qm
