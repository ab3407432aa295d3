#pragma once

#include <QAbstractButton>

namespace qm {

// One of a set of choices drawn by its own kind (a category cell, a rule
// row): its label is its text and its accessible name, it takes Tab focus,
// and whether it is the chosen one is told by the sheet that holds the set.
class ChoiceButton : public QAbstractButton
{
    Q_OBJECT
public:
    void setLabel(const QString &label);
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }

    // As narrow as 80, never lower than the kind's own height.
    QSize minimumSizeHint() const override;

protected:
    explicit ChoiceButton(const QString &label, QWidget *parent = nullptr);

    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_chosen = false;
};

} // namespace qm
