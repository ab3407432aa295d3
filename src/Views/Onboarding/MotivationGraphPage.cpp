/*
 * Draws the motivation chart and runs its one-time animation. MotivationChart keeps its content
 * and a progress value. Its paint draws the card, the axes and their labels, and then, as progress
 * allows, the partly drawn curves, the shaded area, the markers and their labels, all placed by
 * MotivationGraphGeometry. The page builds the heading, chart, legend, message and continue bar.
 * On its first show it records the start time and asks the scheduler for a tick every 16 ms. Each
 * tick turns the elapsed time into eased progress and passes it to the chart, and the schedule
 * handle is released once progress reaches 1.
 */
#include "Views/Onboarding/MotivationGraphPage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Motion/QMEasing.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Platform/Clock.h"
#include "ViewModels/Onboarding/MotivationGraphGeometry.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/OnboardingPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <chrono>

namespace qm {

namespace {

// 16 ms per frame, about 60 frames a second.
constexpr std::chrono::milliseconds kFrame(16);

void drawCentredText(QPainter &p, QPointF centre, const QString &text)
{
    const QFontMetricsF metrics(p.font());
    // The box is the text's advance plus 2 by one line, centred on the point, so the text's middle
    // lands on centre.
    const QSizeF size(metrics.horizontalAdvance(text) + 2, metrics.height());
    p.drawText(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), Qt::AlignCenter, text);
}

void drawMarker(QPainter &p, QPointF centre, const QColor &glow)
{
    // A soft glow of radius 8 around the 10-point white dot.
    QRadialGradient halo(centre, 5 + 8);
    halo.setColorAt(0, Color::withOpacity(glow, 0.8));
    halo.setColorAt(5.0 / 13.0, Color::withOpacity(glow, 0.8));
    halo.setColorAt(1, Color::withOpacity(glow, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(centre, 13, 13);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 5, 5);
}

// A small round legend dot with its text.
QWidget *legendItem(const QColor &colour, const QString &text, const char *name)
{
    auto *item = new QWidget;
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *dot = new QLabel;
    // 16 device pixels at ratio 2 are 8 logical points, the same as the ellipse and the label's
    // fixed size.
    QPixmap pixmap(16, 16);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(0, 0, 8, 8));
    }
    dot->setPixmap(pixmap);
    dot->setFixedSize(8, 8);
    layout->addWidget(dot);
    layout->addWidget(plainLabel(text, SystemFont::font(12), Color::qmTextSecondary(), name));
    return item;
}

} // namespace

MotivationChart::MotivationChart(MotivationGraphContent content, QWidget *parent)
    : QWidget(parent)
    , m_content(std::move(content))
{
    setObjectName(QStringLiteral("motivationChart"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MotivationChart::setProgress(qreal progress)
{
    // Adding 1 to both sides lets qFuzzyCompare, which compares relative size, judge values near
    // 0; an equal value skips the repaint.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    update();
}

void MotivationChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_content, m_progress);
}

// Draws only from its arguments and never reads the widget's members.
void MotivationChart::paint(QPainter &p, const QRectF &card, const MotivationGraphContent &content, qreal progress)
{
    using G = MotivationGraphGeometry;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmGlass());
    p.drawRoundedRect(card, 16, 16);

    // The plot is inset by kInset on every side, and the translation lets the geometry work from
    // (0, 0) at the plot's top-left.
    const QRectF plot = card.adjusted(kInset, kInset, -kInset, -kInset);
    p.translate(plot.topLeft());
    const G g(plot.size());

    QPen axis(Color::withOpacity(Color::qmTextMuted(), 0.3), 1);
    axis.setCapStyle(Qt::FlatCap);
    axis.setJoinStyle(Qt::MiterJoin);
    p.setPen(axis);
    p.setBrush(Qt::NoBrush);
    p.drawPath(g.axes());

    p.setFont(SystemFont::font(10, QFont::Medium));
    p.setPen(Color::qmTextMuted());
    p.save();
    // Rotated by -90 so the productivity label runs bottom to top beside the vertical axis; the
    // inner save and restore undo only this.
    p.translate(g.productivityLabelCentre());
    p.rotate(-90);
    drawCentredText(p, {0, 0}, content.productivity);
    p.restore();
    drawCentredText(p, g.screenTimeLabelCentre(), content.screenTime);

    if (G::showsCurves(progress)) {
        // leading(fraction) keeps only the first part of each cubic, so a curve grows from its
        // start as progress rises.
        const auto stroke = [&p](const G::Cubic &curve, qreal fraction, const QColor &colour) {
            QPen pen(colour, 3);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(curve.leading(fraction).path());
        };
        // Order of drawing: focused line, then its shading, then the distracted line, which ends
        // up over the shade.
        stroke(g.focused(), progress, Color::qmSuccess());

        // The gradient runs from the plot's top down to the baseline, fading from 0.15 to 0.02
        // opacity.
        QLinearGradient shade(0, 0, 0, g.baseline());
        shade.setColorAt(0, Color::withOpacity(Color::qmSuccess(), 0.15));
        shade.setColorAt(1, Color::withOpacity(Color::qmSuccess(), 0.02));
        p.save();
        // The shade fades in with progress, capped at full opacity if progress goes past 1.
        p.setOpacity(std::min<qreal>(1, progress));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPath(g.focusedArea());
        p.restore();

        stroke(g.distracted(), progress, Color::qmDanger());
    }

    if (G::showsMarkers(progress)) {
        // Each marker rides its curve at the current progress, so it sits at the tip of the
        // growing line.
        const QPointF focused = g.focusedMarker(progress);
        const QPointF distracted = g.distractedMarker(progress);
        drawMarker(p, focused, Color::qmSuccess());
        drawMarker(p, distracted, Color::qmDanger());
        if (G::showsLabels(progress)) {
            p.setFont(SystemFont::font(12, QFont::Bold));
            p.setPen(Color::qmSuccess());
            drawCentredText(p, G::focusedLabelCentre(focused), content.productName);
            p.setPen(Color::qmDanger());
            drawCentredText(p, G::distractedLabelCentre(distracted), content.addicts);
        }
    }
    // Matches the save at the top and undoes the plot translation for the caller's painter.
    p.restore();
}

MotivationGraphPage::MotivationGraphPage(MotivationGraphContent content, std::function<void()> onContinue,
                                         std::function<void()> onBack, Scheduler &scheduler, const Clock &clock,
                                         QWidget *parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_chart(new MotivationChart(content))
{
    setObjectName(QStringLiteral("motivationGraphPage"));
    QVBoxLayout *column = onboarding::headedColumn(this, 20, std::move(onBack), content.title,
                                                   onboarding::subtitle(content.subtitle), 6);
    column->addStretch(1);

    auto *chartBlock = new QVBoxLayout;
    chartBlock->setSpacing(16);
    chartBlock->addWidget(pageparts::padded(m_chart, 32, 32));
    auto *legend = new QHBoxLayout;
    legend->setSpacing(20);
    legend->addStretch(1);
    legend->addWidget(legendItem(Color::qmSuccess(), content.focusedLegend, "focusedLegend"));
    legend->addWidget(legendItem(Color::qmDanger(), content.distractedLegend, "distractedLegend"));
    legend->addStretch(1);
    chartBlock->addLayout(legend);
    column->addLayout(chartBlock);

    auto *message = onboarding::subtitle(content.message);
    message->setObjectName(QStringLiteral("message"));
    column->addWidget(pageparts::padded(message, 32, 32));

    // The continue bar gets content built from the title alone.
    onboarding::addContinueBar(column, {content.continueTitle}, std::move(onContinue));
}

void MotivationGraphPage::showEvent(QShowEvent *event)
{
    // The base handler runs first, on every show, before the one-time start below.
    QWidget::showEvent(event);
    // Once per page: the wizard builds a new page for every visit.
    if (m_started)
        return;
    m_started = true;
    // The start time is taken at show rather than at construction, so the animation runs from its
    // beginning when the page appears.
    m_start = m_clock.now();
    // The returned handle is kept in m_frames for as long as the ticks are wanted.
    m_frames = m_scheduler.every(kFrame, [this] { tick(); });
}

void MotivationGraphPage::tick()
{
    // Elapsed milliseconds since the show become eased progress through the geometry's progressAt.
    const qreal progress = MotivationGraphGeometry::progressAt(m_start.msecsTo(m_clock.now()), QMEasing::easeOut());
    m_chart->setProgress(progress);
    // Once progress reaches 1 the handle is released, and the chart keeps its last progress.
    if (progress >= 1)
        m_frames.reset();
}

} // namespace qm
