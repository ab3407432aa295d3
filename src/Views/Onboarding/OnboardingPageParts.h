#pragma once

// What pages 6 to 12 of the first-run wizard share beyond the wizard's own
// page kit (OnboardingPageKit.h): a margin around one widget and the round
// symbol badge of their page icons.

#include <QColor>
#include <QString>
#include <QWidget>

namespace qm::pageparts {

// A horizontal margin of `margin` around one widget.
QWidget *padded(QWidget *inner, int left, int right, int bottom = 0);

// A symbol on a filled circle (the page icons).
class SymbolBadge : public QWidget
{
    Q_OBJECT
public:
    SymbolBadge(const QString &symbol, const QColor &tint, int diameter, int symbolSize, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_tint;
    int m_symbolSize;
};

} // namespace qm::pageparts
