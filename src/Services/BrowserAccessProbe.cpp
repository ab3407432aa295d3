/*
 * Reports whether a watched browser's front-tab address can be read. probe prefers the frontmost
 * readable browser, else the first running one, and on its first call starts following launches
 * and activations. ask raises a generation counter so only the newest reply sets the status, and
 * keeps a periodic end check while a browser is asked; a launched or activated browser that first
 * shows no address gets one delayed second probe.
 */
#include "Services/BrowserAccessProbe.h"

#include "Services/BrowserTabCheck.h"

#include <QPointer>

namespace qm {

namespace {

// A live watched browser counts only when its row yields a command; rows without an application
// name are never asked.
bool isReadBrowser(const RunningApplicationPtr &app)
{
    if (!app || app->isTerminated())
        return false;
    const WatchedBrowser *browser = BrowserTabCheck::watchedBrowser(app->identity());
    return browser && !BrowserTabCheck::commandFor(*browser).isEmpty();
}

} // namespace

BrowserAccessProbe::BrowserAccessProbe(Workspace &workspace, BrowserTabReader &reader, Scheduler &scheduler,
                                       QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_reader(&reader)
    , m_scheduler(scheduler)
{
}

void BrowserAccessProbe::onApplication(const RunningApplicationPtr &app)
{
    if (isReadBrowser(app)) {
        m_secondLookDue = true;
        ask(app);
        return;
    }
    // Another application in front is often the first sign that the
    // browser has gone.
    checkAskedBrowserRuns();
}

void BrowserAccessProbe::checkAskedBrowserRuns()
{
    if (m_asked && m_asked->isTerminated())
        probe();
}

void BrowserAccessProbe::probe()
{
    if (!m_following) {
        m_following = true;
        // Connected once, guarded by m_following, so repeated probes add no duplicate slots.
        connect(&m_workspace, &Workspace::applicationLaunched, this, &BrowserAccessProbe::onApplication);
        connect(&m_workspace, &Workspace::applicationActivated, this, &BrowserAccessProbe::onApplication);
    }
    RunningApplicationPtr browser;
    // The browser in front first: that is the one the user looks at.
    if (RunningApplicationPtr front = m_workspace.frontmostApplication(); isReadBrowser(front))
        browser = front;
    if (!browser) {
        for (const RunningApplicationPtr &app : m_workspace.runningApplications()) {
            if (isReadBrowser(app)) {
                browser = app;
                break;
            }
        }
    }
    ask(browser);
}

void BrowserAccessProbe::ask(const RunningApplicationPtr &browser)
{
    // Raised before every ask, the no-browser case included, so any earlier pending reply is
    // dropped.
    const quint64 generation = ++m_generation;
    m_asked = browser;
    if (!browser) {
        m_endCheck.reset();
        setStatus({BrowserAccess::State::noBrowser, {}});
        return;
    }
    if (!m_endCheck) {
        QPointer<BrowserAccessProbe> self(this);
        m_endCheck = m_scheduler.every(kEndCheck, [self] {
            if (self)
                self->checkAskedBrowserRuns();
        });
    }
    const QString name = browser->displayName().isEmpty() ? browser->identity() : browser->displayName();
    setStatus({BrowserAccess::State::checking, name});
    BrowserTabQuery query{browser, name, QStringLiteral("-"), true};
    QPointer<BrowserAccessProbe> self(this);
    m_reader->readFrontTabAddress(query, [self, generation, name](const BrowserTabReading &reading) {
        if (!self || self->m_generation != generation)
            return;
        self->setStatus({reading.address ? BrowserAccess::State::readable : BrowserAccess::State::unreadable, name});
        // std::exchange clears the flag, so each launch or activation brings at most one second
        // look.
        if (!reading.address && std::exchange(self->m_secondLookDue, false))
            self->m_secondLook = self->m_scheduler.after(kSecondLook, [self] {
                if (self)
                    self->probe();
            });
    });
}

void BrowserAccessProbe::setStatus(BrowserAccess status)
{
    // An unchanged status emits nothing, so repeated checks of the same browser stay silent.
    if (status == m_status)
        return;
    m_status = std::move(status);
    emit statusChanged();
}

} // namespace qm
