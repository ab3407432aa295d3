/*
 * Shows the schedule tab from ScheduleTabModel's content: a new-schedule button, a failure line,
 * an empty state and one ScheduleRow per schedule. apply reads the whole content again at
 * construction and on each contentChanged. Rows are kept in m_rows by id, so a schedule that stays
 * keeps its widget. The new-schedule button hands the tab to openEditor, and a row's delete
 * request goes through a confirmation before the model deletes the schedule.
 */
#include "Views/SettingsTabs/ScheduleTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/ScheduleTabModel.h"
#include "Views/Kit/DeleteConfirmation.h"
#include "Views/SettingsTabs/ScheduleRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

ScheduleTab::ScheduleTab(ScheduleTabModel &model, std::function<void(QWidget *)> openEditor, QWidget *parent)
    : TabPage(model.content().title, parent)
    , m_model(model)
    , m_openEditor(std::move(openEditor))
{
    setObjectName(QStringLiteral("scheduleTab"));
    m_newSchedule = new QMButton(model.content().newScheduleTitle, QStringLiteral("plus"), QMButton::Style::secondary);
    m_newSchedule->setObjectName(QStringLiteral("newSchedule"));
    // An empty openEditor leaves the button doing nothing.
    connect(m_newSchedule, &QAbstractButton::clicked, this, [this] {
        if (m_openEditor)
            m_openEditor(this);
    });
    addHeaderAction(m_newSchedule);

    m_failure = wrappedPlainLabel({}, SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft, "failure");
    addWidget(m_failure);

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("empty"));
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 40, 0, 40);
    empty->setSpacing(12);
    auto *clock = new QLabel;
    clock->setPixmap(SystemSymbol::pixmap(QStringLiteral("clock"), 32, Color::qmTextMuted(), devicePixelRatioF()));
    clock->setAlignment(Qt::AlignCenter);
    m_emptyTitle = plainLabel({}, SystemFont::font(14), Color::qmTextSecondary(), "emptyTitle");
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyDescription
        = wrappedPlainLabel({}, SystemFont::font(12), Color::qmTextMuted(), Qt::AlignCenter, "emptyDescription");
    empty->addWidget(clock);
    empty->addWidget(m_emptyTitle);
    empty->addWidget(m_emptyDescription);
    addWidget(m_empty);

    connect(&m_model, &ScheduleTabModel::contentChanged, this, &ScheduleTab::apply);
    apply();
}

void ScheduleTab::apply()
{
    const ScheduleTabContent &c = m_model.content();
    titleLabel()->setText(c.title);
    m_newSchedule->setTitle(c.newScheduleTitle);
    m_failure->setText(c.failureText.value_or(QString()));
    // The failure line shows only when the model has failure text.
    m_failure->setVisible(c.failureText.has_value());
    m_empty->setVisible(c.showsEmpty);
    m_emptyTitle->setText(c.emptyTitle);
    m_emptyDescription->setText(c.emptyDescription);

    // Rows by id: kept and updated in place, new ones made, gone ones
    // retired after the event that removed them.
    QHash<QString, ScheduleRow *> kept;
    for (const ScheduleRowContent &content : c.rows) {
        // A repeated id keeps only its first row; later duplicates are skipped here and again when
        // placing.
        if (kept.contains(content.id))
            continue;
        // take removes the row from m_rows, so what is left there after the loop are the rows of
        // schedules that are gone.
        ScheduleRow *row = m_rows.take(content.id);
        if (row) {
            // Content that did not change is not applied again.
            if (row->content() != content)
                row->setContent(content);
        } else {
            // New rows are read aloud with the confirm text current at the time they are made.
            row = new ScheduleRow(content, ScheduleRow::Form::detail, c.confirmDeleteText);
            connect(row, &ScheduleRow::deleteRequested, this, [this, id = content.id] { confirmDelete(id); });
        }
        kept.insert(content.id, row);
    }
    for (ScheduleRow *gone : std::as_const(m_rows)) {
        // Hidden now so they leave the screen at once.
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    // In the store's order, after the failure line and the empty state.
    int index = column()->indexOf(m_empty) + 1;
    // Rows start right after the empty state: with the failure line at 0 and the empty state at 1,
    // they go at 2, 3 and on.
    QSet<QString> placed;
    for (const ScheduleRowContent &content : c.rows) {
        if (placed.contains(content.id))
            continue;
        placed.insert(content.id);
        ScheduleRow *row = m_rows.value(content.id);
        // A row moves only when it is not already in its place; a new row is not in the column
        // yet, gives -1 and is inserted.
        if (column()->indexOf(row) != index) {
            column()->removeWidget(row);
            column()->insertWidget(index, row);
        }
        row->show();
        ++index;
    }
}

void ScheduleTab::confirmDelete(const QString &id)
{
    const ScheduleTabContent &c = m_model.content();
    // The guarded pointer makes a confirmation answered after the model is gone do nothing; the id
    // is copied into the callback.
    QPointer<ScheduleTabModel> model(&m_model);
    // The texts are those of the content at the time the question opens.
    openDeleteConfirmation(this, c.deleteTitle, c.deleteMessage, c.confirmCancelText, c.confirmDeleteText, [model, id] {
        if (model)
            model->deleteSchedule(id);
    });
}

} // namespace qm
