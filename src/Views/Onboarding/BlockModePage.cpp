/*
 * Builds the onboarding page where an unblock policy is chosen and, for two of the policies, a
 * length. Cards and chips are created once from the model's content. Clicks write straight to the
 * flow, and redraw brings the look back from content; it runs at construction, after each chip
 * click, and on contentChanged. Widgets are matched to content by index, so redraw relies on the
 * content keeping its cards and chips in the same order.
 */
#include "Views/Onboarding/BlockModePage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/RevealSection.h"
#include "Views/Kit/TintColor.h"
#include "Views/Onboarding/BlockModeCard.h"
#include "Views/Onboarding/OnboardingPageKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

namespace {

using Section = BlockModeContent::Section;

// The lengths of one policy; every value of its list, whichever is chosen.
QWidget *lengthSection(const Section &section, bool cooldown, const QString &name, QList<QMCapsuleChip *> &chips)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(plainLabel(section.label, SystemFont::font(14), Color::qmTextSecondary()));
    auto *row = new QHBoxLayout;
    // Cooldown chips get wider spacing and padding and the white solid colours; timed chips get
    // their own colour set built from a hex colour, the glass colour, black and white.
    row->setSpacing(cooldown ? 12 : 10);
    const QMCapsuleChip::Colors colors = cooldown
        ? QMCapsuleChip::whiteSolid()
        : QMCapsuleChip::Colors{Color::hex(u"34D399"), Qt::black, Color::qmGlass(), Qt::white};
    for (const BlockModeContent::Chip &chip : section.chips) {
        auto *button = new QMCapsuleChip(chip.text, {}, colors, 14);
        // Named after the section and the chip's text, so two chips with the same text in one
        // section would share a name.
        button->setObjectName(name + u'_' + chip.text);
        button->setPadding(cooldown ? 20 : 18, 10);
        row->addWidget(button);
        // Appended in content order, so chips[i] later pairs with section.chips[i].
        chips.append(button);
    }
    row->addStretch();
    layout->addLayout(row);
    return box;
}

} // namespace

BlockModePage::BlockModePage(BlockModeModel &model, std::function<void()> onContinue, std::function<void()> onBack,
                             QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("blockModePage"));
    const BlockModeContent &content = model.content();
    QVBoxLayout *column
        = onboarding::headedColumn(this, 24, std::move(onBack), content.title, onboarding::subtitle(content.subtitle));

    auto *body = new QWidget;
    auto *items = new QVBoxLayout(body);
    items->setContentsMargins(32, 0, 32, 0);
    items->setSpacing(12);
    for (const BlockModeContent::Card &card : content.cards) {
        auto *widget = new BlockModeCard(card.symbol, card.name, card.description, tintColor(card.tint),
                                         card.recommended, content.recommendedBadge);
        widget->setObjectName(QStringLiteral("mode_") + card.id);
        // The card's id is captured by value, so each card sets its own policy. The chosen look
        // comes only through contentChanged and redraw.
        connect(widget, &QAbstractButton::clicked, this, [this, id = card.id] { m_model.flow().setUnblockPolicy(id); });
        items->addWidget(widget);
        m_cards.append(widget);
    }
    m_cooldown = new RevealSection(lengthSection(content.cooldown, true, QStringLiteral("cooldown"), m_cooldownChips));
    m_timed = new RevealSection(lengthSection(content.timed, false, QStringLiteral("timed"), m_timedChips));
    for (qsizetype i = 0; i < m_cooldownChips.size(); ++i) {
        connect(m_cooldownChips[i], &QAbstractButton::clicked, this, [this, i] {
            // QList::value gives a default chip instead of reading out of range if the content now
            // holds fewer chips than were built.
            m_model.flow().setCooldownHours(m_model.content().cooldown.chips.value(i).value);
            // Resets every chip's checked state from content, so a chip's own toggle is replaced
            // by what the model reports.
            redraw();
        });
    }
    for (qsizetype i = 0; i < m_timedChips.size(); ++i) {
        connect(m_timedChips[i], &QAbstractButton::clicked, this, [this, i] {
            m_model.flow().setTimedBlockMinutes(m_model.content().timed.chips.value(i).value);
            redraw();
        });
    }
    items->addWidget(m_cooldown);
    items->addWidget(m_timed);
    items->addStretch();
    column->addWidget(onboarding::scrollArea(body), 1);

    onboarding::addContinueBar(column, content.continueButton, std::move(onContinue));

    connect(&m_model, &OnboardingPageModel::contentChanged, this, &BlockModePage::redraw);
    // Sets the first selection and shown sections before the page is first shown.
    redraw();
}

void BlockModePage::redraw()
{
    const BlockModeContent &content = m_model.content();
    // A change of policy moves: the chosen look passes between cards, one
    // length section leaves and the other enters.
    for (qsizetype i = 0; i < m_cards.size() && i < content.cards.size(); ++i)
        m_cards[i]->setSelected(content.cards[i].selected, true);
    const auto show = [](RevealSection *box, QList<QMCapsuleChip *> &chips, const Section &section) {
        box->setShown(section.shown, true);
        for (qsizetype i = 0; i < chips.size() && i < section.chips.size(); ++i)
            chips[i]->setChecked(section.chips[i].selected);
    };
    show(m_cooldown, m_cooldownChips, content.cooldown);
    show(m_timed, m_timedChips, content.timed);
}

} // namespace qm
