/*
 * Keeps the wizard's state: moveTo clamps page changes and signals them, write is the single path
 * for every answer, and finish marks onboarding done, syncs the settings and tells AppState; the
 * permissions model is made lazily and can keep this model alive until its run ends.
 */
#include "ViewModels/Onboarding/OnboardingFlowModel.h"

#include "Models/Json.h"
#include "Models/Vocabulary.h"
#include "Platform/Defaults.h"
#include "State/AppState.h"
#include "ViewModels/Onboarding/PermissionsPageModel.h"

#include <QStringList>

#include <algorithm>

namespace qm {

OnboardingFlowModel::OnboardingFlowModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
}

OnboardingFlowModel::~OnboardingFlowModel() = default;

PermissionsPageModel *OnboardingFlowModel::permissions()
{
    // Made at most once; with an empty maker every call returns null.
    if (!m_permissions && m_deps.makePermissions)
        m_permissions = m_deps.makePermissions();
    return m_permissions.get();
}

void OnboardingFlowModel::retire()
{
    // Deletion waits for runFinished; the single-shot connection is dropped after it fires once.
    if (m_permissions && m_permissions->isSettingUp()) {
        connect(m_permissions.get(), &PermissionsPageModel::runFinished, this, &QObject::deleteLater,
                Qt::SingleShotConnection);
        return;
    }
    deleteLater();
}

void OnboardingFlowModel::moveTo(int page)
{
    // Clamped first, so nextPage on page 13 or prevPage on page 0 becomes a move to the same page
    // and returns without a signal.
    page = std::clamp(page, 0, kLastPage);
    if (m_finished || page == m_currentPage)
        return;
    const int previous = m_currentPage;
    m_currentPage = page;
    // Both pages travel with the signal, e.g. (4, 3) after nextPage on page 3.
    emit currentPageChanged(m_currentPage, previous);
}

void OnboardingFlowModel::nextPage()
{
    moveTo(m_currentPage + 1);
}

void OnboardingFlowModel::prevPage()
{
    moveTo(m_currentPage - 1);
}

void OnboardingFlowModel::skipToAuth()
{
    // From any page but 0, or after finishing, nothing happens and no setup is stored.
    if (m_finished || m_currentPage != 0)
        return;
    finish();
}

void OnboardingFlowModel::completeOnboarding()
{
    // Ignored unless on page 13 (kLastPage) and not yet finished.
    if (m_finished || m_currentPage != kLastPage)
        return;
    // The choices go first: a run that stops between two writes must not
    // leave onboarding done without them.
    m_deps.defaults.setData(keys::kOnboardingSetup, encodeJsonBytes(setupFrom(m_selection)));
    finish();
}

void OnboardingFlowModel::finish()
{
    // Set first, so any move or write arriving from here on, including one prompted by the state
    // change below, is refused.
    m_finished = true;
    m_deps.defaults.setBool(keys::kOnboardingComplete, true);
    // On disk before the window goes: the sign-in that follows, or a
    // restart, must find onboarding done.
    m_deps.defaults.sync();
    m_deps.state.setIsOnboarding(false);
}

template <typename T>
void OnboardingFlowModel::write(T OnboardingSelection::*field, const T &value)
{
    // Equal values return early, so selectionChanged fires only on a real change.
    if (m_finished || m_selection.*field == value)
        return;
    m_selection.*field = value;
    emit selectionChanged();
}

void OnboardingFlowModel::setUserType(const QString &userType)
{
    write(&OnboardingSelection::userType, userType);
}

void OnboardingFlowModel::setWakeUpTime(const QString &time)
{
    write(&OnboardingSelection::wakeUpTime, time);
}

void OnboardingFlowModel::setSleepTime(const QString &time)
{
    write(&OnboardingSelection::sleepTime, time);
}

void OnboardingFlowModel::setScreenHoursPerDay(int hours)
{
    write(&OnboardingSelection::screenHoursPerDay, hours);
}

void OnboardingFlowModel::toggleCategory(const QString &category)
{
    // Works on a copy: changing the set in place would make write's equality check see no change
    // and skip the signal.
    QSet<QString> categories = m_selection.selectedCategories;
    if (!categories.remove(category))
        categories.insert(category);
    write(&OnboardingSelection::selectedCategories, categories);
}

void OnboardingFlowModel::setUnblockPolicy(const QString &policy)
{
    write(&OnboardingSelection::unblockPolicy, policy);
}

void OnboardingFlowModel::setCooldownHours(int hours)
{
    write(&OnboardingSelection::cooldownHours, hours);
}

void OnboardingFlowModel::setTimedBlockMinutes(int minutes)
{
    write(&OnboardingSelection::timedBlockMinutes, minutes);
}

void OnboardingFlowModel::setScheduleType(const QString &scheduleType)
{
    write(&OnboardingSelection::scheduleType, scheduleType);
}

void OnboardingFlowModel::setMorningReminder(bool on)
{
    write(&OnboardingSelection::morningReminder, on);
}

void OnboardingFlowModel::setEveningReminder(bool on)
{
    write(&OnboardingSelection::eveningReminder, on);
}

void OnboardingFlowModel::setWantsAffiliate(bool wants)
{
    write(&OnboardingSelection::wantsAffiliate, wants);
}

OnboardingSetup OnboardingFlowModel::setupFrom(const OnboardingSelection &selection)
{
    QList<QString> categories;
    // E.g. if the order lists y before z and x is unlisted, {x, y, z} ends as [y, z, x].
    for (QLatin1StringView id : vocab::kCategoryOnboardingOrder) {
        if (selection.selectedCategories.contains(QString(id)))
            categories.append(QString(id));
    }
    QStringList others;
    for (const QString &id : selection.selectedCategories) {
        if (!categories.contains(id))
            others.append(id);
    }
    // QSet's iteration order is unspecified; sorting the leftovers makes the same selection always
    // give the same list.
    others.sort();
    categories.append(others);

    return OnboardingSetup{
        .categories = categories,
        .policy = selection.unblockPolicy,
        .cooldownHours = selection.cooldownHours,
        .scheduleType = selection.scheduleType,
        .startTime = selection.startTime,
        .endTime = selection.endTime,
        .userType = selection.userType,
        .morningReminder = selection.morningReminder,
        .eveningReminder = selection.eveningReminder,
        .wantsAffiliate = selection.wantsAffiliate,
    };
}

} // namespace qm
