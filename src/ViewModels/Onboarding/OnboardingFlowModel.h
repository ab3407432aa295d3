#pragma once

#include "Models/OnboardingSetup.h"
#include "ViewModels/Onboarding/OnboardingSelection.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace qm {

class AppState;
class Defaults;
class PermissionsPageModel;

// The first-run wizard's state: the page shown, the answers given so far and
// the two ways out. Pages read selection() and change their own fields
// through the one operation each field has; every change emits
// selectionChanged so that the pages shown redraw. A new model (page 0, the
// starting answers) is made for each onboarding window built.
class OnboardingFlowModel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTotalPages = 14;
    static constexpr int kLastPage = kTotalPages - 1;

    struct Deps
    {
        AppState &state;
        Defaults &defaults;
        // Makes the permissions page's model, with this computer's checks,
        // the first time the page is shown; whoever builds the wizard knows
        // the session. Empty: the wizard has no permissions model.
        std::function<std::unique_ptr<PermissionsPageModel>()> makePermissions = {};
    };

    explicit OnboardingFlowModel(Deps deps, QObject *parent = nullptr);
    ~OnboardingFlowModel() override;

    int currentPage() const { return m_currentPage; }
    int totalPages() const { return kTotalPages; }
    const OnboardingSelection &selection() const { return m_selection; }
    // One of the two ways out has run: nothing further moves or writes.
    bool isFinished() const { return m_finished; }

    // The permissions page's model: made once, on first call, and kept for
    // the wizard's life, so that a run outlives the page that started it
    // and a page shown again shows it still going. Null without a maker.
    PermissionsPageModel *permissions();
    // The wizard's window is gone: the model goes now, or once the
    // permissions run ends, so that no run is cut short.
    void retire();

    // One page on, held at the last page.
    void nextPage();
    // One page back, held at the first page.
    void prevPage();

    // From the welcome page only: onboarding is done without choices to
    // keep; the sign-in comes next.
    void skipToAuth();
    // From the last page only: the choices are kept for the first sign-in,
    // then onboarding is done.
    void completeOnboarding();

    // The page's writes, one per field of the selection.
    void setUserType(const QString &userType);
    void setWakeUpTime(const QString &time);
    void setSleepTime(const QString &time);
    void setScreenHoursPerDay(int hours);
    // In the set: taken out; otherwise put in.
    void toggleCategory(const QString &category);
    void setUnblockPolicy(const QString &policy);
    void setCooldownHours(int hours);
    void setTimedBlockMinutes(int minutes);
    void setScheduleType(const QString &scheduleType);
    void setMorningReminder(bool on);
    void setEveningReminder(bool on);
    void setWantsAffiliate(bool wants);

    // What the first sign-in replays, from the answers: every field set, the
    // categories in the wizard's own order (ids it does not list after them,
    // sorted), so that stored text and the replayed rules come out the same
    // for the same choice.
    static OnboardingSetup setupFrom(const OnboardingSelection &selection);

signals:
    void currentPageChanged(int page, int previousPage);
    void selectionChanged();

private:
    void moveTo(int page);
    template <typename T>
    void write(T OnboardingSelection::*field, const T &value);
    // Marks onboarding done, syncs the settings and leaves onboarding.
    void finish();

    Deps m_deps;
    int m_currentPage = 0;
    OnboardingSelection m_selection;
    bool m_finished = false;
    // After m_deps: goes before the maker and what it holds.
    std::unique_ptr<PermissionsPageModel> m_permissions;
};

} // namespace qm
