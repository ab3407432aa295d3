/*
 * Maps each first-run wizard index to a function that builds that page's widget from the shared
 * page context. Answer pages get a fresh page model of their own, tied to the page's lifetime.
 * Other pages read a snapshot of the flow's answers through OnboardingPageContents, or take the
 * wizard's own permissions model. Flow setters are wired in as callbacks. standardOnboardingPages
 * first fills every slot with the bare back-and-Continue page and then assigns the real makers, so
 * any index left unassigned still builds a working page.
 */
#include "Views/Onboarding/OnboardingPages.h"

#include "ViewModels/Onboarding/OnboardingPageContents.h"
#include "ViewModels/Onboarding/PermissionsPageModel.h"
#include "Views/Onboarding/BlockModePage.h"
#include "Views/Onboarding/CategorySelectionPage.h"
#include "Views/Onboarding/CompletePage.h"
#include "Views/Onboarding/DailyRoutinePage.h"
#include "Views/Onboarding/EarnProgramPage.h"
#include "Views/Onboarding/InviteSomeonePage.h"
#include "Views/Onboarding/MotivationGraphPage.h"
#include "Views/Onboarding/NotificationPermissionPage.h"
#include "Views/Onboarding/OnboardingBackButton.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/PermissionsPage.h"
#include "Views/Onboarding/SchedulePage.h"
#include "Views/Onboarding/StreakIntroPage.h"
#include "Views/Onboarding/TasksRoutinesPage.h"
#include "Views/Onboarding/UserProfilePage.h"
#include "Views/Onboarding/WelcomePage.h"
#include "Views/ShellContext.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

// A page over its own page model, which goes with the page.
template <typename Page, typename Model>
QWidget *answerPage(const OnboardingPageContext &context)
{
    // The model has to exist before the page because the page takes it by reference; it starts
    // without a parent.
    auto *model = new Model(context.flow, context.shell.text);
    auto *page = new Page(*model, context.onContinue, context.onBack);
    // Reparenting hands ownership to the page, so the model is deleted together with the page and
    // lives exactly as long as the page that reads it.
    model->setParent(page);
    return page;
}

QWidget *welcome(const OnboardingPageContext &context)
{
    return new WelcomePage(context.onContinue, context.onSignIn, context.shell.text);
}

QWidget *permissions(const OnboardingPageContext &context)
{
    // The model is the wizard's: a run started here goes on after Back.
    PermissionsPageModel *model = context.flow.permissions();
    // Without a permissions model in the flow, the slot falls back to the bare page, so the wizard
    // can still move on.
    if (!model)
        return bareOnboardingPage(context);
    return new PermissionsPage(*model, context.onContinue, context.onBack);
}

QWidget *streakIntro(const OnboardingPageContext &context)
{
    return new StreakIntroPage(OnboardingPageContents(context.flow, context.shell.text).streakIntro(),
                               context.onContinue, context.onBack);
}

QWidget *tasksRoutines(const OnboardingPageContext &context)
{
    // The lambdas keep a reference to the flow, so the flow must outlive this page; each switch
    // flip writes its reminder straight into the flow.
    OnboardingFlowModel &flow = context.flow;
    return new TasksRoutinesPage(
        OnboardingPageContents(flow, context.shell.text).tasksRoutines(),
        [&flow](bool on) { flow.setMorningReminder(on); }, [&flow](bool on) { flow.setEveningReminder(on); },
        context.onContinue, context.onBack);
}

QWidget *motivationGraph(const OnboardingPageContext &context)
{
    return new MotivationGraphPage(OnboardingPageContents(context.flow, context.shell.text).motivationGraph(),
                                   context.onContinue, context.onBack, context.shell.services.scheduler,
                                   context.shell.services.clock);
}

QWidget *inviteSomeone(const OnboardingPageContext &context)
{
    return new InviteSomeonePage(OnboardingPageContents(context.flow, context.shell.text).inviteSomeone(),
                                 context.onContinue, context.onBack);
}

QWidget *earnProgram(const OnboardingPageContext &context)
{
    // As with the reminders, the lambda keeps a reference to the flow, so the affiliate answer is
    // written into the flow the moment it changes.
    OnboardingFlowModel &flow = context.flow;
    return new EarnProgramPage(
        OnboardingPageContents(flow, context.shell.text).earnProgram(),
        [&flow](bool wants) { flow.setWantsAffiliate(wants); }, context.onContinue, context.onBack);
}

QWidget *notificationPermission(const OnboardingPageContext &context)
{
    // The page owns its delayed move, so Back within it is not overridden.
    return new NotificationPermissionPage(context.shell.services.defaults, context.shell.services.scheduler,
                                          context.onContinue, context.onBack, context.shell.text);
}

QWidget *complete(const OnboardingPageContext &context)
{
    // A copy of the answers as they are when the page comes on screen.
    return new CompletePage(OnboardingPageContents(context.flow, context.shell.text).complete(), context.onFinish);
}

} // namespace

// A placeholder page: the back button at the top, a stretch, and the Continue bar pushed to the
// bottom. It is also the fallback when a real page cannot be built.
QWidget *bareOnboardingPage(const OnboardingPageContext &context)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("barePage"));
    QVBoxLayout *column = onboarding::pageColumn(page, 0);
    column->addWidget(new OnboardingBackButton(context.onBack));
    column->addStretch();
    onboarding::addContinueBar(column, {context.shell.text(QString::fromLatin1(trKey("common.continue")))},
                               context.onContinue);
    return page;
}

OnboardingPageTable standardOnboardingPages()
{
    OnboardingPageTable pages;
    // Filling first means every index from 0 up to the table's size gets a maker, even one the
    // assignments below skip.
    pages.fill(&bareOnboardingPage);
    pages[0] = &welcome;
    pages[1] = &answerPage<UserProfilePage, UserProfileModel>;
    pages[2] = &answerPage<DailyRoutinePage, DailyRoutineModel>;
    pages[3] = &answerPage<CategorySelectionPage, CategorySelectionModel>;
    pages[4] = &answerPage<BlockModePage, BlockModeModel>;
    pages[5] = &answerPage<SchedulePage, ScheduleModel>;
    pages[6] = &permissions;
    pages[7] = &streakIntro;
    pages[8] = &tasksRoutines;
    pages[9] = &motivationGraph;
    pages[10] = &inviteSomeone;
    pages[11] = &earnProgram;
    pages[12] = &notificationPermission;
    // The completion page goes at the flow's last index, whatever number that is, rather than at a
    // fixed literal.
    pages[OnboardingFlowModel::kLastPage] = &complete;
    return pages;
}

} // namespace qm
