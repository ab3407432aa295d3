/*
 * Paints each application row itself: a faint accent fill when the model's check state is Checked,
 * an accent ring on the focused row of an active window, the app's icon or an "app.fill"
 * placeholder, the name elided to one line, and a tick symbol at the right. Pixmaps are kept in
 * two hashes keyed by text: icons by bundle identity and device pixel ratio, symbols by name,
 * colour, size and ratio, so a row scrolled back into view reuses what was drawn before. The
 * hashes are mutable because paint and sizeHint are const.
 */
#include "Views/Kit/AppPickerDelegate.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/InstalledAppListModel.h"

#include <QIcon>
#include <QPainter>

namespace qm {

namespace {

constexpr int kIconSize = 24;
constexpr int kTickSize = 16;
constexpr int kPaddingX = 10;
constexpr int kSpacing = 10;

} // namespace

AppPickerDelegate::AppPickerDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QSize AppPickerDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Width follows the view's option rect, falling back to 200 when it is still empty; the height
    // is always kRowHeight.
    return {option.rect.width() > 0 ? option.rect.width() : 200, kRowHeight};
}

QPixmap AppPickerDelegate::symbol(const QString &name, qreal size, const QColor &color, qreal dpr) const
{
    // HexArgb keeps the alpha in the key, so colours that differ only in opacity get separate
    // pixmaps.
    const QString key
        = name + u'|' + color.name(QColor::HexArgb) + u'|' + QString::number(size) + u'|' + QString::number(dpr);
    auto found = m_symbols.constFind(key);
    if (found != m_symbols.constEnd())
        return *found;
    const QPixmap pixmap = SystemSymbol::pixmap(name, size, color, dpr);
    m_symbols.insert(key, pixmap);
    return pixmap;
}

QPixmap AppPickerDelegate::iconFor(const QModelIndex &index, qreal dpr) const
{
    // The ratio is part of the key, so a window moved to a screen with another ratio gets fresh
    // pixmaps rather than scaled ones.
    const QString id = index.data(InstalledAppListModel::BundleIdRole).toString() + u'|' + QString::number(dpr);
    auto found = m_icons.constFind(id);
    if (found != m_icons.constEnd())
        return *found;
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    // A null pixmap stands for "no icon": the symbol is drawn instead.
    const QPixmap pixmap = icon.isNull() ? QPixmap() : icon.pixmap(QSize(kIconSize, kIconSize), dpr);
    m_icons.insert(id, pixmap);
    return pixmap;
}

void AppPickerDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The ratio of the device being painted on, or 1 when the painter has none.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The 1-pixel inset top and bottom leaves a 2-pixel gap between neighbouring rows.
    const QRectF row = QRectF(option.rect).adjusted(0, 1, 0, -1);
    const bool chosen = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;

    if (chosen) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Color::withOpacity(Color::qmAccent(), 0.08));
        painter->drawRoundedRect(row, 6, 6);
    }
    // The row the keyboard is on, while the list has the focus.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active)) {
        painter->setPen(QPen(Color::qmAccent(), 1.5));
        painter->setBrush(Qt::NoBrush);
        // Inset by half the 1.5 pen width so the whole stroke stays inside the row.
        painter->drawRoundedRect(row.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }

    const qreal midY = row.center().y();
    const QRectF iconRect(row.left() + kPaddingX, midY - kIconSize / 2.0, kIconSize, kIconSize);
    const QPixmap icon = iconFor(index, dpr);
    if (!icon.isNull()) {
        painter->drawPixmap(iconRect, icon, QRectF(QPointF(0, 0), QSizeF(icon.size())));
    } else {
        const QPixmap placeholder = symbol(QStringLiteral("app.fill"), 16, Color::qmTextMuted(), dpr);
        // The placeholder is drawn at its logical size (pixel size over its ratio), 16, centred in
        // the 24 box instead of stretched to fill it.
        const QSizeF size = QSizeF(placeholder.size()) / placeholder.devicePixelRatio();
        painter->drawPixmap(QRectF(iconRect.center() - QPointF(size.width() / 2, size.height() / 2), size), placeholder,
                            QRectF(QPointF(0, 0), QSizeF(placeholder.size())));
    }

    const QRectF tickRect(row.right() - kPaddingX - kTickSize, midY - kTickSize / 2.0, kTickSize, kTickSize);
    const QPixmap tick = chosen ? symbol(QStringLiteral("checkmark.circle.fill"), kTickSize, Color::qmAccent(), dpr)
                                : symbol(QStringLiteral("circle"), kTickSize, Color::qmTextMuted(), dpr);
    painter->drawPixmap(tickRect, tick, QRectF(QPointF(0, 0), QSizeF(tick.size())));

    const QFont font = SystemFont::font(12);
    painter->setFont(font);
    painter->setPen(Qt::white);
    // The name gets the span between the icon and the tick, less the spacing on each side: for a
    // 300-wide row the icon ends at 34 and the tick starts at 300 - 10 - 16 = 274, leaving 274 -
    // 10 - 34 - 10 = 220.
    const QRectF textRect(iconRect.right() + kSpacing, row.top(),
                          tickRect.left() - kSpacing - iconRect.right() - kSpacing, row.height());
    const QString name
        = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, int(textRect.width()));
    // Drawn as plain text: an application's name is whatever its entry says.
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    painter->restore();
}

} // namespace qm
