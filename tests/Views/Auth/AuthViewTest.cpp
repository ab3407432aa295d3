// The sign-in window: what it shows in each state of the attempt, the flows
// a user drives through it, and its renders.
#include "ViewModels/AuthTestFixture.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "Views/Auth/AuthView.h"

#include "Views/LayoutFit.h"
#include "Views/TabStops.h"
#include "support/RendersFolder.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using dev::DevReply;

// Backend failure text containing markup, so the failed state can check that the problem label
// shows the tags literally instead of formatting them.
const QString kBackendMessage = u"<b>This device</b> is blocked by your administrator."_s;

// Adds lookups by object name to the auth fixture, plus a way to drive the sign-in attempt into a
// named state before a test asserts on the window.
class AuthViewFixture : public AuthFixture
{
public:
    // Searches every descendant of the view for the object name and yields null when none matches;
    // callers that dereference the result rely on the widget existing in every state.
    template <typename W = QWidget>
    static W *child(QWidget &view, const char *name)
    {
        return view.findChild<W *>(QLatin1String(name));
    }
    // True only when the widget exists and would be visible once the view is shown, since
    // isVisibleTo follows the parent chain up to the view: a hidden block hides every child inside
    // it.
    static bool shown(QWidget &view, const char *name)
    {
        QWidget *w = child(view, name);
        return w && w->isVisibleTo(&view);
    }
    // Reads the text of the named label; used for the user code and for the problem text.
    static QString text(QWidget &view, const char *name) { return child<QLabel>(view, name)->text(); }

    // Brings the attempt into one of its states with the window open.
    void reach(const QString &state, QWidget &view, const QString &message = kBackendMessage)
    {
        // "requesting" holds the code reply back, so the request stays open and the window stays
        // in that state; it returns once exactly one code request has been counted, and the test
        // releases the reply itself.
        if (state == u"requesting"_s) {
            backend.script("POST", QString::fromLatin1(kCodePath), DevReply::json(code(5, 600)).heldBack());
            view.show();
            ASSERT_TRUE(spinUntil([&] { return codeRequests() == 1; }));
            return;
        }
        // The first poll answers "pending" for waiting and a 403 carrying the message for failed;
        // expired scripts no poll at all.
        if (state == u"waiting"_s)
            scriptPoll(status(u"pending"_s));
        if (state == u"failed"_s)
            scriptPoll(DevReply::error(403, message));
        // The code reply's second value is 0 only for "expired", and that branch then waits for
        // the model's isExpired flag; every other state gets 600.
        scriptCode(code(5, state == u"expired"_s ? 0 : 600));
        view.show();
        // Expired needs no poll, so it spins on the model's flag; the other states wait for one
        // poll to settle.
        if (state == u"expired"_s)
            ASSERT_TRUE(spinUntil([&] { return model().isExpired(); }));
        else
            settleAfterPolls(1);
        // Flushes the queued events so the blocks reflect the reached state before anything is
        // checked.
        QCoreApplication::processEvents();
    }
};

// One row of the state table: which blocks are visible, and whether the browser button is enabled.
struct StateCase
{
    const char *name;
    bool waiting, code, problem, openBrowser;
    QString message; // of the expired or failed block
};
class AuthViewStateTest : public AuthViewFixture, public ::testing::WithParamInterface<StateCase>
{
};

// For each state the test compares the visibility of every block with the row; the code and its
// hint share one expectation.
TEST_P(AuthViewStateTest, ShowsTheBlockOfTheState)
{
    const StateCase &c = GetParam();
    AuthView view(model());
    view.resize(520, 620);
    reach(QString::fromLatin1(c.name), view);

    EXPECT_EQ(shown(view, "waitingBlock"), c.waiting);
    EXPECT_EQ(shown(view, "userCode"), c.code);
    EXPECT_EQ(shown(view, "userCodeHint"), c.code);
    EXPECT_EQ(shown(view, "problemBlock"), c.problem);
    EXPECT_EQ(child(view, "openBrowser")->isEnabled(), c.openBrowser);
    if (c.code) {
        // The code text comes from the fixture's scripted code reply.
        EXPECT_EQ(text(view, "userCode"), u"WDJB-MJHT"_s);
    }
    if (c.problem) {
        EXPECT_EQ(text(view, "problemText"), c.message);
        // Plain text, so the bold markup in the backend message appears as written.
        EXPECT_EQ(child<QLabel>(view, "problemText")->textFormat(), Qt::PlainText);
        EXPECT_TRUE(shown(view, "tryAgain"));
    }
    // Releases any reply the requesting state held back, so it does not outlive the view.
    backend.releaseHeld();
}

// Requesting shows only the waiting block with the browser button disabled; waiting adds the code
// and enables the button; expired shows the localized expired text with the button disabled;
// failed shows the backend message and keeps the button enabled. The lambda names each instance
// after its state.
INSTANTIATE_TEST_SUITE_P(States, AuthViewStateTest,
                         ::testing::Values(StateCase{"requesting", true, false, false, false, QString()},
                                           StateCase{"waiting", true, true, false, true, QString()},
                                           StateCase{"expired", false, false, true, false,
                                                     L.t(u"desktop.linkDevice.expired"_s)},
                                           StateCase{"failed", false, false, true, true, kBackendMessage}),
                         [](const auto &info) { return std::string(info.param.name); });

// From expired, Try again sends a second code request; the scripted pending poll lets the fresh
// code settle, so the code label is shown again.
TEST_F(AuthViewFixture, TryAgainAsksForANewCode)
{
    AuthView view(model());
    reach(u"expired"_s, view);
    // Scripted before the click, so the first poll after the new code has a reply waiting.
    scriptPoll(status(u"pending"_s));
    QTest::mouseClick(child(view, "tryAgain"), Qt::LeftButton);
    settleAfterPolls(1);
    EXPECT_EQ(codeRequests(), 2);
    EXPECT_TRUE(shown(view, "userCode"));
}

// A click, or Return once the user has tabbed to it; every Tab stop on the
// way shows the focus.
TEST_F(AuthViewFixture, OpenBrowserButtonOpensTheApprovalPageByClickOrReturn)
{
    AuthView view(model());
    reach(u"waiting"_s, view);
    QTest::mouseClick(child(view, "openBrowser"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // The approval page is the backend's verification URL with the user code appended as the
    // user_code query parameter.
    EXPECT_EQ(opened[0].toString(), backend.verificationUrl() + u"?user_code=WDJB-MJHT"_s);

    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_EQ(tabStopsWithoutVisibleFocus(&view), QStringList());
    // At most six Tab presses; if focus never reaches the button, the assert after the loop fails
    // instead of the loop running on.
    for (int tabs = 0; tabs < 6 && QApplication::focusWidget() != child(view, "openBrowser"); ++tabs)
        QTest::keyClick(view.windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), child(view, "openBrowser"));
    QTest::keyClick(view.windowHandle(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 2);
    // Return on the focused button opens the same URL as the mouse click.
    EXPECT_EQ(opened[1], opened[0]);
}

TEST_F(AuthViewFixture, MinimisingAndRestoringChangeNothing)
{
    AuthView view(model());
    reach(u"waiting"_s, view);
    ASSERT_TRUE(model().isPolling());

    // A reply is ready, so any poll would go through; the poll count staying at 1 therefore shows
    // that the restore did not poll.
    scriptPoll(status(u"pending"_s));
    view.showMinimized();
    QCoreApplication::processEvents();
    view.showNormal();
    QCoreApplication::processEvents();
    // 100 ms of real time, in which an immediate poll would already have run.
    QTest::qWait(100);
    EXPECT_TRUE(model().isPolling()) << "polling goes on while minimised";
    EXPECT_EQ(polls(), 1) << "a restore does not poll at once";

    // Closing stops polling and showing resumes it; the code request count staying at 1 means the
    // existing code is polled, not a new one requested.
    view.close();
    EXPECT_FALSE(model().isPolling()) << "closing the window pauses";
    view.show();
    settleAfterPolls(2);
    EXPECT_TRUE(model().isPolling());
    EXPECT_EQ(codeRequests(), 1) << "the same code is polled again";
}

TEST_F(AuthViewFixture, UnusableApprovalPageShowsTheAlert)
{
    // The code reply is changed to give a plain http approval page with no complete URL; with this
    // reply the view raises the generic alert and opens nothing.
    QJsonObject reply = code(5, 600);
    reply[u"verificationUrl"_s] = u"http://example.com/device"_s;
    reply.remove(u"verificationUrlComplete"_s);
    scriptPoll(status(u"pending"_s));
    scriptCode(reply);
    AuthView view(model());
    view.show();
    settleAfterPolls(1);
    // Moves the fixture's scheduler forward by 2000 before the alert is looked for.
    scheduler.advance(2000);
    QCoreApplication::processEvents();
    auto *alert = view.findChild<QMessageBox *>(u"alert"_s);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), L.t(u"errors.generic"_s));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    // Dismissing the alert through its first button clears the model's error flag.
    alert->buttons().first()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().showError());
    EXPECT_TRUE(opened.isEmpty());
}

// Draws the window in its three blocks, in English and Turkish, into
// <build>/renders/ for people to look at.
struct RenderCase
{
    // Names both the PNG and the test instance.
    const char *file;
    const char *state;
    bool turkish;
};
class AuthViewRenderTest : public AuthViewFixture, public ::testing::WithParamInterface<RenderCase>
{
};

TEST_P(AuthViewRenderTest, Draws)
{
    const RenderCase &c = GetParam();
    // The Turkish table, whatever language this machine runs in.
    static const LocalizationManager turkish(ResourceBundle::module().resourcePath(u"i18n"_s), u"tr"_s, QLocale::c());
    // Swaps the fixture's text lookup for the Turkish table; the lambda needs no capture because
    // that table is static.
    if (c.turkish)
        texts = [](const QString &key) { return turkish.t(key); };
    AuthView view(model());
    view.resize(520, 620);
    // Turkish runs get a Turkish backend message, so the failed render is in one language
    // throughout.
    reach(QString::fromLatin1(c.state), view,
          c.turkish ? u"Bu cihaz yöneticiniz tarafından engellendi."_s : kBackendMessage);
    // A short wait so layout and painting settle before the fit check and the grab.
    QTest::qWait(50);
    // Checks that every child fits, reporting under the file name.
    expectEverythingFits(&view, QLatin1String(c.file));
    const QImage image = view.grab().toImage();
    const QString file = rendersFolder() + u'/' + QLatin1String(c.file) + u".png"_s;
    ASSERT_TRUE(image.save(file)) << file.toStdString();
    // The window's own dark backdrop, not an empty frame.
    EXPECT_LT(image.pixelColor(2, 2).lightness(), 60);
}

// Six renders: the waiting, expired and failed states, each in English and in Turkish; instance
// names come from the file names.
INSTANTIATE_TEST_SUITE_P(
    Renders, AuthViewRenderTest,
    ::testing::Values(RenderCase{"auth_waiting", "waiting", false}, RenderCase{"auth_expired", "expired", false},
                      RenderCase{"auth_error", "failed", false}, RenderCase{"auth_waiting_tr", "waiting", true},
                      RenderCase{"auth_expired_tr", "expired", true}, RenderCase{"auth_error_tr", "failed", true}),
    [](const auto &info) { return std::string(info.param.file); });

} // namespace
} // namespace qm::test
