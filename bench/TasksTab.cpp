// How long the tasks tab takes to show 100, 1 000 and 10 000 tasks (built, shown and
// with what is on screen painted once, over lists already loaded) and to
// switch its filter and segment, beside a bare Qt column of the same rows: a
// label for the title, one for the details and one for the status in a
// horizontal row each. The floor makes and lays out every row; the tab makes
// rows only for the tasks on screen and a screen's height around them. Both
// paint what the window shows (a grab of the whole column would measure a
// picture a hundred thousand pixels tall, which no screen draws). Under
// "all" the lists only grow (approved tasks stay), so the time must grow at
// most linearly with the number of tasks: each tenfold step's ratio is
// printed, with a goal of at most 11 for the tab.

#include "Views/SettingsTabs/TasksTab.h"
#include "Models/Vocabulary.h"
#include "Services/APIService.h"
#include "Services/KeychainService.h"
#include "ViewModels/SettingsTabs/TasksTabModel.h"

#include "BenchmarkProgram.h"
#include "EventLoop.h"
#include "ListeningBackend.h"
#include "Worlds.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>
#include <string>

using namespace qm;
using namespace qm::bench;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize kSize(900, 640);

// The development backend holding `count` tasks of the demo user (a third of
// them approved, a third pending, the rest completed), and a model that
// loaded them.
class World
{
public:
    explicit World(int count)
    {
        const QString me = dev::DevBackend::sampleUser().value(u"id"_s).toString();
        for (int i = 0; i < count; ++i) {
            CreateTaskBody body;
            body.title = u"Task number %1"_s.arg(i);
            body.rewardMinutes = 5 * (i % 24);
            body.repeatType = vocab::kRepeatOnce;
            QMTask &task = m_backend.state().addTask(body, me, me);
            task.status = i % 3 == 0 ? vocab::kTaskStatusApproved
                : i % 3 == 1         ? vocab::kTaskStatusPending
                                     : vocab::kTaskStatusCompleted;
        }
        m_api = std::make_unique<APIService>(m_backend.clientOptions(m_tokens));
        m_backend.signInSampleUser(*m_api);
        model = std::make_unique<TasksTabModel>(TasksTabModel::Deps{*m_api, TextLookup::translated()});
        waitFor([this] { return !model->isLoading(); });
    }
    bool ready() const { return !model->isLoading() && model->myTasks().size() > 0; }

private:
    QTemporaryDir m_home;
    ListeningBackend m_backend;
    KeychainService m_tokens{DataPaths(m_home.path())};
    std::unique_ptr<APIService> m_api;

public:
    std::unique_ptr<TasksTabModel> model;
};

// The floor: the same rows in Qt's own widgets, in a scroll area.
class BareList : public QScrollArea
{
public:
    explicit BareList(const QList<QMTask> &tasks)
    {
        setWidgetResizable(true);
        auto *content = new QWidget;
        column = new QVBoxLayout(content);
        column->setSpacing(24);
        for (const QMTask &task : tasks) {
            auto *row = new QWidget;
            auto *layout = new QHBoxLayout(row);
            auto *texts = new QVBoxLayout;
            texts->addWidget(new QLabel(task.title));
            texts->addWidget(new QLabel(u"%1m"_s.arg(task.rewardMinutes)));
            layout->addLayout(texts, 1);
            layout->addWidget(new QLabel(task.status));
            row->setProperty("status", task.status);
            column->addWidget(row);
            rows.append(row);
        }
        column->addStretch(1);
        setWidget(content);
    }
    // Shows only the rows of one status ("all": every row).
    void filter(const QString &status)
    {
        for (QWidget *row : rows)
            row->setVisible(status == u"all"_s || row->property("status").toString() == status);
    }
    QVBoxLayout *column;
    QList<QWidget *> rows;
};

void BM_BareShow(benchmark::State &state)
{
    World &w = worldOf<World>(int(state.range(0)));
    if (!w.ready())
        state.SkipWithError("the tasks did not load");
    for (auto _ : state) {
        BareList list(w.model->myTasks());
        list.resize(kSize);
        list.show();
        settle();
        list.viewport()->grab();
    }
}

void BM_TasksTabShow(benchmark::State &state)
{
    World &w = worldOf<World>(int(state.range(0)));
    if (!w.ready())
        state.SkipWithError("the tasks did not load");
    for (auto _ : state) {
        TasksTab tab(*w.model, {});
        tab.resize(kSize);
        tab.show();
        settle();
        tab.viewport()->grab();
    }
}

// One iteration: pending, approved, the other segment, back, then "all".
void BM_BareSwitch(benchmark::State &state)
{
    World &w = worldOf<World>(int(state.range(0)));
    BareList list(w.model->myTasks());
    list.resize(kSize);
    list.show();
    settle();
    for (auto _ : state) {
        for (const QString &status : {u"pending"_s, u"approved"_s, u"none"_s, u"approved"_s, u"all"_s}) {
            list.filter(status);
            settle();
            list.viewport()->grab();
        }
    }
}

void BM_TasksTabSwitch(benchmark::State &state)
{
    World &w = worldOf<World>(int(state.range(0)));
    TasksTab tab(*w.model, {});
    tab.resize(kSize);
    tab.show();
    settle();
    for (auto _ : state) {
        w.model->setSelectedStatus(u"pending"_s);
        settle();
        tab.viewport()->grab();
        w.model->setSelectedStatus(u"approved"_s);
        settle();
        tab.viewport()->grab();
        w.model->setSelectedSegment(1);
        settle();
        tab.viewport()->grab();
        w.model->setSelectedSegment(0);
        settle();
        tab.viewport()->grab();
        w.model->setSelectedStatus(u"all"_s);
        settle();
        tab.viewport()->grab();
    }
}

// Interleaved: each measured run beside its floor, at both sizes, repeated.
BENCHMARK(BM_BareShow)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_TasksTabShow)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_BareSwitch)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_TasksTabSwitch)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(3);

void printFigures(const TimesReporter &reporter)
{
    for (const char *size : {"100", "1000", "10000"}) {
        for (const char *step : {"Show", "Switch"}) {
            const std::string measured = std::string("BM_TasksTab") + step + "/" + size + "/repeats:3";
            const std::string floor = std::string("BM_Bare") + step + "/" + size + "/repeats:3";
            reporter.printRatio(measured, floor, 0, &reporter.cpuTimes, "processor time");
        }
    }
    // Linear growth: ten times the tasks, at most eleven times the time.
    const std::pair<const char *, const char *> tenfold[] = {{"1000", "100"}, {"10000", "1000"}};
    for (const char *step : {"TasksTabShow", "TasksTabSwitch", "BareShow", "BareSwitch"}) {
        const std::string name = std::string("BM_") + step;
        const bool tab = std::string(step).starts_with("TasksTab");
        for (const auto &[more, fewer] : tenfold) {
            const std::string note = std::string(more) + " to " + fewer + " tasks, processor time";
            reporter.printRatio(name + "/" + more + "/repeats:3", name + "/" + fewer + "/repeats:3", tab ? 11 : 0,
                                &reporter.cpuTimes, note.c_str());
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchmarkProgram{.figures = printFigures}.run<QApplication>(argc, argv);
}
