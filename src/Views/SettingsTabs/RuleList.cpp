#include "Views/SettingsTabs/RuleList.h"

#include "Views/SettingsTabs/RuleRow.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHash>
#include <QScrollBar>

namespace qm {

RuleList::RuleList(bool deletable, QWidget *parent)
    : QWidget(parent)
    , m_deletable(deletable)
    , m_collapsed(RuleRow::collapsedHeight())
{
    setObjectName(QStringLiteral("ruleList"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The list paints nothing of its own and grows or shrinks at its end:
    // a change of height repaints the rows that moved, not every row.
    setAttribute(Qt::WA_StaticContents);
}

RuleList::~RuleList() = default;

void RuleList::setViewport(QWidget *viewport)
{
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    m_viewport = viewport;
    if (m_viewport) {
        m_viewport->installEventFilter(this);
        // Scrolling moves the scroll area's content, not this list.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(m_viewport->parentWidget()))
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &RuleList::fillVisible,
                    Qt::UniqueConnection);
    }
    fillVisible();
}

QStringList RuleList::ids() const
{
    QStringList list;
    list.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        list << entry.content.id;
    return list;
}

int RuleList::madeRows() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.row != nullptr; }));
}

void RuleList::setRows(const QList<RuleRowContent> &rows)
{
    // The rows there are, by id: the first entry of each id, and from each
    // entry the next one sharing its id, so that rules sharing an id pair up
    // in order. A removal among a thousand rules costs one pass, without an
    // allocation per rule.
    const qsizetype oldCount = qsizetype(m_entries.size());
    QHash<QString, qsizetype> first;
    first.reserve(oldCount);
    std::vector<qsizetype> next(size_t(oldCount), -1);
    for (qsizetype i = oldCount - 1; i >= 0; --i) {
        const QString &id = m_entries[size_t(i)].content.id;
        const auto slot = first.find(id);
        if (slot == first.end()) {
            first.insert(id, i);
        } else {
            next[size_t(i)] = slot.value();
            slot.value() = i;
        }
    }

    std::vector<Entry> kept;
    kept.reserve(size_t(rows.size()));
    for (const RuleRowContent &content : rows) {
        Entry entry{content, nullptr};
        const auto found = first.find(content.id);
        if (found != first.end() && found.value() >= 0) {
            Entry &was = m_entries[size_t(found.value())];
            found.value() = next[size_t(found.value())];
            entry.row = was.row;
            was.row = nullptr;
            if (entry.row && !(was.content == content))
                entry.row->setContent(content);
        }
        kept.push_back(std::move(entry));
    }
    // A row whose rule went may be inside its own confirmation's click.
    for (Entry &gone : m_entries) {
        if (gone.row) {
            gone.row->hide();
            gone.row->deleteLater();
        }
    }
    m_entries = std::move(kept);
    relayout();
}

RuleRow *RuleList::row(qsizetype index)
{
    if (index < 0 || index >= count())
        return nullptr;
    RuleRow *made = make(index);
    relayout();
    return made;
}

RuleRow *RuleList::rowFor(const QString &id)
{
    for (qsizetype i = 0; i < count(); ++i) {
        if (m_entries[size_t(i)].content.id == id)
            return row(i);
    }
    return nullptr;
}

RuleRow *RuleList::make(qsizetype index)
{
    Entry &entry = m_entries[size_t(index)];
    if (entry.row)
        return entry.row;
    auto *made = new RuleRow(entry.content, m_deletable, this);
    connect(made, &RuleRow::heightChanged, this, [this] { relayout(); });
    connect(made, &RuleRow::deleteConfirmed, this, &RuleList::deleteConfirmed);
    entry.row = made;
    made->setGeometry(0, 0, width(), m_collapsed);
    made->show();
    return made;
}

int RuleList::heightOf(const Entry &entry) const
{
    return entry.row ? entry.row->sizeHint().height() : m_collapsed;
}

void RuleList::relayout()
{
    int y = 0;
    for (const Entry &entry : m_entries) {
        const int h = heightOf(entry);
        if (entry.row)
            entry.row->setGeometry(0, y, width(), h);
        y += h + kSpacing;
    }
    const int total = m_entries.empty() ? 0 : y - kSpacing;
    if (total != m_height) {
        m_height = total;
        updateGeometry();
    }
    fillVisible();
}

void RuleList::fillVisible()
{
    if (m_entries.empty())
        return;
    QRect band = rect();
    if (m_viewport && m_viewport->isAncestorOf(this)) {
        const QRect seen(mapFrom(m_viewport, QPoint(0, 0)), m_viewport->size());
        // A viewport's height above and below, so that a short scroll or
        // Tab finds its row made.
        band = seen.adjusted(0, -seen.height(), 0, seen.height());
    }
    bool madeAny = false;
    int y = 0;
    for (qsizetype i = 0; i < count() && y <= band.bottom(); ++i) {
        const int h = heightOf(m_entries[size_t(i)]);
        if (y + h >= band.top() && !m_entries[size_t(i)].row) {
            RuleRow *made = make(i);
            made->setGeometry(0, y, width(), h);
            madeAny = true;
        }
        y += h + kSpacing;
    }
    if (madeAny)
        chainFocus();
}

void RuleList::chainFocus()
{
    // Rows made later join the focus chain at its end: put them back in
    // list order.
    QWidget *previous = nullptr;
    for (const Entry &entry : m_entries) {
        if (!entry.row)
            continue;
        QWidget *first = entry.row->header();
        QWidget *last = entry.row->deleteButton() ? entry.row->deleteButton() : first;
        if (previous)
            setTabOrder(previous, first);
        if (last != first)
            setTabOrder(first, last);
        previous = last;
    }
}

QSize RuleList::sizeHint() const
{
    return {0, m_height};
}

QSize RuleList::minimumSizeHint() const
{
    return {0, m_height};
}

void RuleList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void RuleList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fillVisible();
}

bool RuleList::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport's own size changed: more or fewer rows are in view.
    if (watched == m_viewport && event->type() == QEvent::Resize)
        fillVisible();
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
