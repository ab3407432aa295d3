#pragma once

#include "ViewModels/MenuBarPopover/MenuBarPopoverContent.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace qm {

class MenuBarPopoverModel;

// Draws the tray popover's content: the header with its status dot, a
// divider, then the sign-in prompt or the scrolling dashboard. It decides
// nothing; every control reports its action to the model (or to onAction).
class MenuBarPopoverView : public QWidget
{
    Q_OBJECT
public:
    using Content = MenuBarPopoverContent;
    using ActionHandler = std::function<void(Content::Action)>;

    static constexpr int kWidth = 360;
    static constexpr int kHeight = 480;

    // Draws the model's content as it changes and hands every action to it;
    // each time the popover opens, the model reads its values afresh.
    explicit MenuBarPopoverView(MenuBarPopoverModel &model, QWidget *parent = nullptr);
    // Draws what setContent() gives it and reports actions to onAction
    // (renders and tests).
    explicit MenuBarPopoverView(ActionHandler onAction, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }
    // Draws content; the same content again leaves the screen as it is.
    void setContent(const Content &content);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildSignInPrompt(const Content::SignInPrompt &prompt);
    QWidget *buildDashboard(const Content::Dashboard &dashboard);
    QWidget *actionButton(const Content::ActionRow &row);
    void report(Content::Action action);

    MenuBarPopoverModel *m_model = nullptr;
    ActionHandler m_onAction;
    Content m_content;
    bool m_hasContent = false;
    QVBoxLayout *m_layout;
    // What follows the header and its divider; replaced as a whole.
    QWidget *m_body = nullptr;
    QWidget *m_header = nullptr;
};

} // namespace qm
