/*
 * Builds the schedule step of onboarding: one card per schedule choice, a custom section (day
 * selector plus a read-only panel of start and end times) that can slide in and out, an info note,
 * and the Continue bar. A card click only hands the card's id to the model's flow. The cards' look
 * and the custom section's presence are then set by redraw, which runs on each contentChanged and
 * copies the model's content onto the widgets. Day picks never reach the model; they live in
 * m_selectedDays alone. Cards are paired with content entries by index, so the content must keep
 * its cards in the order they had at construction.
 */
#include "Views/Onboarding/SchedulePage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMDaySelector.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/RevealSection.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/ScheduleSelectCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

SchedulePage::SchedulePage(ScheduleModel &model, std::function<void()> onContinue, std::function<void()> onBack,
                           QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("schedulePage"));
    const ScheduleContent &content = model.content();
    QVBoxLayout *column = onboarding::headedColumn(this, 24, std::move(onBack), content.title,
                                                   onboarding::subtitle(content.subtitle, 12, Color::qmTextMuted()));

    auto *body = new QWidget;
    auto *items = new QVBoxLayout(body);
    items->setContentsMargins(32, 0, 32, 0);
    items->setSpacing(12);
    for (const ScheduleContent::Card &card : content.cards) {
        auto *widget = new ScheduleSelectCard(card.emoji, card.name, card.description);
        widget->setObjectName(QStringLiteral("schedule_") + card.id);
        // The click does not mark the card itself; the selection shows only once the model reports
        // new content and redraw runs. The id is captured by value, so the lambda holds no
        // reference into content that may later change.
        connect(widget, &QAbstractButton::clicked, this, [this, id = card.id] { m_model.flow().setScheduleType(id); });
        items->addWidget(widget);
        m_cards.append(widget);
    }

    // The custom plan: its days stay with this page; its times are shown,
    // not edited.
    auto *customBox = new QWidget;
    customBox->setObjectName(QStringLiteral("customSection"));
    auto *custom = new QVBoxLayout(customBox);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->setSpacing(16);
    // With no custom plan at construction, empty default labels fill the widgets so they exist for
    // a later reveal; redraw replaces their text once the content carries a custom plan.
    const ScheduleContent::Custom labels = content.custom.value_or(ScheduleContent::Custom{});
    m_daysLabel = plainLabel(labels.daysLabel, SystemFont::font(14), Color::qmTextSecondary());
    custom->addWidget(m_daysLabel);
    // The selector is seeded from the page's starting set (0 to 4), and the lambda below keeps
    // m_selectedDays in step with each change.
    m_days = new QMDaySelector(m_selectedDays);
    connect(m_days, &QMDaySelector::selectedDaysChanged, this,
            [this](const QSet<int> &days) { m_selectedDays = days; });
    custom->addWidget(m_days, 0, Qt::AlignLeft);
    // The glass panel behind the custom plan's two times.
    auto *panel = new RoundedPanel(Color::qmGlass(), 14);
    auto *times = new QHBoxLayout(panel);
    times->setContentsMargins(16, 16, 16, 16);
    m_start = plainLabel(labels.startTime, SystemFont::font(18, QFont::Medium), Qt::white, "startTime");
    m_end = plainLabel(labels.endTime, SystemFont::font(18, QFont::Medium), Qt::white, "endTime");
    m_fromLabel = plainLabel(labels.fromLabel, SystemFont::font(12), Color::qmTextMuted());
    m_toLabel = plainLabel(labels.toLabel, SystemFont::font(12), Color::qmTextMuted());
    auto *from = new QVBoxLayout;
    from->addWidget(m_fromLabel, 0, Qt::AlignLeft);
    from->addWidget(m_start, 0, Qt::AlignLeft);
    auto *to = new QVBoxLayout;
    to->addWidget(m_toLabel, 0, Qt::AlignRight);
    to->addWidget(m_end, 0, Qt::AlignRight);
    times->addLayout(from);
    times->addStretch();
    times->addLayout(to);
    custom->addWidget(panel);
    // The whole custom box is wrapped so that redraw can show or hide it as one piece.
    m_custom = new RevealSection(customBox);
    items->addWidget(m_custom);

    auto *note = new QHBoxLayout;
    note->setSpacing(8);
    note->setContentsMargins(0, 4, 0, 0);
    auto *info = new QLabel;
    info->setPixmap(SystemSymbol::pixmap(QStringLiteral("info.circle"), 12, Color::qmTextMuted(), devicePixelRatioF()));
    note->addWidget(info, 0, Qt::AlignTop);
    auto *howItWorks = wrappedPlainLabel(content.howItWorks, SystemFont::font(12), Color::qmTextMuted(),
                                         Qt::AlignLeft | Qt::AlignVCenter, "howItWorks");
    note->addWidget(howItWorks, 1);
    items->addLayout(note);
    items->addStretch();
    // Stretch 1 gives the scrolling body all the height left over, which keeps the Continue bar
    // below it.
    column->addWidget(onboarding::scrollArea(body), 1);

    onboarding::addContinueBar(column, content.continueButton, std::move(onContinue));

    // Connected before the first redraw so that no change is missed; that first call applies the
    // starting choice and the custom labels.
    connect(&m_model, &OnboardingPageModel::contentChanged, this, &SchedulePage::redraw);
    redraw();
}

void SchedulePage::redraw()
{
    // Cards and entries pair by index up to the shorter list; a card with no matching entry keeps
    // its last look.
    const ScheduleContent &content = m_model.content();
    // A change of choice moves: the chosen look passes between cards, the
    // custom section enters or leaves.
    for (qsizetype i = 0; i < m_cards.size() && i < content.cards.size(); ++i)
        m_cards[i]->setSelected(content.cards[i].selected, true);
    // When the custom plan goes away, its labels keep their last text and are only hidden.
    m_custom->setShown(content.custom.has_value(), true);
    if (content.custom) {
        m_daysLabel->setText(content.custom->daysLabel);
        m_fromLabel->setText(content.custom->fromLabel);
        m_toLabel->setText(content.custom->toLabel);
        m_start->setText(content.custom->startTime);
        m_end->setText(content.custom->endTime);
    }
}

} // namespace qm
