/*
 * Builds the screen-time tab: a period picker kept in the header and a body rebuilt from scratch
 * on every contentChanged. redraw shows exactly one state, checked in order: the loading skeleton,
 * the failure with a retry button, the empty state when there is no report, or the report's
 * sections. The helpers in the anonymous namespace each return one new, unparented section built
 * from the content, which redraw adds to the new body. Choosing a period only passes the index to
 * the model; the body changes only through contentChanged.
 */
#include "Views/SettingsWindow/ScreenTimeTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/CategoryIcon.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Components/QMPillPicker.h"
#include "DesignSystem/Components/QMProgressBar.h"
#include "DesignSystem/Components/QMSectionLabel.h"
#include "DesignSystem/Skeleton/ScreenTimeSkeletonView.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsWindow/ScreenTimeTabModel.h"
#include "Views/Kit/SymbolIcon.h"
#include "Views/Kit/TintColor.h"
#include "Views/SettingsTabs/StatCard.h"
#include "Views/SettingsWindow/ScreenTimeChart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

using Content = ScreenTimeTabContent;

QList<QColor> barGradient()
{
    // The progress bars use the same two colours that ScreenTimeChart paints its bars with, accent
    // at one end.
    return {Color::qmAccent(), Color::hex(u"C084FC")};
}

QWidget *statRow(const Content &c)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("screenTimeStats"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (const Content::Stat &stat : c.stats)
        row->addWidget(new StatCard(stat.title, stat.value, stat.icon, tintColor(stat.tint)), 1);
    return box;
}

QWidget *chartCard(const Content &c)
{
    auto *card = new QMGlassCard(16, 20);
    card->setObjectName(QStringLiteral("screenTimeChartCard"));
    card->addWidget(new QMSectionLabel(c.chartHeading));
    // The chart only draws the bars it is given; their heights arrive already worked out in the
    // content.
    card->addWidget(new ScreenTimeChart(c.bars));
    return card;
}

// One line of a list: an optional category icon, the label in its frame,
// the bar over the remaining width and the minutes at the trailing end.
QWidget *listRow(const Content::Row &r, bool category, int labelWidth)
{
    auto *box = new QWidget;
    // The object name tells a category row from an application row, since both are built here.
    box->setObjectName(category ? QStringLiteral("categoryRow") : QStringLiteral("appRow"));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (category)
        row->addWidget(new CategoryIcon(r.id, 28), 0, Qt::AlignVCenter);
    // An application's name comes from outside: cut short in its frame,
    // whole in its tooltip.
    QLabel *label = oneLineLabel(r.label, SystemFont::font(13), Qt::white, "rowLabel");
    // A fixed label width lines the bars up across one list: the callers pass 100 for categories
    // and 120 for applications.
    label->setFixedWidth(labelWidth);
    row->addWidget(label, 0, Qt::AlignVCenter);
    auto *bar = new QMProgressBar(r.fraction, barGradient(), 6, false);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Stretch 1 gives the bar all the width left after the icon, the label and the minutes.
    row->addWidget(bar, 1, Qt::AlignVCenter);
    QFont mono = SystemFont::font(14);
    mono.setStyleHint(QFont::Monospace);
    // The font asks for a monospace face through both the style hint and the generic family, so
    // the minutes' digits take equal widths.
    mono.setFamily(QStringLiteral("monospace"));
    QLabel *minutes = plainLabel(r.minutesText, mono, Color::qmTextSecondary(), "rowMinutes");
    // A fixed width of 55 with right alignment makes the minutes of every row end at the same x.
    minutes->setFixedWidth(55);
    minutes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(minutes, 0, Qt::AlignVCenter);
    return box;
}

QWidget *categoriesCard(const Content &c)
{
    auto *card = new QMGlassCard(16, 20);
    card->setObjectName(QStringLiteral("screenTimeCategories"));
    card->addWidget(new QMSectionLabel(c.categoriesHeading));
    for (const Content::Row &r : c.categories)
        card->addWidget(listRow(r, true, 100));
    return card;
}

QWidget *mostUsedList(const Content &c)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("screenTimeMostUsed"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Left alignment keeps the heading at its own width instead of stretching it across the
    // column.
    column->addWidget(new QMSectionLabel(c.mostUsedHeading), 0, Qt::AlignLeft);
    for (const Content::Row &r : c.mostUsed)
        column->addWidget(listRow(r, false, 120));
    return box;
}

QWidget *emptyState(const QString &text)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("screenTimeEmpty"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 40, 0, 40);
    column->setSpacing(12);
    column->addWidget(new SymbolIcon(QStringLiteral("chart.bar"), 32, Color::qmTextMuted()), 0, Qt::AlignHCenter);
    column->addWidget(wrappedPlainLabel(text, SystemFont::font(14), Color::qmTextSecondary(), Qt::AlignCenter));
    return box;
}

} // namespace

ScreenTimeTab::ScreenTimeTab(ScreenTimeTabModel &model, QWidget *parent)
    : TabPage(model.title(), parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("screenTimeTab"));
    // The picker starts from the model's options and its current selection, so the header matches
    // the model before the first redraw.
    m_picker = new QMPillPicker(m_model.periodOptions(), m_model.selectedPeriod());
    m_picker->setObjectName(QStringLiteral("periodPicker"));
    addHeaderAction(m_picker);
    // The picker's index is passed on unchanged; the model decides what a new period loads.
    connect(m_picker, &QMPillPicker::selectedChanged, this, [this](int index) { m_model.setSelectedPeriod(index); });
    connect(&m_model, &ScreenTimeTabModel::contentChanged, this, &ScreenTimeTab::redraw);
    redraw();
}

void ScreenTimeTab::redraw()
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("screenTimeBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    // Loading is checked first, so a reload after a failure shows the skeleton even while error()
    // is still set. A missing report shows the empty state only when the model is neither loading
    // nor failed.
    if (m_model.isLoading()) {
        column->addWidget(new ScreenTimeSkeletonView);
    } else if (m_model.error()) {
        auto *failure = new QWidget;
        failure->setObjectName(QStringLiteral("screenTimeError"));
        auto *lines = new QVBoxLayout(failure);
        lines->setContentsMargins(0, 40, 0, 40);
        lines->setSpacing(12);
        lines->addWidget(new SymbolIcon(QStringLiteral("exclamationmark.triangle"), 32, Color::qmWarning()), 0,
                         Qt::AlignHCenter);
        lines->addWidget(wrappedPlainLabel(m_model.errorText(), SystemFont::font(14), Color::qmTextSecondary(),
                                           Qt::AlignCenter, "screenTimeErrorText"));
        auto *retry = new QMButton(m_model.retryText(), QStringLiteral("arrow.clockwise"), QMButton::Style::secondary);
        retry->setObjectName(QStringLiteral("screenTimeRetry"));
        // The retry button lives inside the body, so the next redraw destroys it along with the
        // rest of the body.
        connect(retry, &QMButton::clicked, this, [this] { m_model.loadReport(); });
        lines->addWidget(retry, 0, Qt::AlignHCenter);
        column->addWidget(failure);
    } else if (!m_model.report()) {
        column->addWidget(emptyState(m_model.emptyText()));
    } else {
        const Content &c = m_model.content();
        // The stats row always shows for a report. The chart, categories and most-used sections
        // appear only when their lists are non-empty.
        column->addWidget(statRow(c));
        if (!c.bars.isEmpty())
            column->addWidget(chartCard(c));
        if (!c.categories.isEmpty())
            column->addWidget(categoriesCard(c));
        if (!c.mostUsed.isEmpty())
            column->addWidget(mostUsedList(c));
    }

    // The picker stays in the header; only the sections are drawn again.
    if (m_body) {
        m_body->hide();
        // deleteLater rather than delete: if loadReport emits contentChanged right away, redraw
        // runs inside the retry button's clicked signal, and that button belongs to this body.
        m_body->deleteLater();
    }
    m_body = body;
    addWidget(body);
}

} // namespace qm
