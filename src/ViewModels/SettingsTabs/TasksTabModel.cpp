#include "ViewModels/SettingsTabs/TasksTabModel.h"

#include "Models/Vocabulary.h"
#include "Platform/Async.h"
#include "Services/APIService.h"

#include <QPointer>

#include <algorithm>
#include <optional>

namespace qm {

using namespace Qt::Literals::StringLiterals;

struct TasksTabModel::Loaded
{
    QList<QMTask> myTasks;
    QList<QMTask> assignedTasks;
    std::exception_ptr myError;
    std::exception_ptr assignedError;
};

namespace {

// One list after the other, each failure kept apart: a list that fails is
// empty and the other is still asked for. Never throws. The client may be
// taken down while the first list is on its way (its request then fails):
// the second is not asked of a client that is gone.
QCoro::Task<TasksTabModel::Loaded> fetchBoth(QPointer<APIService> api)
{
    TasksTabModel::Loaded loaded;
    const std::optional<QString> noGroup;
    const std::optional<QString> assignee = u"assignee"_s;
    const std::optional<QString> assigner = u"assigner"_s;
    try {
        auto mine = api->getTasks(noGroup, assignee);
        loaded.myTasks = co_await std::move(mine);
    } catch (...) {
        loaded.myError = std::current_exception();
    }
    if (!api) {
        loaded.assignedError = std::make_exception_ptr(APIError::transport(u"Operation canceled"_s));
        co_return loaded;
    }
    try {
        auto given = api->getTasks(noGroup, assigner);
        loaded.assignedTasks = co_await std::move(given);
    } catch (...) {
        loaded.assignedError = std::current_exception();
    }
    co_return loaded;
}

} // namespace

TasksTabModel::TasksTabModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    rebuild();
    loadTasks();
}

void TasksTabModel::setSelectedSegment(int segment)
{
    const int chosen = segment == TasksTabContent::kAssignedTasks ? segment : TasksTabContent::kMyTasks;
    if (chosen == m_selectedSegment)
        return;
    m_selectedSegment = chosen;
    rebuild();
}

void TasksTabModel::setSelectedStatus(const QString &status)
{
    if (status == m_selectedStatus || !TasksTabContent::filterKeys().contains(status))
        return;
    m_selectedStatus = status;
    rebuild();
}

void TasksTabModel::loadTasks()
{
    const quint64 generation = ++m_loadGeneration;
    m_isLoading = true;
    m_loadError = nullptr;
    rebuild();
    auto fetch = fetchBoth(QPointer<APIService>(&m_deps.api));
    launch(
        this, std::move(fetch), [this, generation](Loaded loaded) { apply(generation, std::move(loaded)); },
        [](const std::exception_ptr &) {});
}

void TasksTabModel::apply(quint64 generation, Loaded loaded)
{
    // An older load that ends after a newer one began would show lists the
    // newer one is about to replace, and end its placeholder too early.
    if (generation != m_loadGeneration)
        return;
    m_myTasks = std::move(loaded.myTasks);
    m_assignedTasks = std::move(loaded.assignedTasks);
    m_loadError = loaded.myError ? loaded.myError : loaded.assignedError;
    m_isLoading = false;
    rebuild();
}

void TasksTabModel::completeTask(const QString &id)
{
    // Only the user's own list holds tasks they can complete.
    const auto mine = std::find_if(m_myTasks.begin(), m_myTasks.end(), [&](const QMTask &t) { return t.id == id; });
    if (mine != m_myTasks.end()) {
        mine->status = vocab::kTaskStatusCompleted;
        rebuild();
    }
    auto reply = m_deps.api.completeTask(id);
    launch(
        this, std::move(reply),
        [this, id](QMTask done) {
            const auto again
                = std::find_if(m_myTasks.begin(), m_myTasks.end(), [&](const QMTask &t) { return t.id == id; });
            if (again != m_myTasks.end()) {
                *again = std::move(done);
                rebuild();
            }
        },
        // The reload puts back what the server holds.
        [this](const std::exception_ptr &) { loadTasks(); });
}

void TasksTabModel::approveTask(const QString &id)
{
    auto reply = m_deps.api.approveTask(id);
    launch(
        this, std::move(reply), [this](const QMTask &) { loadTasks(); },
        [this](const std::exception_ptr &) { loadTasks(); });
}

void TasksTabModel::rejectTask(const QString &id)
{
    const std::optional<QString> noReason;
    auto reply = m_deps.api.rejectTask(id, noReason);
    launch(
        this, std::move(reply), [this](const QMTask &) { loadTasks(); },
        [this](const std::exception_ptr &) { loadTasks(); });
}

QCoro::Task<QMTask> TasksTabModel::createTask(CreateTaskBody body)
{
    // The model may go while the request is out: only the guard is read
    // after the wait.
    const QPointer<TasksTabModel> self(this);
    auto reply = m_deps.api.createTask(std::move(body));
    std::optional<QMTask> task;
    std::exception_ptr failure;
    try {
        task = co_await std::move(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->loadTasks();
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*task);
}

void TasksTabModel::rebuild()
{
    m_content = TasksTabContent::make({.myTasks = m_myTasks,
                                       .assignedTasks = m_assignedTasks,
                                       .selectedSegment = m_selectedSegment,
                                       .selectedStatus = m_selectedStatus,
                                       .isLoading = m_isLoading,
                                       .loadError = m_loadError},
                                      m_deps.text);
    emit contentChanged();
}

} // namespace qm
