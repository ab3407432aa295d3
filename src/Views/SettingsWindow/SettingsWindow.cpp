#include "Views/SettingsWindow/SettingsWindow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Colors/DarkTheme.h"
#include "DesignSystem/Components/QMDivider.h"
#include "DesignSystem/Typography/FontCaches.h"
#include "Platform/AppEvents.h"
#include "Platform/FreedMemory.h"
#include "ViewModels/SettingsWindow/SettingsWindowModel.h"
#include "Views/BlockModal/BlockIllustration.h"
#include "Views/SettingsWindow/SettingsSidebar.h"

#include <QApplication>
#include <QBackingStore>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr QSize kDefaultSize(900, 640);

// The tab's ground.
class ContentArea : public QWidget
{
public:
    ContentArea()
    {
        setObjectName(QStringLiteral("content"));
        // It covers its whole rectangle with an opaque colour: the window
        // need not fill the ground beneath it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Color::qmBgPrimary()); }
};

} // namespace

SettingsWindow::SettingsWindow(SettingsWindowModel &model, Deps deps, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_pages(std::move(deps.pages))
    , m_model(model)
{
    setWindowTitle(QLatin1String(SidebarContent::kProductName));
    setObjectName(QStringLiteral("settingsWindow"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kDefaultSize);
    setPalette(DarkTheme::palette());
    setAutoFillBackground(true);

    m_sidebar = new SettingsSidebar(m_model, this);
    m_content = new ContentArea;
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_sidebar);
    // The hairline between sidebar and content: half a unit of faint white.
    auto *divider = new QMDivider(Qt::Vertical, Color::withOpacity(Qt::white, 0.06), 0.5);
    divider->setObjectName(QStringLiteral("divider"));
    root->addWidget(divider);
    root->addWidget(m_content, 1);

    connect(&m_model, &SettingsWindowModel::shownTabChanged, this, &SettingsWindow::showTab);
    connect(&deps.events, &AppEvents::qmNavigateToTab, this, &SettingsWindow::selectTab);
    showTab(m_model.selectedTab());
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::selectTab(int tag)
{
    m_model.selectTab(tag);
}

int SettingsWindow::selectedTab() const
{
    return m_model.selectedTab();
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    // Opened again after a close: the selected tab starts afresh.
    if (!m_tab)
        showTab(m_model.selectedTab());
    QWidget::showEvent(event);
}

void SettingsWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Closed (not minimised, which the desktop tells as a spontaneous hide):
    // the tab, its model and their caches go, and so do the tab's timers and
    // its requests still on their way.
    if (!event->spontaneous()) {
        QPointer<QWidget> tab = m_tab;
        retireTab();
        // The picture of the whole window kept for the desktop (megabytes at
        // its size) is not kept for a window nobody sees: it shrinks to a
        // pixel, and the next show, finding it too small, draws the window
        // whole again at its size.
        if (QBackingStore *store = backingStore())
            store->resize(QSize(1, 1));
        // Once the tab is gone: the symbols and pictures its screens drew
        // leave their caches (the popover draws its few symbols again), so
        // do the fonts the window drew with (the popover and the block
        // screen find theirs again at once) and the threads that drew its
        // pictures, and what the tab held goes back to the system rather
        // than waiting in the allocator for a window that may not open again
        // today.
        if (tab) {
            connect(
                tab, &QObject::destroyed, qApp,
                [] {
                    QPixmapCache::clear();
                    BlockIllustration::forgetCached();
                    FontCaches::shared().release();
                    // Qt converts and scales large pictures on the shared
                    // thread pool, whose idle threads would wait half a
                    // minute before they end; with nothing left to do they
                    // end now (with work still running, none is waited for).
                    QThreadPool::globalInstance()->waitForDone(0);
                    returnFreedMemory();
                },
                Qt::QueuedConnection);
        }
    }
}

void SettingsWindow::retireTab()
{
    // A tab may ask for another, or close the window, from inside its own
    // click (the dashboard's view-all): it is retired on a later turn of the
    // event loop, never under the handler that is still running.
    if (!m_tab)
        return;
    m_tab->hide();
    m_content->layout()->removeWidget(m_tab);
    m_tab->deleteLater();
    m_tab = nullptr;
}

void SettingsWindow::showTab(int tag)
{
    retireTab();
    m_tab = m_pages.make(tag);
    if (!m_tab)
        return;
    m_content->layout()->addWidget(m_tab);
    m_tab->show();
}

} // namespace qm
