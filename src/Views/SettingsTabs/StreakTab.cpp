/*
 * Shows the streak tab as a scroll area whose whole content widget is rebuilt from the model's
 * StreakTabContent on each contentChanged. redraw stacks a padded column: the header with the
 * flame and count, the week card of day columns, a row of compact stat cards, and the milestones
 * card. The local widget classes paint themselves and copy the content they are given. The day
 * columns and milestone rows also set dynamic properties with their state. Milestone pictures come
 * from the Pictures function given to the constructor. The vertical scroll position is carried
 * over from one rebuild to the next.
 */
#include "Views/SettingsTabs/StreakTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMDivider.h"
#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Components/QMSectionLabel.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/StreakTabModel.h"
#include "Views/BlockModal/BlockIllustration.h"
#include "Views/Kit/TintColor.h"
#include "Views/SettingsTabs/StatCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace qm {

namespace {

constexpr int kPadding = 32;
constexpr int kSpacing = 24;
constexpr int kFlameSize = 52;
constexpr int kCountSize = 64;
constexpr int kCircle = 28;

using DayState = StreakTabContent::DayState;

// The flame, filled from the streak's fire at its foot to red at its tip.
class Flame : public QWidget
{
public:
    Flame()
    {
        setObjectName(QStringLiteral("streakFlame"));
        setFixedSize(kFlameSize, kFlameSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The symbol is rendered in device pixels; at a ratio of 1.5 the 52 square becomes
        // ceil(78) = 78 pixels.
        const qreal dpr = devicePixelRatioF();
        const int pixels = int(std::ceil(kFlameSize * dpr));
        QImage shape = SystemSymbol::pixmap(QStringLiteral("flame.fill"), kFlameSize, Qt::white, dpr).toImage();
        shape = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter s(&shape);
            // SourceIn keeps the white symbol's alpha and replaces only its colour, so the
            // gradient fills the flame's shape and nothing around it.
            s.setCompositionMode(QPainter::CompositionMode_SourceIn);
            // The gradient runs from the image's bottom (stop 0, the fire colour) to its top (stop
            // 1, the danger colour).
            QLinearGradient gradient(0, pixels, 0, 0);
            gradient.setColorAt(0, Color::qmStreakFire());
            gradient.setColorAt(1, Color::qmDanger());
            s.fillRect(shape.rect(), gradient);
        }
        // With the ratio set, the image lands on the 52 by 52 logical square at one image pixel
        // per device pixel.
        shape.setDevicePixelRatio(dpr);
        QPainter p(this);
        p.drawImage(QRectF(0, 0, kFlameSize, kFlameSize), shape);
    }
};

// One column of the week row: the day's circle over its letter.
class WeekDay : public QWidget
{
public:
    explicit WeekDay(const StreakTabContent::Day &day)
        : m_day(day)
    {
        setObjectName(QStringLiteral("weekDay"));
        // The height holds the 28 circle, a 6 gap and one line of the label font; only the width
        // stretches to share the row.
        setFixedHeight(kCircle + 6 + QFontMetrics(labelFont()).height());
        setMinimumWidth(kCircle);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(day.label);
        // Read by the tab's tests, which see the columns only as widgets.
        setProperty("dayState", int(day.state));
    }

    DayState state() const { return m_day.state; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The circle is centred horizontally at the top; the label is drawn under it at kCircle +
        // 6.
        const QRectF circle((width() - kCircle) / 2.0, 0, kCircle, kCircle);
        QColor label = Color::qmTextMuted();
        p.setPen(Qt::NoPen);
        // The label colour is muted unless a case below changes it. done fills the circle and puts
        // a 12 checkmark inside it (8 in from each side). today uses a faint fill with a ring.
        // inactive uses a faint white disc.
        switch (m_day.state) {
        case DayState::done:
            p.setBrush(Color::qmSuccess());
            p.drawEllipse(circle);
            SystemSymbol::paint(p, circle.adjusted(8, 8, -8, -8), QStringLiteral("checkmark"), Qt::white);
            label = Color::qmSuccess();
            break;
        case DayState::today:
            p.setBrush(Color::withOpacity(Color::qmSuccess(), 0.3));
            p.drawEllipse(circle);
            // The ring lies inside the circle's edge.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Color::qmSuccess(), 2));
            // A 2 pen centred on a rect inset by 1 puts the whole ring inside the 28 circle.
            p.drawEllipse(circle.adjusted(1, 1, -1, -1));
            label = Qt::white;
            break;
        case DayState::inactive:
            p.setBrush(Color::withOpacity(Qt::white, 0.1));
            p.drawEllipse(circle);
            break;
        }
        p.setPen(label);
        p.setFont(labelFont());
        p.drawText(QRectF(0, kCircle + 6, width(), height() - kCircle - 6), Qt::AlignHCenter | Qt::AlignTop,
                   m_day.label);
    }

private:
    static QFont labelFont() { return SystemFont::font(12, QFont::Medium); }

    StreakTabContent::Day m_day;
};

// One milestone: its picture (or symbol), its name and days, and a check
// once reached; a locked milestone is drawn at half opacity.
class MilestoneRowView : public QWidget
{
public:
    MilestoneRowView(const StreakTabContent::MilestoneRow &row, const StreakTab::Pictures &pictures)
        : m_row(row)
    {
        setObjectName(QStringLiteral("milestoneRow"));
        setFixedHeight(StreakTab::kPictureSize + 16);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(row.name + QStringLiteral(", ") + row.daysText);
        const qreal dpr = devicePixelRatioF();
        // The picture is asked for at device-pixel size, e.g. 48 at a ratio of 2 becomes 96 by 96.
        // With no Pictures function, or a null result, the row falls back to the symbol on a
        // rounded tile.
        if (pictures)
            m_picture = pictures(
                row.illustration,
                QSize(int(std::ceil(StreakTab::kPictureSize * dpr)), int(std::ceil(StreakTab::kPictureSize * dpr))),
                dpr);
        setProperty("showsPicture", showsPicture());
        setProperty("reached", row.reached);
    }

    bool showsPicture() const { return !m_picture.isNull(); }
    bool reached() const { return m_row.reached; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The opacity covers everything painted afterwards: the picture, the texts and the symbol.
        if (!m_row.reached)
            p.setOpacity(0.5);
        const int size = StreakTab::kPictureSize;
        const QRectF square(0, (height() - size) / 2.0, size, size);
        QPainterPath clip;
        clip.addRoundedRect(square, 10, 10);
        if (showsPicture()) {
            p.save();
            p.setClipPath(clip);
            p.drawImage(square, m_picture);
            p.restore();
        } else {
            p.fillPath(clip, Color::qmBgElevated());
            // An inset of 13 on each side leaves a 22 symbol in the 48 square.
            SystemSymbol::paint(p, square.adjusted(13, 13, -13, -13), m_row.icon,
                                m_row.reached ? Color::qmStreakFire() : Color::qmTextMuted());
        }

        const QColor muted = Color::qmTextMuted();
        qreal x = size + 12;
        const QFont nameFont = SystemFont::font(14, QFont::Medium);
        const QFont daysFont = SystemFont::font(12);
        const int checkSize = 20;
        // A reached row keeps the 20 check plus an 8 gap clear at the right edge; the texts stop
        // before it.
        const qreal textRight = width() - (m_row.reached ? checkSize + 8 : 0);
        p.setFont(nameFont);
        p.setPen(m_row.reached ? QColor(Qt::white) : muted);
        const QString name
            = oneLine::fitted(m_row.name, QFontMetrics(nameFont), int(std::max<qreal>(0, textRight - x)));
        const QRectF nameRect(x, 0, std::max<qreal>(0, textRight - x), height());
        QRectF drawn;
        p.save();
        // The name is clipped to its own rectangle so that it cannot run under the days or the
        // check.
        p.setClipRect(nameRect, Qt::IntersectClip);
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name, &drawn);
        p.restore();
        // The days start 8 after where the name actually ended, not after its available width.
        // They are drawn, elided, only if room is left before textRight.
        x = drawn.right() + 8;
        if (x < textRight) {
            p.setFont(daysFont);
            p.setPen(m_row.reached ? Color::qmStreakFire() : muted);
            p.drawText(QRectF(x, 0, textRight - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(daysFont).elidedText(m_row.daysText, Qt::ElideRight, int(textRight - x)));
        }
        // The check is right-aligned and vertically centred, inside the space kept free by
        // textRight.
        if (m_row.reached)
            SystemSymbol::paint(p, QRectF(width() - checkSize, (height() - checkSize) / 2.0, checkSize, checkSize),
                                QStringLiteral("checkmark.circle.fill"), Color::qmSuccess());
    }

private:
    StreakTabContent::MilestoneRow m_row;
    QImage m_picture;
};

QWidget *header(const StreakTabContent &c)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("streakHeader"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // The stretches on both sides centre the flame and count as a pair.
    row->addStretch(1);
    row->addWidget(new Flame, 0, Qt::AlignVCenter);
    row->addWidget(plainLabel(c.count, SystemFont::font(kCountSize, QFont::Light), Qt::white, "streakCount"), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    QLabel *caption = plainLabel(c.countCaption, SystemFont::font(14), Color::qmTextSecondary(), "streakCaption");
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    return box;
}

QWidget *weekCard(const StreakTabContent &c)
{
    auto *card = new QMGlassCard(16, 20);
    card->setObjectName(QStringLiteral("weekCard"));
    auto *heading = new QMSectionLabel(c.weekHeading);
    card->contentLayout()->addWidget(heading, 0, Qt::AlignHCenter);
    auto *days = new QWidget;
    days->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(days);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const StreakTabContent::Day &day : c.week)
        row->addWidget(new WeekDay(day), 1);
    card->addWidget(days);
    return card;
}

QWidget *statRow(const StreakTabContent &c)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("streakStats"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (const StreakTabContent::Card &card : c.cards)
        row->addWidget(new StatCard(card.title, card.value, card.icon, tintColor(card.tint), StatCard::Size::compact),
                       1);
    return box;
}

QWidget *milestonesCard(const StreakTabContent &c, const StreakTab::Pictures &pictures)
{
    auto *card = new QMGlassCard(16, 20);
    card->setObjectName(QStringLiteral("milestonesCard"));
    card->addWidget(new QMSectionLabel(c.milestonesHeading));
    auto *list = new QWidget;
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < c.rows.size(); ++i) {
        rows->addWidget(new MilestoneRowView(c.rows[i], pictures));
        // Dividers go only between rows: three milestones get two dividers, and a single milestone
        // gets none.
        if (i + 1 < c.rows.size())
            rows->addWidget(new QMDivider(Qt::Horizontal, Color::withOpacity(Color::qmBorder(), 0.3)));
    }
    card->addWidget(list);
    return card;
}

} // namespace

StreakTab::Pictures StreakTab::bundledPictures()
{
    return [](const QString &name, const QSize &pixels, qreal devicePixelRatio) {
        return BlockIllustration::cached(name, pixels, devicePixelRatio);
    };
}

StreakTab::StreakTab(StreakTabModel &model, Pictures pictures, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_pictures(std::move(pictures))
{
    setObjectName(QStringLiteral("streakTab"));
    setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own, as the other tabs: it would hold the focus
    // unseen.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The connection is made before the first redraw, so each later content change rebuilds the
    // column.
    connect(&m_model, &StreakTabModel::contentChanged, this, &StreakTab::redraw);
    redraw();
}

void StreakTab::redraw()
{
    // Display only: the whole column is drawn again from the new content.
    const StreakTabContent &c = m_model.content();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("streakContent"));
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    column->addWidget(header(c));
    column->addWidget(weekCard(c));
    column->addWidget(statRow(c));
    column->addWidget(milestonesCard(c, m_pictures));
    column->addStretch(1);
    // The position is read before setWidget, because setWidget replaces the old content widget
    // along with its scroll range.
    const int scroll = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    setWidget(content);
    // QScrollArea::setWidget turns auto-fill on for the widget it is given, so it is switched off
    // again to keep the tab transparent.
    content->setAutoFillBackground(false);
    // setValue clamps to the scroll bar's current range, so the restored position may come out
    // smaller if the new content is shorter.
    verticalScrollBar()->setValue(scroll);
}

} // namespace qm
