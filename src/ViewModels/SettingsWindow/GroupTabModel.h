#pragma once

#include "ViewModels/SettingsWindow/GroupTabContent.h"

#include <QObject>

namespace qm {

class APIService;

// The group tab: loads the board of the user's group when it is made and,
// after a failure, when asked again. It sends nothing else.
class GroupTabModel : public QObject
{
    Q_OBJECT
public:
    // The only group the board shows.
    static constexpr auto kGroupId = "default";

    struct Deps
    {
        APIService &api;
        TextLookup text;
    };

    explicit GroupTabModel(Deps deps, QObject *parent = nullptr);

    const GroupTabContent &content() const { return m_content; }

    void load();

signals:
    void contentChanged();

private:
    void publish();

    Deps m_deps;
    GroupTabContent::Input m_input;
    GroupTabContent m_content;
};

} // namespace qm
