#pragma once

#include "Platform/Scheduler.h"
#include "ViewModels/Onboarding/MotivationGraphContent.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QPainter;

namespace qm {

class Clock;

// The chart card of the motivation page: two curves drawn to `progress`,
// the shaded area under the rising one, markers riding the curves and their
// labels. Figures come from MotivationGraphGeometry.
class MotivationChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 240;
    static constexpr int kInset = 8;

    explicit MotivationChart(MotivationGraphContent content, QWidget *parent = nullptr);

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

    // Draws the card and its chart into `card` (the benchmark draws it too).
    static void paint(QPainter &p, const QRectF &card, const MotivationGraphContent &content, qreal progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MotivationGraphContent m_content;
    qreal m_progress = 0;
};

// Page 9 of the first-run wizard: the chart of focused against distracted
// screen time, its legend and message, and Continue. The chart draws itself
// once each time the wizard shows the page: 0.3 s after the page first
// appears it grows over 2 s; a window restored from its minimised state
// starts nothing again.
class MotivationGraphPage : public QWidget
{
    Q_OBJECT
public:
    MotivationGraphPage(MotivationGraphContent content, std::function<void()> onContinue, std::function<void()> onBack,
                        Scheduler &scheduler, const Clock &clock, QWidget *parent = nullptr);

    MotivationChart *chart() const { return m_chart; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tick();

    Scheduler &m_scheduler;
    const Clock &m_clock;
    MotivationChart *m_chart;
    QDateTime m_start;
    Scheduler::TimerPtr m_frames;
    bool m_started = false;
};

} // namespace qm
