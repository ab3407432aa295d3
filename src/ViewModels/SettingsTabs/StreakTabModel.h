#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/StreakTabContent.h"

#include <QObject>

namespace qm {

class AppState;
class Clock;

// The streak tab's model: the content of the store's streak on the clock's
// day, made again whenever the store publishes a new streak.
class StreakTabModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        const AppState &state;
        const Clock &clock;
        TextLookup text;
    };

    explicit StreakTabModel(Deps deps, QObject *parent = nullptr);

    const StreakTabContent &content() const { return m_content; }

signals:
    void contentChanged();

private:
    void reload();

    Deps m_deps;
    StreakTabContent m_content;
};

} // namespace qm
