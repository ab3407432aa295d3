#pragma once

#include <QAbstractButton>
#include <QColor>

namespace qm {

// A button drawn as a link: its text alone, 12 regular, in the accent
// colour (or the ink given), with the focus ring around it.
class LinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit LinkButton(QWidget *parent = nullptr);

    void setInk(const QColor &ink);
    // Room kept around the text on each side, inside the focus ring: 2 by
    // default.
    void setPadding(int horizontal, int vertical);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_ink;
    int m_padX = 2;
    int m_padY = 2;
};

} // namespace qm
