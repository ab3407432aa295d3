/*
 * Builds the routine page: for each content section, a heading with its symbol and a grid of
 * capsule chips whose column count comes from the section's minimum column width. A chip press
 * goes through choose, which writes the chip's time or hours to the flow according to the
 * section's field and then redraws. redraw copies every chip's chosen flag from the content into
 * its checked state, both on contentChanged and once at the end of construction. m_chips stores
 * the chips by section and then by option in content order, and redraw matches them by index.
 */
#include "Views/Onboarding/DailyRoutinePage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Onboarding/OnboardingPageKit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

namespace {

// Side margin of the sections and grid gap, used both in the layout and in columnsFor, so the
// count matches the real space.
constexpr int kSides = 32;
constexpr int kGap = 8;

// As many columns as fit at their narrowest in the page's width.
int columnsFor(int minimumWidth)
{
    // n columns need n * w + (n - 1) * gap, which solves to (available + gap) / (w + gap). With
    // 336 available and a minimum of 100 that is 344 / 108 = 3.
    const int available = onboarding::kColumnWidth - 2 * kSides;
    // At least one column, so a minimum wider than the page still places chips and never divides
    // by zero in the grid placement below.
    return std::max(1, (available + kGap) / (minimumWidth + kGap));
}

QWidget *heading(const QString &symbol, const QString &text)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *icon = new QLabel;
    icon->setPixmap(SystemSymbol::pixmap(symbol, 14, Qt::white, row->devicePixelRatioF()));
    layout->addWidget(icon);
    layout->addWidget(plainLabel(text, SystemFont::font(14, QFont::Medium), Qt::white));
    layout->addStretch();
    return row;
}

} // namespace

DailyRoutinePage::DailyRoutinePage(DailyRoutineModel &model, std::function<void()> onContinue,
                                   std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("dailyRoutinePage"));
    const DailyRoutineContent &content = model.content();
    QVBoxLayout *column = onboarding::headedColumn(this, 16, std::move(onBack), content.title,
                                                   onboarding::subtitle(content.subtitle), 6);

    auto *body = new QWidget;
    auto *sections = new QVBoxLayout(body);
    sections->setContentsMargins(kSides, 0, kSides, 0);
    sections->setSpacing(20);
    // Indexed by the section field's integer value, so the order here must follow the field enum's
    // order.
    static const char *const names[] = {"wake", "sleep", "screen"};
    for (const DailyRoutineContent::Section &section : content.sections) {
        auto *block = new QVBoxLayout;
        block->setSpacing(8);
        block->addWidget(heading(section.symbol, section.heading));
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(kGap);
        grid->setVerticalSpacing(kGap);
        const int columns = columnsFor(section.minimumColumnWidth);
        // Sections flagged chosenInDanger use the danger colour in place of the accent as the
        // first colour.
        const QMCapsuleChip::Colors colors{section.chosenInDanger ? Color::qmDanger() : Color::qmAccent(), Qt::white,
                                           Color::qmGlass(), Color::qmTextSecondary()};
        QList<QMCapsuleChip *> chips;
        for (qsizetype i = 0; i < section.chips.size(); ++i) {
            const DailyRoutineContent::Chip &chip = section.chips[i];
            auto *button = new QMCapsuleChip(chip.text, {}, colors, 14);
            // The object name is the field's name, an underscore, then the chip's text.
            button->setObjectName(QString::fromLatin1(names[int(section.field)]) + u'_' + chip.text);
            button->setPadding(4, 10);
            button->setFullWidth(true);
            button->setCornerRadius(10);
            connect(button, &QAbstractButton::clicked, this,
                    [this, field = section.field, chip] { choose(field, chip); });
            // Row-major placement: chip i goes to row i / columns, column i % columns.
            grid->addWidget(button, int(i) / columns, int(i) % columns);
            chips.append(button);
        }
        // Equal stretch on every column, so full-width chips share the width evenly.
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
        block->addLayout(grid);
        sections->addLayout(block);
        m_chips.append(chips);
    }
    sections->addStretch();
    column->addWidget(onboarding::scrollArea(body), 1);

    // The continue bar is never restyled or gated here, so Continue always calls onContinue.
    onboarding::addContinueBar(column, content.continueButton, std::move(onContinue));

    connect(&m_model, &OnboardingPageModel::contentChanged, this, &DailyRoutinePage::redraw);
    redraw();
}

void DailyRoutinePage::choose(DailyRoutineContent::Field field, const DailyRoutineContent::Chip &chip)
{
    OnboardingFlowModel &flow = m_model.flow();
    // Each field writes a different value: the two time fields use chip.time and screen hours use
    // chip.hours.
    switch (field) {
    case DailyRoutineContent::Field::wakeUpTime:
        flow.setWakeUpTime(chip.time);
        break;
    case DailyRoutineContent::Field::sleepTime:
        flow.setSleepTime(chip.time);
        break;
    case DailyRoutineContent::Field::screenHoursPerDay:
        flow.setScreenHoursPerDay(chip.hours);
        break;
    }
    // A press on the chosen chip changes nothing, and must not uncheck it.
    redraw();
}

void DailyRoutinePage::redraw()
{
    const DailyRoutineContent &content = m_model.content();
    // Both loops stop at the shorter of the built chips and the current content, so a change in
    // counts never indexes past either.
    for (qsizetype s = 0; s < m_chips.size() && s < content.sections.size(); ++s) {
        for (qsizetype i = 0; i < m_chips[s].size() && i < content.sections[s].chips.size(); ++i)
            m_chips[s][i]->setChecked(content.sections[s].chips[i].chosen);
    }
}

} // namespace qm
