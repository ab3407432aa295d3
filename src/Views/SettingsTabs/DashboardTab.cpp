/*
 * Builds the dashboard tab once from the model's content, then redraws it in place each time the
 * model signals contentChanged. The constructor makes every section's widgets and keeps pointers
 * to them in members. redraw fills texts, colours and visibility from DashboardContent, hiding a
 * section whose optional value is absent or whose list is empty. Task and schedule rows pass
 * through syncRows, which matches them by id so that kept rows survive a redraw. showEvent tells
 * the model about each later visit and ignores spontaneous shows such as a restore from the
 * minimised state.
 */
#include "Views/SettingsTabs/DashboardTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMDot.h"
#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Components/QMProgressBar.h"
#include "DesignSystem/Components/QMSectionLabel.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/DashboardModel.h"
#include "Views/Kit/LinkButton.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/SymbolIcon.h"
#include "Views/Kit/TintColor.h"
#include "Views/SettingsTabs/DashboardTaskRow.h"
#include "Views/SettingsTabs/RuleList.h"
#include "Views/SettingsTabs/ScheduleRow.h"
#include "Views/SettingsTabs/StatCard.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qm {

namespace {

// The system's fixed-pitch font, sized in pixels rather than points; the banner's figure uses it
// at 14.
QFont monospaced(int size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(size);
    return font;
}

// A section heading at 18 medium, 4 from what is above it.
QLabel *heading(const char *name)
{
    QLabel *label = plainLabel({}, SystemFont::font(18, QFont::Medium), Color::qmTextPrimary(), name);
    label->setContentsMargins(0, 4, 0, 0);
    return label;
}

// Rows of a short list kept by id: a row whose item stays is updated in
// place, new ones are made, and one whose item went is retired after the
// event that removed it. The container's layout holds them in list order.
template <typename Row, typename Content>
void syncRows(QWidget *container, const QList<Content> &contents)
{
    // The static_cast holds because every container passed here comes from stack(), whose layout
    // is a QVBoxLayout; items that are not a Row are skipped by qobject_cast.
    auto *layout = static_cast<QVBoxLayout *>(container->layout());
    // Maps id to existing row. The loop below takes each claimed row out, so what is left
    // afterwards are rows whose id no longer appears. If the contents repeat an id, the first one
    // takes the existing row and the later ones get new rows.
    QHash<QString, Row *> old;
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *row = qobject_cast<Row *>(layout->itemAt(i)->widget()))
            old.insert(row->content().id, row);
    }
    QList<Row *> rows;
    for (const Content &content : contents) {
        Row *row = old.take(content.id);
        if (row) {
            // Rows are compared with operator==, so a row whose content is unchanged is not reset
            // and does not repaint.
            if (!(row->content() == content))
                row->setContent(content);
        } else {
            // A new row has no parent yet; insertWidget below puts it into the container.
            row = new Row(content);
        }
        rows << row;
    }
    // hide() takes a retired row off screen at once, because deleteLater frees it only once
    // control is back in the event loop.
    for (Row *gone : std::as_const(old)) {
        layout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    // A row is moved only when its index differs. Example: the layout holds A, B, C and the
    // contents are C, A. B is removed, leaving A, C; at i = 0 C sits at index 1, so it is moved to
    // 0, giving C, A; at i = 1 A is already in place.
    for (int i = 0; i < rows.size(); ++i) {
        if (layout->indexOf(rows[i]) != i) {
            layout->removeWidget(rows[i]);
            layout->insertWidget(i, rows[i]);
        }
        // A widget added to a container that is already visible stays hidden until shown, so every
        // row, new or kept, is shown here.
        rows[i]->show();
    }
}

// A bare widget with a vertical layout that has no margins, named for lookup by object name;
// syncRows and the task preview cast its layout back to QVBoxLayout.
QWidget *stack(const char *name, int spacing)
{
    auto *widget = new QWidget;
    widget->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

} // namespace

DashboardTab::DashboardTab(DashboardModel &model, QWidget *parent)
    : TabPage(model.content().title, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("dashboardTab"));
    // The first content fixes how many stat cards exist; later redraws change only their values.
    const DashboardContent &c = model.content();

    // The protection banner.
    m_banner = new RoundedPanel(Color::qmBgSecondary(), 12);
    m_banner->setObjectName(QStringLiteral("protectionBanner"));
    auto *banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(16, 16, 16, 16);
    banner->setSpacing(12);
    m_bannerDot = new QMDot(10);
    m_bannerDot->setObjectName(QStringLiteral("bannerDot"));
    // Websites left through take a sentence, which wraps in a narrow window.
    m_bannerText = wrappedPlainLabel({}, SystemFont::font(14), Color::qmTextSecondary(),
                                     Qt::AlignLeft | Qt::AlignVCenter, "bannerText");
    m_bannerFigure = plainLabel({}, monospaced(14), Color::qmTextSecondary(), "bannerFigure");
    banner->addWidget(m_bannerDot, 0, Qt::AlignVCenter);
    banner->addWidget(m_bannerText, 1, Qt::AlignVCenter);
    banner->addWidget(m_bannerFigure, 0, Qt::AlignVCenter);
    addWidget(m_banner);

    // Four figures sharing the width equally.
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("statGrid"));
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setVerticalSpacing(16);
    for (int i = 0; i < c.stats.size(); ++i) {
        const DashboardContent::StatCard &stat = c.stats[i];
        auto *card = new StatCard(stat.title, stat.value, stat.symbol, tintColor(stat.tint));
        // A fixed minimum width of 10 replaces the card's own minimum, so the equally stretched
        // columns can narrow with the window.
        card->setMinimumWidth(10);
        cells->addWidget(card, 0, i);
        cells->setColumnStretch(i, 1);
        m_stats << card;
    }
    addWidget(grid);

    // The guardian's budget.
    m_budgetCard = new QMGlassCard(16, 20);
    m_budgetCard->setObjectName(QStringLiteral("budgetCard"));
    m_budgetCard->contentLayout()->setSpacing(10);
    auto *budgetHeader = new QHBoxLayout;
    m_budgetHeading = new QMSectionLabel;
    m_earnedLine = plainLabel({}, SystemFont::font(12), Color::qmSuccess(), "earnedLine");
    budgetHeader->addWidget(m_budgetHeading, 0, Qt::AlignVCenter);
    budgetHeader->addStretch(1);
    budgetHeader->addWidget(m_earnedLine, 0, Qt::AlignVCenter);
    m_budgetCard->addLayout(budgetHeader);
    // The bar starts at 0; redraw sets its fraction from the budget.
    m_budgetBar = new QMProgressBar(0, {Color::qmAccent(), QColor(0xC0, 0x84, 0xFC)}, 6, true);
    m_budgetBar->setObjectName(QStringLiteral("budgetBar"));
    // Expanding sideways and fixed in height: the bar fills the card's width at its own thickness.
    m_budgetBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_budgetCard->addWidget(m_budgetBar);
    m_usageLine = plainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), "usageLine");
    m_budgetCard->addWidget(m_usageLine);
    addWidget(m_budgetCard);

    // The task preview.
    QWidget *tasks = stack("taskPreview", 12);
    // The cast holds because stack() makes a QVBoxLayout.
    auto *tasksColumn = static_cast<QVBoxLayout *>(tasks->layout());
    auto *tasksHeader = new QHBoxLayout;
    tasksHeader->setContentsMargins(0, 4, 0, 0);
    m_tasksTitle = plainLabel({}, SystemFont::font(18, QFont::Medium), Color::qmTextPrimary(), "tasksTitle");
    m_viewAll = new LinkButton;
    m_viewAll->setObjectName(QStringLiteral("viewAllTasks"));
    // The window retires this tab later, never under its own click.
    connect(m_viewAll, &QAbstractButton::clicked, this, [this] { m_model.viewAllTasks(); });
    tasksHeader->addWidget(m_tasksTitle, 0, Qt::AlignVCenter);
    tasksHeader->addStretch(1);
    tasksHeader->addWidget(m_viewAll, 0, Qt::AlignVCenter);
    tasksColumn->addLayout(tasksHeader);

    // The empty state, the task rows and the completed line all sit in one column; redraw shows
    // whichever of them the content provides.
    m_tasksEmpty = new RoundedPanel(Color::qmBgSecondary(), 10);
    m_tasksEmpty->setObjectName(QStringLiteral("tasksEmpty"));
    auto *empty = new QHBoxLayout(m_tasksEmpty);
    empty->setContentsMargins(14, 14, 14, 14);
    empty->setSpacing(10);
    empty->addWidget(new SymbolIcon(QStringLiteral("checkmark.circle"), 16, Color::qmTextMuted()), 0, Qt::AlignVCenter);
    m_tasksEmptyText = plainLabel({}, SystemFont::font(12), Color::qmTextMuted(), "tasksEmptyText");
    empty->addWidget(m_tasksEmptyText, 0, Qt::AlignVCenter);
    empty->addStretch(1);
    tasksColumn->addWidget(m_tasksEmpty);

    m_taskRows = stack("taskRows", 12);
    tasksColumn->addWidget(m_taskRows);

    m_completed = new QWidget;
    m_completed->setObjectName(QStringLiteral("completedLine"));
    auto *completed = new QHBoxLayout(m_completed);
    completed->setContentsMargins(0, 0, 0, 0);
    completed->setSpacing(6);
    completed->addWidget(new SymbolIcon(QStringLiteral("checkmark.circle.fill"), 12, Color::qmSuccess()), 0,
                         Qt::AlignVCenter);
    m_completedText = plainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), "completedText");
    completed->addWidget(m_completedText, 0, Qt::AlignVCenter);
    completed->addStretch(1);
    tasksColumn->addWidget(m_completed);
    addWidget(tasks);

    // The first active schedules, then the first rules: heading and rows
    // stand apart like the column's own children.
    m_schedulesHeading = heading("schedulesHeading");
    addWidget(m_schedulesHeading);
    m_scheduleRows = stack("scheduleRows", TabPage::kSpacing);
    addWidget(m_scheduleRows);
    m_rulesHeading = heading("rulesHeading");
    addWidget(m_rulesHeading);
    m_rules = new RuleList(false);
    addWidget(m_rules);

    // The constructor only built the structure; this first redraw fills the texts and visibility,
    // and later ones follow each contentChanged.
    connect(&m_model, &DashboardModel::contentChanged, this, &DashboardTab::redraw);
    redraw();
}

DashboardTab::~DashboardTab() = default;

QColor DashboardTab::bannerDot() const
{
    // The colour redraw last set from the banner's dot tint.
    return m_bannerDot->color();
}

QList<DashboardTaskRow *> DashboardTab::taskRows() const
{
    // Rows come back in layout order, which syncRows keeps the same as the content order; retired
    // rows are already out of the layout, so they are not listed even before deletion.
    QList<DashboardTaskRow *> rows;
    for (int i = 0; i < m_taskRows->layout()->count(); ++i) {
        if (auto *row = qobject_cast<DashboardTaskRow *>(m_taskRows->layout()->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

QList<ScheduleRow *> DashboardTab::scheduleRows() const
{
    QList<ScheduleRow *> rows;
    for (int i = 0; i < m_scheduleRows->layout()->count(); ++i) {
        if (auto *row = qobject_cast<ScheduleRow *>(m_scheduleRows->layout()->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

void DashboardTab::showEvent(QShowEvent *event)
{
    // The base class handles the event first. Example: the tab is made and shown, which only sets
    // the flag; the window is closed and shown again, so visitedAgain is called; it is minimised
    // and restored, a spontaneous show, so nothing happens.
    TabPage::showEvent(event);
    // The first show belongs to the visit that made the tab. A window
    // restored from being minimised shows it spontaneously: no new visit.
    if (event->spontaneous())
        return;
    if (m_shownBefore)
        m_model.visitedAgain();
    m_shownBefore = true;
}

void DashboardTab::redraw()
{
    const DashboardContent &c = m_model.content();
    titleLabel()->setText(c.title);

    m_bannerDot->setColor(tintColor(c.banner.dot));
    m_bannerText->setText(c.banner.text);
    // The text colour goes through the WindowText role of a copy of the label's own palette, so
    // its other roles are kept.
    QPalette bannerColours = m_bannerText->palette();
    bannerColours.setColor(QPalette::WindowText, tintColor(c.banner.textTint));
    m_bannerText->setPalette(bannerColours);
    // An absent figure leaves empty text and a hidden label, so a figure from an earlier redraw
    // cannot show.
    m_bannerFigure->setText(c.banner.figure.value_or(QString()));
    m_bannerFigure->setVisible(c.banner.figure.has_value());

    // Bounded by both lists: stats beyond the cards are ignored, and cards beyond the stats keep
    // their last values.
    for (int i = 0; i < c.stats.size() && i < m_stats.size(); ++i) {
        m_stats[i]->setTitle(c.stats[i].title);
        m_stats[i]->setValue(c.stats[i].value);
        m_stats[i]->setIcon(c.stats[i].symbol);
        m_stats[i]->setColor(tintColor(c.stats[i].tint));
    }

    // The budget's fields are written only when it is present; when it is absent the card is
    // hidden with its last values.
    if (c.budget) {
        m_budgetHeading->setText(c.budget->heading);
        m_earnedLine->setText(c.budget->earnedLine.value_or(QString()));
        m_earnedLine->setVisible(c.budget->earnedLine.has_value());
        m_budgetBar->setValue(c.budget->fraction);
        m_usageLine->setText(c.budget->usageLine);
    }
    m_budgetCard->setVisible(c.budget.has_value());

    m_tasksTitle->setText(c.tasks.title);
    m_viewAll->setText(c.tasks.viewAll);
    // Asks the header layout to reread the link's size for its new text.
    m_viewAll->updateGeometry();
    m_tasksEmptyText->setText(c.tasks.emptyText.value_or(QString()));
    m_tasksEmpty->setVisible(c.tasks.emptyText.has_value());
    // The rows are synced first, then the container is hidden when the list is empty, so an empty
    // list leaves no gap.
    syncRows<DashboardTaskRow>(m_taskRows, c.tasks.rows);
    m_taskRows->setVisible(!c.tasks.rows.isEmpty());
    m_completedText->setText(c.tasks.completedLine.value_or(QString()));
    m_completed->setVisible(c.tasks.completedLine.has_value());

    m_schedulesHeading->setText(c.schedulesHeading.value_or(QString()));
    m_schedulesHeading->setVisible(c.schedulesHeading.has_value());
    syncRows<ScheduleRow>(m_scheduleRows, c.schedules);
    m_scheduleRows->setVisible(!c.schedules.isEmpty());

    m_rulesHeading->setText(c.rulesHeading.value_or(QString()));
    m_rulesHeading->setVisible(c.rulesHeading.has_value());
    // The rules go to the list whole; unlike tasks and schedules they are not matched by id here.
    m_rules->setRows(c.rules);
    m_rules->setVisible(!c.rules.isEmpty());
}

} // namespace qm
