#include "Views/Kit/DeleteConfirmation.h"
#include "Views/Kit/TabPage.h"

#include "support/Eventually.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qm;

TEST(TabPage, KeepsItsChildrenInOrderBelowTheHeader)
{
    TabPage page(QStringLiteral("Protection"));
    auto *first = new QLabel(QStringLiteral("first"));
    auto *second = new QLabel(QStringLiteral("second"));
    auto *action = new QPushButton(QStringLiteral("Add"));
    page.addWidget(first);
    page.addWidget(second);
    page.insertWidget(1, new QLabel(QStringLiteral("banner")));
    page.addHeaderAction(action);
    page.resize(700, 500);
    page.show();

    EXPECT_EQ(page.title(), QStringLiteral("Protection"));
    EXPECT_EQ(page.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(page.subtitleLabel()->isHidden());
    page.setSubtitle(QStringLiteral("What is blocked"));
    EXPECT_FALSE(page.subtitleLabel()->isHidden());

    QVBoxLayout *column = page.column();
    EXPECT_EQ(column->spacing(), TabPage::kSpacing);
    EXPECT_EQ(column->contentsMargins(), QMargins(32, 32, 32, 32));
    // header, banner, first, second, closing stretch
    ASSERT_EQ(column->count(), 5);
    EXPECT_EQ(column->itemAt(0)->widget()->objectName(), QStringLiteral("tabHeader"));
    EXPECT_EQ(qobject_cast<QLabel *>(column->itemAt(1)->widget())->text(), QStringLiteral("banner"));
    EXPECT_EQ(column->itemAt(2)->widget(), first);
    EXPECT_EQ(column->itemAt(3)->widget(), second);
    EXPECT_EQ(action->parentWidget()->objectName(), QStringLiteral("tabHeader"));
    EXPECT_GT(action->geometry().left(), page.titleLabel()->geometry().right());
}

namespace {
QMessageBox *openBox(QWidget *owner, int *deletions)
{
    return openDeleteConfirmation(owner, QStringLiteral("Delete rule"),
                                  QStringLiteral("Delete <b>Social</b>? It cannot be undone."),
                                  QStringLiteral("Cancel"), QStringLiteral("Delete"), [deletions] { ++*deletions; });
}
} // namespace

TEST(DeleteConfirmation, RunsTheActionOnlyOnDeleteAndShowsTheMessageAsItStands)
{
    QWidget owner;
    owner.show();
    const struct
    {
        const char *name;
        const char *button;
        int deletions;
    } cases[] = {
        {"cancel closes only", "cancelButton", 0},
        {"delete runs the action once", "deleteButton", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int deletions = 0;
        QPointer<QMessageBox> box = openBox(&owner, &deletions);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), QStringLiteral("Delete <b>Social</b>? It cannot be undone."));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Delete rule"));
        box->findChild<QPushButton *>(QLatin1String(c.button))->click();
        EXPECT_EQ(deletions, c.deletions);
        QM_EXPECT_EVENTUALLY(box.isNull(), 5000);
        EXPECT_EQ(deletions, c.deletions);
    }
}

TEST(DeleteConfirmation, AnOwnerMayRetireItselfInTheAction)
{
    QPointer<QWidget> owner = new QWidget;
    owner->show();
    QPointer<QMessageBox> box
        = openDeleteConfirmation(owner, QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("Cancel"),
                                 QStringLiteral("Delete"), [owner] { owner->deleteLater(); });
    box->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
    QM_EXPECT_EVENTUALLY(owner.isNull(), 5000);
    EXPECT_TRUE(box.isNull());
}
