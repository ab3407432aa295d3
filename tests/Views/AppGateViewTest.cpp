/*
 * Tests the maintenance and forced-update gate screens. Each screen is built from a content value
 * made by MaintenanceContent::make or ForceUpdateContent::make, or, for the update button, from a
 * ForceUpdateModel over a test store and fake desktop actions. Children are found by object name,
 * and screens are shown and laid out at a set size before any geometry is read. The tests check
 * that the backend's message appears as plain text, the version pills, the update button passing
 * URLs to the desktop only through the model, the button's width and centring, and the
 * illustration's fallback. The last test saves PNG renders of both screens.
 */
#include "Views/AppGate/ForceUpdateView.h"
#include "Views/AppGate/MaintenanceView.h"
#include "Views/AppGate/ParagraphLabel.h"

#include "DesignSystem/Symbols/SystemSymbol.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/AppGate/ForceUpdateModel.h"

#include "support/AppStateAccess.h"
#include "support/FakeDesktopActions.h"
#include "support/RendersFolder.h"
#include "support/StoreFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using qm::test::rendersFolder;

namespace {

// Adapts a key lookup to the text function that the content make calls take.
QString translated(const QString &key)
{
    return L.t(key);
}

// Fixes the current and required versions so that only the download address and the message vary
// between tests; the message is absent unless given.
ForceUpdateContent update(const std::optional<QString> &url, const std::optional<QString> &message = std::nullopt)
{
    return ForceUpdateContent::make(message, url, QStringLiteral("1.0.0"), QStringLiteral("1.4.2"), translated);
}

// The search is recursive by object name and returns nullptr when no child of that type and name
// exists.
template <typename T>
T *child(const QWidget &w, const char *name)
{
    return w.findChild<T *>(QLatin1String(name));
}

// Showing the widget and processing events lets the layout run, so sizes and visibility read
// afterwards are real.
void settle(QWidget &w, int height)
{
    w.resize(520, height);
    w.show();
    QCoreApplication::processEvents();
}

} // namespace

TEST(AppGateViews, ShowTheBackendsMessageAsPlainText)
{
    struct Case
    {
        const char *name;
        std::optional<QString> message;
    };
    // The markup case checks that tags from the backend come out as literal characters and are not
    // rendered.
    const Case cases[] = {
        {"absent", std::nullopt},
        {"empty", QString()},
        {"markup", QStringLiteral("<img src=x> back at <b>14:00</b>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MaintenanceContent maintenance = MaintenanceContent::make(c.message, translated);
        MaintenanceView m(maintenance);
        EXPECT_EQ(child<ParagraphLabel>(m, "message")->text(), maintenance.message);
        EXPECT_EQ(child<QLabel>(m, "title")->textFormat(), Qt::PlainText);
        // The pill repeats the title's text.
        EXPECT_EQ(child<QLabel>(m, "pillText")->text(), child<QLabel>(m, "title")->text());

        const ForceUpdateContent forced = update(std::nullopt, c.message);
        ForceUpdateView f(forced);
        EXPECT_EQ(child<ParagraphLabel>(f, "message")->text(), forced.message);
        // When a message is given, the update screen shows it word for word, markup and all.
        if (c.message) {
            EXPECT_EQ(child<ParagraphLabel>(f, "message")->text(), *c.message);
        }
        // Even an empty message keeps its line.
        settle(f, ForceUpdateView::kHeight);
        // After layout, the message line keeps a visible height even when its text is empty.
        EXPECT_GT(child<ParagraphLabel>(f, "message")->height(), 10);
    }
}

TEST(AppGateViews, VersionPillsShowBothVersionsAfterV)
{
    // Versions are shown with a "v" prefix and otherwise unchanged, prerelease suffix included.
    ForceUpdateView view(ForceUpdateContent::make(std::nullopt, std::nullopt, QStringLiteral("0.0.0"),
                                                  QStringLiteral("2.1.0-beta"), translated));
    const QWidget *current = child<QWidget>(view, "currentVersion");
    const QWidget *required = child<QWidget>(view, "requiredVersion");
    EXPECT_EQ(child<QLabel>(*current, "version")->text(), QStringLiteral("v0.0.0"));
    EXPECT_EQ(child<QLabel>(*required, "version")->text(), QStringLiteral("v2.1.0-beta"));
    // The required pill's label reuses the screen's title.
    EXPECT_EQ(child<QLabel>(*required, "label")->text(), child<QLabel>(view, "title")->text());
}

// The button asks the model, which hands only an https address with a host
// to the desktop (the model's tests hold the table of addresses).
TEST(AppGateViews, UpdateButtonOpensTheUpdateThroughTheModel)
{
    struct Case
    {
        const char *name;
        const char *url;
        bool opened;
    };
    const Case cases[] = {
        {"https", "https://quillmoor.example/download", true},
        {"file", "file:///usr/bin/env", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreFixture store;
        test::FakeDesktopActions desktop;
        // The address is put into the store, and the model reads it from there.
        test::AppStateAccess::setForceUpdateUrl(store.state, QLatin1String(c.url));
        ForceUpdateModel model({.state = store.state, .desktop = desktop, .text = TextLookup::translated()});
        ForceUpdateView view(model);
        settle(view, ForceUpdateView::kHeight);
        auto *button = child<QAbstractButton>(view, "updateButton");
        // The button is enabled for either address; whether anything opens is decided in the model
        // after the click.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // The fake desktop records every URL it is asked to open; a refused address leaves the
        // list empty.
        EXPECT_EQ(desktop.opened, c.opened ? QList<QUrl>{QUrl(QLatin1String(c.url))} : QList<QUrl>{});
        // The window stays as it was.
        EXPECT_TRUE(view.isVisible());
    }
}

TEST(AppGateViews, UpdateButtonTakesTheFullWidthUpTo280)
{
    // At both widths the button stays 280 wide and is centred on the view.
    for (const int width : {520, 800}) {
        SCOPED_TRACE(width);
        ForceUpdateView view(update(QStringLiteral("https://quillmoor.example/download")));
        view.resize(width, ForceUpdateView::kHeight);
        view.show();
        QCoreApplication::processEvents();
        const auto *button = child<QAbstractButton>(view, "updateButton");
        EXPECT_EQ(button->width(), 280);
        // Centred in the column.
        EXPECT_EQ(button->geometry().center().x(), view.rect().center().x());
    }
}

TEST(AppGateViews, IllustrationAndItsFallbackTakeTheSameSquare)
{
    // Naming an illustration that is not bundled makes the second view show its fallback in place
    // of the image.
    ForceUpdateView found(update(std::nullopt));
    ForceUpdateContent missing = update(std::nullopt);
    missing.illustrationName = QStringLiteral("ill-not-bundled");
    ForceUpdateView fallback(missing);
    settle(found, ForceUpdateView::kHeight);
    settle(fallback, ForceUpdateView::kHeight);

    EXPECT_TRUE(found.showsIllustration());
    EXPECT_FALSE(fallback.showsIllustration());
    EXPECT_FALSE(child<QWidget>(found, "fallback")->isVisible());
    EXPECT_TRUE(child<QWidget>(fallback, "fallback")->isVisible());
    // The image and the fallback take the same square, so the layout does not shift when the image
    // is missing.
    const QSize square(ForceUpdateView::kIllustrationSize, ForceUpdateView::kIllustrationSize);
    EXPECT_EQ(child<QWidget>(found, "illustration")->size(), square);
    EXPECT_EQ(child<QWidget>(fallback, "illustration")->size(), square);
    // Either both views carry a graphics effect on the illustration or neither does.
    EXPECT_EQ(child<QWidget>(found, "illustration")->graphicsEffect() != nullptr,
              child<QWidget>(fallback, "illustration")->graphicsEffect() != nullptr);
    // Every symbol name these screens use must map to a system symbol; a failure prints the name.
    for (const QString &symbol : {missing.fallbackSymbol, missing.buttonSymbol, QStringLiteral("arrow.right"),
                                  MaintenanceContent::make(std::nullopt, translated).symbol})
        EXPECT_TRUE(SystemSymbol::isMapped(symbol)) << symbol.toStdString();
}

// Draws both gate screens into <build>/renders/ for people to look at.
TEST(AppGateRenders, EachScreenDraws)
{
    // A Turkish lookup built from the bundled translation files, used for the renders in that
    // language.
    const LocalizationManager turkish(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                      QStringLiteral("tr"), QLocale::c());
    const auto inTurkish = [&turkish](const QString &key) { return turkish.t(key); };
    const auto save = [](QWidget &view, const char *name) {
        const QString file = rendersFolder() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
        // A failed save stops only this lambda, so the blocks after it still render and save.
        ASSERT_TRUE(view.grab().save(file)) << file.toStdString();
    };

    {
        MaintenanceView view(MaintenanceContent::make(std::nullopt, translated));
        settle(view, MaintenanceView::kHeight);
        save(view, "maintenance");
    }
    {
        MaintenanceView view(MaintenanceContent::make(
            QStringLiteral("We are moving to a new data centre. Back by 14:00 UTC."), inTurkish));
        settle(view, MaintenanceView::kHeight);
        save(view, "maintenance_message_tr");
    }
    {
        ForceUpdateView view(update(QStringLiteral("https://quillmoor.example/download")));
        settle(view, ForceUpdateView::kHeight);
        save(view, "update");
    }
    {
        ForceUpdateContent content = update(QStringLiteral("https://quillmoor.example/download"));
        content.illustrationName = QStringLiteral("ill-not-bundled");
        ForceUpdateView view(content);
        settle(view, ForceUpdateView::kHeight);
        save(view, "update_without_illustration");
    }
    {
        ForceUpdateView view(ForceUpdateContent::make(std::nullopt, std::nullopt, QStringLiteral("1.0.0"),
                                                      QStringLiteral("1.4.2"), inTurkish));
        // The window the shell gives it is shorter than the screen asks for.
        settle(view, 560);
        save(view, "update_tr_560");
    }
}
