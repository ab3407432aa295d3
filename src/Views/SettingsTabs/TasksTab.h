#pragma once

#include "Views/Kit/KeyedRows.h"
#include "Views/Kit/TabPage.h"

#include <functional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace qm {

class CreateTaskSheet;
class QMButton;
class QMPillPicker;
class TaskRow;
class TasksTabModel;

// The tasks tab: the user's own tasks and the tasks they gave others, a
// segment picker, three status filters, the list and the create sheet. It
// draws the model's content and forwards input; rows are kept by task id
// and updated in place.
class TasksTab : public TabPage
{
    Q_OBJECT
public:
    // Opens the create sheet over the tab and returns it.
    using CreateSheet = std::function<CreateTaskSheet *(QWidget *over)>;

    TasksTab(TasksTabModel &model, CreateSheet createSheet, QWidget *parent = nullptr);

    TasksTabModel &model() const { return m_model; }
    // Opens a new create sheet (the header button does the same) and
    // returns it; it deletes itself when it closes.
    CreateTaskSheet *openCreateSheet();

    // The row showing a task, if the list shows it.
    TaskRow *row(const QString &taskId) const { return m_rows.value(taskId); }
    QList<TaskRow *> rows() const { return m_rows.ordered(); }

private:
    void redraw();
    void redrawRows();

    TasksTabModel &m_model;
    CreateSheet m_createSheet;
    QMButton *m_createButton = nullptr;
    QMPillPicker *m_segments = nullptr;
    QList<QAbstractButton *> m_filters;
    QWidget *m_errorBanner = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptySymbol = nullptr;
    QString m_emptySymbolName;
    QLabel *m_emptyText = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    KeyedRows<TaskRow> m_rows;
};

} // namespace qm
