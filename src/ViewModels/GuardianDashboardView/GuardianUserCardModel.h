#pragma once

#include "Models/ControlledUserSummary.h"
#include "Models/GuardianActivityEvent.h"
#include "Models/QMTask.h"
#include "Platform/Scheduler.h"
#include "Services/TextLookup.h"
#include "ViewModels/GuardianDashboardView/GuardianCardSectionsContent.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardContent.h"

#include <QLocale>
#include <QObject>

#include <functional>
#include <memory>

namespace qm {

class APIService;
class Clock;

// One controlled user's card: the summary the dashboard's last load gave,
// whether the card is expanded, the values the controller works on in it
// (seeded once, when the card is made, and kept across reloads) and the two
// lists only an expanded card loads. Requests are tied to this object: once
// the card is gone, no answer changes anything.
class GuardianUserCardModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        APIService &api;
        const Clock &clock;
        Scheduler &scheduler;
        TextLookup text;
        QLocale casing = QLocale::c();
        // Starts the dashboard's reload without waiting for it; also works
        // once this card is gone.
        std::function<void()> onRefresh;
        // Asks the dashboard to expand or collapse this card.
        std::function<void()> onToggleExpand;
    };

    // An expanded card loads its lists at once.
    GuardianUserCardModel(Deps deps, ControlledUserSummary user, bool expanded, QObject *parent = nullptr);

    const ControlledUserSummary &user() const { return m_user; }
    // A reload's new summary for the same user: what reads the summary
    // changes; the local values and the lists stay.
    void setUser(ControlledUserSummary user);

    bool isExpanded() const { return m_expanded; }
    // Each expansion loads the lists again; a collapse lets the answers
    // still on their way go unheard.
    void setExpanded(bool expanded);
    // The header's click: the dashboard decides.
    void toggleExpand();
    // The dashboard's reload, started and not awaited.
    void refresh();

    double dailyLimit() const { return m_dailyLimit; }
    const QString &customMessage() const { return m_customMessage; }
    const QString &flexibilityMode() const { return m_flexibilityMode; }
    const QList<QMTask> &pendingTasks() const { return m_pendingTasks; }
    const QList<GuardianActivityEvent> &activityEvents() const { return m_activityEvents; }

    const GuardianUserCardContent &content() const { return m_content; }
    // What the sections of the expanded card show.
    const GuardianCardSectionsContent &sections() const { return m_sections; }
    // The last failed save of the limit or the settings; none after a
    // save that worked.
    std::exception_ptr saveError() const { return m_saveError; }
    // The last save of the block-screen message that the backend refused,
    // said beside the field; none once the message is edited or saved.
    std::exception_ptr messageError() const { return m_messageError; }
    // The dashboard's reload, for a dialog that outlives the card.
    std::function<void()> refreshAction() const { return m_deps.onRefresh; }
    const TextLookup &text() const { return m_deps.text; }
    const QLocale &casing() const { return m_deps.casing; }
    APIService &api() const { return m_deps.api; }
    const Clock &clock() const { return m_deps.clock; }

    // Loads the tasks this user gave the controlled user and the
    // connection's activity at once; applies the tasks first, then the
    // activity, whichever answers first. A failed list becomes empty.
    void loadDetails();

    // --- the sections' operations -------------------------------------------

    // How a new daily limit came: a drag still under way sends nothing; a
    // keyboard step is sent once the steps pause; a release or a
    // preset is sent at once.
    enum class LimitChange { dragging, stepped, settled };
    void setDailyLimit(double minutes, LimitChange change);
    // A preset: nothing when it equals the value shown.
    void choosePreset(qint64 minutes);
    // Both end in the dashboard's reload, whatever the answer.
    void setRuleEnabled(const QString &ruleId, bool enabled);
    void deleteRule(const QString &ruleId);
    // Both end in the dashboard's reload, then the card's lists again.
    void approveTask(const QString &taskId);
    void rejectTask(const QString &taskId);

    void setCustomMessage(const QString &message);
    // A mode button: true when it was taken (and saved); false when the
    // permanent mode needs the user's confirmation first.
    bool pressMode(const QString &mode);
    void confirmPermanent();
    void cancelPermanent();
    // Sends the mode, and the message when it was edited since the card
    // was made or last saved.
    void saveSettings();

    // The tasks among `tasks` that `assigneeId` still has to do or that wait
    // for review, in the given order.
    static QList<QMTask> openTasksOf(const QList<QMTask> &tasks, const QString &assigneeId);

signals:
    void contentChanged();
    // The sections' content, the local values or the save error changed.
    void sectionsChanged();
    void expandedChanged(bool expanded);
    // The task list or the activity changed.
    void detailsChanged();

private:
    struct DetailsRun;
    struct LimitSaver;
    void drain(const std::shared_ptr<DetailsRun> &run);
    void rebuild();
    void rebuildSections();
    void saveLimit();
    bool listsRule(const QString &ruleId) const;
    bool listsTask(const QString &taskId) const;

    Deps m_deps;
    ControlledUserSummary m_user;
    bool m_expanded = false;
    double m_dailyLimit = 0;
    QString m_customMessage;
    QString m_flexibilityMode;
    QList<QMTask> m_pendingTasks;
    QList<GuardianActivityEvent> m_activityEvents;
    // Bumped by a collapse: answers of loads started before it are dropped.
    quint64 m_expansion = 0;
    GuardianUserCardContent m_content;
    GuardianCardSectionsContent m_sections;

    std::shared_ptr<LimitSaver> m_limitSaver;
    Scheduler::TimerPtr m_limitSettle;
    // The mode as the backend was last told it: a failed save goes back to it.
    QString m_savedMode;
    bool m_messageEdited = false;
    std::exception_ptr m_saveError;
    std::exception_ptr m_messageError;
};

} // namespace qm
