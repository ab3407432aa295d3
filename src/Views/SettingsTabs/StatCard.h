#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace qm {

// One statistic on a small dark card: the symbol at 14 in its colour on the
// leading edge, the value under it at 22 light in white, and the caption at
// 12 in the secondary text colour. The dashboard's and the screen-time tab's
// figures share it. Texts arrive already looked up and are drawn as plain
// text; a value or caption wider than the card is cut with an ellipsis, so
// that cards sharing a row keep equal widths.
class StatCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPreferredWidth = 160;
    static constexpr int kPadding = 16;
    static constexpr int kSpacing = 8;
    static constexpr int kIconSize = 14;
    static constexpr int kValueSize = 22;
    static constexpr int kTitleSize = 12;
    static constexpr qreal kCornerRadius = 12;

    StatCard(const QString &title, const QString &value, const QString &icon, const QColor &color,
             QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString value() const { return m_value; }
    void setValue(const QString &value);
    QString icon() const { return m_icon; }
    void setIcon(const QString &icon);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshAccessibleName();

    QString m_title;
    QString m_value;
    QString m_icon;
    QColor m_color;
};

} // namespace qm
