#include "ViewModels/MenuBarPopover/MenuBarPopoverModel.h"

#include "Platform/AppEvents.h"
#include "Platform/Async.h"
#include "Platform/Clock.h"
#include "Platform/TerminationSignals.h"
#include "Services/LocalizationManager.h"
#include "Services/ProcessMonitorService.h"
#include "State/AppState.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>

#include <algorithm>

namespace qm {

namespace {

// Every published value of object: its change signals, whichever it has.
void onEveryChange(QObject *object, QObject *receiver, int slotIndex)
{
    const QMetaObject *meta = object->metaObject();
    const QMetaMethod slot = receiver->metaObject()->method(slotIndex);
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal())
            QObject::connect(object, property.notifySignal(), receiver, slot);
    }
}

} // namespace

MenuBarPopoverModel::MenuBarPopoverModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    const int changed = metaObject()->indexOfSignal("contentChanged()");
    onEveryChange(&m_deps.state, this, changed);
    onEveryChange(&m_deps.monitor, this, changed);
}

MenuBarPopoverModel::~MenuBarPopoverModel() = default;

MenuBarPopoverInput MenuBarPopoverModel::input() const
{
    const AppState &s = m_deps.state;
    MenuBarPopoverInput in;
    in.isAuthenticated = s.isAuthenticated();
    in.isBlockingActive = s.isBlockingActive();
    in.streakDays = s.streak().currentStreakDays;
    in.blockedAttempts = m_deps.monitor.blockedAppAttempts();
    in.enabledRules = std::count_if(s.blockRules().begin(), s.blockRules().end(),
                                    [](const BlockRule &rule) { return rule.enabled; });
    in.budget = s.budget();
    in.sharingCode = s.sharingCode();
    in.isOffline = s.isOffline();
    in.quickBlock = m_deps.monitor.activeQuickBlock();
    in.now = m_deps.clock.now();
    in.webAppUrl = m_deps.webAppUrl;
    return in;
}

MenuBarPopoverContent MenuBarPopoverModel::content() const
{
    return MenuBarPopoverContent::make(input(), [](const QString &key) { return L.t(key); });
}

void MenuBarPopoverModel::perform(MenuBarPopoverContent::Action action)
{
    using Action = MenuBarPopoverContent::Action;
    switch (action) {
    case Action::signIn:
        emit m_deps.events.qmOpenAuthWindow();
        return;
    case Action::copyCode:
        copyToClipboard(m_deps.state.sharingCode().value_or(QString()));
        return;
    case Action::copyInviteLink:
        copyToClipboard(
            MenuBarPopoverContent::inviteLink(m_deps.webAppUrl, m_deps.state.sharingCode().value_or(QString())));
        return;
    case Action::endQuickBlock:
        m_deps.monitor.stopQuickBlock();
        return;
    case Action::quickBlock:
        startQuickBlock();
        return;
    case Action::openDashboard:
        m_deps.openSettingsToTab(SettingsTab::Dashboard);
        return;
    case Action::openTasks:
        m_deps.openSettingsToTab(SettingsTab::Tasks);
        return;
    case Action::openConnections:
        m_deps.openSettingsToTab(SettingsTab::Groups);
        return;
    case Action::refresh:
        // The press returns at once: the refresh goes on by itself and
        // reports through the store's values; each press starts one.
        detach(m_deps.state.refreshData(), QStringLiteral("[Popover] Refresh failed: "));
        return;
    case Action::quit:
        // The application's own way out, so its termination work runs.
        leaveApplication();
        return;
    }
}

void MenuBarPopoverModel::startQuickBlock()
{
    // The main window first, then its protection tab, then (once the tab is
    // up to hear it) the quick-block sheet.
    emit m_deps.events.showSettingsWindow();
    emit m_deps.events.qmNavigateToTab(SettingsTab::Protection);
    const quint64 id = m_nextPending++;
    m_pending[id] = m_deps.scheduler.after(kQuickBlockSheetDelay, [this, id] {
        emit m_deps.events.qmShowQuickBlock();
        m_pending.erase(id);
    });
}

void MenuBarPopoverModel::copyToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace qm
