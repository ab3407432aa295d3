// One animated frame of the aurora backdrop, beside the floor of filling the
// same area with a plain linear gradient, at device pixel ratios 1 and 2. The
// popover, the sign-in window, the gate windows and the onboarding pages draw
// it for as long as they are shown.
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraBackground.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace qm;

namespace {

const QSize kSize(360, 480); // the popover's size

QImage target(qreal dpr)
{
    QImage image(kSize * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    return image;
}

void gradientFloor(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    QImage image = target(dpr);
    QLinearGradient gradient(0, 0, kSize.width(), kSize.height());
    gradient.setColorAt(0, Color::qmBgPrimary());
    gradient.setColorAt(1, Color::qmAurora1());
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(QRect(QPoint(), kSize), gradient);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void auroraFrame(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    QImage image = target(dpr);
    AuroraBackground aurora;
    aurora.resize(kSize);
    qreal phase = 0;
    for (auto _ : state) {
        // A new place for the glows each frame, as the animation moves them.
        phase = phase >= 1 ? 0 : phase + 1.0 / 480;
        aurora.setProperty("phase", phase);
        aurora.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(gradientFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(auroraFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Reports each ratio as the frame's processor time over the floor's at the
// same pixel ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Single runs, or the median when repeated.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.str();
            // Processor time: one thread paints, and a loaded machine's
            // waiting would otherwise drown the difference.
            const double time = run.GetAdjustedCPUTime();
            if (name.rfind("gradientFloor/", 0) == 0)
                m_floor[name.substr(name.find('/'))] = time;
            else if (name.rfind("auroraFrame/", 0) == 0)
                m_frame[name.substr(name.find('/'))] = time;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto &[ratio, frame] : m_frame) {
            const auto floor = m_floor.find(ratio);
            if (floor != m_floor.end() && floor->second > 0)
                std::printf("aurora frame / gradient fill at ratio %s: %.2fx (goal <= 3x)\n", ratio.c_str() + 1,
                            frame / floor->second);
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
