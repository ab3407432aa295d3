/*
 * Holds the layout shared by the invite and earn pages and builds the invite page with it. The
 * builder stacks, top to bottom, a back button, the tinted page icon, the title, an optional
 * commission line, the description, and then a main button over a skip link. The builder connects
 * the main button to onMain and passes onContinue to the skip link, so each page chooses what its
 * main button does. The invite page gives onContinue to both.
 */
#include "Views/Onboarding/InviteSomeonePage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/MainButton.h"
#include "Views/Kit/TintColor.h"
#include "Views/Onboarding/OnboardingBackButton.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/OnboardingPageParts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace pageparts {

void buildInviteEarnPage(QWidget *page, const InviteEarnContent &c, std::function<void()> onMain,
                         std::function<void()> onContinue, std::function<void()> onBack)
{
    // The tint is resolved once and used for both the icon and the commission line, so they always
    // match.
    const QColor colour = tintColor(c.tint);
    QVBoxLayout *column = onboarding::pageColumn(page, 28);
    column->addWidget(new OnboardingBackButton(std::move(onBack)));
    // Equal stretches above the icon and below the texts keep the block centred vertically.
    column->addStretch(1);

    auto *icon = new SymbolBadge(c.symbol, colour, 88, 40);
    icon->setObjectName(QStringLiteral("pageIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->setContentsMargins(32, 0, 32, 0);
    texts->addWidget(onboarding::title(c.title));
    // The commission line appears only when the content has text for it; an empty string leaves it
    // out.
    if (!c.commission.isEmpty())
        texts->addWidget(wrappedPlainLabel(c.commission, SystemFont::font(18, QFont::Medium), colour, Qt::AlignCenter,
                                           "commission"));
    auto *description = onboarding::subtitle(c.description);
    description->setObjectName(QStringLiteral("description"));
    texts->addWidget(padded(description, 16, 16));
    column->addLayout(texts);
    column->addStretch(1);

    QAbstractButton *main = nullptr;
    // The content chooses the main button's kind; either way it gets the same name, main-button
    // mark and click handling.
    if (c.mainIsGradient)
        main = new QMGradientButton(c.mainTitle, {}, true);
    else
        main = new QMButton(c.mainTitle, {}, QMButton::Style::primary, true);
    main->setObjectName(QStringLiteral("mainButton"));
    markMainButton(main);
    // The page is the connection's context, and an empty onMain makes the press do nothing.
    QObject::connect(main, &QAbstractButton::clicked, page, [onMain = std::move(onMain)] {
        if (onMain)
            onMain();
    });
    QAbstractButton *skip = onboarding::skipForNow(c.skipTitle, std::move(onContinue));
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    // A bottom margin of 40 keeps both buttons clear of the window's lower edge.
    buttons->setContentsMargins(32, 0, 32, 40);
    buttons->addWidget(main);
    buttons->addWidget(skip, 0, Qt::AlignHCenter);
    column->addLayout(buttons);
}

} // namespace pageparts

InviteSomeonePage::InviteSomeonePage(InviteEarnContent content, std::function<void()> onContinue,
                                     std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inviteSomeonePage"));
    // onContinue is passed twice, so the main button and the skip link each call their own copy.
    pageparts::buildInviteEarnPage(this, content, onContinue, onContinue, std::move(onBack));
}

} // namespace qm
