// One animated frame of the aurora backdrop, beside the floor of filling the
// same area with a plain linear gradient, at device pixel ratios 1 and 2. The
// popover, the sign-in window, the gate windows and the onboarding pages draw
// it for as long as they are shown.
#include "DesignSystem/Colors/Color.h"

#include "AuroraFrames.h"
#include "BenchmarkProgram.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace qm;
using namespace qm::bench;

namespace {

const QSize kSize(360, 480); // the popover's size

void gradientFloor(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    QImage image = AuroraFrames::target(kSize, dpr);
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
    AuroraFrames::drawAlone(state, kSize);
}

BENCHMARK(gradientFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(auroraFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Each ratio: the frame's processor time (one thread paints, and a loaded
// machine's waiting would otherwise drown the difference) over the floor's
// at the same pixel ratio.
void printFigures(const TimesReporter &reporter)
{
    const std::string frame = "auroraFrame/";
    for (auto at = reporter.cpuTimes.lower_bound(frame); at != reporter.cpuTimes.end() && at->first.starts_with(frame);
         ++at) {
        const std::string ratio = at->first.substr(frame.size());
        const auto floor = reporter.cpuTimes.find("gradientFloor/" + ratio);
        if (floor != reporter.cpuTimes.end() && floor->second > 0)
            reporter.printFigure("aurora frame / gradient fill at ratio " + ratio, at->second / floor->second, "x",
                                 TimesReporter::Goal::atMost, 3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Single runs, or the median when repeated.
    return BenchmarkProgram{.aggregate = "median", .figures = printFigures}.run<QApplication>(argc, argv);
}
