#pragma once

#include "DesignSystem/Components/QMTitledButton.h"

namespace qm {

// The prominent call to action: white text on the accent gradient, rounded
// corners and a soft accent shadow. Activating it emits clicked().
class QMGradientButton : public QMTitledButton
{
    Q_OBJECT
public:
    explicit QMGradientButton(const QString &title, const QString &symbol = {}, bool isFullWidth = false,
                              QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal cornerRadius() const override;
    void changeEvent(QEvent *event) override;
};

} // namespace qm
