#pragma once

#include "Models/GuardianBlockRule.h"
#include "Services/TextLookup.h"
#include "Views/GuardianDashboardView/GuardianCardDialogs.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace qm {

class APIService;
class ApplicationCatalogue;
class GuardianIllustrationPicker;
class GuardianRuleSheet;
class GuardianTaskSheet;

// Opens the dialogs of a controlled user's card, each new, window-modal
// over parent's window, with open(). Each sheet's model is made a child of
// owner (the dashboard's model), so its request ends and calls back even
// after the sheet is closed, and changes nothing once the owner is gone;
// the model retires itself when the sheet is closed and no request is in
// flight. The sheet deletes itself on closing.
class GuardianDialogs
{
public:
    // A new guardian rule for the connection; onCreated after the backend
    // has it.
    static GuardianRuleSheet *openRuleSheet(QWidget *parent, QObject *owner, APIService &api,
                                            ApplicationCatalogue &catalogue, const QString &connectionId,
                                            std::function<void()> onCreated, const TextLookup &text);

    // A task for the connection's user; guardianRules are offered as the
    // rule it unlocks. onCreated after the backend has it.
    static GuardianTaskSheet *openTaskSheet(QWidget *parent, QObject *owner, APIService &api,
                                            const QString &connectionId, const QList<GuardianBlockRule> &guardianRules,
                                            std::function<void()> onCreated, const TextLookup &text);

    // The block-screen picture for the connection, starting from
    // selectedKey; onSelect after the backend has the choice, with the key
    // sent ("" for the automatic picture).
    static GuardianIllustrationPicker *openIllustrationPicker(QWidget *parent, QObject *owner, APIService &api,
                                                              const QString &connectionId,
                                                              const std::optional<QString> &selectedKey,
                                                              std::function<void(const QString &key)> onSelect,
                                                              const TextLookup &text);

    // The card's factory over the three, their models children of owner.
    static GuardianCardDialogs forCard(QObject *owner, APIService &api, ApplicationCatalogue &catalogue,
                                       const TextLookup &text);
};

} // namespace qm
