#include "Views/SettingsTabs/TasksTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMPillPicker.h"
#include "DesignSystem/Skeleton/TasksSkeletonView.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/TasksTabModel.h"
#include "Views/SettingsTabs/TaskRow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// How far beyond the viewport, at the least, the list keeps rows made.
constexpr int kReach = 640;

// A status filter: a capsule with the filter's symbol, its label and, when
// the segment has tasks under it, their count in a small badge.
class FilterButton : public QAbstractButton
{
public:
    explicit FilterButton(const QString &key)
        : m_key(key)
    {
        setObjectName(u"taskFilter_"_s + key);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void set(const TasksTabContent::Filter &filter)
    {
        m_filter = filter;
        setText(filter.label);
        setAccessibleName(filter.count > 0 ? u"%1 (%2)"_s.arg(filter.label).arg(filter.count) : filter.label);
        updateGeometry();
        update();
    }
    const TasksTabContent::Filter &filter() const { return m_filter; }
    // The badge's text, empty when none is shown.
    QString badge() const { return m_filter.count > 0 ? QString::number(m_filter.count) : QString(); }

    QSize sizeHint() const override
    {
        const QFontMetrics label(SystemFont::font(12, QFont::Medium));
        int width = 12 + 11 + 5 + label.horizontalAdvance(m_filter.label) + 12;
        if (!badge().isEmpty())
            width += 5 + badgeWidth();
        return {width, 7 + std::max(label.height(), 16) + 7};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF shape(rect());
        const qreal radius = shape.height() / 2;
        const QColor ink = m_filter.selected ? QColor(Qt::white) : Color::qmTextSecondary();
        p.setPen(Qt::NoPen);
        p.setBrush(m_filter.selected ? Color::qmAccent() : Color::qmGlass());
        p.drawRoundedRect(shape, radius, radius);

        qreal x = 12;
        const qreal middle = shape.height() / 2;
        SystemSymbol::paint(p, QRectF(x, middle - 5.5, 11, 11), m_filter.symbol, ink);
        x += 11 + 5;
        const QFont labelFont = SystemFont::font(12, QFont::Medium);
        const QFontMetrics metrics(labelFont);
        p.setFont(labelFont);
        p.setPen(ink);
        const int labelWidth = metrics.horizontalAdvance(m_filter.label);
        p.drawText(QRectF(x, 0, labelWidth, shape.height()), Qt::AlignVCenter | Qt::AlignLeft, m_filter.label);
        x += labelWidth;
        if (!badge().isEmpty()) {
            x += 5;
            const QFont badgeFont = SystemFont::font(10, QFont::Bold);
            const qreal h = QFontMetrics(badgeFont).height() + 2;
            const QRectF pill(x, middle - h / 2, badgeWidth(), h);
            p.setPen(Qt::NoPen);
            p.setBrush(m_filter.selected ? Color::withOpacity(Qt::white, 0.2) : Color::qmGlass());
            p.drawRoundedRect(pill, h / 2, h / 2);
            p.setFont(badgeFont);
            p.setPen(ink);
            p.drawText(pill, Qt::AlignCenter, badge());
        }
        p.drawFocusRing(shape, radius);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

private:
    int badgeWidth() const
    {
        return 5 + QFontMetrics(SystemFont::font(10, QFont::Bold)).horizontalAdvance(badge()) + 5;
    }

    QString m_key;
    TasksTabContent::Filter m_filter;
};

} // namespace

TasksTab::TasksTab(TasksTabModel &model, CreateSheet createSheet, QWidget *parent)
    : TabPage(model.content().title, parent)
    , m_model(model)
    , m_createSheet(std::move(createSheet))
{
    setObjectName(u"tasksTab"_s);
    const TasksTabContent &content = model.content();

    m_createButton = new QMButton(content.createText, u"plus"_s, QMButton::Style::secondary);
    m_createButton->setObjectName(u"createTaskButton"_s);
    connect(m_createButton, &QAbstractButton::clicked, this, [this] { openCreateSheet(); });
    addHeaderAction(m_createButton);

    m_segments = new QMPillPicker(content.segments, content.selectedSegment);
    m_segments->setObjectName(u"taskSegments"_s);
    connect(m_segments, &QMPillPicker::selectedChanged, this, [this](int index) { m_model.setSelectedSegment(index); });
    addWidget(m_segments);

    auto *filters = new QWidget;
    filters->setObjectName(u"taskFilters"_s);
    auto *filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(8);
    for (const TasksTabContent::Filter &filter : content.filters) {
        auto *button = new FilterButton(filter.key);
        connect(button, &QAbstractButton::clicked, this, [this, key = filter.key] { m_model.setSelectedStatus(key); });
        filterRow->addWidget(button);
        m_filters.append(button);
    }
    filterRow->addStretch(1);
    addWidget(filters);

    // A failed load: what went wrong and a way to try again, above the list.
    m_errorBanner = new QWidget;
    m_errorBanner->setObjectName(u"taskLoadError"_s);
    auto *banner = new QHBoxLayout(m_errorBanner);
    banner->setContentsMargins(0, 0, 0, 0);
    banner->setSpacing(12);
    m_errorText = wrappedPlainLabel({}, SystemFont::font(13), Color::qmDanger(), Qt::AlignLeft | Qt::AlignVCenter,
                                    "taskLoadErrorText");
    auto *retry = new QMButton(content.retryText, u"arrow.clockwise"_s, QMButton::Style::secondary);
    retry->setObjectName(u"taskRetry"_s);
    connect(retry, &QAbstractButton::clicked, this, [this] { m_model.loadTasks(); });
    banner->addWidget(m_errorText, 1);
    banner->addWidget(retry, 0, Qt::AlignVCenter);
    m_retry = retry;
    addWidget(m_errorBanner);

    m_loading = new TasksSkeletonView;
    m_loading->setObjectName(u"tasksLoading"_s);
    addWidget(m_loading);

    m_empty = new QWidget;
    m_empty->setObjectName(u"tasksEmpty"_s);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 40, 0, 40);
    empty->setSpacing(12);
    m_emptySymbol = new QLabel;
    m_emptySymbol->setObjectName(u"tasksEmptySymbol"_s);
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    m_emptyText = plainLabel(content.emptyText, SystemFont::font(14), Color::qmTextSecondary(), "tasksEmptyText");
    m_emptyText->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptySymbol);
    empty->addWidget(m_emptyText);
    addWidget(m_empty);

    m_list = new QWidget;
    m_list->setObjectName(u"tasksList"_s);
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(kSpacing);
    // A spacer adds no spacing next to it: the rows below it stand where
    // they would with every row made.
    m_above = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_below = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_listColumn->addItem(m_above);
    m_listColumn->addItem(m_below);
    addWidget(m_list);

    connect(&m_model, &TasksTabModel::contentChanged, this, &TasksTab::redraw);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TasksTab::followViewport);
    // The list moves when the banner above it shows, and the viewport's
    // height says how much of it is on screen.
    m_list->installEventFilter(this);
    viewport()->installEventFilter(this);
    redraw();
}

CreateTaskSheet *TasksTab::openCreateSheet()
{
    return m_createSheet ? m_createSheet(this) : nullptr;
}

void TasksTab::redraw()
{
    const TasksTabContent &content = m_model.content();
    {
        const QSignalBlocker quiet(m_segments);
        m_segments->setSelected(content.selectedSegment);
    }
    for (qsizetype i = 0; i < m_filters.size() && i < content.filters.size(); ++i)
        static_cast<FilterButton *>(m_filters[i])->set(content.filters[i]);

    m_errorBanner->setVisible(content.showsLoadError);
    if (content.showsLoadError)
        m_errorText->setText(content.loadErrorText);

    m_loading->setVisible(content.listArea == TasksTabContent::ListArea::loading);
    m_empty->setVisible(content.listArea == TasksTabContent::ListArea::empty);
    if (content.emptySymbol != m_emptySymbolName) {
        m_emptySymbolName = content.emptySymbol;
        m_emptySymbol->setPixmap(
            SystemSymbol::pixmap(content.emptySymbol, 32, Color::qmTextMuted(), devicePixelRatioF()));
        m_emptySymbol->setProperty("symbol", content.emptySymbol);
    }
    m_list->setVisible(content.listArea == TasksTabContent::ListArea::rows);

    // The server gives each task one id; a repeated one is listed once.
    m_listed.clear();
    QSet<QString> seen;
    for (qsizetype i = 0; i < content.rows.size(); ++i) {
        if (!seen.contains(content.rows[i].id)) {
            seen.insert(content.rows[i].id);
            m_listed.append(i);
        }
    }
    redrawRows();
}

std::pair<qsizetype, qsizetype> TasksTab::reach(int margin) const
{
    const qsizetype total = m_listed.size();
    const int stride = m_rowHeight + kSpacing;
    const int view = viewport()->height();
    // The viewport's top in the list's own coordinates.
    const int top = verticalScrollBar()->value() - m_list->y();
    const qsizetype first = std::clamp<qsizetype>((top - margin) / stride, 0, total);
    const qsizetype end = std::clamp<qsizetype>((top + view + margin) / stride + 1, first, total);
    return {first, end - first};
}

void TasksTab::followViewport()
{
    // Rows are made a whole reach ahead, and again only once the viewport
    // has come half of it nearer to their end: a scroll of a few pixels
    // makes and lets go of nothing.
    const int margin = std::max(viewport()->height(), kReach);
    const auto [first, count] = reach(margin / 2);
    if (m_makingRows || (first >= m_first && first + count <= m_first + m_made))
        return;
    redrawRows();
}

bool TasksTab::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_list && event->type() == QEvent::Move)
        || (watched == viewport() && event->type() == QEvent::Resize))
        followViewport();
    return TabPage::eventFilter(watched, event);
}

void TasksTab::redrawRows()
{
    const TasksTabContent &content = m_model.content();
    const auto [first, count] = reach(std::max(viewport()->height(), kReach));
    QList<TaskRowContent> reached;
    reached.reserve(count);
    for (qsizetype i = first; i < first + count; ++i)
        reached.append(content.rows[m_listed[i]]);
    // Showing a row in a shown column lays the whole column out at once, so
    // a filter change over a thousand rows laid it out a thousand times. The
    // column waits until every row is in place, then is laid out once,
    // straight away, so a row's buttons are where they show before the next
    // event.
    m_listColumn->setEnabled(false);
    // Laying the rows out can move the scroll bar, which must not make rows
    // while these are made.
    const QScopedValueRollback making(m_makingRows, true);
    m_rows.sync(
        m_listColumn, 1, reached, [](const TaskRowContent &rowContent) { return rowContent.id; },
        [](TaskRow *row, const TaskRowContent &rowContent) {
            if (row->content() != rowContent)
                row->setContent(rowContent);
            return true;
        },
        [this](const TaskRowContent &rowContent) {
            auto *row = new TaskRow(rowContent, m_list);
            connect(row, &TaskRow::completeClicked, &m_model, &TasksTabModel::completeTask);
            connect(row, &TaskRow::approveClicked, &m_model, &TasksTabModel::approveTask);
            connect(row, &TaskRow::rejectClicked, &m_model, &TasksTabModel::rejectTask);
            return row;
        });
    m_first = first;
    m_made = count;

    // Every row is as tall as the others (one line of title, one of
    // details); the tallest made stands for the rest.
    int height = 0;
    for (TaskRow *row : m_rows.ordered())
        height = std::max(height, row->sizeHint().height());
    if (height > 0)
        m_rowHeight = height;
    const qsizetype stride = m_rowHeight + kSpacing;
    const qsizetype total = m_listed.size();
    const qsizetype above = count > 0 ? first * stride : 0;
    const qsizetype below
        = count > 0 ? (total - first - count) * stride : std::max<qsizetype>(total * stride - kSpacing, 0);
    m_above->changeSize(0, int(above), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_below->changeSize(0, int(below), QSizePolicy::Minimum, QSizePolicy::Fixed);

    // Rows made as the list scrolls would come last in the window's
    // keyboard order: the rows' controls follow the controls above the
    // list, in the list's order.
    QWidget *after = m_retry;
    for (TaskRow *row : m_rows.ordered()) {
        for (QWidget *control : row->focusables()) {
            QWidget::setTabOrder(after, control);
            after = control;
        }
    }
    m_listColumn->setEnabled(true);
    m_listColumn->invalidate();
    m_listColumn->activate();
}

} // namespace qm
