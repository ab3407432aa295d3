/*
 * Builds the streak introduction: a back button, a centred header with a pulsing flame badge
 * beside the title and subtitle, a scrolling ladder of milestone rows, and the Continue bar.
 * FlameBadge runs one endless 0-to-1 animation and reverses every odd loop, so its scale rises and
 * falls; it pauses while hidden and starts again on show. Each MilestoneRow asks the Pictures
 * function once, in its constructor, for an image at device-pixel size and keeps it. Without an
 * image it paints a tile tinted by milestoneColor for its position. flameScale finds the badge by
 * object name to read its current scale.
 */
#include "Views/Onboarding/StreakIntroPage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Motion/QMEasing.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/NaturalWidthLabel.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/BlockModal/BlockIllustration.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Onboarding/OnboardingBackButton.h"
#include "Views/Onboarding/OnboardingPageKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace qm {

namespace {

// The flame on its round badge; only the circle swells, 1.0 to 1.1 and back
// in 1.2 s each way, for as long as the badge shows.
class FlameBadge : public QWidget
{
public:
    explicit FlameBadge(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_pulse(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("flameBadge"));
        // Room for the swollen circle.
        setFixedSize(54, 54);
        m_pulse->setStartValue(0.0);
        m_pulse->setEndValue(1.0);
        m_pulse->setDuration(1200);
        m_pulse->setEasingCurve(QMEasing::easeInOut());
        // A loop count of -1 repeats without end; stopping it is left to hideEvent's pause.
        m_pulse->setLoopCount(-1);
        connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            const qreal v = value.toReal();
            // Even loops rise with v and odd loops fall with 1 − v. In loop 1 at v = 0.25, for
            // example, the scale is 1 + 0.1 × 0.75 = 1.075.
            m_scale = 1.0 + 0.1 * (m_pulse->currentLoop() % 2 == 0 ? v : 1 - v);
            update();
        });
    }
    qreal scale() const { return m_scale; }

protected:
    void showEvent(QShowEvent *) override
    {
        // After hideEvent's pause the state is not Running, so showing the badge again calls
        // start.
        if (m_pulse->state() != QAbstractAnimation::Running)
            m_pulse->start();
    }
    void hideEvent(QHideEvent *) override { m_pulse->pause(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        // The base radius is 24, and only this circle scales.
        const qreal r = 24 * m_scale;
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(Color::qmStreakFire(), 0.15));
        p.drawEllipse(centre, r, r);
        // The 22 px flame stays centred at a fixed size while the circle behind it pulses.
        SystemSymbol::paint(p, QRectF(centre.x() - 11, centre.y() - 11, 22, 22), QStringLiteral("flame.fill"),
                            Color::qmStreakFire());
    }

private:
    QVariantAnimation *m_pulse;
    qreal m_scale = 1.0;
};

// One milestone: its picture (or tinted tile), its name and its days, on
// glass without a border.
class MilestoneRow : public RoundedPanel
{
public:
    MilestoneRow(const StreakIntroContent::Milestone &milestone, int position,
                 const StreakIntroPage::Pictures &pictures)
        : RoundedPanel(Color::qmGlass(), 14)
        , m_tint(StreakIntroPage::milestoneColor(position))
    {
        setObjectName(QStringLiteral("milestoneRow"));
        const int size = StreakIntroPage::kTileSize;
        const qreal dpr = devicePixelRatioF();
        if (pictures) {
            // Rounded up to whole device pixels: at a 56 px tile and ratio 1.3, 72.8 becomes 73.
            const int pixels = int(std::ceil(size * dpr));
            m_picture = pictures(milestone.illustration, QSize(pixels, pixels), dpr);
        }
        // A dynamic property, readable from outside the widget, that tells whether a picture was
        // found.
        setProperty("showsPicture", !m_picture.isNull());
        setAccessibleName(milestone.name + QStringLiteral(", ") + milestone.daysText);

        auto *layout = new QHBoxLayout(this);
        // The left margin of 10 + 56 + 14 = 80 px keeps the labels clear of the tile, which
        // paintEvent draws rather than a child widget.
        layout->setContentsMargins(10 + size + 14, 10, 10, 10);
        layout->setSpacing(14);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addStretch(1);
        texts->addWidget(plainLabel(milestone.name, SystemFont::font(15, QFont::DemiBold), Qt::white, "milestoneName"));
        texts->addWidget(plainLabel(milestone.daysText, SystemFont::font(12), Color::qmTextMuted(), "milestoneDays"));
        texts->addStretch(1);
        layout->addLayout(texts, 1);
        // 56 + 20 = 76 px, leaving 10 px above and below the tile.
        setFixedHeight(size + 20);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The panel's own background goes down first; the tile is painted over it.
        RoundedPanel::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const int size = StreakIntroPage::kTileSize;
        const QRectF tile(10, 10, size, size);
        QPainterPath clip;
        clip.addRoundedRect(tile, 12, 12);
        // The picture is clipped to the tile's rounded corners; without a picture, the same
        // rounded shape is filled with the tint at 15 %.
        if (!m_picture.isNull()) {
            p.save();
            p.setClipPath(clip);
            p.drawImage(tile, m_picture);
            p.restore();
        } else {
            p.fillPath(clip, Color::withOpacity(m_tint, 0.15));
        }
    }

private:
    QColor m_tint;
    QImage m_picture;
};

} // namespace

StreakIntroPage::Pictures StreakIntroPage::bundledPictures()
{
    // Each call goes to BlockIllustration::cached with the requested name, pixel size and ratio.
    return [](const QString &name, const QSize &pixels, qreal devicePixelRatio) {
        return BlockIllustration::cached(name, pixels, devicePixelRatio);
    };
}

QColor StreakIntroPage::milestoneColor(int position)
{
    // Only positions 0 to 6 have a colour of their own; any other, such as 7 or −1, gets the
    // accent. Positions 0 and 1 share the same green.
    if (position < 0 || position > 6)
        return Color::qmAccent();
    const QColor colours[]
        = {Color::hex(u"34D399"), Color::hex(u"34D399"), Color::hex(u"22C55E"), Color::hex(u"A78BFA"),
           Color::qmWarning(),    Color::hex(u"60A5FA"), Color::qmStreakFire()};
    return colours[position];
}

StreakIntroPage::StreakIntroPage(StreakIntroContent content, std::function<void()> onContinue,
                                 std::function<void()> onBack, Pictures pictures, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("streakIntroPage"));
    QVBoxLayout *column = onboarding::pageColumn(this, 12);
    column->addWidget(new OnboardingBackButton(std::move(onBack)));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(32, 0, 32, 0);
    header->setSpacing(12);
    header->addStretch(1);
    header->addWidget(new FlameBadge);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(plainLabel(content.title, SystemFont::font(18, QFont::Medium), Qt::white, "title"));
    // On one line where the page has room for it, so the row stays centred
    // as a group; wrapped only where a longer language needs it.
    titles->addWidget(
        naturalWidthLabel(content.subtitle, SystemFont::font(12), Color::qmTextSecondary(), Qt::AlignLeft, "subtitle"));
    header->addLayout(titles);
    header->addStretch(1);
    column->addLayout(header);

    auto *ladder = new QWidget;
    auto *rows = new QVBoxLayout(ladder);
    rows->setContentsMargins(32, 0, 32, 0);
    rows->setSpacing(10);
    // The index is the position passed on, so an eighth milestone gets the accent tint.
    for (qsizetype i = 0; i < content.milestones.size(); ++i)
        rows->addWidget(new MilestoneRow(content.milestones[i], int(i), pictures));
    rows->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("milestones"));
    // The ladder is to be read, not worked: no Tab stop that would hold the
    // focus unseen.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(ladder);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both bars off, the ladder shows no scroll bars at any size.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the ladder fills a background, so the page behind them shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    ladder->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    onboarding::addContinueBar(column, {content.continueTitle}, std::move(onContinue));
}

qreal StreakIntroPage::flameScale() const
{
    const auto *badge = findChild<QWidget *>(QStringLiteral("flameBadge"));
    // The cast relies on FlameBadge being the only child under that object name; without a badge
    // the scale reads as 1.0.
    return badge ? static_cast<const FlameBadge *>(badge)->scale() : 1.0;
}

} // namespace qm
