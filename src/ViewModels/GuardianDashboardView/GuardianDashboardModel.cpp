/*
 * Keeps the guardian dashboard: it loads controlled users, the sharing code and the connections
 * together and applies their answers through a shared RefreshRun. Each refresh and code generation
 * takes a number from m_sequence, and a result is applied only when its number is at least that of
 * whatever last set the field, so older answers never overwrite newer ones. Card models are kept
 * per user id across reloads. Connections go to the AppState store, whose change signal triggers
 * rebuild, and rebuild derives m_content from this state and the store.
 */
#include "ViewModels/GuardianDashboardView/GuardianDashboardModel.h"

#include "Models/Vocabulary.h"
#include "Platform/Async.h"
#include "Platform/DesktopActions.h"
#include "Services/APIService.h"
#include "State/AppState.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"
#include "ViewModels/Shared/StoreFollower.h"

#include <QPointer>

namespace qm {

// One refresh: its three answers as they come, applied in their order.
struct GuardianDashboardModel::RefreshRun
{
    // Taken from m_sequence, the same counter generateCode draws from.
    quint64 number = 0;
    // The store's number for the connections' request.
    quint64 connectionsAsked = 0;
    // Goes from 0 to 3 and never goes back; drain moves it one stage at a time.
    int applied = 0; // of users, code, connections, in this order
    bool usersArrived = false;
    bool codeArrived = false;
    bool connectionsArrived = false;
    // Absent: that load failed, and its field keeps what it held.
    std::optional<QList<ControlledUserSummary>> users;
    // The outer level says whether the load answered; the inner one says whether a live code
    // exists.
    std::optional<std::optional<SharingCode>> code;
    std::optional<QList<SharingConnection>> connections;
};

GuardianDashboardModel::GuardianDashboardModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    // Whenever the store's connections change, the content is rebuilt from them.
    new StoreFollower(
        m_deps.state, {&AppState::sharingConnectionsChanged}, [this] { rebuild(); }, this);
    // Builds the content once before loading starts, so the first screen already has its labels.
    rebuild();
    refresh();
}

GuardianDashboardModel::~GuardianDashboardModel() = default;

void GuardianDashboardModel::refresh()
{
    auto run = std::make_shared<RefreshRun>();
    run->number = ++m_sequence;
    // A list already on screen stays while it reloads.
    m_isLoading = m_controlledUsers.isEmpty();
    // Records which run set loading, so that only that run or a later one clears it.
    m_loadingSetBy = run->number;
    rebuild();

    auto users = m_deps.api.getControlledUsers();
    auto code = m_deps.api.getMySharingCode();
    auto connections = m_deps.api.getSharingConnections();
    // Registers the request with the store after the connections call is made; the number returned
    // lets the store drop this answer if a later request's list is already in it.
    run->connectionsAsked = m_deps.state.askSharingConnections();
    launch(
        this, std::move(users),
        [this, run](QList<ControlledUserSummary> loaded) {
            run->users = std::move(loaded);
            run->usersArrived = true;
            drain(run);
        },
        [this, run](const std::exception_ptr &) {
            // A failure still counts as arrived, so drain can pass this stage and the later ones
            // are not held up.
            run->usersArrived = true;
            drain(run);
        });
    launch(
        this, std::move(code),
        [this, run](std::optional<SharingCode> loaded) {
            // None: no live code, an answer and not a failure.
            run->code.emplace(std::move(loaded));
            run->codeArrived = true;
            drain(run);
        },
        [this, run](const std::exception_ptr &) {
            run->codeArrived = true;
            drain(run);
        });
    launch(
        this, std::move(connections),
        [this, run](QList<SharingConnection> loaded) {
            run->connections = std::move(loaded);
            run->connectionsArrived = true;
            drain(run);
        },
        [this, run](const std::exception_ptr &) {
            run->connectionsArrived = true;
            drain(run);
        });
}

void GuardianDashboardModel::drain(const std::shared_ptr<RefreshRun> &run)
{
    const int before = run->applied;
    // Stages apply strictly as users, code, connections. Example: if connections answer first,
    // nothing applies until users and code have both arrived.
    if (run->applied == 0 && run->usersArrived) {
        // A run older than the one that last set users still advances, but leaves the users alone.
        if (run->users && run->number >= m_usersSetBy) {
            m_usersSetBy = run->number;
            setUsers(std::move(*run->users));
        }
        run->applied = 1;
    }
    if (run->applied == 1 && run->codeArrived) {
        if (run->code && run->number >= m_codeSetBy) {
            m_codeSetBy = run->number;
            m_myCode = std::move(*run->code);
        }
        run->applied = 2;
    }
    if (run->applied == 2 && run->connectionsArrived) {
        // Only a loaded list reaches the store: an empty one after a network
        // blip would read as "no links" at the next hand-over. The store
        // drops it when a list asked for later (a heartbeat's, a refresh's,
        // another of these refreshes') is in it already.
        if (run->connections)
            m_deps.state.takeSharingConnections(run->connectionsAsked, std::move(*run->connections));
        run->applied = 3;
        // Loading is cleared only by the run that set it or a later one: if run 3 ends after run 4
        // began, the placeholder stays until run 4 finishes.
        if (run->number >= m_loadingSetBy)
            m_isLoading = false;
    }
    if (run->applied != before)
        rebuild();
    // Emitted exactly once per run, by the call that completes the last stage.
    if (run->applied == 3 && before != 3)
        emit refreshed();
}

void GuardianDashboardModel::setUsers(QList<ControlledUserSummary> users)
{
    // Cards still in m_cards after the loop belong to users who are no longer listed.
    QHash<QString, GuardianUserCardModel *> kept;
    QList<GuardianUserCardModel *> ordered;
    QList<ControlledUserSummary> listed;
    for (ControlledUserSummary &user : users) {
        // The backend lists each connection once; a repeat is shown once.
        if (kept.contains(user.id))
            continue;
        listed.append(user);
        // take removes a reused card from the old map, so it is not deleted below.
        GuardianUserCardModel *card = m_cards.take(user.id);
        if (card) {
            // A kept card gets the new summary and has its expansion brought back in line with the
            // dashboard.
            card->setUser(user);
            card->setExpanded(m_expandedUserId == user.id);
        } else {
            const QString id = user.id;
            // The callbacks hold a guarded pointer, so a card that outlives the dashboard calls
            // nothing on a destroyed object.
            const QPointer<GuardianDashboardModel> dashboard(this);
            card = new GuardianUserCardModel({.api = m_deps.api,
                                              .clock = m_deps.clock,
                                              .scheduler = m_deps.scheduler,
                                              .text = m_deps.text,
                                              .casing = m_deps.casing,
                                              .onRefresh =
                                                  [dashboard] {
                                                      if (dashboard)
                                                          dashboard->refresh();
                                                  },
                                              .onToggleExpand =
                                                  [dashboard, id] {
                                                      if (dashboard)
                                                          dashboard->toggleExpanded(id);
                                                  }},
                                             user, m_expandedUserId == user.id, this);
        }
        kept.insert(user.id, card);
        ordered.append(card);
    }
    // A card whose user left goes once the event that brought this has ended.
    for (GuardianUserCardModel *gone : std::as_const(m_cards))
        gone->deleteLater();
    m_cards = std::move(kept);
    m_order = std::move(ordered);
    m_controlledUsers = std::move(listed);
    emit cardsChanged();
}

void GuardianDashboardModel::toggleExpanded(const QString &userId)
{
    // Toggling the open card closes it, leaving no card expanded.
    if (m_expandedUserId == userId)
        m_expandedUserId.reset();
    else
        m_expandedUserId = userId;
    // Collapse first, so that at no moment two cards are open.
    for (GuardianUserCardModel *card : std::as_const(m_order)) {
        if (card->user().id != m_expandedUserId)
            card->setExpanded(false);
    }
    // An id with no card opens nothing.
    if (GuardianUserCardModel *open = m_expandedUserId ? card(*m_expandedUserId) : nullptr)
        open->setExpanded(true);
}

void GuardianDashboardModel::setLinkCode(const QString &code)
{
    // Unchanged text skips the rebuild.
    if (code == m_linkCode)
        return;
    m_linkCode = code;
    rebuild();
}

void GuardianDashboardModel::linkWithCode()
{
    if (!GuardianDashboardContent::canConnectWith(m_linkCode, m_linking))
        return;
    // A new attempt clears the previous error so it stops showing while this one runs.
    m_linkError = nullptr;
    m_linking = true;
    rebuild();
    auto reply = m_deps.api.linkWithCode(m_linkCode);
    launch(
        this, std::move(reply),
        [this](const LinkCodeResponse &) {
            m_linking = false;
            // After a successful link the field is cleared and a refresh loads the new connection;
            // after a failure the typed code stays.
            m_linkCode.clear();
            rebuild();
            refresh();
        },
        [this](const std::exception_ptr &error) {
            m_linking = false;
            m_linkError = error;
            rebuild();
        });
}

void GuardianDashboardModel::generateCode()
{
    // A refresh that started earlier must not bring back the code this replaces.
    const quint64 number = ++m_sequence;
    auto reply = m_deps.api.generateSharingCode();
    launch(
        this, std::move(reply),
        [this, number](SharingCode code) {
            // Example: with refresh 5 in flight, generation takes 6 and sets m_codeSetBy to 6, so
            // refresh 5's code answer is later skipped.
            if (number < m_codeSetBy)
                return;
            m_codeSetBy = number;
            m_myCode = std::move(code);
            rebuild();
        },
        [this, number](const std::exception_ptr &) {
            if (number < m_codeSetBy)
                return;
            m_codeSetBy = number;
            // A failed generation shows no code instead of the one it was meant to replace.
            m_myCode.reset();
            rebuild();
        });
}

void GuardianDashboardModel::copyCode()
{
    // Without a code nothing is copied.
    if (m_myCode)
        m_deps.desktop.copyText(m_myCode->code);
}

void GuardianDashboardModel::disconnect(const QString &connectionId)
{
    // Only ids on the current controllers list whose row allows it pass, so a permanent link is
    // refused here as well.
    const bool listed
        = std::any_of(m_content.controllers.cbegin(), m_content.controllers.cend(),
                      [&](const GuardianControllerRow &row) { return row.id == connectionId && row.canDisconnect; });
    if (!listed)
        return;
    auto reply = m_deps.api.deleteConnection(connectionId);
    launch(
        this, std::move(reply), [this] { refresh(); }, [this](const std::exception_ptr &) { refresh(); });
}

void GuardianDashboardModel::rebuild()
{
    // Connections are read from the store rather than from any run, so heartbeat and refresh
    // answers appear alike.
    m_content = GuardianDashboardContent::make(
        {.isLoading = m_isLoading,
         .userCount = m_controlledUsers.size(),
         .myCode = m_myCode ? std::optional<QString>(m_myCode->code) : std::optional<QString>(),
         .linkCode = m_linkCode,
         .linking = m_linking,
         .linkError = m_linkError,
         .connections = m_deps.state.sharingConnections(),
         .casing = m_deps.casing},
        m_deps.text);
    emit contentChanged();
}

} // namespace qm
