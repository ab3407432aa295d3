#pragma once

#include <QWidget>

namespace qm {

class QMSpringAnimation;

// The row of page dots at the foot of the wizard: one capsule per page, 6
// apart and 6 high; the current page's 20 wide and white, the others 6 wide
// and white at 0.2. A change of page springs from the old to the new.
class OnboardingPageDots : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingPageDots(int count, int current = 0, QWidget *parent = nullptr);

    int count() const { return m_count; }
    int current() const { return m_current; }
    void setCurrent(int page);
    // How far a capsule is from a dot (0) to the current page's bar (1),
    // while the spring runs too.
    qreal emphasis(int index) const;
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
    int m_current;
    int m_previous;
    // The spring's distance from the previous page to the current one.
    qreal m_progress = 1;
    QMSpringAnimation *m_spring;
};

} // namespace qm
