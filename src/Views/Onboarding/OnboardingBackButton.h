#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace qm {

// The back control at the top of the wizard's answer pages: a round glass
// button with a chevron at the leading edge of its row. A click runs the
// action once.
class OnboardingBackButton : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingBackButton(std::function<void()> action, QWidget *parent = nullptr);

    QAbstractButton *button() const { return m_button; }

private:
    QAbstractButton *m_button;
};

} // namespace qm
