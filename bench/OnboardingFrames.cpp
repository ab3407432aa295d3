// The first-run wizard's frames: one at rest (the category page over the
// background, with the page dots) and one in the middle of a page change
// (two page pictures sliding and fading), beside the background alone, at
// device pixel ratios 1 and 2 in the wizard's 520 by 680 frame; and the
// motivation page half-way through its chart's growth (curves, shaded area,
// markers and their glow), which redraws every frame for two seconds. Each frame
// should stay well under 8 ms, so that a change runs smoothly at 120 Hz.
#include "App/Screens/OnboardingPages.h"
#include "App/Screens/ShellContext.h"
#include "Platform/AppEvents.h"
#include "Views/Onboarding/MotivationGraphPage.h"
#include "Views/Onboarding/OnboardingFlow.h"

#include "AuroraFrames.h"
#include "BenchmarkProgram.h"
#include "support/FakeDesktopActions.h"
#include "support/StoreFixture.h"

#include <QApplication>
#include <QImage>
#include <QVariantAnimation>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace qm;
using namespace qm::bench;

namespace {

const QSize kSize(520, 680);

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
    EngineServices services{store.api,       store.monitor,   store.hosts,         store.dnsProxy,
                            store.tracker,   store.catalogue, AppEvents::shared(), store.env.defaults(),
                            store.scheduler, store.clock,     store.env.paths(),   store.tamperReports};
    test::FakeDesktopActions desktop;
    ShellContext context{store.state, services, desktop, [](SettingsTab::Tag) {}, TextLookup::translated()};
    OnboardingFlowModel model{{store.state, store.env.defaults()}};
    OnboardingFlow flow{model, standardOnboardingPages(context), context.text};
};

void auroraAlone(benchmark::State &state)
{
    AuroraFrames::drawAlone(state, kSize);
}

void frameAtRest(benchmark::State &state)
{
    QImage image = AuroraFrames::target(kSize, qreal(state.range(0)));
    Wizard wizard;
    wizard.toCategories();
    AuroraFrames aurora;
    for (auto _ : state) {
        aurora.advance(*wizard.flow.background());
        wizard.flow.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void frameInTransition(benchmark::State &state)
{
    QImage image = AuroraFrames::target(kSize, qreal(state.range(0)));
    Wizard wizard;
    wizard.toCategories();
    // Categories out, block mode in, held half-way.
    wizard.model.nextPage();
    QVariantAnimation *change = wizard.flow.transition();
    change->pause();
    AuroraFrames aurora;
    int step = 0;
    for (auto _ : state) {
        aurora.advance(*wizard.flow.background());
        // A new place each frame, around the middle, as the change moves.
        change->setCurrentTime(OnboardingFlow::kTransitionMilliseconds / 2 - 20 + (step++ % 40));
        wizard.flow.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void frameGraphHalfway(benchmark::State &state)
{
    QImage image = AuroraFrames::target(kSize, qreal(state.range(0)));
    Wizard wizard;
    MotivationChart *chart = wizard.toMotivationGraph(0.5);
    AuroraFrames aurora;
    for (auto _ : state) {
        aurora.advance(*wizard.flow.background());
        chart->setProgress(0.5);
        wizard.flow.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(auroraAlone)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameAtRest)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameInTransition)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameGraphHalfway)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Each frame's processor time (one thread paints), and its ratio to the
// background alone at the same pixel ratio.
void printFigures(const TimesReporter &reporter)
{
    for (const std::string frame : {"frameAtRest", "frameInTransition", "frameGraphHalfway"}) {
        const std::string runs = frame + '/';
        for (auto at = reporter.cpuTimes.lower_bound(runs);
             at != reporter.cpuTimes.end() && at->first.starts_with(runs); ++at) {
            const std::string ratio = at->first.substr(runs.size());
            const auto base = reporter.cpuTimes.find("auroraAlone/" + ratio);
            const double ms = at->second / 1000.0; // reported in microseconds
            char alone[64] = "";
            if (base != reporter.cpuTimes.end() && base->second > 0)
                std::snprintf(alone, sizeof alone, "%.2fx the background alone", at->second / base->second);
            reporter.printFigure(frame + " at ratio " + ratio, ms, " ms", TimesReporter::Goal::under, 8, alone);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Single runs, or the median when repeated.
    return BenchmarkProgram{.aggregate = "median", .figures = printFigures}.run<QApplication>(argc, argv);
}
