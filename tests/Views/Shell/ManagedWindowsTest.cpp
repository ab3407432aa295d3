#include "Views/Shell/ManagedWindows.h"

#include "support/Eventually.h"
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;

TEST(ManagedWindows, TitlesAndSizes)
{
    const struct
    {
        const char *id;
        const char *title;
        QSize size;
    } cases[] = {
        {"onboarding", "Quillmoor Setup", {520, 680}},
        {"auth", "Sign In", {520, 620}},
        {"maintenance", "Maintenance", {520, 520}},
        {"force-update", "Update Required", {520, 620}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ManagedWindows windows;
        windows.setContent(QString::fromLatin1(c.id), [] { return new QLabel; });
        ASSERT_EQ(windows.open(QString::fromLatin1(c.id)), ManagedWindows::Outcome::Built);
        QWidget *window = windows.window(QString::fromLatin1(c.id));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(window->size(), c.size);
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_FALSE(ManagedWindows::lookFor(QStringLiteral("settings")).has_value());
}

class ManagedWindowsLife : public ::testing::Test
{
protected:
    void SetUp() override
    {
        windows.setContent(id, [this] {
            ++built;
            return new QLabel(QStringLiteral("sign-in %1").arg(built));
        });
    }

    const QString id = QStringLiteral("auth");
    ManagedWindows windows;
    int built = 0;
    QSignalSpy opened{&windows, &ManagedWindows::opened};
    QSignalSpy closed{&windows, &ManagedWindows::closed};
};

TEST_F(ManagedWindowsLife, AVisibleWindowComesForwardAndNothingIsBuilt)
{
    ASSERT_EQ(windows.open(id), ManagedWindows::Outcome::Built);
    QWidget *first = windows.window(id);
    EXPECT_EQ(windows.open(id), ManagedWindows::Outcome::Raised);
    // Also while the store does not exist: bringing forward needs nothing.
    EXPECT_EQ(windows.open(id, /*canBuild*/ false), ManagedWindows::Outcome::Raised);
    EXPECT_EQ(windows.window(id), first);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(ManagedWindowsLife, AClosedWindowIsKeptUntilAskedForAgainThenBuiltFresh)
{
    windows.open(id);
    QPointer<QWidget> first = windows.window(id);
    first->close();
    EXPECT_EQ(closed.count(), 1);
    // Closing only hides it; the entry stays.
    EXPECT_EQ(windows.window(id), first.data());

    ASSERT_EQ(windows.open(id), ManagedWindows::Outcome::Built);
    EXPECT_NE(windows.window(id), first.data());
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(windows.window(id)->findChild<QLabel *>()->text() == QStringLiteral("sign-in 2"));
    QM_ASSERT_EVENTUALLY(first.isNull(), 5000);
}

TEST_F(ManagedWindowsLife, NothingIsBuiltWithoutTheStoreOrForAnUnknownId)
{
    EXPECT_EQ(windows.open(id, /*canBuild*/ false), ManagedWindows::Outcome::Ignored);
    EXPECT_EQ(windows.open(QStringLiteral("settings")), ManagedWindows::Outcome::Ignored);
    EXPECT_EQ(windows.open(QStringLiteral("maintenance")), ManagedWindows::Outcome::Ignored); // no content
    EXPECT_EQ(built, 0);
    EXPECT_EQ(opened.count(), 0);
}

TEST_F(ManagedWindowsLife, ClosingByIdClosesAndForgets)
{
    windows.open(id);
    QPointer<QWidget> window = windows.window(id);
    windows.close(id);
    EXPECT_EQ(windows.window(id), nullptr);
    EXPECT_EQ(closed.count(), 1);
    QM_ASSERT_EVENTUALLY(window.isNull(), 5000);
    // Closing what is not there does nothing.
    windows.close(id);
    EXPECT_EQ(closed.count(), 1);
}
