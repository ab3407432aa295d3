/*
 * Keeps the main window's selection and user card and says which of them changed. selectTab
 * re-marks the sidebar rows and always emits selectedTabChanged, but emits shownTabChanged only
 * when shownCase differs. setCurrentUser signals only when the card's initial or name changed, and
 * follow routes later user changes through a StoreFollower.
 */
#include "ViewModels/SettingsWindow/SettingsWindowModel.h"

#include "State/AppState.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "ViewModels/Shared/StoreFollower.h"

#include <climits>

namespace qm {

namespace {

// The case of every tag without a row; no row can have it, as tags are
// small and never negative.
constexpr int kOtherTag = INT_MIN;

// Two absent cards count as the same; a present and an absent card differ.
bool sameCard(const std::optional<SidebarContent::UserCard> &a, const std::optional<SidebarContent::UserCard> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->initial == b->initial && a->name == b->name);
}

} // namespace

// m_casing is declared before m_content, so it is already set when used here; the card starts
// absent until a user is set.
SettingsWindowModel::SettingsWindowModel(int startTab, SidebarContent::Header header, TextLookup t, QLocale casing,
                                         QObject *parent)
    : QObject(parent)
    , m_selectedTab(startTab)
    , m_header(std::move(header))
    , m_casing(std::move(casing))
    , m_content(SidebarContent::make(startTab, std::nullopt, t, m_casing))
{
}

int SettingsWindowModel::shownCase(int tag)
{
    return SettingsTab::withTag(tag) ? tag : kOtherTag;
}

void SettingsWindowModel::selectTab(int tag)
{
    if (tag == m_selectedTab)
        return;
    // From 12 to -1 both map to kOtherTag, so the view stays; from 0 to 12 they differ, so it is
    // remade.
    const bool newView = shownCase(tag) != shownCase(m_selectedTab);
    m_selectedTab = tag;
    m_content.select(tag);
    emit selectedTabChanged(tag);
    if (newView)
        emit shownTabChanged(tag);
}

void SettingsWindowModel::setCurrentUser(const std::optional<QMUser> &user)
{
    auto card = SidebarContent::cardFor(user, m_casing);
    if (sameCard(card, m_content.userCard))
        return;
    m_content.userCard = std::move(card);
    emit userCardChanged();
}

void SettingsWindowModel::follow(const AppState &state)
{
    // Applies the current user now, as the follower only reacts to later signals; its lambda keeps
    // a reference to state, which must outlive this model.
    setCurrentUser(state.currentUser());
    new StoreFollower(
        state, {&AppState::currentUserChanged}, [this, &state] { setCurrentUser(state.currentUser()); }, this);
}

} // namespace qm
