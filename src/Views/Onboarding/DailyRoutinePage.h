#pragma once

#include "ViewModels/Onboarding/DailyRoutineContent.h"
#include "ViewModels/Onboarding/OnboardingPageModel.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace qm {

class QMCapsuleChip;

using DailyRoutineModel = OnboardingPageContentModel<DailyRoutineContent>;

// Page 2: wake-up time, bedtime and daily screen hours, one chip each.
class DailyRoutinePage : public QWidget
{
    Q_OBJECT
public:
    DailyRoutinePage(DailyRoutineModel &model, std::function<void()> onContinue, std::function<void()> onBack,
                     QWidget *parent = nullptr);

private:
    void redraw();
    void choose(DailyRoutineContent::Field field, const DailyRoutineContent::Chip &chip);

    DailyRoutineModel &m_model;
    // By section, then by option.
    QList<QList<QMCapsuleChip *>> m_chips;
};

} // namespace qm
