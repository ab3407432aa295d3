#pragma once

#include "ViewModels/Onboarding/InviteEarnContent.h"

#include <QWidget>

#include <functional>

namespace qm {

// Page 10 of the first-run wizard: the user may invite someone once signed
// in. It sends nothing and shows no code; Continue and skip both go on.
class InviteSomeonePage : public QWidget
{
    Q_OBJECT
public:
    InviteSomeonePage(InviteEarnContent content, std::function<void()> onContinue, std::function<void()> onBack,
                      QWidget *parent = nullptr);
};

namespace pageparts {

// The layout the invite and earn pages share: back, the page icon, the
// texts, then the main button and the skip link. The main button calls
// onMain, the skip link onContinue.
void buildInviteEarnPage(QWidget *page, const InviteEarnContent &content, std::function<void()> onMain,
                         std::function<void()> onContinue, std::function<void()> onBack);

} // namespace pageparts

} // namespace qm
