// One frame of the motivation chart half drawn (curves, shaded area, markers
// and their glow), beside the floor of filling the same card with a plain
// linear gradient, at device pixel ratios 1 and 2. The chart redraws every
// frame for the two seconds it grows; the goal is a frame well under 8 ms.
#include "DesignSystem/Colors/Color.h"
#include "ViewModels/Onboarding/MotivationGraphContent.h"
#include "Views/Onboarding/MotivationGraphPage.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace qm;

namespace {

// The chart card in the wizard's 520-wide frame: 460 less 2 x 32.
const QSize kCard(396, MotivationChart::kHeight);

QImage target(qreal dpr)
{
    QImage image(kCard * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    return image;
}

void gradientFloor(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    QImage image = target(dpr);
    QLinearGradient gradient(0, 0, kCard.width(), kCard.height());
    gradient.setColorAt(0, Color::qmBgPrimary());
    gradient.setColorAt(1, Color::qmAurora1());
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(QRect(QPoint(), kCard), gradient);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void graphFrame(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    QImage image = target(dpr);
    const MotivationGraphContent content = MotivationGraphContent::make(
        TextLookup([](const QString &key) { return key.section(u'.', -1); }));
    // Around the middle of the growth: curves, area, markers; the labels
    // come only past 0.6, so take a value just above it to draw them too.
    qreal progress = 0.5;
    for (auto _ : state) {
        progress = progress > 0.7 ? 0.5 : progress + 0.001;
        image.fill(Qt::transparent);
        QPainter p(&image);
        MotivationChart::paint(p, QRectF(QPointF(), QSizeF(kCard)), content, progress);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(gradientFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(graphFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Each ratio's frame time, and the frame over the floor at the same ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.str();
            // Processor time in seconds per iteration.
            const double time = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (name.rfind("gradientFloor/", 0) == 0)
                m_floor[name.substr(name.find('/'))] = time;
            else if (name.rfind("graphFrame/", 0) == 0)
                m_frame[name.substr(name.find('/'))] = time;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto &[ratio, frame] : m_frame) {
            const auto floor = m_floor.find(ratio);
            std::printf("motivation graph frame at ratio %s: %.2f ms (goal < 8 ms)", ratio.c_str() + 1, frame * 1e3);
            if (floor != m_floor.end() && floor->second > 0)
                std::printf(", %.2fx the gradient fill", frame / floor->second);
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> m_floor, m_frame;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
