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
#include <QVBoxLayout>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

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
    addWidget(m_list);

    connect(&m_model, &TasksTabModel::contentChanged, this, &TasksTab::redraw);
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
    redrawRows();
}

void TasksTab::redrawRows()
{
    const TasksTabContent &content = m_model.content();
    // Showing a row in a shown column lays the whole column out at once, so
    // a filter change over a thousand rows laid it out a thousand times. The
    // column waits until every row is in place, then is laid out once,
    // straight away, so a row's buttons are where they show before the next
    // event.
    m_listColumn->setEnabled(false);
    // The server gives each task one id; a repeated one is shown once.
    m_rows.sync(
        m_listColumn, 0, content.rows, [](const TaskRowContent &rowContent) { return rowContent.id; },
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
    m_listColumn->setEnabled(true);
    m_listColumn->invalidate();
    m_listColumn->activate();
}

} // namespace qm
