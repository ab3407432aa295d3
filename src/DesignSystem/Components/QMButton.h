#pragma once

#include <QAbstractButton>

namespace qm {

// The capsule button of the dark theme in five styles. Activating it emits
// clicked(); it draws no pressed or hover look of its own, and a disabled
// button is dimmed.
class QMButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Style { primary, secondary, outline, danger, ghost };
    Q_ENUM(Style)

    // title is shown as given (callers pass translated text); symbol, when
    // not empty, is a symbol name drawn before it.
    explicit QMButton(const QString &title, const QString &symbol = {}, Style style = Style::primary,
                      bool isFullWidth = false, QWidget *parent = nullptr);

    QString title() const { return text(); }
    void setTitle(const QString &title);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    Style buttonStyle() const { return m_style; }
    void setButtonStyle(Style style);
    // True stretches the button over the width its layout offers.
    bool isFullWidth() const { return m_fullWidth; }
    void setFullWidth(bool fullWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Only the button's shape reacts to clicks, not the corners outside it.
    bool hitButton(const QPoint &pos) const override;

private:
    QString m_symbol;
    Style m_style;
    bool m_fullWidth;
};

} // namespace qm
