#pragma once

#include <QColor>
#include <QWidget>

namespace qm {

// A filled circle as wide as the widget: the status mark beside a line of
// text (a device that is active, the protection that is on).
class QMDot : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    explicit QMDot(int diameter, const QColor &color = {}, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace qm
