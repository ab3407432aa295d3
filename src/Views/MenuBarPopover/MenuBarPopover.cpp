/*
 * Hosts the popover as a model and a view, with the view's actions passed back to the model. The
 * view's content is reset from the model on every contentChanged signal and every show.
 */
#include "Views/MenuBarPopover/MenuBarPopover.h"

#include "BuildConfig.h"
#include "Views/MenuBarPopover/MenuBarPopoverView.h"
#include "Views/ShellContext.h"

#include <QVBoxLayout>

namespace qm {

// Gathers the model's collaborators from the context, adds the build's web app address, and
// delegates to the Deps constructor.
MenuBarPopover::MenuBarPopover(ShellContext &context, QWidget *parent)
    : MenuBarPopover(MenuBarPopoverModel::Deps{context.state, context.services.monitor, context.services.events,
                                               context.openSettingsToTab, context.services.clock,
                                               context.services.scheduler, QString::fromLatin1(build::kWebAppUrl)},
                     parent)
{
}

MenuBarPopover::MenuBarPopover(MenuBarPopoverModel::Deps deps, QWidget *parent)
    : QWidget(parent)
    , m_model(new MenuBarPopoverModel(std::move(deps), this))
    , m_view(new MenuBarPopoverView([this](MenuBarPopoverContent::Action action) { m_model->perform(action); }))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_model, &MenuBarPopoverModel::contentChanged, this, &MenuBarPopover::redraw);
    // Fills the view at construction, before any change has been signalled.
    redraw();
}

MenuBarPopover::~MenuBarPopover() = default;

QSize MenuBarPopover::sizeHint() const
{
    return m_view->sizeHint();
}

void MenuBarPopover::showEvent(QShowEvent *event)
{
    redraw();
    QWidget::showEvent(event);
}

void MenuBarPopover::redraw()
{
    m_view->setContent(m_model->content());
}

} // namespace qm
