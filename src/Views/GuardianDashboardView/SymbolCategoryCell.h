#pragma once

#include <QAbstractButton>

namespace qm {

// One category of the guardian rule sheet's grid: its symbol over its name
// on a rounded glass cell; the chosen one in the accent with a thin border.
class SymbolCategoryCell : public QAbstractButton
{
    Q_OBJECT
public:
    SymbolCategoryCell(const QString &symbol, const QString &label, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_symbol;
    bool m_chosen = false;
};

} // namespace qm
