#include "Views/SettingsTabs/StatCard.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/SystemFont.h"

#include "support/RendersFolder.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>

#include <cmath>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Counts the pixels close to color: what the card drew in that colour.
int pixelsNear(const QImage &image, const QColor &color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green())
                    + std::abs(c.blue() - color.blue())
                < 40)
                ++n;
        }
    return n;
}

// Draws w on the main window's background, as the cards stand there.
void onWindowBackground(QWidget &w)
{
    w.setAutoFillBackground(true);
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, Color::qmBgPrimary());
    w.setPalette(palette);
}

} // namespace

TEST(StatCard, SharesARowEquallyWhateverItsTextsAndDrawsThemAsGiven)
{
    QWidget row;
    onWindowBackground(row);
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto *shortCard = new StatCard(QStringLiteral("Pickups"), QStringLiteral("7"), QStringLiteral("clock.fill"),
                                   Color::qmWarning());
    auto *longCard = new StatCard(QStringLiteral("A caption far longer than any card of this row is wide"),
                                  QStringLiteral("<b>1234h 59m</b> and then some more"), QStringLiteral("clock.fill"),
                                  Color::qmAccent());
    layout->addWidget(shortCard);
    layout->addWidget(longCard);
    row.resize(560, row.heightForWidth(560));
    row.show();

    EXPECT_EQ(shortCard->width(), longCard->width());
    EXPECT_EQ(shortCard->height(), longCard->height());
    EXPECT_EQ(shortCard->accessibleName(), QStringLiteral("7, Pickups"));

    // The value changes in place, as the dashboard's figures do.
    shortCard->setValue(QStringLiteral("12"));
    EXPECT_EQ(shortCard->value(), QStringLiteral("12"));
    EXPECT_EQ(shortCard->accessibleName(), QStringLiteral("12, Pickups"));

    const QImage image = row.grab().toImage();
    ASSERT_TRUE(image.save(test::rendersFolder() + QStringLiteral("/stat_cards.png")));
    // The symbol takes the card's colour; the card stands on its own fill.
    EXPECT_GT(pixelsNear(shortCard->grab().toImage(), Color::qmWarning()), 10);
    EXPECT_GT(pixelsNear(longCard->grab().toImage(), Color::qmAccent()), 10);
    EXPECT_GT(pixelsNear(image, Color::qmBgSecondary()), 1000);
}

// A value too wide for its card: the regular card cuts it at its full size,
// the compact one first shrinks it, down to 70 % of its size (12 of 17).
TEST(StatCard, OnlyTheCompactCardShrinksAWideValueAndNoFurtherThanItsFloor)
{
    const QString value = QStringLiteral("1234h 59m");
    const auto widthFor = [&](StatCard::Size size, qreal share) {
        // The card's width whose room inside the padding is this share of
        // the value's full width.
        const QFont full = size == StatCard::Size::compact ? SystemFont::font(17, QFont::Medium)
                                                           : SystemFont::font(22, QFont::Light);
        const int padding = size == StatCard::Size::compact ? 12 : 16;
        return 2 * padding + int(std::ceil(share * QFontMetricsF(full).horizontalAdvance(value)));
    };
    const struct
    {
        const char *name;
        StatCard::Size size;
        qreal share;
        int expected;
    } cases[] = {
        {"regular fits", StatCard::Size::regular, 1.5, 22},
        {"regular too wide", StatCard::Size::regular, 0.5, 22},
        {"compact fits", StatCard::Size::compact, 1.5, 17},
        {"compact a little too wide", StatCard::Size::compact, 0.85, 14},
        {"compact far too wide", StatCard::Size::compact, 0.3, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StatCard card(QStringLiteral("Longest"), value, QStringLiteral("trophy.fill"), Color::qmAccent(), c.size);
        EXPECT_EQ(card.valuePixelSize(widthFor(c.size, c.share)), c.expected);
    }
}

// Only the compact card cuts its value (after shrinking it), and then tells
// it whole in its tooltip, with its caption; the regular card wraps its
// value as it wraps its caption, so nothing of it is cut. A card that shows
// both whole has no tooltip.
TEST(StatCard, OnlyTheCompactCardCutsItsValueAndTellsItInItsTooltip)
{
    const struct
    {
        const char *name;
        StatCard::Size size;
        const char *title;
        const char *value;
        int width;
        bool cut;
        bool valueWraps;
    } cases[] = {
        {"fits", StatCard::Size::regular, "Pickups", "7", 160, false, false},
        {"long caption", StatCard::Size::regular, "Toplam ekran s\xC3\xBCresi", "3h 20m", 120, false, false},
        {"long value", StatCard::Size::regular, "Pickups", "1234h 59m 59s and more", 120, false, true},
        {"long value widened", StatCard::Size::regular, "Pickups", "1234h 59m 59s and more", 400, false, false},
        {"compact long value", StatCard::Size::compact, "Longest", "1234h 59m 59s and more", 120, true, false},
        {"compact long value widened", StatCard::Size::compact, "Longest", "1234h 59m 59s and more", 400, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StatCard card(QString::fromUtf8(c.title), QString::fromUtf8(c.value), QStringLiteral("clock.fill"),
                      Color::qmAccent(), c.size);
        card.resize(c.width, card.heightForWidth(c.width));
        card.show();
        EXPECT_EQ(card.isCut(), c.cut);
        EXPECT_EQ(card.valueLineCount(c.width) > 1, c.valueWraps);
        EXPECT_EQ(card.toolTip(), c.cut ? QString::fromUtf8(c.value) + u'\n' + QString::fromUtf8(c.title) : QString());
    }
}

// Cards in Turkish at the main window's smallest size: a caption or a value
// that no longer fits one line ("Toplam ekran süresi", the dashboard's
// "12 gün") takes two, whole, and the row's cards all grow to that height;
// widened, the row goes back to one line. A word wider than the card breaks
// inside it.
TEST(StatCard, ATextTooWideWrapsAndTheRowTakesItsHeight)
{
    struct Card
    {
        const char *title;
        const char *value;
    };
    const struct
    {
        const char *name;
        QList<Card> cards;
        int spacing;
        int rowWidth;
        int captionLines;
        int valueLines;
    } cases[] = {
        {"screen time, smallest window",
         {{"Toplam ekran s\xC3\xBCresi", "3h 20m"}, {"G\xC3\xBCnl\xC3\xBCk ortalama", "29m"}, {"Ele alma", "412"}},
         16,
         436,
         2,
         1},
        {"screen time, roomy",
         {{"Toplam ekran s\xC3\xBCresi", "3h 20m"}, {"G\xC3\xBCnl\xC3\xBCk ortalama", "29m"}, {"Ele alma", "412"}},
         16,
         900,
         1,
         1},
        {"dashboard, smallest window",
         {{"Seri", "12 g\xC3\xBCn"}, {"Engelleme", "0"}, {"Koruma", "5"}, {"Cihazlar", "2"}},
         6,
         400,
         1,
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget row;
        onWindowBackground(row);
        auto *column = new QVBoxLayout(&row);
        column->setContentsMargins(0, 0, 0, 0);
        auto *cards = new QHBoxLayout;
        cards->setSpacing(c.spacing);
        column->addLayout(cards);
        column->addStretch(1);
        QList<StatCard *> shown;
        for (const Card &card : c.cards) {
            shown << new StatCard(QString::fromUtf8(card.title), QString::fromUtf8(card.value),
                                  QStringLiteral("clock.fill"), Color::qmAccent());
            cards->addWidget(shown.last(), 1);
        }
        row.resize(c.rowWidth, 400);
        row.show();
        QCoreApplication::processEvents();

        StatCard *wrapped = shown.front();
        EXPECT_EQ(wrapped->captionLineCount(wrapped->width()), c.captionLines);
        EXPECT_EQ(wrapped->valueLineCount(wrapped->width()), c.valueLines);
        for (StatCard *card : std::as_const(shown)) {
            EXPECT_FALSE(card->isCut()) << card->title().toStdString();
            EXPECT_TRUE(card->toolTip().isEmpty());
            EXPECT_GE(card->height(), card->heightForWidth(card->width())) << card->title().toStdString();
            EXPECT_EQ(card->height(), wrapped->height());
        }
        EXPECT_EQ(wrapped->height() > wrapped->minimumSizeHint().height(), c.captionLines + c.valueLines > 2);
        ASSERT_TRUE(row.grab().save(test::rendersFolder()
                                    + QStringLiteral("/stat_cards_tr_%1_%2.png").arg(c.cards.size()).arg(c.rowWidth)));
    }

    // No blank to break at: the word itself is broken, never cut.
    const StatCard word(QStringLiteral("Ekranzamanıtoplamıhaftalıkortalaması"), QStringLiteral("1"),
                        QStringLiteral("clock.fill"), Color::qmAccent());
    EXPECT_GE(word.captionLineCount(100), 3);
}
