#pragma once

#include <QAbstractButton>

namespace qm {

// One choice of the rule a task unlocks: a tick (filled while chosen), the
// rule's category icon when it is a rule, and its name.
class UnlockRuleRow : public QAbstractButton
{
    Q_OBJECT
public:
    // An empty category draws no icon (the no-rule row).
    UnlockRuleRow(const QString &category, const QString &name, QWidget *parent = nullptr);

    void setName(const QString &name);
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_category;
    bool m_chosen = false;
};

} // namespace qm
