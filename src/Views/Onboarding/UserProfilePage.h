#pragma once

#include "ViewModels/Onboarding/OnboardingPageModel.h"
#include "ViewModels/Onboarding/UserProfileContent.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace qm {

class OnboardingSelectableCard;
class QMButton;

using UserProfileModel = OnboardingPageContentModel<UserProfileContent>;

// Page 1: which kind of user the person is. Continue waits for a choice.
class UserProfilePage : public QWidget
{
    Q_OBJECT
public:
    UserProfilePage(UserProfileModel &model, std::function<void()> onContinue, std::function<void()> onBack,
                    QWidget *parent = nullptr);

private:
    void redraw();

    UserProfileModel &m_model;
    QList<OnboardingSelectableCard *> m_rows;
    QMButton *m_continue;
};

} // namespace qm
