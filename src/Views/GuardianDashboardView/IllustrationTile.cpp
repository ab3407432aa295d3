/*
 * A selectable tile for the illustration picker. frameImage renders the rounded picture, with its
 * darkening, placeholder or wand, into m_frame. That image is rebuilt only when the needed pixel
 * size or ratio changes, so a plain repaint just copies it. paintEvent adds the chosen highlight,
 * the cached frame, an elided caption and the focus ring. The elided caption is recomputed only
 * when its width changes, or after setCaption clears the cache.
 */
#include "Views/GuardianDashboardView/IllustrationTile.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/BlockModal/BlockIllustration.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qm {

namespace {

constexpr int kPadding = 4;
constexpr int kSpacing = 4;
constexpr qreal kRadius = 10;
constexpr qreal kPictureRadius = 8;

QFont captionFont()
{
    return SystemFont::font(10);
}

} // namespace

IllustrationTile::IllustrationTile(const std::optional<QString> &picture, const QString &caption, bool automatic,
                                   QWidget *parent)
    : QAbstractButton(parent)
    , m_picture(picture)
    , m_automatic(automatic)
{
    setText(caption);
    setAccessibleName(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void IllustrationTile::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    setAccessibleName(caption);
    // -1 matches no real width, so the next paint elides the new caption again.
    m_elidedWidth = -1;
    update();
}

void IllustrationTile::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

QSize IllustrationTile::sizeHint() const
{
    // Example: 4 + 60 + 4 + a 13-high caption + 4 gives 85; the width of 100 is only a preference,
    // as the tile expands.
    return {100, kPadding * 2 + kPictureHeight + kSpacing + QFontMetrics(captionFont()).height()};
}

QSize IllustrationTile::minimumSizeHint() const
{
    return {60, sizeHint().height()};
}

void IllustrationTile::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

void IllustrationTile::frameImage(const QSize &pixels, qreal ratio)
{
    // Same pixels and same ratio mean the cached frame is still exact.
    if (!m_frame.isNull() && m_frame.size() == pixels && qFuzzyCompare(m_frame.devicePixelRatio(), ratio))
        return;
    // Logical size of the frame: 184 by 120 pixels at ratio 2 gives 92 by 60, so the painter draws
    // in the same units as paintEvent.
    const QSizeF size = QSizeF(pixels) / ratio;
    const QRectF frame(QPointF(0, 0), size);
    QImage picture;
    if (m_picture)
        picture = BlockIllustration::cached(*m_picture, pixels, ratio);
    // No picture name, or none found, gives the placeholder. drewPicture reports the result.
    m_drewPicture = !picture.isNull();

    m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(ratio);
    m_frame.fill(Qt::transparent);
    QPainter p(&m_frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(frame, kPictureRadius, kPictureRadius);
    p.setClipPath(clip);
    const qreal symbol = 20;
    const QRectF middle(frame.center() - QPointF(symbol / 2, symbol / 2), QSizeF(symbol, symbol));
    // Four cases: a picture alone; a picture darkened under the wand for the automatic tile; a
    // glass fill with a photo symbol; and a glass fill with the wand alone when automatic.
    if (m_drewPicture) {
        p.drawImage(frame, picture);
        if (m_automatic)
            p.fillRect(frame, Color::withOpacity(Qt::black, 0.4));
    } else {
        p.fillRect(frame, Color::qmGlass());
        if (!m_automatic)
            SystemSymbol::paint(p, middle, QStringLiteral("photo"), Color::qmTextMuted());
    }
    if (m_automatic)
        SystemSymbol::paint(p, middle, QStringLiteral("wand.and.stars"), Qt::white);
}

void IllustrationTile::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF shape = QRectF(rect());
    if (m_chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(Color::qmAccent(), 0.1));
        p.drawRoundedRect(shape, kRadius, kRadius);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Color::withOpacity(Color::qmAccent(), 0.5), 1.5));
        // Inset by half the 1.5 pen width, so the stroke stays inside the tile and follows the
        // outer radius.
        p.drawRoundedRect(shape.adjusted(0.75, 0.75, -0.75, -0.75), kRadius - 0.75, kRadius - 0.75);
    }

    const QRectF frame(kPadding, kPadding, width() - 2 * kPadding, kPictureHeight);
    // The ratio of what is painted on (the window's backing store, or an
    // image the tile is rendered into), so each picture is drawn once at
    // the pixels it covers.
    const QPaintDevice *target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
    // Rounding up covers fractional pixels: 92.5 logical at ratio 1.5 gives 138.75, so 139.
    frameImage(QSize(int(std::ceil(frame.width() * ratio)), int(std::ceil(frame.height() * ratio))), ratio);
    p.drawImage(frame.topLeft(), m_frame);

    const QFontMetrics caption(captionFont());
    const QRect captionRect(kPadding, int(frame.bottom()) + kSpacing, width() - 2 * kPadding, caption.height());
    if (captionRect.width() != m_elidedWidth) {
        m_elidedWidth = captionRect.width();
        m_elided = caption.elidedText(text(), Qt::ElideRight, m_elidedWidth);
    }
    p.setPen(Color::qmTextSecondary());
    p.setFont(captionFont());
    p.drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, m_elided);
    p.drawFocusRing(shape, kRadius);
}

} // namespace qm
