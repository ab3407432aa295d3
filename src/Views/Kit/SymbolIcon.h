#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace qm {

// One symbol in one colour, drawn at a size in a slot of its own width (the
// symbol centred in it); for rows and empty states that place a symbol
// beside their texts.
class SymbolIcon : public QWidget
{
    Q_OBJECT
public:
    SymbolIcon(const QString &symbol, int size, const QColor &color, int slotWidth = 0, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    int m_size;
    QColor m_color;
};

} // namespace qm
