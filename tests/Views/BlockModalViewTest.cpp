/*
 * Tests the block screen from its inputs to its window: which illustration the rules pick and that
 * the bundle holds exactly those, the card frame built from pieces against one painted whole, and
 * the rows, buttons, keyboard handling and confirmation of BlockModalView. Pressed counts which
 * callbacks ran, and contentFor derives the content's continue and tasks flags from which
 * callbacks are set, so the buttons a view builds match the actions it was given. BlockModalWindow
 * tests follow a window through present, takeDown and deferred deletion, resisting close and
 * minimise, and reporting a lost window once and only after the event loop turns. Several tests
 * also write PNGs into the renders folder and check that the text fits.
 */
#include "Views/BlockModal/BlockModalView.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMProgressBar.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "Models/Vocabulary.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "Views/BlockModal/BlockCardFrame.h"
#include "Views/BlockModal/BlockIllustration.h"
#include "Views/BlockModal/BlockModalWindow.h"
#include "Views/BlockModal/ContinueConfirmation.h"

#include "Views/LayoutFit.h"
#include "Views/TabStops.h"
#include "support/FolderFixture.h"
#include "support/LoadedImagePlugins.h"
#include "support/RendersFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

using namespace qm;
using qm::test::rendersFolder;

namespace {

// Adapts the global L lookup to the TextLookup shape that BlockScreenContent::make and prepare
// take.
QString translated(const QString &key, const QHash<QString, QString> &params)
{
    return L.t(key, params);
}

// Base request with a fixed app name for the given variant; each test then sets the fields it
// exercises.
BlockScreenRequest request(MacBlockVariant variant)
{
    BlockScreenRequest r;
    r.variant = variant;
    r.appName = QStringLiteral("Steam");
    return r;
}

// Records which of the screen's actions ran.
struct Pressed
{
    // Each counter goes up by one per callback run, so tests compare exact counts such as dismiss
    // going from 1 to 2.
    int dismiss = 0;
    int proceed = 0;
    int tasks = 0;
    int lost = 0;

    // onDismiss and onWindowLost are always set; onContinue and onOpenTasks only when asked for,
    // and an unset one means the matching button is not built.
    BlockScreenActions actions(bool withContinue = true, bool withTasks = false)
    {
        BlockScreenActions a;
        // The callbacks capture this, so a Pressed must outlive every view or window holding its
        // actions.
        a.onDismiss = [this] { ++dismiss; };
        a.onWindowLost = [this] { ++lost; };
        if (withContinue)
            a.onContinue = [this] { ++proceed; };
        if (withTasks)
            a.onOpenTasks = [this] { ++tasks; };
        return a;
    }
};

// The continue and tasks flags come from whether those callbacks are set; the hour defaults to 10.
BlockScreenContent contentFor(const BlockScreenRequest &r, const BlockScreenActions &a, int hour = 10)
{
    return BlockScreenContent::make(r, hour, bool(a.onContinue), bool(a.onOpenTasks), translated);
}

template <typename T>
T *child(const QWidget &w, const char *name)
{
    // Searches all descendants by object name; the result is null when there is no match or the
    // type differs.
    return w.findChild<T *>(QLatin1String(name));
}

// Every picture name the screen can choose by itself.
QSet<QString> namesTheRulesChoose()
{
    QSet<QString> names;
    // The leading nullopt covers a request with no category, followed by every category in
    // onboarding order.
    QList<std::optional<QString>> categories{std::nullopt};
    for (const auto &row : vocab::kCategoryOnboardingOrder)
        categories << QString(row);
    for (MacBlockVariant v : {MacBlockVariant::App, MacBlockVariant::Website, MacBlockVariant::Sleep,
                              MacBlockVariant::Family, MacBlockVariant::Budget}) {
        for (const auto &category : categories) {
            BlockScreenRequest r = request(v);
            r.category = category;
            // Every hour from 0 to 23 is tried for each variant and category, so a picture picked
            // only at some hours is still collected.
            for (int hour = 0; hour < 24; ++hour)
                names.insert(BlockScreenContent::illustrationNameFor(r, hour));
        }
    }
    return names;
}

} // namespace

TEST(BlockIllustrations, EveryChosenPictureIsBundledAndDraws)
{
    const QSet<QString> chosen = namesTheRulesChoose();
    // The rules pick 25 distinct names across variants, categories and hours.
    EXPECT_EQ(chosen.size(), 25);
    for (const QString &name : chosen) {
        SCOPED_TRACE(name.toStdString());
        // Each picked name must resolve to a bundled file and load at exactly the requested 420 by
        // 220.
        ASSERT_TRUE(BlockIllustration::file(name).has_value());
        const QImage image = BlockIllustration::load(name, QSize(420, 220));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(420, 220));
        // Drawn edge to edge: no see-through corner in the artwork itself.
        EXPECT_EQ(image.pixelColor(2, 2).alpha(), 255);
        // (417, 217) is two pixels in from the bottom-right corner of the 420 by 220 image,
        // mirroring (2, 2) at the top left.
        EXPECT_EQ(image.pixelColor(417, 217).alpha(), 255);
    }
    // And nothing else is shipped under that folder but the required-update
    // window's picture and the streak's milestones.
    const QDir folder(ResourceBundle::module().resourcePath(QStringLiteral("illustrations")));
    QSet<QString> shipped;
    for (const QString &file : folder.entryList(QDir::Files)) {
        // completeBaseName drops only the last extension, so files compare by name; streak
        // milestones are left out before the comparison.
        const QString name = QFileInfo(file).completeBaseName();
        if (!name.startsWith(QLatin1String("ill-streak-")))
            shipped.insert(name);
    }
    // An extra shipped file or a picked name that is not shipped both fail this equality.
    EXPECT_EQ(shipped, chosen + QSet<QString>{QStringLiteral("ill-force-update")});
}

TEST(BlockIllustrations, OnlyPlainBundledNamesAreRead)
{
    // Refused forms: names not in the bundle, names climbing out of the folder, an extension,
    // upper case, a trailing newline, an empty name and a name without the ill- prefix; only the
    // plain bundled name passes.
    const char *refused[] = {"ill-not-drawn",
                             "ill-../icons/globe",
                             "../illustrations/ill-nature",
                             "ill-nature.svg",
                             "ILL-NATURE",
                             "ill-nature\n",
                             "",
                             "nature"};
    for (const char *name : refused) {
        EXPECT_FALSE(BlockIllustration::file(QString::fromUtf8(name)).has_value()) << name;
        EXPECT_TRUE(BlockIllustration::load(QString::fromUtf8(name), QSize(40, 20)).isNull()) << name;
    }
    EXPECT_TRUE(BlockIllustration::file(QStringLiteral("ill-nature")).has_value());
}

// A raster picture is read as the format its name says: a reader left to
// guess loads every image format plugin there is, and keeps them loaded.
TEST(BlockIllustrations, ReadingAPictureLoadsNoOtherFormatsPlugin)
{
    // Once every plugin is loaded, the difference below would be empty whatever the reader did, so
    // the check could not fail.
    if (test::everyImagePluginLoaded())
        GTEST_SKIP() << "another test in this process already loaded the plugins";
    QFile shipped(ResourceBundle::module().resourcePath(QStringLiteral("appicon.png")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // A throwaway bundle: an empty English table and the shipped app icon copied in as an
    // illustration, so ResourceBundle::find accepts the folder and load reads a real PNG.
    test::FolderFixture folder;
    folder.write(QStringLiteral("Quillmoor_Quillmoor/Resources/i18n/en.json"), "{}");
    folder.write(QStringLiteral("Quillmoor_Quillmoor/Resources/illustrations/ill-photo.png"), shipped.readAll());
    const auto bundle = ResourceBundle::find({folder.root()});
    ASSERT_TRUE(bundle.has_value());

    const QSet<QString> before = test::loadedImagePlugins();
    EXPECT_FALSE(BlockIllustration::load(*bundle, QStringLiteral("ill-photo"), QSize(40, 20)).isNull());
    // Only plugins loaded during this one load are counted; any at all fails and is listed.
    const QSet<QString> loaded = test::loadedImagePlugins() - before;
    EXPECT_TRUE(loaded.isEmpty()) << loaded.values().join(QLatin1Char(' ')).toStdString();
}

// A picture is drawn once for each size and ratio and shared after that,
// until the kept pictures are let go; a refused name is never drawn.
TEST(BlockIllustrations, DrawnOncePerSizeAndRatio)
{
    const QString name = QStringLiteral("ill-nature");
    // With ratio 1 the cached picture matches a fresh load at the centre, and a second request
    // returns the same shared image, as the equal cacheKey shows.
    const QImage first = BlockIllustration::cached(name, QSize(420, 220), 1);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.pixelColor(210, 110), BlockIllustration::load(name, QSize(420, 220)).pixelColor(210, 110));
    EXPECT_EQ(BlockIllustration::cached(name, QSize(420, 220), 1).cacheKey(), first.cacheKey());

    // 840 by 440 at ratio 2 is a separate entry carrying devicePixelRatio 2, not the ratio-1 image
    // reused.
    const QImage doubled = BlockIllustration::cached(name, QSize(840, 440), 2);
    EXPECT_EQ(doubled.size(), QSize(840, 440));
    EXPECT_EQ(doubled.devicePixelRatio(), 2);
    EXPECT_NE(doubled.cacheKey(), first.cacheKey());

    // A refused name gives a null image from the cache as well.
    EXPECT_TRUE(BlockIllustration::cached(QStringLiteral("ill-../icons/globe"), QSize(40, 20), 1).isNull());

    // Let go, a picture is drawn again, the same.
    BlockIllustration::forgetCached();
    const QImage again = BlockIllustration::cached(name, QSize(420, 220), 1);
    EXPECT_NE(again.cacheKey(), first.cacheKey());
    // After forgetCached the image is new (a different cacheKey) but has the same pixels.
    EXPECT_EQ(again, first);
}

// The card's frame comes from corners drawn once and stretched edges; it
// must be the card drawn whole, pixel for pixel (give or take the rounding of
// blending the same colours in another order), at whole and fractional
// ratios, and for sizes whose far edges end inside a pixel there.
TEST(BlockCardFrame, PiecesMakeTheCardDrawnWhole)
{
    // Widths and heights chosen so that some ratios leave a fraction: 421 at 1.5 is 631.5 logical
    // pixels, rounded up to 632, and 427 at 1.5 gives 640.5, so the far edge ends inside the last
    // pixel.
    const QSize sizes[] = {{420, 427}, {420, 396}, {421, 333}, {420, 90}};
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        for (const QSize &size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1x%2 at %3").arg(size.width()).arg(size.height()).arg(ratio).toStdString());
            const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
            // Each drawing starts on a transparent premultiplied image with the ratio set, so both
            // painters work in logical coordinates.
            const auto draw = [&](const std::function<void(QPainter &)> &paint) {
                QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::transparent);
                QPainter p(&image);
                paint(p);
                return image;
            };
            const QImage whole = draw([&](QPainter &p) { BlockCardFrame::paintWhole(p, size); });
            // Only the pieces get the ratio, which they need for corners drawn once per ratio; the
            // whole card is painted directly.
            const QImage pieces = draw([&](QPainter &p) { BlockCardFrame::paint(p, size, ratio); });

            // worst holds the largest difference in any channel over all pixels, and at holds
            // where it occurred, for the failure message.
            int worst = 0;
            QPoint at;
            for (int y = 0; y < pixels.height(); ++y) {
                const auto *a = reinterpret_cast<const QRgb *>(whole.constScanLine(y));
                const auto *b = reinterpret_cast<const QRgb *>(pieces.constScanLine(y));
                for (int x = 0; x < pixels.width(); ++x) {
                    const int d
                        = std::max({std::abs(qAlpha(a[x]) - qAlpha(b[x])), std::abs(qRed(a[x]) - qRed(b[x])),
                                    std::abs(qGreen(a[x]) - qGreen(b[x])), std::abs(qBlue(a[x]) - qBlue(b[x]))});
                    if (d > worst) {
                        worst = d;
                        at = QPoint(x, y);
                    }
                }
            }
            // A difference of up to 2 per channel is allowed, for the blending order.
            EXPECT_LE(worst, 2) << "at " << at.x() << "," << at.y();
            // Both drew the card: see-through outside its corners, its fill
            // inside, its edge along the middle of each side.
            const int right = pixels.width() - 1, bottom = pixels.height() - 1;
            for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
                EXPECT_EQ(pieces.pixelColor(corner).alpha(), 0);
            // The centre pixel must equal the card's fill exactly, not just be opaque.
            EXPECT_EQ(pieces.pixelColor(right / 2, bottom / 2), BlockCardFrame::fill());
            // The middle of the top edge and of the right edge must show some colour, so an edge
            // stretched to zero width fails.
            EXPECT_NE(pieces.pixelColor(right / 2, 0).alpha(), 0);
            EXPECT_NE(pieces.pixelColor(right, bottom / 2).alpha(), 0);
        }
    }
}

TEST(BlockModalView, SymbolsItDrawsAreMapped)
{
    // The clock and checkmark symbols, plus the one each variant picks, must all be mapped by
    // SystemSymbol.
    QStringList names{QStringLiteral("clock"), QStringLiteral("checkmark.circle")};
    for (MacBlockVariant v : {MacBlockVariant::App, MacBlockVariant::Website, MacBlockVariant::Sleep,
                              MacBlockVariant::Family, MacBlockVariant::Budget})
        names << BlockScreenContent::symbolFor(v);
    for (const QString &name : names)
        EXPECT_TRUE(SystemSymbol::isMapped(name)) << name.toStdString();
}

TEST(BlockModalView, PictureOrTheVariantsSymbol)
{
    const struct
    {
        const char *name;
        std::optional<QString> override;
        bool picture;
    } cases[] = {
        {"the rules' picture", std::nullopt, true},
        {"a guardian's bundled picture", QStringLiteral("ill-yoga"), true},
        {"a guardian's picture that is not bundled", QStringLiteral("ill-rainbow"), false},
        {"a guardian's name reaching out of the folder", QStringLiteral("ill-../icons/globe"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pressed pressed;
        BlockScreenRequest r = request(MacBlockVariant::App);
        r.illustrationOverride = c.override;
        const BlockScreenActions actions = pressed.actions();
        BlockModalView view(contentFor(r, actions), actions);
        // A picture is shown for the rules' choice or for a bundled override; an unbundled name or
        // one reaching outside the folder falls back to the variant's symbol.
        EXPECT_EQ(view.showsIllustration(), c.picture);
    }
}

TEST(BlockModalView, OutsideTextIsShownAsPlainText)
{
    Pressed pressed;
    BlockScreenRequest r = request(MacBlockVariant::App);
    // Markup goes into the app name, the guardian message and the session, the three outside
    // strings that reach labels.
    r.appName = QStringLiteral("<i>Steam</i>");
    r.guardianMessage = QStringLiteral("<b>Homework</b> <a href=\"https://example.com\">first</a>");
    r.session = QStringLiteral("<u>Evening</u>");
    const BlockScreenActions actions = pressed.actions();
    BlockModalView view(contentFor(r, actions), actions);
    for (const char *name : {"title", "subtitle", "scheduleName"}) {
        QLabel *label = child<QLabel>(view, name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
    }
    // Subtitle and schedule name show their strings unchanged, and the title keeps the app name's
    // tags literally inside its sentence.
    EXPECT_EQ(child<QLabel>(view, "subtitle")->text(), *r.guardianMessage);
    EXPECT_EQ(child<QLabel>(view, "scheduleName")->text(), *r.session);
    EXPECT_TRUE(child<QLabel>(view, "title")->text().contains(QStringLiteral("<i>Steam</i>")));
}

TEST(BlockModalView, RowsAndButtonsFollowTheContent)
{
    const struct
    {
        const char *name;
        MacBlockVariant variant;
        std::optional<QString> session;
        bool withContinue, withTasks;
        bool schedule, budget, continues, tasks;
    } cases[] = {
        {"app with a schedule", MacBlockVariant::App, QStringLiteral("Evening focus"), true, false, true, false, true,
         false},
        {"schedule named with nothing", MacBlockVariant::Sleep, QString(), true, false, true, false, true, false},
        {"app without bypass", MacBlockVariant::App, std::nullopt, false, false, false, false, false, false},
        {"budget", MacBlockVariant::Budget, std::nullopt, true, true, false, true, false, true},
        {"website", MacBlockVariant::Website, std::nullopt, true, false, false, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pressed pressed;
        BlockScreenRequest r = request(c.variant);
        r.session = c.session;
        // The budget values are set in every row, so a budget row that appears for a non-budget
        // variant would show up here.
        r.budgetUsed = 30;
        r.budgetTotal = 60;
        const BlockScreenActions actions = pressed.actions(c.withContinue, c.withTasks);
        BlockModalView view(contentFor(r, actions), actions);
        // Each optional row and button exists only where the table says so; the primary button
        // exists in every case.
        EXPECT_EQ(child<QWidget>(view, "schedule") != nullptr, c.schedule);
        EXPECT_EQ(child<QWidget>(view, "budget") != nullptr, c.budget);
        EXPECT_EQ(child<QAbstractButton>(view, "continueButton") != nullptr, c.continues);
        EXPECT_EQ(child<QAbstractButton>(view, "tasksButton") != nullptr, c.tasks);
        ASSERT_NE(child<QAbstractButton>(view, "primaryButton"), nullptr);
        // The view's width stays at 420 whatever rows are present.
        EXPECT_EQ(view.width(), 420);
        EXPECT_GT(view.height(), 220);
    }
}

TEST(BlockModalView, BudgetBarIsHalfFullAtHalfTheBudget)
{
    Pressed pressed;
    BlockScreenRequest r = request(MacBlockVariant::Budget);
    r.budgetUsed = 30;
    r.budgetTotal = 60;
    const BlockScreenActions actions = pressed.actions(false, true);
    BlockModalView view(contentFor(r, actions), actions);
    auto *bar = child<QMProgressBar>(view, "budgetBar");
    ASSERT_NE(bar, nullptr);
    // 30 of 60 used gives a bar value of 0.5.
    EXPECT_DOUBLE_EQ(bar->value(), 0.5);
    EXPECT_LE(bar->width(), 260);
    EXPECT_EQ(bar->height(), 6);
    // The budget text starts with both amounts in minutes, then other text follows.
    EXPECT_TRUE(child<QLabel>(view, "budgetText")->text().startsWith(QStringLiteral("30m / 60m ")));
}

TEST(BlockModalView, ButtonsAndEscapeRunTheirActions)
{
    Pressed pressed;
    const BlockScreenActions actions = pressed.actions(false, true);
    BlockModalView view(contentFor(request(MacBlockVariant::Budget), actions), actions);
    // The primary button dismisses and the tasks button opens tasks, each exactly once.
    QTest::mouseClick(child<QAbstractButton>(view, "primaryButton"), Qt::LeftButton);
    EXPECT_EQ(pressed.dismiss, 1);
    QTest::mouseClick(child<QAbstractButton>(view, "tasksButton"), Qt::LeftButton);
    EXPECT_EQ(pressed.tasks, 1);

    // Escape from wherever the focus is inside the card; with a modifier it
    // is some other shortcut.
    QTest::keyClick(child<QAbstractButton>(view, "primaryButton"), Qt::Key_Escape);
    EXPECT_EQ(pressed.dismiss, 2);
    QTest::keyClick(&view, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(pressed.dismiss, 2);
}

TEST(BlockModalView, ContinuingAsksFirst)
{
    const struct
    {
        const char *name;
        const char *answer;
        int continued;
    } cases[] = {
        {"cancel keeps the screen", "cancel", 0},
        {"continue runs the bypass", "continue", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pressed pressed;
        const BlockScreenActions actions = pressed.actions();
        BlockModalView view(contentFor(request(MacBlockVariant::App), actions), actions);
        view.show();
        // No confirmation is up before the continue button is pressed.
        EXPECT_FALSE(view.showConfirm());

        QTest::mouseClick(child<QAbstractButton>(view, "continueButton"), Qt::LeftButton);
        ASSERT_TRUE(view.showConfirm());
        ContinueConfirmation *box = view.confirmation();
        EXPECT_EQ(box->windowTitle(), L.t("common.confirm"));
        // The warning text is set as plain text.
        EXPECT_EQ(box->messageLabel()->text(), L.t("blockScreenMotivation.streakBreakWarning"));
        EXPECT_EQ(box->messageLabel()->textFormat(), Qt::PlainText);
        auto *cancel = box->findChild<QAbstractButton *>(QStringLiteral("cancel"));
        auto *proceed = box->findChild<QAbstractButton *>(QStringLiteral("continue"));
        ASSERT_TRUE(cancel && proceed);
        EXPECT_EQ(cancel->text(), L.t("common.cancel"));
        EXPECT_EQ(proceed->text(), L.t("blockScreen.continue"));
        EXPECT_EQ(pressed.proceed, 0);

        // A second press while it is up asks nothing more.
        QTest::mouseClick(child<QAbstractButton>(view, "continueButton"), Qt::LeftButton);
        // The second press leaves the same confirmation object in place, so no new one is made.
        EXPECT_EQ(view.confirmation(), box);

        // Either answer closes the confirmation; only continue runs the bypass, and dismiss never
        // runs in either case.
        QTest::mouseClick(box->findChild<QAbstractButton *>(QLatin1String(c.answer)), Qt::LeftButton);
        EXPECT_FALSE(view.showConfirm());
        EXPECT_EQ(pressed.proceed, c.continued);
        EXPECT_EQ(pressed.dismiss, 0);
    }
}

TEST(BlockModalWindow, ShowsFramelessOnTopCentredAndGoesAtOnce)
{
    Pressed pressed;
    const BlockScreenActions actions = pressed.actions();
    auto window = std::make_unique<BlockModalWindow>(contentFor(request(MacBlockVariant::App), actions), actions);
    window->present();
    QPointer<QWidget> top = window->window();
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(top->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(top->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The window is exactly 420 wide and as tall as the view's fitting height.
    EXPECT_EQ(top->size(), QSize(420, window->view()->fittingHeight()));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window's centre is at most 2 pixels, counted as a Manhattan distance, from the centre of
    // the primary screen's available area.
    EXPECT_LE((top->geometry().center() - area.center()).manhattanLength(), 2);

    // takeDown hides the window at once, while the QPointer stays set until the posted deferred
    // delete is processed.
    window->takeDown();
    EXPECT_FALSE(top->isVisible());
    EXPECT_TRUE(top); // freed on a later turn, not under the caller's feet
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(top);
    // A second takeDown after the window is gone must pass without error.
    window->takeDown(); // twice: nothing left to do
}

TEST(BlockModalWindow, OnlyItsOwnButtonsEndIt)
{
    const struct
    {
        const char *name;
        std::function<void(QWidget *)> attempt;
    } cases[] = {
        {"a close request", [](QWidget *top) { EXPECT_FALSE(top->close()); }},
        {"minimised", [](QWidget *top) { top->setWindowState(Qt::WindowMinimized); }},
        {"minimised and closed",
         [](QWidget *top) {
             top->showMinimized();
             top->close();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pressed pressed;
        const BlockScreenActions actions = pressed.actions();
        BlockModalWindow window(contentFor(request(MacBlockVariant::App), actions), actions);
        window.present();
        QPointer<QWidget> top = window.window();
        // Each attempt is followed by one turn of the event loop; the window must then be visible,
        // not minimised, and neither dismiss nor the lost report may have run.
        c.attempt(top);
        // Back on the next turn of the event loop.
        QCoreApplication::processEvents();
        ASSERT_TRUE(top);
        EXPECT_TRUE(top->isVisible());
        EXPECT_FALSE(top->windowState().testFlag(Qt::WindowMinimized));
        EXPECT_EQ(pressed.dismiss, 0);
        EXPECT_EQ(pressed.lost, 0);
    }
}

TEST(BlockModalWindow, ADestroyedWindowReportsTheScreenLostOnce)
{
    Pressed pressed;
    const BlockScreenActions actions = pressed.actions();
    BlockModalWindow window(contentFor(request(MacBlockVariant::App), actions), actions);
    window.present();
    // Deleting the top-level window from outside is a lost window, not a dismissal.
    delete window.window();
    EXPECT_EQ(pressed.lost, 0); // not from inside the destruction
    QCoreApplication::processEvents();
    // The report arrives on the next event-loop turn, exactly once, and window() then returns
    // null.
    EXPECT_EQ(pressed.lost, 1);
    EXPECT_EQ(window.window(), nullptr);
    // takeDown after the loss does not report a second time.
    window.takeDown();
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed.lost, 1);

    // Taken down by its own buttons, the window goes without a word.
    Pressed other;
    const BlockScreenActions otherActions = other.actions();
    auto taken
        = std::make_unique<BlockModalWindow>(contentFor(request(MacBlockVariant::App), otherActions), otherActions);
    taken->present();
    QPointer<QWidget> top = taken->window();
    taken->takeDown();
    // After the deferred delete and another event turn the window is gone, and lost is still 0.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(top);
    EXPECT_EQ(other.lost, 0);
}

// Prepared at start-up: nothing comes on the screen, and nothing is left once
// the event loop has turned.
TEST(BlockModalWindow, PreparingShowsNothingAndLeavesNothingBehind)
{
    // The top-level widgets before preparing, so only new ones are checked.
    const QWidgetList before = QApplication::topLevelWidgets();
    BlockModalWindow::prepare(translated);
    // Any top-level widget prepare adds must be hidden.
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_TRUE(before.contains(top) || !top->isVisible()) << top->objectName().toStdString();
    // Once deferred deletes run, every added top-level widget must be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_TRUE(before.contains(top)) << top->objectName().toStdString();
}

// Preparing keeps none of the samples' pictures, and a screen drawn after it
// (with the picture a sample drew: same application kind, same hour) still
// cuts its picture, and draws the same pixels as one drawn with nothing
// prepared.
TEST(BlockModalWindow, PreparingKeepsNoPictureAndAScreenAfterItDrawsItsOwn)
{
    // The current hour, so the view drawn here picks the picture for this hour.
    const int hour = QTime::currentTime().hour();
    // Builds an App view at its fitting height, requires that it shows a picture, and grabs its
    // pixels.
    const auto draw = [hour] {
        Pressed pressed;
        const BlockScreenActions actions = pressed.actions();
        BlockModalView view(contentFor(request(MacBlockVariant::App), actions, hour), actions);
        view.resize(BlockModalView::kWidth, view.fittingHeight());
        EXPECT_TRUE(view.showsIllustration());
        return view.grab().toImage();
    };
    // The kept pictures are cleared before and after the unprepared draw, so each measurement
    // starts empty.
    BlockModalView::forgetPictures();
    const QImage unprepared = draw();
    BlockModalView::forgetPictures();

    BlockModalWindow::prepare(translated);
    // prepare leaves no picture kept, and the draw after it keeps exactly one.
    EXPECT_EQ(BlockModalView::keptPictures(), 0);
    const QImage afterPreparing = draw();
    EXPECT_EQ(BlockModalView::keptPictures(), 1);
    // The drawing after prepare must match the unprepared one pixel for pixel.
    EXPECT_EQ(afterPreparing, unprepared);
}

// The question before continuing is drawn dark like the sheets, whatever
// the desktop's own theme, in both languages; Return and Escape stay.
TEST(BlockModalView, TheConfirmationIsDarkAndKeepsTheScreenOnReturnAndEscape)
{
    const LocalizationManager turkish(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                      QStringLiteral("tr"), QLocale::c());
    // Turkish lookup with parameters, capturing the local table by reference, so it is only valid
    // inside this test.
    const TextLookup inTurkish
        = [&turkish](const QString &key, const QHash<QString, QString> &params) { return turkish.t(key, params); };
    // The stock look of this desktop: light.
    const QPalette before = QApplication::palette();
    // Installs the style's standard palette as a light desktop, so a confirmation that followed
    // the desktop palette would not come out dark; the original palette is restored at the end.
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Two languages times two keys: four confirmations, each opened from a fresh view.
    for (const auto &[suffix, text] : {std::pair{"", TextLookup(translated)}, std::pair{"_tr", inTurkish}}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(suffix) + (key == Qt::Key_Return ? " return" : " escape"));
            Pressed pressed;
            const BlockScreenActions actions = pressed.actions();
            BlockModalView view(BlockScreenContent::make(request(MacBlockVariant::App), 10, true, false, text),
                                actions);
            view.show();
            QTest::mouseClick(child<QAbstractButton>(view, "continueButton"), Qt::LeftButton);
            ASSERT_TRUE(view.showConfirm());
            ContinueConfirmation *box = view.confirmation();
            QCoreApplication::processEvents();
            test::expectEverythingFits(box, QLatin1String("block_confirmation") + QLatin1String(suffix));
            const QImage image = box->grab().toImage();
            // The corner pixel must be exactly the primary background colour, and the message must
            // use the secondary text colour.
            EXPECT_EQ(image.pixelColor(2, 2), Color::qmBgPrimary());
            EXPECT_EQ(box->messageLabel()->palette().color(QPalette::WindowText), Color::qmTextSecondary());
            // One PNG per language, saved on the Return pass only.
            if (key == Qt::Key_Return) {
                const QString file = rendersFolder() + QStringLiteral("/block_confirmation") + QLatin1String(suffix)
                    + QStringLiteral(".png");
                ASSERT_TRUE(image.save(file)) << file.toStdString();
            }
            // Both Return and Escape close the confirmation without continuing.
            QTest::keyClick(box, key);
            EXPECT_FALSE(view.showConfirm());
            EXPECT_EQ(pressed.proceed, 0);
        }
    }
    QApplication::setPalette(before);
}

// Tab round the block window: the primary button, then the way past the
// block (or the budget's tasks) show where the keyboard is, in either
// language, and Space on the link asks before letting the user through.
// The focused link and tasks button are drawn into <build>/renders/.
TEST(BlockModalWindow, EveryTabStopShowsTheFocus)
{
    const LocalizationManager turkish(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                      QStringLiteral("tr"), QLocale::c());
    const TextLookup inTurkish
        = [&turkish](const QString &key, const QHash<QString, QString> &params) { return turkish.t(key, params); };
    // Sleep request with a long guardian message, so focus is also checked with more text above
    // the buttons.
    BlockScreenRequest sleep = request(MacBlockVariant::Sleep);
    sleep.guardianMessage = QStringLiteral("Phones down, it is a school night. Love, Mum");
    const struct
    {
        const char *file;
        BlockScreenRequest request;
        bool withContinue, withTasks;
        // Object name of the button the Tab loop must reach after the primary button.
        const char *second;
        TextLookup text;
    } cases[] = {
        {"block_app_focus_continue", request(MacBlockVariant::App), true, false, "continueButton", translated},
        {"block_app_focus_continue_tr", request(MacBlockVariant::App), true, false, "continueButton", inTurkish},
        {"block_sleep_focus_continue", sleep, true, false, "continueButton", translated},
        {"block_sleep_focus_continue_tr", sleep, true, false, "continueButton", inTurkish},
        {"block_budget_focus_tasks", request(MacBlockVariant::Budget), false, true, "tasksButton", translated},
        {"block_budget_focus_tasks_tr", request(MacBlockVariant::Budget), false, true, "tasksButton", inTurkish},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        Pressed pressed;
        const BlockScreenActions actions = pressed.actions(c.withContinue, c.withTasks);
        BlockModalWindow window(BlockScreenContent::make(c.request, 10, c.withContinue, c.withTasks, c.text), actions);
        window.present();
        QWidget *top = window.window();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        // With the window active, every tab stop must show visible focus.
        EXPECT_EQ(test::tabStopsWithoutVisibleFocus(top), QStringList());

        auto *second = child<QAbstractButton>(*window.view(), c.second);
        ASSERT_NE(second, nullptr);
        // At most four Tab presses; the assert after the loop catches a focus that never arrives.
        for (int i = 0; i < 4 && QApplication::focusWidget() != second; ++i)
            QTest::keyClick(top->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), second);
        // The window is drawn with a 24-pixel margin on the primary background colour, so the
        // focus ring at the card's edge is visible in the PNG.
        QImage image(top->size() + QSize(48, 48), QImage::Format_ARGB32_Premultiplied);
        image.fill(Color::qmBgPrimary());
        QPainter p(&image);
        p.drawPixmap(24, 24, top->grab());
        p.end();
        const QString file = rendersFolder() + QLatin1Char('/') + QLatin1String(c.file) + QStringLiteral(".png");
        ASSERT_TRUE(image.save(file)) << file.toStdString();

        // Space on the focused continue button opens the confirmation; rejecting it leaves proceed
        // at 0.
        if (c.withContinue) {
            QTest::keyClick(top->windowHandle(), Qt::Key_Space);
            ASSERT_TRUE(window.view()->showConfirm());
            window.view()->confirmation()->reject();
            EXPECT_FALSE(window.view()->showConfirm());
            EXPECT_EQ(pressed.proceed, 0);
        }
        // Takes the window down and runs the deferred delete so the next case starts with no
        // window left over.
        window.takeDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Draws each screen into <build>/renders/ for people to look at.
TEST(BlockModalRenders, EachVariantDraws)
{
    struct Render
    {
        const char *file;
        BlockScreenRequest request;
        bool withContinue, withTasks;
        int hour;
        // English by default; the Turkish rows override it.
        TextLookup text = translated;
    };
    // The Turkish table, whatever language this machine runs in.
    const LocalizationManager turkish(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                      QStringLiteral("tr"), QLocale::c());
    const auto inTurkish
        = [&turkish](const QString &key, const QHash<QString, QString> &params) { return turkish.t(key, params); };
    BlockScreenRequest app = request(MacBlockVariant::App);
    app.category = QStringLiteral("gaming");
    app.session = QStringLiteral("School nights");
    BlockScreenRequest website = request(MacBlockVariant::Website);
    website.appName = QStringLiteral("Firefox");
    website.domain = QStringLiteral("example.com");
    BlockScreenRequest sleep = request(MacBlockVariant::Sleep);
    sleep.guardianMessage = QStringLiteral("Phones down, it is a school night. Love, Mum");
    BlockScreenRequest family = request(MacBlockVariant::Family);
    BlockScreenRequest budget = request(MacBlockVariant::Budget);
    budget.budgetUsed = 95;
    budget.budgetTotal = 120;
    // An unbundled override, so this screen falls back to the variant's symbol; the guardian
    // message is emptied and bypass allowed.
    BlockScreenRequest symbol = request(MacBlockVariant::App);
    symbol.illustrationOverride = QStringLiteral("ill-not-bundled");
    symbol.guardianMessage = QString();
    symbol.allowBypass = true;
    // Each variant gets its own hour, which feeds into the picture the rules choose; the Turkish
    // rows reuse the same requests and hours.
    const Render renders[] = {
        {"block_app", app, true, false, 9},
        {"block_website", website, true, false, 15},
        {"block_sleep", sleep, true, false, 23},
        {"block_family", family, true, false, 19},
        {"block_budget", budget, false, true, 13},
        {"block_app_symbol_fallback", symbol, true, false, 9},
        {"block_app_tr", app, true, false, 9, inTurkish},
        {"block_website_tr", website, true, false, 15, inTurkish},
        {"block_sleep_tr", sleep, true, false, 23, inTurkish},
        {"block_family_tr", family, true, false, 19, inTurkish},
        {"block_budget_tr", budget, false, true, 13, inTurkish},
    };
    for (const Render &r : renders) {
        SCOPED_TRACE(r.file);
        Pressed pressed;
        const BlockScreenActions actions = pressed.actions(r.withContinue, r.withTasks);
        const BlockScreenContent content
            = BlockScreenContent::make(r.request, r.hour, r.withContinue, r.withTasks, r.text);
        BlockModalView view(content, actions);
        view.show();
        QCoreApplication::processEvents();
        test::expectEverythingFits(&view, QLatin1String(r.file));
        // On the dark desktop behind the floating card.
        QImage image(view.size() + QSize(48, 48), QImage::Format_ARGB32_Premultiplied);
        image.fill(Color::qmBgPrimary());
        QPainter p(&image);
        p.drawPixmap(24, 24, view.grab());
        p.end();
        const QString file = rendersFolder() + QLatin1Char('/') + QLatin1String(r.file) + QStringLiteral(".png");
        ASSERT_TRUE(image.save(file)) << file.toStdString();
        // The card is drawn: its fill shows beside the buttons.
        EXPECT_EQ(image.pixelColor(24 + 16, 24 + view.height() - 16), Color::hex(u"18181B"));
    }
}
