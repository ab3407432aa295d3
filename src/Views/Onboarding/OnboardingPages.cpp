#include "Views/Onboarding/OnboardingPages.h"

#include "DesignSystem/Components/QMButton.h"
#include "Services/LocalizationManager.h"
#include "Views/Onboarding/BlockModePage.h"
#include "Views/Onboarding/CategorySelectionPage.h"
#include "Views/Onboarding/CompletePage.h"
#include "Views/Onboarding/DailyRoutinePage.h"
#include "Views/Onboarding/OnboardingBackButton.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/SchedulePage.h"
#include "Views/Onboarding/UserProfilePage.h"
#include "Views/Onboarding/WelcomePage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

// A page over its own page model, which goes with the page.
template <typename Page, typename Model>
QWidget *answerPage(const OnboardingPageContext &context)
{
    auto *model = new Model(context.flow);
    auto *page = new Page(*model, context.onContinue, context.onBack);
    model->setParent(page);
    return page;
}

QWidget *welcome(const OnboardingPageContext &context)
{
    return new WelcomePage(context.onContinue, context.onSignIn);
}

QWidget *complete(const OnboardingPageContext &context)
{
    // A copy of the answers as they are when the page comes on screen.
    return new CompletePage(CompleteContent::make(context.flow.selection(), TextLookup()), context.onFinish);
}

} // namespace

QWidget *bareOnboardingPage(const OnboardingPageContext &context)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("barePage"));
    QVBoxLayout *column = onboarding::pageColumn(page, 0);
    column->addWidget(new OnboardingBackButton(context.onBack));
    column->addStretch();
    auto *next = onboarding::continueButton({L.t(QStringLiteral("common.continue")), true, true});
    QObject::connect(next, &QAbstractButton::clicked, page, [onContinue = context.onContinue] {
        if (onContinue)
            onContinue();
    });
    column->addWidget(onboarding::bottomBar(next));
    return page;
}

OnboardingPageTable standardOnboardingPages()
{
    OnboardingPageTable pages;
    pages.fill(&bareOnboardingPage);
    pages[0] = &welcome;
    pages[1] = &answerPage<UserProfilePage, UserProfileModel>;
    pages[2] = &answerPage<DailyRoutinePage, DailyRoutineModel>;
    pages[3] = &answerPage<CategorySelectionPage, CategorySelectionModel>;
    pages[4] = &answerPage<BlockModePage, BlockModeModel>;
    pages[5] = &answerPage<SchedulePage, ScheduleModel>;
    pages[OnboardingFlowModel::kLastPage] = &complete;
    return pages;
}

} // namespace qm
