/*
 * Tests of the settings window's account tab against a test backend with a signed-in user:
 * exporting the user's data to a file picked through the tab's chooser callback, deleting the
 * account through a confirmation box, signing out, and rendering the tab. makeTab builds the model
 * over the fixture's state and API, and gives the tab a chooser that counts its calls, keeps the
 * suggested path and answers with the given path or with nothing. confirmation waits for the
 * message box the delete button opens. A last test points HOME and XDG_CONFIG_HOME at a temporary
 * folder to check which folder the suggested export path lies in.
 */
#include "Views/SettingsWindow/AccountTab.h"

#include "DesignSystem/Components/QMTitledButton.h"
#include "Models/Json.h"
#include "Models/UserDataExport.h"
#include "ViewModels/SettingsWindow/AccountTabModel.h"
#include "Views/Kit/ErrorBanner.h"

#include "AppState/AppStateFixture.h"
#include "Views/TabRender.h"
#include "support/Eventually.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class AccountFlow : public AppStateTest
{
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        signIn();
        AppStateAccess::setIsAuthenticated(state(), true);
        state().setCurrentUser(QMUser{u"user-1"_s, u"ada@example.com"_s, u"Ada"_s, true});
    }

    // The tab with a chooser that answers `path` (nothing: the user cancels).
    AccountTab *makeTab(std::optional<QString> path, TextLookup text = TextLookup::keys())
    {
        auto *model = new AccountTabModel({state(), *api, std::move(text)});
        auto *tab
            = new AccountTab(*model, [this, path](QWidget *, const QString &, const QString &suggested, auto chosen) {
                  // Each call of the chooser counts as one dialog, and the suggested path is kept
                  // for the first test to check its file name.
                  ++dialogs;
                  suggestion = suggested;
                  // With no path the callback never calls `chosen`, which is how the tests make
                  // the user cancel the dialog.
                  if (path)
                      chosen(*path);
              });
        // The tab becomes the model's Qt parent, so the model is deleted with the tab.
        model->setParent(tab);
        return tab;
    }

    static QMessageBox *confirmation()
    {
        // Polls until a visible QMessageBox is among the top-level widgets; if several are shown
        // the last one listed is taken, and if none appears before qWaitFor gives up, null is
        // returned, which every caller checks with ASSERT_NE.
        QMessageBox *box = nullptr;
        (void)QTest::qWaitFor([&box] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                    box = b;
            }
            return box != nullptr;
        });
        return box;
    }

    // How many times the chooser was called, and the last path it was offered.
    int dialogs = 0;
    QString suggestion;
};

} // namespace

TEST_F(AccountFlow, ShowsTheUserExportsToTheChosenFileAndDeletesTheAccountThroughTheConfirmation)
{
    const QString path = env.path(u"chosen/export.json"_s);
    QDir().mkpath(env.path(u"chosen"_s));
    AccountTab *tab = makeTab(path);
    TabFrame frame(tab);
    EXPECT_EQ(tab->profileLine()->text(), u"ada@example.com"_s);
    EXPECT_EQ(tab->displayNameLine()->text(), u"Ada"_s);
    EXPECT_TRUE(tab->displayNameLine()->isVisible());
    EXPECT_EQ(tab->profileLine()->textFormat(), Qt::PlainText);

    QTest::mouseClick(tab->exportButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(suggestion.endsWith(u"/quillmoor-export.json"_s));
    // Export runs asynchronously, so the test waits until the file exists and the button is
    // enabled again before reading the file.
    QM_ASSERT_EVENTUALLY(QFile::exists(path) && tab->exportButton()->isEnabled(), 10000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read back as a UserDataExport and must hold the signed-in user's email.
    const auto exported = decodeJsonBytes<UserDataExport>(file.readAll(), DateCoding::Reference);
    EXPECT_EQ(exported.user.email, u"ada@example.com"_s);
    EXPECT_FALSE(tab->banner()->isVisible());
    auto *notice = tab->findChild<QLabel *>(u"exportNotice"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->text().isEmpty());

    // Nothing is sent before the confirmation's Delete; Cancel and Return send nothing.
    QTest::mouseClick(tab->deleteButton(), Qt::LeftButton);
    QMessageBox *box = confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(backend.requestCount("DELETE", u"/auth/account"_s), 0);
    QPointer<QMessageBox> first(box);
    // Return on the first box closes it, and the count checked below must still be zero, so Return
    // does not act as Delete.
    QTest::keyClick(box, Qt::Key_Return);
    QM_ASSERT_EVENTUALLY(!first, 5000);
    QTest::mouseClick(tab->deleteButton(), Qt::LeftButton);
    box = confirmation();
    ASSERT_NE(box, nullptr);
    QPointer<QMessageBox> second(box);
    box->findChild<QPushButton *>(u"cancelButton"_s)->click();
    QM_ASSERT_EVENTUALLY(!second, 5000);
    // Lets pending events run, so a request queued by either close would be counted.
    settle();
    EXPECT_EQ(backend.requestCount("DELETE", u"/auth/account"_s), 0);

    QTest::mouseClick(tab->deleteButton(), Qt::LeftButton);
    box = confirmation();
    ASSERT_NE(box, nullptr);
    box->findChild<QPushButton *>(u"deleteButton"_s)->click();
    // Only Delete in the third box sends the request; once it succeeds the user is signed out and
    // removed from the backend.
    QM_ASSERT_EVENTUALLY(!state().isAuthenticated(), 10000);
    EXPECT_EQ(backend.requestCount("DELETE", u"/auth/account"_s), 1);
    EXPECT_FALSE(backend.user(u"user-1"_s).has_value());
    EXPECT_FALSE(state().currentUser().has_value());
    // With the default key lookup the line shows the sign-in key itself.
    EXPECT_EQ(tab->profileLine()->text(), u"desktop.menuBar.signInToStart"_s);
    EXPECT_FALSE(tab->displayNameLine()->isVisible());
}

TEST_F(AccountFlow, ACancelledDialogSendsNothingAndAFailureShowsInTheBanner)
{
    AccountTab *tab = makeTab(std::nullopt);
    TabFrame frame(tab);
    QTest::mouseClick(tab->exportButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(dialogs, 1);
    // A cancelled chooser leads to no export request, and the button stays enabled.
    EXPECT_EQ(backend.requestCount("GET", u"/auth/export"_s), 0);
    EXPECT_TRUE(tab->exportButton()->isEnabled());

    // The delete request is answered with a 409, so the account stays: the banner ends with the
    // server's message, and the user stays signed in and shown.
    backend.script("DELETE", u"/auth/account"_s, dev::DevReply::error(409, u"Guardian lock active"_s));
    QTest::mouseClick(tab->deleteButton(), Qt::LeftButton);
    QMessageBox *box = confirmation();
    ASSERT_NE(box, nullptr);
    box->findChild<QPushButton *>(u"deleteButton"_s)->click();
    QM_ASSERT_EVENTUALLY(tab->banner()->isVisible() && tab->deleteButton()->isEnabled(), 10000);
    EXPECT_TRUE(tab->banner()->text().endsWith(u" Guardian lock active"_s));
    EXPECT_TRUE(state().isAuthenticated());
    EXPECT_EQ(tab->profileLine()->text(), u"ada@example.com"_s);
}

TEST_F(AccountFlow, SigningOutByAClickSignsOutAtOnceWithoutAQuestion)
{
    AccountTab *tab = makeTab(std::nullopt);
    TabFrame frame(tab);
    // Earlier requests are cleared, so the check below only sees what the sign-out click sends,
    // which must be nothing.
    backend.clearRequests();
    QTest::mouseClick(tab->signOutButton(), Qt::LeftButton);
    // Sign-out is checked right after the click, with no wait and no confirmation box.
    EXPECT_FALSE(state().isAuthenticated());
    EXPECT_EQ(tab->profileLine()->text(), u"desktop.menuBar.signInToStart"_s);
    settle();
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AccountFlow, Renders)
{
    struct Render
    {
        const char *file;
        bool turkish;
        bool banner;
    };
    // Three pictures: plain, with the export error banner, and in Turkish.
    const Render renders[] = {
        {"account_plain", false, false},
        {"account_banner", false, true},
        {"account_tr", true, false},
    };
    for (const Render &r : renders) {
        SCOPED_TRACE(r.file);
        AccountTab *tab = makeTab(env.path(u"export.json"_s), r.turkish ? turkishTexts() : TextLookup::translated());
        TabFrame frame(tab, QSize(720, 720));
        if (r.banner) {
            // A 500 on the export request makes the tab show its error banner before the picture
            // is taken.
            backend.script("GET", u"/auth/export"_s, dev::DevReply::error(500, u"Export service down"_s));
            QTest::mouseClick(tab->exportButton(), Qt::LeftButton);
            QM_ASSERT_EVENTUALLY(tab->banner()->isVisible(), 10000);
        }
        frame.render(r.file);
    }
}

// The file dialog starts in the documents folder where there is one, and in
// the home folder where there is none: given a folder that does not exist it
// would open in the program's working folder.
TEST(AccountTabExport, SuggestsAFileInAFolderThatExists)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Both variables point into the temporary folder, so the result does not depend on the real
    // home folder or its settings.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    // Computed once before the Documents folder exists and once after.
    const QString withoutDocuments = QFileInfo(AccountTab::suggestedExportPath()).absolutePath();
    QDir(home.path()).mkpath(u"Documents"_s);
    const QString withDocuments = QFileInfo(AccountTab::suggestedExportPath()).absolutePath();
    // The old values come back before the checks, so a failing expectation does not leave the
    // environment changed.
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(withoutDocuments, QDir(home.path()).absolutePath());
    EXPECT_EQ(withDocuments, QDir(home.filePath(u"Documents"_s)).absolutePath());
}
