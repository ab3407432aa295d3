#pragma once

#include <QAbstractButton>

namespace qm {

// A button drawn as a link: its text alone, 12 regular, in the accent
// colour, with the focus ring around it.
class LinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit LinkButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace qm
