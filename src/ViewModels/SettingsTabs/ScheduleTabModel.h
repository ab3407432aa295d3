#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/ScheduleTabContent.h"

#include <QObject>

namespace qm {

class AppState;

// The schedule tab's model: the store's schedules as rows, and deletion
// through the store (which finishes it also when the tab is gone).
class ScheduleTabModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        AppState &state;
        TextLookup text;
    };

    explicit ScheduleTabModel(Deps deps, QObject *parent = nullptr);
    ~ScheduleTabModel() override;

    const ScheduleTabContent &content() const { return m_content; }

    // Deletes on the backend; the row goes when the backend confirms, a
    // failure shows on the tab and the row stays.
    void deleteSchedule(const QString &id);

signals:
    void contentChanged();

private:
    void reload();

    Deps m_deps;
    std::exception_ptr m_failure;
    ScheduleTabContent m_content;
};

} // namespace qm
