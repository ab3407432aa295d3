#include "Views/Kit/KeyedRows.h"

#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qm;

namespace {

struct Item
{
    QString id;
    QString text;
    // The kept row cannot show this item: a new row takes its place.
    bool needsNewRow = false;
};

// A column with a heading and a gap above its rows, as the guardian tab's
// controllers have; each row is a label showing its item's text.
class KeyedRowsTest : public ::testing::Test
{
protected:
    KeyedRowsTest()
        : column(new QVBoxLayout(&list))
        , heading(new QLabel(QStringLiteral("heading")))
    {
        column->addWidget(heading);
        column->addSpacing(8);
        list.show();
    }

    void sync(const QList<Item> &items)
    {
        rows.sync(
            column, 2, items, [](const Item &item) { return item.id; },
            [](QLabel *row, const Item &item) {
                row->setText(item.text);
                return !item.needsNewRow;
            },
            [this](const Item &item) {
                ++made;
                return new QLabel(item.text, &list);
            });
    }

    // The column's rows below the heading and gap, by their texts.
    QStringList shown() const
    {
        QStringList texts;
        for (int i = 2; i < column->count(); ++i) {
            auto *row = qobject_cast<QLabel *>(column->itemAt(i)->widget());
            texts << (row && row != heading ? row->text() : QStringLiteral("(not a row)"));
        }
        return texts;
    }

    QWidget list;
    QVBoxLayout *column;
    QLabel *heading;
    KeyedRows<QLabel> rows;
    int made = 0;
};

} // namespace

TEST_F(KeyedRowsTest, KeepsRowsByIdInTheListsOrderBelowWhatStandsAbove)
{
    sync({{"a", "A"}, {"b", "B"}, {"c", "C"}});
    EXPECT_EQ(shown(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(made, 3);
    QPointer<QLabel> a = rows.value("a");
    QPointer<QLabel> b = rows.value("b");
    QPointer<QLabel> c = rows.value("c");

    // Reordered, one changed, one gone, one new, one repeated.
    sync({{"c", "C"}, {"a", "A2"}, {"d", "D"}, {"a", "A3"}});
    EXPECT_EQ(shown(), (QStringList{"C", "A2", "D"}));
    EXPECT_EQ(column->itemAt(0)->widget(), heading);
    EXPECT_NE(column->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(rows.value("a"), a.data());
    EXPECT_EQ(rows.value("c"), c.data());
    EXPECT_EQ(made, 4);
    EXPECT_EQ(rows.ordered(), (QList<QLabel *>{c, a, rows.value("d")}));
    for (QLabel *row : rows.ordered())
        EXPECT_TRUE(row->isVisible());

    // The row that went may be inside its own click: it is out of the
    // column and hidden now, and deleted only after the event.
    EXPECT_EQ(rows.value("b"), nullptr);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(b);
    EXPECT_TRUE(a);
}

TEST_F(KeyedRowsTest, ARowThatCannotShowItsItemIsReplacedInItsPlace)
{
    sync({{"a", "A"}, {"b", "B"}});
    QPointer<QLabel> old = rows.value("a");

    sync({{"a", "A2", true}, {"b", "B"}});
    EXPECT_EQ(shown(), (QStringList{"A2", "B"}));
    EXPECT_NE(rows.value("a"), old.data());
    EXPECT_EQ(made, 3);
    ASSERT_TRUE(old);
    EXPECT_EQ(column->indexOf(old), -1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);

    // An empty list retires every row and leaves what stands above.
    sync({});
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(rows.ordered().isEmpty());
    EXPECT_EQ(column->count(), 2);
}
