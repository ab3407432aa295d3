/*
 * Builds the protection tab's cards and rule rows, and carries out what its controls ask for. The
 * constructor subscribes to the store's rule changes, which rebuild both rows and cards. It also
 * subscribes to the monitor's, the browser probe's and the hosts service's signals, which rebuild
 * the cards only. It then builds both once and starts the browser probe. reloadContent emits
 * contentChanged only when the new cards differ, and keeps a repeating timer while a quick-block
 * card shows. reloadRows reuses a row whenever its rule, found by id, compares equal to the one
 * the row was made from.
 */
#include "ViewModels/SettingsTabs/ProtectionTabModel.h"

#include "Platform/AppEvents.h"
#include "Platform/Clock.h"
#include "Services/HostsFileService.h"
#include "Services/ProcessMonitorService.h"
#include "State/AppState.h"
#include "State/BlockListPreview.h"
#include "ViewModels/Shared/StoreFollower.h"
#include "ViewModels/UserErrorText.h"

#include <QHash>
#include <QPointer>

namespace qm {

namespace {

bool sameApp(const AppInfo &a, const AppInfo &b)
{
    return a.bundleId == b.bundleId && a.packageName == b.packageName && a.executableName == b.executableName
        && a.name == b.name;
}

// Both absent counts as equal, and one absent with one present does not. The two maps are walked
// in step and entries are paired by position, so a key mismatch at any position counts as a
// difference.
bool sameApps(const std::optional<AppInfoMap> &a, const std::optional<AppInfoMap> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    if (a->size() != b->size())
        return false;
    for (auto i = a->constBegin(), j = b->constBegin(); i != a->constEnd(); ++i, ++j) {
        if (i.key() != j.key() || i.value().size() != j.value().size())
            return false;
        // Apps are compared by index, so the same apps in another order count as changed, which
        // only means a freshly made row.
        for (qsizetype k = 0; k < i.value().size(); ++k) {
            if (!sameApp(i.value()[k], j.value()[k]))
                return false;
        }
    }
    return true;
}

// Every field a row could show, and the rest, compared.
bool sameRule(const BlockRule &a, const BlockRule &b)
{
    return a.id == b.id && a.userId == b.userId && a.category == b.category && a.customName == b.customName
        && a.enabled == b.enabled && a.customDomains == b.customDomains && a.excludedDomains == b.excludedDomains
        && sameApps(a.customApps, b.customApps) && a.unblockPolicy == b.unblockPolicy
        && a.cooldownHours == b.cooldownHours && a.createdAt == b.createdAt && a.updatedAt == b.updatedAt;
}

} // namespace

ProtectionTabModel::ProtectionTabModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    // Without a lookup, the store's folders are copied into the lambda when the model is made, so
    // a later change to them is not seen by the previews.
    if (!m_deps.blockList) {
        m_deps.blockList = [folders = m_deps.state.blockListFolders()](const QString &category) {
            return BlockListPreview::cached(category, folders);
        };
    }
    // A rule change rebuilds the cards too, since they show the rule count.
    new StoreFollower(
        m_deps.state, {&AppState::blockRulesChanged},
        [this] {
            reloadRows();
            reloadContent();
        },
        this);
    ProcessMonitorService &monitor = m_deps.monitor;
    // Each of these signals rebuilds only the cards; no row depends on the monitor.
    for (auto signal : {&ProcessMonitorService::blockedAppAttemptsChanged, &ProcessMonitorService::isMonitoringChanged,
                        &ProcessMonitorService::activeQuickBlockChanged, &ProcessMonitorService::configurationChanged})
        connect(&monitor, signal, this, &ProtectionTabModel::reloadContent);
    connect(&monitor.browserAccess(), &BrowserAccessProbe::statusChanged, this, &ProtectionTabModel::reloadContent);
    // Without a hosts service nothing is connected, and reloadContent reports no websites problem.
    if (m_deps.hosts)
        connect(m_deps.hosts, &HostsFileService::problemChanged, this, &ProtectionTabModel::reloadContent);
    // Only while the tab exists: the model goes with it.
    connect(&m_deps.events, &AppEvents::qmShowQuickBlock, this, &ProtectionTabModel::quickBlockSheetRequested);
    // Built once here, so content() and rows() hold values before any signal arrives.
    reloadRows();
    reloadContent();
    // Its answer comes later, through statusChanged.
    monitor.browserAccess().probe();
}

ProtectionTabModel::~ProtectionTabModel() = default;

void ProtectionTabModel::reloadContent()
{
    const ProcessMonitorService &monitor = m_deps.monitor;
    // Every input is read afresh from the store, the monitor, the clock and the hosts service. The
    // timer's callback comes back into this method, and since the timer is then held, it is not
    // started a second time.
    ProtectionTabContent content = ProtectionTabContent::make(
        ProtectionTabInput{
            .ruleCount = m_deps.state.blockRules().size(),
            .isMonitoring = monitor.isMonitoring(),
            .blockedAttempts = monitor.blockedAppAttempts(),
            .blockedApplications = monitor.blockedApplicationCount(),
            .quickBlock = monitor.activeQuickBlock(),
            .now = m_deps.clock.now(),
            .nativeWaylandLimit = monitor.workspace().nativeWaylandLimit(),
            .browserAccess = m_deps.monitor.browserAccess().status(),
            .blocksWebsites = !monitor.blockedDomains().isEmpty(),
            .websitesProblem = m_deps.hosts ? m_deps.hosts->problem() : HostsProblem::none,
        },
        m_deps.text);

    // The clock runs only while there is a card to count down.
    if (content.quickBlock && !m_clockTimer)
        m_clockTimer = m_deps.scheduler.every(kClockTick, [this] { reloadContent(); });
    else if (!content.quickBlock)
        m_clockTimer.reset();

    // A tick every kClockTick (one second) that leaves the cards as they were emits nothing.
    if (content == m_content)
        return;
    m_content = std::move(content);
    emit contentChanged();
}

void ProtectionTabModel::reloadRows()
{
    // A thousand rules ask for the same few texts: each is looked up once
    // per rebuild (texts with parameters, which name the rule, every time).
    QHash<QString, QString> looked;
    // A lookup with parameters goes straight through, since its text names the rule. The rest are
    // cached by key in looked, which lives only for this rebuild.
    const TextLookup text([&looked, &lookup = m_deps.text](const QString &key, const TextLookup::Params &params) {
        if (!params.isEmpty())
            return lookup(key, params);
        auto found = looked.constFind(key);
        if (found == looked.constEnd())
            found = looked.insert(key, lookup(key));
        return *found;
    });
    // A rule that is the same as before keeps the row content made for it:
    // a deletion, or a refresh that changes one rule, makes one content, not
    // a thousand. (The texts and the block lists stay the same while the
    // tab lives.)
    QHash<QString, qsizetype> before;
    // Walking from the end leaves each id mapped to its first occurrence, because QHash::insert
    // overwrites earlier entries. Example: ids [a, b, a] insert a→2, b→1, then a→0.
    before.reserve(m_rules.size());
    for (qsizetype i = m_rules.size() - 1; i >= 0; --i)
        before.insert(m_rules[i].id, i);
    QList<RuleRowContent> rows;
    const QList<BlockRule> &rules = m_deps.state.blockRules();
    rows.reserve(rules.size());
    for (const BlockRule &rule : rules) {
        const auto found = before.constFind(rule.id);
        // A row is reused only when its id matches and every field compares equal. Example:
        // deleting the second of three rules reuses the old rows 0 and 2 as the new rows 0 and 1,
        // and makes none.
        if (found != before.constEnd() && sameRule(m_rules[*found], rule))
            rows.append(m_rows[*found]);
        else
            rows.append(RuleRowContent::make(rule, m_deps.blockList, text));
    }
    // Kept so the next rebuild compares against exactly the rules these rows were made from.
    m_rules = rules;
    m_rows = std::move(rows);
    // Emitted on every rebuild, even when every row was reused.
    emit rowsChanged();
}

void ProtectionTabModel::deleteRule(const QString &id)
{
    const QList<BlockRule> &rules = m_deps.state.blockRules();
    const auto found = std::find_if(rules.begin(), rules.end(), [&id](const BlockRule &rule) { return rule.id == id; });
    if (found == rules.end())
        return;
    // The earlier failure is cleared before the new deletion starts, so the error shown belongs to
    // this deletion or there is none.
    if (m_deleteError) {
        m_deleteError = nullptr;
        emit deleteErrorChanged();
    }
    // Copied before the store is called, since removing the rule may change the list that found
    // points into.
    const BlockRule rule = *found;
    // The callback may run after the model is gone; the QPointer turns that case into nothing.
    // Whatever exception_ptr arrives is stored and announced, so a null one leaves no error
    // showing.
    m_deps.state.removeBlockRule(rule, [self = QPointer(this)](std::exception_ptr error) {
        if (!self)
            return;
        self->m_deleteError = std::move(error);
        emit self->deleteErrorChanged();
    });
}

void ProtectionTabModel::endQuickBlock()
{
    m_deps.monitor.stopQuickBlock();
}

QString ProtectionTabModel::deleteErrorText() const
{
    // On no error the result is a null QString, and userErrorText is not called.
    return m_deleteError ? userErrorText(m_deleteError, m_deps.text) : QString();
}

} // namespace qm
