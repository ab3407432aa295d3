/*
 * Checks that the placeholder view shows the window's name as plain text, so markup appears
 * literally, next to a non-empty localised message. It also saves a picture of a plain-named view
 * to the renders folder.
 */
#include "Views/Shell/PlaceholderView.h"

#include "Services/LocalizationManager.h"

#include "support/RendersFolder.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

using namespace qm;
using qm::test::rendersFolder;

TEST(PlaceholderView, ShowsTheWindowsNameAsPlainText)
{
    PlaceholderView view(QStringLiteral("<b>Sign In</b>"), L.t(QStringLiteral("shell.placeholder")));
    view.resize(520, 620);
    const QList<QLabel *> labels = view.findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("<b>Sign In</b>"));
    EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
    EXPECT_FALSE(labels[1]->text().isEmpty());
    PlaceholderView(QStringLiteral("Sign In"), L.t(QStringLiteral("shell.placeholder")))
        .grab()
        .save(QDir(rendersFolder()).filePath(QStringLiteral("placeholder-view.png")));
}
