#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/AppGate/MaintenanceContent.h"

#include <QObject>

namespace qm {

class AppState;

// The maintenance window's model: the store's maintenance message made into
// the screen's content, made again whenever the store's message changes.
class MaintenanceModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        const AppState &state;
        TextLookup text;
    };

    explicit MaintenanceModel(Deps deps, QObject *parent = nullptr);

    const MaintenanceContent &content() const { return m_content; }

signals:
    void contentChanged();

private:
    void reload();

    Deps m_deps;
    MaintenanceContent m_content;
};

} // namespace qm
