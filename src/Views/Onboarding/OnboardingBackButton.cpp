/*
 * Makes the wizard's back control: a 36-wide round button painted as a glass disc with a chevron,
 * placed at the leading edge of a row. Presses outside the circle don't count. Return presses it
 * when it has the focus. A click calls the stored action, or nothing if the action is empty.
 */
#include "Views/Onboarding/OnboardingBackButton.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "Views/Kit/MainButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainterPath>

namespace qm {

namespace {

constexpr int kSize = 36;

class RoundBackButton : public QAbstractButton
{
public:
    explicit RoundBackButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(kSize, kSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // OnboardingFlow::makePage looks up children by this name to give them a spoken name.
        setObjectName(QStringLiteral("onboardingBack"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF shape(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(Color::qmGlass());
        p.drawEllipse(shape);
        SystemSymbol::paint(p, QRectF(shape.center() - QPointF(8, 8), QSizeF(16, 16)), QStringLiteral("chevron.left"),
                            Color::qmTextSecondary());
        p.drawFocusRing(shape, kSize / 2.0);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return presses the focused button, as in a dialog: the user who
        // tabbed to Back means back, not the page's main button.
        if (!pressOnReturn(this, event))
            QAbstractButton::keyPressEvent(event);
    }
    // Limits presses to the circle. For example, (1, 1) lies about 24 from the centre (18, 18),
    // beyond the radius of 18, so a press in that corner of the 36 square is ignored.
    bool hitButton(const QPoint &pos) const override
    {
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        return circle.contains(QPointF(pos));
    }
};

} // namespace

OnboardingBackButton::OnboardingBackButton(std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_button(new RoundBackButton(this))
{
    auto *row = new QHBoxLayout(this);
    // 20 at the sides and 8 at the top; the stretch after the button keeps it at the leading edge.
    row->setContentsMargins(20, 8, 20, 0);
    row->addWidget(m_button);
    row->addStretch();
    // The action is moved into the lambda, so the row owns it; an empty function makes a click do
    // nothing.
    connect(m_button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

} // namespace qm
