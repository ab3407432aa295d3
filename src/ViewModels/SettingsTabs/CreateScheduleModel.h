#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/CreateScheduleContent.h"
#include "ViewModels/SettingsTabs/SheetRequest.h"

#include <QObject>

#include <functional>

namespace qm {

class AppState;

// The schedule editor's state and what its controls do. Create saves
// through the store, which lists the backend's copy also when the editor
// was closed meanwhile.
class CreateScheduleModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        AppState &state;
        // The time zone a new schedule runs in: the system's, read at Create.
        std::function<QString()> timeZoneId = {};
        TextLookup text;
    };

    explicit CreateScheduleModel(Deps deps, QObject *parent = nullptr);
    ~CreateScheduleModel() override;

    const CreateScheduleInput &input() const { return m_input; }
    const CreateScheduleContent &content() const { return m_content; }

    void setName(const QString &name);
    void chooseType(const QString &type);
    void setSelectedDays(const QSet<int> &days);
    void setStartTime(const QString &time);
    void setEndTime(const QString &time);
    // Saves the schedule (only while Create is enabled); finished() once the
    // backend has it, the failure in the content otherwise.
    void create();

    // The system's time zone identifier, "UTC" when it has none.
    static QString systemTimeZoneId();

signals:
    void contentChanged();
    // The schedule is saved: the editor closes.
    void finished();

private:
    void changed();

    Deps m_deps;
    CreateScheduleInput m_input;
    CreateScheduleContent m_content;
    SheetRequest m_request;
};

} // namespace qm
