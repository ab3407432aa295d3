#pragma once

#include "ViewModels/MenuBarPopover/MenuBarPopoverContent.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace qm {

// Draws the tray popover's content: the header with its status dot, a
// divider, then the sign-in prompt or the scrolling dashboard. It decides
// nothing; every control reports its action to onAction.
class MenuBarPopoverView : public QWidget
{
    Q_OBJECT
public:
    using Content = MenuBarPopoverContent;
    using ActionHandler = std::function<void(Content::Action)>;

    static constexpr int kWidth = 360;
    static constexpr int kHeight = 480;

    explicit MenuBarPopoverView(ActionHandler onAction, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }
    // Draws content; the same content again leaves the screen as it is.
    void setContent(const Content &content);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildSignInPrompt(const Content::SignInPrompt &prompt);
    QWidget *buildDashboard(const Content::Dashboard &dashboard);
    QWidget *actionButton(const Content::ActionRow &row);
    void report(Content::Action action);

    ActionHandler m_onAction;
    Content m_content;
    bool m_hasContent = false;
    QVBoxLayout *m_layout;
    // What follows the header and its divider; replaced as a whole.
    QWidget *m_body = nullptr;
    QWidget *m_header = nullptr;
};

} // namespace qm
