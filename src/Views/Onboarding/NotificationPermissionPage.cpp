/*
 * Builds the notifications page from its model's content: a back button, a tinted bell badge, the
 * title and subtitle, one row per benefit, a success row, then Enable and skip. Each control
 * forwards to one model call (back, requestNotifications, skip) and does nothing else. The model's
 * contentChanged signal drives redraw, and redraw only shows or hides the success row. The texts
 * and benefit rows are read once, when the page is built.
 */
#include "Views/Onboarding/NotificationPermissionPage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/NotificationPermissionModel.h"
#include "Views/Kit/MainButton.h"
#include "Views/Onboarding/OnboardingBackButton.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/OnboardingPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

// Makes a label holding the symbol's pixmap at a fixed frame width, centred in that frame. Symbols
// of different widths then take the same space; for example, each 14-point benefit symbol sits in
// a 20-wide slot, so the texts beside them start at the same x.
QLabel *symbolLabel(const QString &symbol, int size, const QColor &colour, int frameWidth)
{
    auto *label = new QLabel;
    label->setPixmap(SystemSymbol::pixmap(symbol, size, colour, 2.0));
    label->setFixedWidth(frameWidth);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

NotificationPermissionPage::NotificationPermissionPage(NotificationPermissionModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("notificationPermissionPage"));
    const NotificationPermissionContent &c = m_model.content();
    // The column is 460 wide and centred, with 24 between its items.
    QVBoxLayout *column = onboarding::pageColumn(this, 24);
    column->addWidget(new OnboardingBackButton([this] { m_model.back(); }));
    // The only stretch in the column: free height goes above the badge, pushing the badge, texts
    // and buttons toward the foot.
    column->addStretch(1);

    // An 80-wide badge around a 36-point symbol.
    auto *icon = new pageparts::SymbolBadge(QStringLiteral("bell.badge.fill"), Color::qmAccent(), 80, 36);
    icon->setObjectName(QStringLiteral("pageIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(onboarding::title(c.title));
    // The 16 at each side comes on top of the subtitle's own 20, so the subtitle wraps narrower
    // than the title.
    heading->addWidget(pageparts::padded(onboarding::subtitle(c.subtitle), 16, 16));
    column->addLayout(heading);

    auto *benefits = new QVBoxLayout;
    // 40 at each side of the 460 column leaves 380 for the benefit rows.
    benefits->setContentsMargins(40, 0, 40, 0);
    benefits->setSpacing(12);
    // One row per benefit, in the content's order; an empty list adds an empty layout.
    for (const NotificationPermissionContent::Benefit &benefit : c.benefits) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(symbolLabel(benefit.symbol, 14, Color::qmAccent(), 20));
        // Stretch 1 gives the text all the width the 20-wide symbol slot leaves.
        row->addWidget(plainLabel(benefit.text, SystemFont::font(14), Qt::white, "benefit"), 1);
        benefits->addLayout(row);
    }
    column->addLayout(benefits);

    // Kept as a member so redraw can show or hide the whole row at once.
    m_confirmation = new QWidget;
    m_confirmation->setObjectName(QStringLiteral("confirmation"));
    auto *confirmation = new QHBoxLayout(m_confirmation);
    confirmation->setContentsMargins(0, 0, 0, 0);
    confirmation->setSpacing(8);
    // Stretches on both sides centre the symbol and text as a pair.
    confirmation->addStretch(1);
    confirmation->addWidget(symbolLabel(QStringLiteral("checkmark.circle.fill"), 14, Color::qmSuccess(), 16));
    confirmation->addWidget(plainLabel(c.confirmation, SystemFont::font(14), Color::qmSuccess()));
    confirmation->addStretch(1);
    column->addWidget(m_confirmation);

    auto *enable = new QMGradientButton(c.enableTitle, QStringLiteral("bell.fill"), true);
    enable->setObjectName(QStringLiteral("enableNotifications"));
    markMainButton(enable);
    connect(enable, &QAbstractButton::clicked, this, [this] { m_model.requestNotifications(); });
    QAbstractButton *skip = onboarding::skipForNow(c.skipTitle, [this] { m_model.skip(); });
    // The buttons sit as on the other pages that can be skipped: 40 above
    // the frame's foot, clear of the page dots.
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    buttons->setContentsMargins(32, 0, 32, 40);
    buttons->addWidget(enable);
    buttons->addWidget(skip, 0, Qt::AlignHCenter);
    column->addLayout(buttons);

    // Connected before the first redraw, so no change of content after construction is missed.
    connect(&m_model, &NotificationPermissionModel::contentChanged, this, &NotificationPermissionPage::redraw);
    // Sets the starting visibility from the content as it is now, before any signal arrives.
    redraw();
}

void NotificationPermissionPage::redraw()
{
    m_confirmation->setVisible(m_model.content().showsConfirmation);
}

} // namespace qm
