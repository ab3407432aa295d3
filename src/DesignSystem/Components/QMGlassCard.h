#pragma once

#include <QWidget>

class QLayout;
class QVBoxLayout;

namespace qm {

// A translucent panel around arbitrary content: a vertical stack, 12 units
// between children, aligned to the leading edge, inside a rounded frame with
// a hairline border. The card itself takes the full width offered.
class QMGlassCard : public QWidget
{
    Q_OBJECT
public:
    explicit QMGlassCard(qreal padding = 16, qreal cornerRadius = 20, QWidget *parent = nullptr);

    // Adds a child to the stack: at its natural width on the leading edge,
    // or over the full width when it asks to expand.
    void addWidget(QWidget *widget);
    void addLayout(QLayout *layout);
    QVBoxLayout *contentLayout() const { return m_layout; }

    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal cornerRadius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
    qreal m_padding;
    qreal m_cornerRadius;
};

} // namespace qm
