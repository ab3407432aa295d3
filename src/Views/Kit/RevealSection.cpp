#include "Views/Kit/RevealSection.h"

#include "DesignSystem/Motion/QMMotion.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace qm {

RevealSection::RevealSection(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    m_content->setParent(this);
    setObjectName(content->objectName() + QStringLiteral("Reveal"));
    setSizePolicy(content->sizePolicy());
}

int RevealSection::contentHeight(int width) const
{
    if (m_content->hasHeightForWidth())
        return m_content->heightForWidth(width);
    return m_content->sizeHint().height();
}

QSize RevealSection::sizeHint() const
{
    QSize size = m_content->sizeHint();
    if (m_amount < 1)
        size.setHeight(int(std::round(size.height() * m_amount)));
    return size;
}

QSize RevealSection::minimumSizeHint() const
{
    QSize size = m_content->minimumSizeHint();
    if (m_amount < 1)
        size.setHeight(int(std::round(std::max(size.height(), 0) * m_amount)));
    return size;
}

bool RevealSection::hasHeightForWidth() const
{
    return m_content->hasHeightForWidth();
}

int RevealSection::heightForWidth(int width) const
{
    const int full = m_content->heightForWidth(width);
    return m_amount < 1 ? int(std::round(full * m_amount)) : full;
}

void RevealSection::setShown(bool shown, bool animated)
{
    // A change under way already heads where it should.
    if (shown == m_shown)
        return;
    m_shown = shown;
    const qreal target = shown ? 1.0 : 0.0;
    // Under reduced motion the section arrives as a plain show or hide
    // would, its room settled before this returns.
    if (!animated || !parentWidget() || !parentWidget()->isVisible() || QMMotion::isReduced()) {
        if (m_animation)
            m_animation->stop();
        setAmount(target);
        settle();
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        connect(m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setAmount(value.toReal()); });
        connect(m_animation, &QVariantAnimation::finished, this, &RevealSection::settle);
    }
    m_animation->stop();
    // On its way: room from none, the content faded out, until it arrives.
    if (shown && isHidden())
        m_amount = 0;
    if (!m_content->graphicsEffect()) {
        auto *fade = new QGraphicsOpacityEffect(m_content);
        fade->setOpacity(m_amount);
        m_content->setGraphicsEffect(fade);
    }
    show();
    m_animation->setStartValue(m_amount);
    m_animation->setEndValue(target);
    QMMotion::start(m_animation);
}

void RevealSection::setAmount(qreal amount)
{
    m_amount = std::clamp<qreal>(amount, 0, 1);
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_content->graphicsEffect()))
        fade->setOpacity(m_amount);
    updateGeometry();
    place();
}

// At rest: the content as it is, nothing laid over it; gone when hidden.
void RevealSection::settle()
{
    m_content->setGraphicsEffect(nullptr);
    m_amount = m_shown ? 1 : 0;
    setVisible(m_shown);
    updateGeometry();
    // Its room now, as a show or hide lays out the column at once.
    if (QWidget *parent = parentWidget(); parent && parent->layout())
        parent->layout()->activate();
    place();
}

void RevealSection::place()
{
    if (m_amount >= 1) {
        m_content->setGeometry(rect());
        return;
    }
    // The content keeps its own height and slides down from above the
    // section's top edge; the section cuts it off there.
    const int full = contentHeight(width());
    m_content->setGeometry(0, int(std::round(-(1 - m_amount) * full)), width(), full);
}

bool RevealSection::event(QEvent *event)
{
    // The content's layout changed what it needs.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void RevealSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace qm
