/*
 * Checks the shell's managed windows. Each id gets a title in the user's language and a size, and
 * only the onboarding window has a fixed size. A visible window is raised, not rebuilt. A window
 * the user closes is only hidden, and it is built fresh the next time it is asked for. Closing by
 * id drops the entry. Content comes from a factory set per id, and open builds only when that
 * factory exists and canBuild allows it. The opened and closed signals are counted next to the
 * factory's own build count.
 */
#include "Views/Shell/ManagedWindows.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"

#include "support/Eventually.h"
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Loads the shipped translation table for a language code with the C locale. The shared pointer
// lets the returned lookup keep the table alive however long the lookup is kept.
ManagedWindows::TextLookup shippedLanguage(const char *code)
{
    auto table = std::make_shared<LocalizationManager>(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                                       QString::fromLatin1(code), QLocale::c());
    return [table](const QString &key) { return table->t(key); };
}

} // namespace

TEST(ManagedWindows, TitlesInTheUsersLanguageAndSizes)
{
    const struct
    {
        const char *id;
        const char *title;
        const char *turkishTitle;
        QSize size;
        bool fixed;
    } cases[] = {
        {"onboarding", "Quillmoor Setup", "Quillmoor Kurulumu", {520, 680}, true},
        {"auth", "Sign In", "Oturum Aç", {520, 620}, false},
        {"maintenance", "Maintenance", "Bakım", {520, 520}, false},
        {"force-update", "Update Required", "Güncelleme Gerekli", {520, 620}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        for (const char *language : {"en", "tr"}) {
            SCOPED_TRACE(language);
            // A fresh set for each language, so each title comes from that language's table and no
            // window carries over between rounds.
            ManagedWindows windows(shippedLanguage(language));
            windows.setContent(QString::fromLatin1(c.id), [] { return new QLabel; });
            ASSERT_EQ(windows.open(QString::fromLatin1(c.id)), ManagedWindows::Outcome::Built);
            QWidget *window = windows.window(QString::fromLatin1(c.id));
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->windowTitle(),
                      QString::fromUtf8(QByteArrayView(language) == "tr" ? c.turkishTitle : c.title));
            EXPECT_EQ(window->size(), c.size);
            EXPECT_TRUE(window->isVisible());
            // The onboarding window cannot be shrunk (nor grown); the others can.
            window->resize(300, 250);
            // After asking for 300 by 250, a fixed window still has its listed size and a
            // resizable one no longer does.
            EXPECT_EQ(window->size() == c.size, c.fixed);
            EXPECT_EQ(window->minimumSize() == window->maximumSize(), c.fixed);
        }
    }
    // No look is defined for settings, which is not one of the ids in the table.
    EXPECT_FALSE(ManagedWindows::lookFor(QStringLiteral("settings")).has_value());
}

class ManagedWindowsLife : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each build numbers its label, so a test can tell a rebuilt window from the first one by
        // its text.
        windows.setContent(id, [this] {
            ++built;
            return new QLabel(QStringLiteral("sign-in %1").arg(built));
        });
    }

    const QString id = QStringLiteral("auth");
    ManagedWindows windows{shippedLanguage("en")};
    int built = 0;
    // The spies come after windows in declaration order, so they connect to an object that is
    // already built.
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
    // Closed on the window itself, as a user would close it, not through close(id).
    first->close();
    EXPECT_EQ(closed.count(), 1);
    // Closing only hides it; the entry stays.
    EXPECT_EQ(windows.window(id), first.data());

    ASSERT_EQ(windows.open(id), ManagedWindows::Outcome::Built);
    EXPECT_NE(windows.window(id), first.data());
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(windows.window(id)->findChild<QLabel *>()->text() == QStringLiteral("sign-in 2"));
    // The old window does not go away at once, so the test waits for the guarded pointer to clear.
    QM_ASSERT_EVENTUALLY(first.isNull(), 5000);
}

TEST_F(ManagedWindowsLife, NothingIsBuiltWithoutTheStoreOrForAnUnknownId)
{
    // canBuild false stands for a missing store: there is no window to raise, so nothing is built.
    EXPECT_EQ(windows.open(id, /*canBuild*/ false), ManagedWindows::Outcome::Ignored);
    EXPECT_EQ(windows.open(QStringLiteral("settings")), ManagedWindows::Outcome::Ignored);
    // The id is known, but no content factory was set for it here.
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
    // As with a user's close, the window is destroyed some time after close returns.
    QM_ASSERT_EVENTUALLY(window.isNull(), 5000);
    // Closing what is not there does nothing.
    windows.close(id);
    EXPECT_EQ(closed.count(), 1);
}
