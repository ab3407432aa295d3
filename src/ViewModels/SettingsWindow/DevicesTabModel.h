#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/SettingsWindow/DevicesTabContent.h"

#include <QObject>

namespace qm {

class AppState;

// The devices tab's model: the content of the store's device list, made
// again when the list or this computer's device changes.
class DevicesTabModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        const AppState &state;
        TextLookup text;
    };

    explicit DevicesTabModel(Deps deps, QObject *parent = nullptr);

    const DevicesTabContent &content() const { return m_content; }

signals:
    void contentChanged();

private:
    void reload();

    Deps m_deps;
    DevicesTabContent m_content;
};

} // namespace qm
