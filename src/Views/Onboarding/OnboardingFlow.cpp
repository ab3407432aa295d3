#include "Views/Onboarding/OnboardingFlow.h"

#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Motion/QMMotion.h"
#include "Views/Kit/MainButton.h"
#include "Views/Kit/WidgetPicture.h"
#include "Views/Onboarding/OnboardingPageDots.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <functional>

namespace qm {

namespace {

constexpr int kDotsBottom = 20;

// The pictures of a page change, drawn above the background and below the
// dots.
class TransitionLayer : public QWidget
{
public:
    TransitionLayer(std::function<void(QPainter &)> paint, QWidget *parent)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_paint(p);
    }

private:
    std::function<void(QPainter &)> m_paint;
};

} // namespace

OnboardingFlow::OnboardingFlow(OnboardingFlowModel &model, const OnboardingPageTable &pages, TextLookup text,
                               QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pages(pages)
    , m_text(std::move(text))
    , m_background(new AuroraBackground(this))
    , m_transitionLayer(new TransitionLayer([this](QPainter &p) { paintTransition(p); }, this))
    , m_dots(new OnboardingPageDots(kTotalPages, model.currentPage(), this))
    , m_transition(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("onboardingFlow"));
    m_transitionLayer->hide();
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        m_transitionLayer->update();
    });
    connect(m_transition, &QVariantAnimation::finished, this, &OnboardingFlow::finishTransition);
    connect(&m_model, &OnboardingFlowModel::currentPageChanged, this, [this](int page, int) { showPage(page, true); });
    resize(sizeHint());
    showPage(m_model.currentPage(), false);
}

QWidget *OnboardingFlow::makePage(int page)
{
    if (page < 0 || page >= kTotalPages || !m_pages[std::size_t(page)])
        return nullptr;
    QPointer<OnboardingFlowModel> model(&m_model);
    const OnboardingPageContext context{
        m_model,
        [model] {
            if (model)
                model->nextPage();
        },
        [model] {
            if (model)
                model->prevPage();
        },
        [model] {
            if (model)
                model->skipToAuth();
        },
        [model] {
            if (model)
                model->completeOnboarding();
        },
        m_text,
    };
    QWidget *widget = m_pages[std::size_t(page)](context);
    if (!widget)
        return nullptr;
    widget->setParent(this);
    widget->setGeometry(rect());
    // A symbol alone says nothing when read aloud: the wizard names every
    // page's round back button, in its own language.
    const QString back = m_text(QString::fromLatin1(trKey("common.back")));
    for (QWidget *button : widget->findChildren<QWidget *>(QStringLiteral("onboardingBack")))
        button->setAccessibleName(back);
    return widget;
}

void OnboardingFlow::showPage(int page, bool animated)
{
    // A change while one runs: the one under way arrives at once first.
    finishTransition();
    QPointer<QWidget> leaving = m_page;
    m_page = makePage(page);
    // The leaving page is hidden now and retired later: a control of it
    // left holding the focus would take the keys of the page to come, and
    // with it gone nothing would hold them.
    takeUnclaimedKeys();
    if (m_page) {
        m_page->stackUnder(m_transitionLayer);
        if (QLayout *layout = m_page->layout())
            layout->activate();
    }
    if (!animated || !isVisible() || QMMotion::isReduced()) {
        if (leaving) {
            leaving->hide();
            leaving->deleteLater();
        }
        if (m_page)
            m_page->show();
        m_dots->setCurrent(page);
        takeUnclaimedKeys();
        return;
    }
    m_leaving = leaving;
    m_leavingPicture = widgetPicture(leaving);
    m_arrivingPicture = widgetPicture(m_page);
    if (leaving)
        leaving->hide();
    if (m_page)
        m_page->hide();
    m_progress = 0;
    m_transitionLayer->show();
    m_transitionLayer->raise();
    m_dots->raise();
    m_dots->setCurrent(page);
    QMMotion::start(m_transition, kTransitionMilliseconds);
}

bool OnboardingFlow::isTransitioning() const
{
    return m_transition->state() == QAbstractAnimation::Running;
}

void OnboardingFlow::finishTransition()
{
    if (m_transition->state() == QAbstractAnimation::Running)
        m_transition->stop();
    m_progress = 1;
    m_transitionLayer->hide();
    m_leavingPicture = QPixmap();
    m_arrivingPicture = QPixmap();
    if (m_leaving) {
        m_leaving->deleteLater();
        m_leaving = nullptr;
    }
    if (m_page && m_page->isHidden())
        m_page->show();
    takeUnclaimedKeys();
}

void OnboardingFlow::takeUnclaimedKeys()
{
    // Keys go to the focused widget and up through its parents; with none
    // focused they would go to the window alone and Return would never
    // reach the page. A page that focused a field of its own keeps it; a
    // control of another page (the one leaving) holds nothing.
    const QWidget *focused = QApplication::focusWidget();
    if (!focused || !m_page || !m_page->isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
}

void OnboardingFlow::keyPressEvent(QKeyEvent *event)
{
    // Return goes on as a dialog's main button does, once no field of the
    // page took it; a page still arriving takes no input yet.
    if (isReturnKey(event)) {
        if (m_page && !isTransitioning())
            pressMainButton(m_page);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingFlow::paintTransition(QPainter &p) const
{
    const qreal w = width();
    // The old page leaves to the left while it fades; the new one comes
    // from the right while it appears.
    if (!m_leavingPicture.isNull()) {
        p.setOpacity(1 - m_progress);
        p.drawPixmap(QPointF(-w * m_progress, 0), m_leavingPicture);
    }
    if (!m_arrivingPicture.isNull()) {
        p.setOpacity(m_progress);
        p.drawPixmap(QPointF(w * (1 - m_progress), 0), m_arrivingPicture);
    }
}

void OnboardingFlow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void OnboardingFlow::layOut()
{
    m_background->setGeometry(rect());
    m_transitionLayer->setGeometry(rect());
    if (m_page)
        m_page->setGeometry(rect());
    const QSize dots = m_dots->sizeHint();
    m_dots->setGeometry(0, height() - kDotsBottom - dots.height(), width(), dots.height());
    m_background->lower();
    m_dots->raise();
}

} // namespace qm
