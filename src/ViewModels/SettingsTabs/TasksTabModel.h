#pragma once

#include "Models/CreateTaskBody.h"
#include "Models/QMTask.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/TasksTabContent.h"

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <functional>

namespace qm {

class APIService;

// The tasks tab's state: its own two task lists, loaded from the backend
// (never from the store), the chosen segment and filter, and the actions of
// the rows and of the create sheet. Every request starts here, tied to this
// model: once the tab is gone, no answer changes anything.
class TasksTabModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        APIService &api;
        TextLookup text;
    };

    // Loads both lists at once: the tab loads when it is made.
    explicit TasksTabModel(Deps deps, QObject *parent = nullptr);

    const QList<QMTask> &myTasks() const { return m_myTasks; }
    const QList<QMTask> &assignedTasks() const { return m_assignedTasks; }
    int selectedSegment() const { return m_selectedSegment; }
    const QString &selectedStatus() const { return m_selectedStatus; }
    bool isLoading() const { return m_isLoading; }
    // The failure of the newest load (the first list's when both failed);
    // none while a load runs or when both lists came.
    std::exception_ptr loadError() const { return m_loadError; }

    const TasksTabContent &content() const { return m_content; }
    // The lookup the content was made with, for the sheets the tab opens.
    const TextLookup &text() const { return m_deps.text; }

    // Only what is shown changes: neither sends a request.
    void setSelectedSegment(int segment);
    void setSelectedStatus(const QString &status);

    // Reloads both lists, the user's own first. A load started later wins:
    // the answers of an earlier one are dropped.
    void loadTasks();
    // Marks the user's own task done at once; the server's copy replaces it
    // on success, and a failure reloads both lists.
    void completeTask(const QString &id);
    // Both end in a reload, whether the request succeeded or not.
    void approveTask(const QString &id);
    void rejectTask(const QString &id);

    // Sends a new task, then reloads both lists whatever the answer while
    // this model lives; the answer (or the failure) goes on to whoever
    // awaits it, so a sheet closed meanwhile hears nothing and the tab still
    // reloads.
    QCoro::Task<QMTask> createTask(CreateTaskBody body);

    // Both lists as one load found them, with each list's failure.
    struct Loaded;

signals:
    void contentChanged();

private:
    void apply(quint64 generation, Loaded loaded);
    void rebuild();

    Deps m_deps;
    QList<QMTask> m_myTasks;
    QList<QMTask> m_assignedTasks;
    int m_selectedSegment = TasksTabContent::kMyTasks;
    QString m_selectedStatus = QStringLiteral("all");
    bool m_isLoading = true;
    std::exception_ptr m_loadError;
    quint64 m_loadGeneration = 0;
    TasksTabContent m_content;
};

} // namespace qm
