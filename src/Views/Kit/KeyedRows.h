#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace qm {

// The rows of a list whose items can change while the user works in it
// (tasks, cards, people), kept by the item's id: a row whose item stays is
// updated in place, so it keeps its focus and its state; a new item gets a
// new row; a row whose item went is retired after the event that removed it,
// since that event may be its own click. The rows stand in a column in the
// list's order, below whatever the column holds above them.
template <typename Row>
class KeyedRows
{
public:
    Row *value(const QString &id) const { return m_rows.value(id); }
    // The rows in the column's order.
    const QList<Row *> &ordered() const { return m_ordered; }

    // Brings the rows in `column`, from its index `first` on, to `items`:
    // `keyOf(item)` is an item's id (an id met again is shown once),
    // `update(row, item)` brings a kept row to its item and says whether the
    // row can show it (false: a new row takes its place), and `make(item)`
    // makes a new row.
    template <typename Items, typename KeyOf, typename Update, typename Make>
    void sync(QVBoxLayout *column, int first, const Items &items, KeyOf keyOf, Update update, Make make)
    {
        QHash<QString, Row *> kept;
        QList<Row *> ordered;
        QList<Row *> gone;
        // Rows made here stand in no column yet: taking them out of it first
        // would look through every row in it, for each new row.
        QSet<Row *> made;
        for (const auto &item : items) {
            const QString id = keyOf(item);
            if (kept.contains(id))
                continue;
            Row *row = m_rows.take(id);
            if (row && !update(row, item)) {
                gone.append(row);
                row = nullptr;
            }
            if (!row) {
                row = make(item);
                made.insert(row);
            }
            kept.insert(id, row);
            ordered.append(row);
        }
        gone.append(m_rows.values());
        for (Row *row : std::as_const(gone)) {
            column->removeWidget(row);
            row->hide();
            row->deleteLater();
        }
        m_rows = std::move(kept);
        // Only the rows out of place move.
        for (int i = 0; i < ordered.size(); ++i) {
            QLayoutItem *item = column->itemAt(first + i);
            if (item && item->widget() == ordered[i])
                continue;
            if (!made.contains(ordered[i]))
                column->removeWidget(ordered[i]);
            column->insertWidget(first + i, ordered[i]);
        }
        for (Row *row : std::as_const(ordered))
            row->show();
        m_ordered = std::move(ordered);
    }

private:
    QHash<QString, Row *> m_rows;
    QList<Row *> m_ordered;
};

} // namespace qm
