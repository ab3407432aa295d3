#pragma once

#include "Models/ControlledUserSummary.h"
#include "Models/SharingCode.h"
#include "Services/TextLookup.h"
#include "ViewModels/GuardianDashboardView/GuardianDashboardContent.h"

#include <QHash>
#include <QLocale>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>

namespace qm {

class APIService;
class AppState;
class Clock;
class Scheduler;
class DesktopActions;
class GuardianUserCardModel;

// The guardian tab's state: the users this user controls (one card model
// each, kept by the connection id), this user's own sharing code, the link
// field, which card is expanded, and the operations of the tab. It loads when
// it is made. Requests are tied to this object: once the tab is gone, no
// answer changes anything, the store included.
class GuardianDashboardModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        AppState &state;
        APIService &api;
        const Clock &clock;
        Scheduler &scheduler;
        DesktopActions &desktop;
        TextLookup text;
        // Upper- and lower-cases by the rules of the user's language.
        QLocale casing = QLocale::c();
    };

    explicit GuardianDashboardModel(Deps deps, QObject *parent = nullptr);
    ~GuardianDashboardModel() override;

    const GuardianDashboardContent &content() const { return m_content; }
    const TextLookup &text() const { return m_deps.text; }

    const QList<ControlledUserSummary> &controlledUsers() const { return m_controlledUsers; }
    const std::optional<SharingCode> &myCode() const { return m_myCode; }
    bool isLoading() const { return m_isLoading; }
    const QString &linkCode() const { return m_linkCode; }
    // The last link's failure; none after a success or while a link runs.
    std::exception_ptr linkError() const { return m_linkError; }
    bool isLinking() const { return m_linking; }
    const std::optional<QString> &expandedUserId() const { return m_expandedUserId; }

    // The cards in list order, and one by its connection id.
    const QList<GuardianUserCardModel *> &cards() const { return m_order; }
    GuardianUserCardModel *card(const QString &id) const { return m_cards.value(id); }

    // Loads the users, the code and the connections at once and applies them
    // in that order as each one's turn comes. A failed load keeps what its
    // field held; an answer older than the one that last set its field is
    // dropped.
    void refresh();
    // Expands the user's card, collapsing any other, or collapses it.
    void toggleExpanded(const QString &userId);

    void setLinkCode(const QString &code);
    // Sends the field's text as typed; a success clears it and reloads, a
    // failure is kept for the field to show. Nothing while a link runs.
    void linkWithCode();
    // A new code replaces the shown one; a failure clears it.
    void generateCode();
    // Puts exactly the shown code on the clipboard.
    void copyCode();
    // Ends a link in which this user is controlled, then reloads whatever
    // the answer. Only a listed link that may be ended is sent.
    void disconnect(const QString &connectionId);

signals:
    void contentChanged();
    // A card came or went, or the order changed.
    void cardsChanged();
    // A refresh has applied all three of its answers.
    void refreshed();

private:
    struct RefreshRun;
    void drain(const std::shared_ptr<RefreshRun> &run);
    void setUsers(QList<ControlledUserSummary> users);
    void rebuild();

    Deps m_deps;
    QList<ControlledUserSummary> m_controlledUsers;
    bool m_isLoading = true;
    QString m_linkCode;
    std::optional<SharingCode> m_myCode;
    std::exception_ptr m_linkError;
    bool m_linking = false;
    std::optional<QString> m_expandedUserId;

    // Numbers refreshes and generations in the order they start; each field
    // remembers the number of the one that last set it. The connections live
    // in the store, which numbers their requests itself.
    quint64 m_sequence = 0;
    quint64 m_usersSetBy = 0;
    quint64 m_codeSetBy = 0;
    quint64 m_loadingSetBy = 0;

    QHash<QString, GuardianUserCardModel *> m_cards;
    QList<GuardianUserCardModel *> m_order;
    GuardianDashboardContent m_content;
};

} // namespace qm
