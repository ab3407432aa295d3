#pragma once

#include <QWidget>

namespace qm {

// The gate windows' translucent pills: the glass tint behind the children
// and a hairline outline, in a rounded rectangle or (radius below 0) a
// capsule.
class GlassPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GlassPanel(qreal cornerRadius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius;
};

} // namespace qm
