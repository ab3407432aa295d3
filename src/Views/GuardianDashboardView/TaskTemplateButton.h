#pragma once

#include <QAbstractButton>

#include <optional>

namespace qm {

// One suggested task in the guardian task sheet's list: its emoji, then its
// title over its reward ("+15m", when it has one), on a glass row.
class TaskTemplateButton : public QAbstractButton
{
    Q_OBJECT
public:
    TaskTemplateButton(const QString &emoji, const QString &title, const std::optional<QString> &reward,
                       QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_emoji;
    std::optional<QString> m_reward;
};

} // namespace qm
