#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace qm {

// One row of the application picker: the icon (or the "app.fill" symbol),
// the name on one line and the tick mark, on a faint accent while chosen.
// Icons are drawn only for rows that come into view and kept by identity,
// so scrolling and filtering never load an icon twice.
class AppPickerDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // 24 of icon, 7 above and below, 1 of the 2 between rows on each side.
    static constexpr int kRowHeight = 40;

    explicit AppPickerDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap iconFor(const QModelIndex &index, qreal devicePixelRatio) const;
    QPixmap symbol(const QString &name, qreal size, const QColor &color, qreal devicePixelRatio) const;

    mutable QHash<QString, QPixmap> m_icons;
    mutable QHash<QString, QPixmap> m_symbols;
};

} // namespace qm
