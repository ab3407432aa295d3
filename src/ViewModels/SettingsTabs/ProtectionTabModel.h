#pragma once

#include "Models/BlockRule.h"
#include "Platform/Scheduler.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/ProtectionTabContent.h"
#include "ViewModels/SettingsTabs/RuleRowContent.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <exception>

namespace qm {

class AppEvents;
class AppState;
class Clock;
class HostsFileService;
class ProcessMonitorService;

// The protection tab's model: its cards from the monitor's values and the
// clock, its rows from the store's rules, and what its controls ask for
// (deleting a rule, ending the quick block, the quick-block sheet).
//
// The rows change only with the rules, apart from the cards, so that a
// blocked attempt or a clock tick does not touch a thousand rows.
class ProtectionTabModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        AppState &state;
        ProcessMonitorService &monitor;
        AppEvents &events;
        const Clock &clock;
        Scheduler &scheduler;
        // A category's block list for the rows' previews. None: the store's
        // folders, each list read once.
        RuleRowContent::BlockListLookup blockList = {};
        TextLookup text;
        // Whether websites are blocked here; none: not shown.
        const HostsFileService *hosts = nullptr;
    };

    // How often the remaining minutes are worked out again while the quick
    // block's card shows: the engine publishes nothing as time passes.
    static constexpr std::chrono::seconds kClockTick{1};

    explicit ProtectionTabModel(Deps deps, QObject *parent = nullptr);
    ~ProtectionTabModel() override;

    const ProtectionTabContent &content() const { return m_content; }
    // One row per rule, in the store's order.
    const QList<RuleRowContent> &rows() const { return m_rows; }
    // The last deletion that failed, until the next one starts.
    const std::exception_ptr &deleteError() const { return m_deleteError; }
    // That failure in words, in the tab's language; empty while there is none.
    QString deleteErrorText() const;
    bool isClockRunning() const { return bool(m_clockTimer); }

    // Deletes the rule with this id (every rule that has it); the store puts
    // it back and the error shows here when the backend refuses.
    void deleteRule(const QString &id);
    // Ends the running quick block; nothing else.
    void endQuickBlock();

signals:
    void contentChanged();
    void rowsChanged();
    void deleteErrorChanged();
    // Someone asked for the quick-block sheet (qmShowQuickBlock).
    void quickBlockSheetRequested();

private:
    void reloadContent();
    void reloadRows();

    Deps m_deps;
    ProtectionTabContent m_content;
    // The rules m_rows were made from, in the same order.
    QList<BlockRule> m_rules;
    QList<RuleRowContent> m_rows;
    std::exception_ptr m_deleteError;
    Scheduler::TimerPtr m_clockTimer;
};

} // namespace qm
