#pragma once

#include "Views/Kit/KeyedRows.h"
#include "Views/Kit/TabPage.h"

#include <functional>
#include <utility>

class QAbstractButton;
class QLabel;
class QSpacerItem;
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
//
// A list can hold thousands of tasks, so the tab makes rows only for the
// tasks on screen and about a screen's height above and below them; spacers
// of the other rows' height stand in for the rest, so the scroll bar shows
// the whole list. Scrolling, or moving through the rows with the keyboard,
// makes the rows that come into reach and lets go of those left far behind.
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

    // The row showing a task, if the list has made one for it (see above).
    TaskRow *row(const QString &taskId) const { return m_rows.value(taskId); }
    QList<TaskRow *> rows() const { return m_rows.ordered(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void redrawRows();
    // The tasks (as positions in the list) that should have rows for the
    // viewport where it stands: `margin` above and below it besides.
    std::pair<qsizetype, qsizetype> reach(int margin) const;
    // Makes rows for the tasks coming into reach after a scroll or a resize.
    void followViewport();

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
    QAbstractButton *m_retry = nullptr;
    // In the list's column: the height of the tasks above and below those
    // with rows.
    QSpacerItem *m_above = nullptr;
    QSpacerItem *m_below = nullptr;
    // Where in the content's rows each task of the list is (an id met
    // again is listed once).
    QList<qsizetype> m_listed;
    // The tasks with rows: from the list's position m_first, m_made of them.
    qsizetype m_first = 0;
    qsizetype m_made = 0;
    int m_rowHeight = 64;
    bool m_makingRows = false;
    KeyedRows<TaskRow> m_rows;
};

} // namespace qm
