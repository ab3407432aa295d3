#pragma once

#include <QColor>
#include <QWidget>

namespace qm {

// A block category as a tinted rounded square with the category's symbol.
// Categories outside the vocabulary (custom ones included) get the shield.
class CategoryIcon : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryIcon(const QString &category = {}, qreal size = 40, QWidget *parent = nullptr);

    QString category() const { return m_category; }
    void setCategory(const QString &category);
    // The square's edge in layout units.
    qreal squareSize() const { return m_size; }
    void setSquareSize(qreal size);

    // Chosen by exact, case-sensitive equality with the category identifier.
    static QString categorySystemImage(const QString &category);
    static QColor categoryColor(const QString &category);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_category;
    qreal m_size;
};

} // namespace qm
