#include "DesignSystem/Typography/NaturalWidthLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

// Beside a flexible space, as a subtitle in a header: on one line while the
// row has room for it, wrapped within the row where the row is narrower.
TEST(NaturalWidthLabel, TakesOneLineWhereItsRowHasRoomAndWrapsWhereNot)
{
    const QString text = u"Look after the people you help, and see who looks after you"_s;
    const struct
    {
        const char *name;
        int row;
        bool oneLine;
    } cases[] = {
        {"a wide row", 1200, true},
        {"a narrow row", 260, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = naturalWidthLabel(text, QFont(), Qt::white);
        layout->addWidget(label);
        layout->addStretch(1);
        row.resize(c.row, 200);
        row.show();
        QCoreApplication::processEvents();

        const int oneLineHeight = label->heightForWidth(QWIDGETSIZE_MAX);
        EXPECT_EQ(label->heightForWidth(label->width()) == oneLineHeight, c.oneLine) << label->width();
        EXPECT_LE(label->width(), c.row);
    }
}
