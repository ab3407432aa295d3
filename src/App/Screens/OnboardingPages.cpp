/*
 * Supplies the onboarding wizard with one page-making function per step, each building a new
 * widget from the page context the wizard passes in. Question pages get a model of their own,
 * built over the flow model and owned by the page. The permissions page borrows the flow's shared
 * model instead. The introduction and completion pages receive contents computed from the flow's
 * answers when the page is built. Pages that need the clock, scheduler or stored defaults reach
 * them through the shell context that the table's lambdas capture.
 */
#include "App/Screens/OnboardingPages.h"

#include "App/Screens/ShellContext.h"
#include "ViewModels/Onboarding/NotificationPermissionModel.h"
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
#include "Views/Shell/ScreenHost.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

// A page over its own page model, which goes with the page.
template <typename Page, typename Model>
QWidget *answerPage(const OnboardingPageContext &context)
{
    // The page takes the model by reference, so the model is built first and only then parented to
    // the page, which deletes it along with itself.
    auto *model = new Model(context.flow, context.text);
    auto *page = new Page(*model, context.onContinue, context.onBack);
    model->setParent(page);
    return page;
}

QWidget *welcome(const OnboardingPageContext &context)
{
    return new WelcomePage(context.onContinue, context.onSignIn, context.text);
}

QWidget *permissions(const OnboardingPageContext &context)
{
    // The model is the wizard's: a run started here goes on after Back.
    PermissionsPageModel *model = context.flow.permissions();
    // Without a shared permissions model the slot falls back to the bare page, so the wizard can
    // still move on.
    if (!model)
        return bareOnboardingPage(context);
    return new PermissionsPage(*model, context.onContinue, context.onBack);
}

QWidget *streakIntro(const OnboardingPageContext &context)
{
    return new StreakIntroPage(OnboardingPageContents(context.flow, context.text).streakIntro(), context.onContinue,
                               context.onBack);
}

QWidget *tasksRoutines(const OnboardingPageContext &context)
{
    OnboardingFlowModel &flow = context.flow;
    // The reminder toggles write to the flow model through captured references, so the flow model
    // must outlive this page.
    return new TasksRoutinesPage(
        OnboardingPageContents(flow, context.text).tasksRoutines(), [&flow](bool on) { flow.setMorningReminder(on); },
        [&flow](bool on) { flow.setEveningReminder(on); }, context.onContinue, context.onBack);
}

QWidget *motivationGraph(ShellContext &shell, const OnboardingPageContext &context)
{
    // Unlike the pages above, this one also needs the shell's scheduler and clock, which is why
    // its maker takes the shell context.
    return new MotivationGraphPage(OnboardingPageContents(context.flow, context.text).motivationGraph(),
                                   context.onContinue, context.onBack, shell.services.scheduler, shell.services.clock);
}

QWidget *inviteSomeone(const OnboardingPageContext &context)
{
    return new InviteSomeonePage(OnboardingPageContents(context.flow, context.text).inviteSomeone(), context.onContinue,
                                 context.onBack);
}

QWidget *earnProgram(const OnboardingPageContext &context)
{
    OnboardingFlowModel &flow = context.flow;
    // The affiliate answer reaches the flow model through this callback, which holds the flow by
    // reference.
    return new EarnProgramPage(
        OnboardingPageContents(flow, context.text).earnProgram(),
        [&flow](bool wants) { flow.setWantsAffiliate(wants); }, context.onContinue, context.onBack);
}

QWidget *notificationPermission(ShellContext &shell, const OnboardingPageContext &context)
{
    // The model goes with the page and its delayed move with it, so Back
    // within the page is not overridden.
    return hostScreen<NotificationPermissionPage>(new NotificationPermissionModel(
        {shell.services.defaults, shell.services.scheduler, context.onContinue, context.onBack, context.text}));
}

QWidget *complete(const OnboardingPageContext &context)
{
    // A copy of the answers as they are when the page comes on screen.
    return new CompletePage(OnboardingPageContents(context.flow, context.text).complete(), context.onFinish);
}

} // namespace

QWidget *bareOnboardingPage(const OnboardingPageContext &context)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("barePage"));
    // The column holds only the back button at the top, a stretch below it and the continue bar
    // labelled with the looked-up common continue text.
    QVBoxLayout *column = onboarding::pageColumn(page, 0);
    column->addWidget(new OnboardingBackButton(context.onBack));
    column->addStretch();
    onboarding::addContinueBar(column, {context.text(QString::fromLatin1(trKey("common.continue")))},
                               context.onContinue);
    return page;
}

OnboardingPageTable standardOnboardingPages(ShellContext &shell)
{
    OnboardingPageTable pages;
    // Every slot starts as the bare page, so an index given no maker below still yields a working
    // page.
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
    // Slots 9 and 12 need the shell as well as the page context, so they are lambdas that capture
    // the shell by reference. The shell must therefore outlive the table.
    pages[9] = [&shell](const OnboardingPageContext &context) { return motivationGraph(shell, context); };
    pages[10] = &inviteSomeone;
    pages[11] = &earnProgram;
    pages[12] = [&shell](const OnboardingPageContext &context) { return notificationPermission(shell, context); };
    // This slot is set last, so the completion page holds the final index even if that index
    // matches one assigned above. Any slot between 12 and this index stays bare.
    pages[OnboardingFlowModel::kLastPage] = &complete;
    return pages;
}

} // namespace qm
