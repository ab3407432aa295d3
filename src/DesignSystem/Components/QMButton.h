#pragma once

#include "DesignSystem/Components/QMTitledButton.h"

namespace qm {

// The capsule button of the dark theme in five styles. Activating it emits
// clicked(); it draws no pressed or hover look of its own, and a disabled
// button is dimmed.
class QMButton : public QMTitledButton
{
    Q_OBJECT
public:
    enum class Style { primary, secondary, outline, danger, ghost };
    Q_ENUM(Style)

    // title is shown as given (callers pass translated text); symbol, when
    // not empty, is a symbol name drawn before it.
    explicit QMButton(const QString &title, const QString &symbol = {}, Style style = Style::primary,
                      bool isFullWidth = false, QWidget *parent = nullptr);

    Style buttonStyle() const { return m_style; }
    void setButtonStyle(Style style);

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal cornerRadius() const override { return height() / 2.0; }

private:
    Style m_style;
};

} // namespace qm
