/*
 * Builds the last page: a badge, the title and summary, and a finish button, all from content that
 * is given once. Two animations drive the badge. A spring moves its check value from 0 to 1, and a
 * 1.5-second ease-in-out moves the circle's scale between 1 and 1.1, flipping direction at each
 * finish so it never stops. Both start together in setShowCheck, which a single-shot timer calls
 * kCheckDelayMilliseconds after construction, and a flag keeps them from starting twice. The
 * finish button works from the start.
 */
#include "Views/Onboarding/CompletePage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Motion/QMEasing.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/MainButton.h"
#include "Views/Onboarding/OnboardingPageKit.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace qm {

namespace {

// Circle diameter at scale 1; at the breathing peak of 1.1 it is 132, inside the 136-point widget.
constexpr int kCircle = 120;
constexpr int kSymbol = 52;
// Room for the circle at its largest breath.
constexpr int kBadge = 136;

// The breathing circle and the check-marked shield that springs in.
class Badge : public QWidget
{
public:
    explicit Badge(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(kBadge, kBadge);
        setObjectName(QStringLiteral("badge"));
    }
    // Stores the scale as given and repaints; nothing here clamps it.
    void setCircleScale(qreal scale)
    {
        m_circleScale = scale;
        update();
    }
    // Stores the raw spring value, overshoot included, and repaints; paintEvent does the clamping.
    void setCheck(qreal amount)
    {
        m_check = amount;
        update();
    }
    qreal check() const { return m_check; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(Color::qmSuccess(), 0.1));
        // Radius is 60 times the scale, so 60 to 66 while breathing.
        const qreal radius = kCircle / 2.0 * m_circleScale;
        p.drawEllipse(centre, radius, radius);
        // Scale from a half to whole, opacity from nothing to whole; the
        // spring may carry the scale a little past whole.
        const qreal opacity = std::clamp<qreal>(m_check, 0, 1);
        // The check starts at 0, so until the spring runs only the circle is drawn.
        if (opacity <= 0)
            return;
        // A check of 0.5 gives 52 * 0.75 = 39; an overshoot of 1.05 gives about 53.3, slightly
        // past full size.
        const qreal size = kSymbol * (0.5 + 0.5 * m_check);
        p.setOpacity(opacity);
        SystemSymbol::paint(p, QRectF(centre - QPointF(size / 2, size / 2), QSizeF(size, size)),
                            QStringLiteral("checkmark.shield.fill"), Color::qmSuccess());
    }

private:
    // Scale 1 shows the circle at full size before the breathing starts.
    qreal m_circleScale = 1;
    qreal m_check = 0;
};

} // namespace

CompletePage::CompletePage(const CompleteContent &content, std::function<void()> onFinish, QWidget *parent)
    : QWidget(parent)
    , m_checkSpring(new QMSpringAnimation(QMEasing::spring(0.6, 0.6), this))
    , m_breathing(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("completePage"));
    QVBoxLayout *column = onboarding::pageColumn(this, 32);
    column->addStretch();
    auto *badge = new Badge;
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->setContentsMargins(32, 0, 32, 0);
    texts->addWidget(onboarding::title(content.title));
    auto *summary = onboarding::subtitle(content.summary, 16);
    summary->setObjectName(QStringLiteral("summary"));
    texts->addWidget(summary);
    column->addLayout(texts);
    column->addStretch();

    auto *finish = new QMGradientButton(content.finishTitle, QStringLiteral("arrow.right"), true);
    finish->setObjectName(QStringLiteral("finish"));
    markMainButton(finish);
    // Works at once, also before the badge has come in.
    connect(finish, &QAbstractButton::clicked, this, [onFinish = std::move(onFinish)] {
        if (onFinish)
            onFinish();
    });
    column->addWidget(onboarding::bottomBar(finish, 40));

    // The spring's values feed setCheck directly, so 0 hides the shield and 1 shows it whole.
    m_checkSpring->setStartValue(0.0);
    m_checkSpring->setEndValue(1.0);
    // The badge is the connection's context, so updates stop if the badge is destroyed.
    connect(m_checkSpring, &QVariantAnimation::valueChanged, badge,
            [badge](const QVariant &value) { badge->setCheck(value.toDouble()); });
    m_breathing->setStartValue(1.0);
    m_breathing->setEndValue(1.1);
    // One sweep takes 1.5 s, so a full breath out and back takes 3 s.
    m_breathing->setDuration(1500);
    m_breathing->setEasingCurve(QMEasing::easeInOut());
    connect(m_breathing, &QVariantAnimation::valueChanged, badge,
            [badge](const QVariant &value) { badge->setCircleScale(value.toDouble()); });
    // Out and back again, without end.
    connect(m_breathing, &QVariantAnimation::finished, this, [this] {
        // Flips the direction before restarting: a forward run goes 1 to 1.1, the next backward
        // run 1.1 to 1.
        m_breathing->setDirection(m_breathing->direction() == QAbstractAnimation::Forward
                                      ? QAbstractAnimation::Backward
                                      : QAbstractAnimation::Forward);
        m_breathing->start();
    });

    // Made when the wizard shows the page: a window hidden and shown again
    // starts nothing a second time.
    QTimer::singleShot(kCheckDelayMilliseconds, this, &CompletePage::setShowCheck);
}

void CompletePage::setShowCheck()
{
    // The timer is single-shot, but the flag also guards any other call from restarting both
    // animations.
    if (m_showCheck)
        return;
    m_showCheck = true;
    m_checkSpring->start();
    m_breathing->start();
}

} // namespace qm
