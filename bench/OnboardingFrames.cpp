// The first-run wizard's frames: one at rest (the category page over the
// background, with the page dots) and one in the middle of a page change
// (two page pictures sliding and fading), beside the background alone, at
// device pixel ratios 1 and 2 in the wizard's 520 by 680 frame; and the
// motivation page half-way through its chart's growth (curves, shaded area,
// markers and their glow), which redraws every frame for two seconds. Each frame
// should stay well under 8 ms, so that a change runs smoothly at 120 Hz.
#include "DesignSystem/Components/AuroraBackground.h"
#include "Platform/AppEvents.h"
#include "Views/Onboarding/MotivationGraphPage.h"
#include "Views/Onboarding/OnboardingFlow.h"
#include "Views/Onboarding/OnboardingPages.h"
#include "Views/ShellContext.h"

#include "support/FakeDesktopActions.h"
#include "support/StoreFixture.h"

#include <QApplication>
#include <QImage>
#include <QVariantAnimation>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace qm;

namespace {

const QSize kSize(520, 680);

QImage target(qreal dpr)
{
    QImage image(kSize * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    return image;
}

// A wizard over a store of test doubles, shown offscreen.
struct Wizard
{
    Wizard()
    {
        flow.show();
        QCoreApplication::processEvents();
    }
    // On the category page with two chosen.
    void toCategories()
    {
        for (int i = 0; i < 3; ++i)
            model.nextPage();
        flow.finishTransition();
        model.toggleCategory(QStringLiteral("news"));
        model.toggleCategory(QStringLiteral("adult"));
        QCoreApplication::processEvents();
    }

    // On the motivation page with its chart held at `progress`.
    MotivationChart *toMotivationGraph(qreal progress)
    {
        for (int i = 0; i < 9; ++i)
            model.nextPage();
        flow.finishTransition();
        QCoreApplication::processEvents();
        auto *chart = flow.findChild<MotivationChart *>();
        chart->setProgress(progress);
        return chart;
    }

    test::StoreFixture store;
    EngineServices services{store.api,     store.monitor,       store.hosts,          store.dnsProxy,
                            store.tracker, store.catalogue,     AppEvents::shared(), store.env.defaults(),
                            store.scheduler, store.clock,       store.env.paths()};
    test::FakeDesktopActions desktop;
    ShellContext context{store.state, services, desktop, [](int) {}};
    OnboardingFlowModel model{{store.state, store.env.defaults()}};
    OnboardingFlow flow{context, model, standardOnboardingPages()};
};

void auroraAlone(benchmark::State &state)
{
    QImage image = target(qreal(state.range(0)));
    AuroraBackground aurora;
    aurora.resize(kSize);
    qreal phase = 0;
    for (auto _ : state) {
        phase = phase >= 1 ? 0 : phase + 1.0 / 480;
        aurora.setProperty("phase", phase);
        aurora.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void frameAtRest(benchmark::State &state)
{
    QImage image = target(qreal(state.range(0)));
    Wizard wizard;
    wizard.toCategories();
    qreal phase = 0;
    for (auto _ : state) {
        phase = phase >= 1 ? 0 : phase + 1.0 / 480;
        wizard.flow.background()->setProperty("phase", phase);
        wizard.flow.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void frameInTransition(benchmark::State &state)
{
    QImage image = target(qreal(state.range(0)));
    Wizard wizard;
    wizard.toCategories();
    // Categories out, block mode in, held half-way.
    wizard.model.nextPage();
    QVariantAnimation *change = wizard.flow.transition();
    change->pause();
    qreal phase = 0;
    int step = 0;
    for (auto _ : state) {
        phase = phase >= 1 ? 0 : phase + 1.0 / 480;
        wizard.flow.background()->setProperty("phase", phase);
        // A new place each frame, around the middle, as the change moves.
        change->setCurrentTime(OnboardingFlow::kTransitionMilliseconds / 2 - 20 + (step++ % 40));
        wizard.flow.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void frameGraphHalfway(benchmark::State &state)
{
    QImage image = target(qreal(state.range(0)));
    Wizard wizard;
    MotivationChart *chart = wizard.toMotivationGraph(0.5);
    qreal phase = 0;
    for (auto _ : state) {
        phase = phase >= 1 ? 0 : phase + 1.0 / 480;
        wizard.flow.background()->setProperty("phase", phase);
        chart->setProgress(0.5);
        wizard.flow.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(auroraAlone)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameAtRest)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameInTransition)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameGraphHalfway)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Reports each frame's processor time, and its ratio to the background
// alone at the same pixel ratio.
class FrameReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.str();
            const auto slash = name.find('/');
            if (slash == std::string::npos)
                continue;
            // Processor time: one thread paints.
            m_times[name.substr(0, slash)][name.substr(slash + 1)] = run.GetAdjustedCPUTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto &floor = m_times["auroraAlone"];
        for (const char *frame : {"frameAtRest", "frameInTransition", "frameGraphHalfway"}) {
            for (const auto &[ratio, time] : m_times[frame]) {
                const auto base = floor.find(ratio);
                const double ms = time / 1000.0; // reported in microseconds
                std::printf("%s at ratio %s: %.2f ms (goal < 8 ms)", frame, ratio.c_str(), ms);
                if (base != floor.end() && base->second > 0)
                    std::printf(", %.2fx the background alone", time / base->second);
                std::printf("\n");
            }
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    FrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
