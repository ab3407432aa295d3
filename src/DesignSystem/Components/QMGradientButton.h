#pragma once

#include <QAbstractButton>

namespace qm {

// The prominent call to action: white text on the accent gradient, rounded
// corners and a soft accent shadow. Activating it emits clicked().
class QMGradientButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit QMGradientButton(const QString &title, const QString &symbol = {},
                              bool isFullWidth = false, QWidget *parent = nullptr);

    QString title() const { return text(); }
    void setTitle(const QString &title);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    bool isFullWidth() const { return m_fullWidth; }
    void setFullWidth(bool fullWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Only the button's shape reacts to clicks, not the corners outside it.
    bool hitButton(const QPoint &pos) const override;
    void changeEvent(QEvent *event) override;

private:
    QString m_symbol;
    bool m_fullWidth;
};

} // namespace qm
