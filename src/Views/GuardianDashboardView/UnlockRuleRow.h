#pragma once

#include "Views/Kit/ChoiceButton.h"

namespace qm {

// One choice of the rule a task unlocks: a tick (filled while chosen), the
// rule's category icon when it is a rule, and its name.
class UnlockRuleRow : public ChoiceButton
{
    Q_OBJECT
public:
    // An empty category draws no icon (the no-rule row).
    UnlockRuleRow(const QString &category, const QString &name, QWidget *parent = nullptr);

    void setName(const QString &name) { setLabel(name); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_category;
};

} // namespace qm
