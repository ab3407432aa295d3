#pragma once

#include "ViewModels/MenuBarPopover/MenuBarPopoverModel.h"

#include <QWidget>

namespace qm {

class MenuBarPopoverView;
struct ShellContext;

// The tray popover's content as the shell hosts it: the model over the store
// and the monitor, and the view that draws it, remade whenever one of their
// published values changes.
class MenuBarPopover : public QWidget
{
    Q_OBJECT
public:
    explicit MenuBarPopover(ShellContext &context, QWidget *parent = nullptr);
    // With the model's collaborators given one by one (tests move time by
    // hand).
    explicit MenuBarPopover(MenuBarPopoverModel::Deps deps, QWidget *parent = nullptr);
    ~MenuBarPopover() override;

    MenuBarPopoverModel &model() { return *m_model; }
    MenuBarPopoverView &view() { return *m_view; }

    QSize sizeHint() const override;

protected:
    // The figures are those of the moment it opens.
    void showEvent(QShowEvent *event) override;

private:
    void redraw();

    MenuBarPopoverModel *m_model;
    MenuBarPopoverView *m_view;
};

} // namespace qm
