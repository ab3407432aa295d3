/*
 * Implements a segmented choice: QMPillPicker paints a glass capsule behind a row of Pill buttons
 * that is rebuilt from the options list. m_selected alone decides which pill is chosen, and
 * applySelection walks the layout to tell each pill. Clicks animate the change, while the
 * constructor, rebuild and setSelected apply it at once. Each pill eases a highlight value from 0
 * to 1 through a QVariantAnimation, and that value drives both its fill opacity and the blend of
 * its text colour.
 */
#include "DesignSystem/Components/QMPillPicker.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Motion/QMMotion.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace qm {

namespace {

constexpr int kPadX = 16;
constexpr int kPadY = 8;

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    // Blends each channel, alpha included, linearly: t 0 gives a, t 1 gives b, and 0.5 gives the
    // midpoint.
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// One option. It draws no pressed look; its highlight (0 plain, 1 chosen)
// eases between the two looks.
class Pill : public QAbstractButton
{
public:
    Pill(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
        , m_animation(new QVariantAnimation(this))
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_highlight = v.toReal();
            update();
        });
    }

    void setChosen(bool chosen, bool animated)
    {
        m_chosen = chosen;
        // Only the weight changes here; sizeHint always measures the medium weight, so the pill
        // keeps its width.
        setFont(SystemFont::font(14, chosen ? QFont::Medium : QFont::Normal));
        updateGeometry();
        const qreal target = chosen ? 1 : 0;
        // The running ease is stopped first, so it cannot overwrite the new target. A new ease
        // starts from the current value, so a reversal at 0.6 eases back from 0.6 instead of
        // jumping.
        m_animation->stop();
        // A hidden pill jumps straight to its target, so no animation runs out of sight.
        if (animated && isVisible()) {
            m_animation->setStartValue(m_highlight);
            m_animation->setEndValue(target);
            QMMotion::start(m_animation);
        } else {
            m_highlight = target;
            update();
        }
    }

    bool isChosen() const { return m_chosen; }

    QSize sizeHint() const override
    {
        // Measured with the medium weight so a pill keeps its width when chosen.
        const QFontMetrics fm(SystemFont::font(14, QFont::Medium));
        return QSize(fm.horizontalAdvance(text()) + 2 * kPadX, fm.height() + 2 * kPadY);
    }

protected:
    void hideEvent(QHideEvent *event) override
    {
        if (m_animation->state() == QAbstractAnimation::Running) {
            m_animation->stop();
            // An ease cut short by hiding is finished at its target, so the pill is not stuck
            // half-highlighted when shown again.
            m_highlight = m_chosen ? 1 : 0;
        }
        QAbstractButton::hideEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF r = rect();
        if (m_highlight > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(Color::withOpacity(Color::qmGlassHeavy(), m_highlight));
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        // The text moves from the secondary colour to white as the highlight rises.
        p.setPen(mix(Color::qmTextSecondary(), Qt::white, m_highlight));
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter, text());
        p.drawFocusRing(r, r.height() / 2);
    }

private:
    QVariantAnimation *m_animation;
    qreal m_highlight = 0;
    bool m_chosen = false;
};

} // namespace

QMPillPicker::QMPillPicker(const QStringList &options, int selected, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_selected(selected)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(4, 4, 4, 4);
    m_row->setSpacing(0);
    // SetFixedSize sizes the picker to its pills plus the 4-unit margin on each side.
    m_row->setSizeConstraint(QLayout::SetFixedSize);
    rebuild();
}

void QMPillPicker::setOptions(const QStringList &options)
{
    m_options = options;
    rebuild();
}

void QMPillPicker::setSelected(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    // A programmatic change applies at once, without the slide a click gets.
    applySelection(false);
    emit selectedChanged(index);
}

void QMPillPicker::rebuild()
{
    while (QLayoutItem *item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_options.size(); ++i) {
        auto *pill = new Pill(m_options.at(i), this);
        connect(pill, &QAbstractButton::clicked, this, [this, i] {
            // A click on the pill already chosen changes nothing and emits nothing.
            if (i == m_selected)
                return;
            m_selected = i;
            applySelection(true);
            emit selectedChanged(i);
        });
        m_row->addWidget(pill);
    }
    applySelection(false);
}

void QMPillPicker::applySelection(bool animated)
{
    for (int i = 0; i < m_row->count(); ++i) {
        // The static_cast relies on rebuild putting only Pill widgets into the row.
        if (auto *pill = static_cast<Pill *>(m_row->itemAt(i)->widget()))
            pill->setChosen(i == m_selected, animated);
    }
}

void QMPillPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // A radius of half the shorter side turns the background into a capsule.
    const qreal radius = std::min(r.width(), r.height()) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmGlass());
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Color::qmGlassBorder(), 0.5));
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
}

} // namespace qm
