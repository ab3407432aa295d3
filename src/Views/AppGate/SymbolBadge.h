#pragma once

#include <QColor>
#include <QWidget>

namespace qm {

// The gate windows' emblem: a faint filled circle with a symbol in front of
// it, the symbol filled with a gradient from its top-leading to its
// bottom-trailing corner.
class SymbolBadge : public QWidget
{
    Q_OBJECT
public:
    SymbolBadge(const QString &symbol, const QColor &circle, const QColor &from, const QColor &to, int diameter = 100,
                int symbolSize = 40, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_circle;
    QColor m_from;
    QColor m_to;
    int m_diameter;
    int m_symbolSize;
};

} // namespace qm
