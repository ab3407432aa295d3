#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/CreateRuleContent.h"
#include "ViewModels/SettingsTabs/SheetRequest.h"

#include <QObject>

namespace qm {

class AppState;
class ApplicationCatalogue;
class Clock;

// The rule editor's state and what its controls do. The catalogue is read
// once, when the editor is made; Create saves through the store, which
// finishes the save even when the editor is gone by then.
class CreateRuleModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        AppState &state;
        ApplicationCatalogue &catalogue;
        const Clock &clock;
        TextLookup text;
    };

    explicit CreateRuleModel(Deps deps, QObject *parent = nullptr);
    ~CreateRuleModel() override;

    const CreateRuleInput &input() const { return m_input; }
    const CreateRuleContent &content() const { return m_content; }

    // Step 1 to 2 always; 2 to 3 while step 2 may go on.
    void next();
    // 3 to 2 (not while saving), 2 to 1.
    void back();
    void chooseCategory(const QString &key);
    void setCustomName(const QString &name);
    void chooseMode(const QString &mode);
    void toggleApp(const QString &bundleId);
    void setAppSearchText(const QString &text);
    void setCustomDomains(const QString &text);
    void choosePolicy(const QString &policy);
    void chooseCooldownHours(qint64 hours);
    // Saves the rule; finished() once the backend has it, the failure in the
    // content otherwise (every choice kept).
    void create();

signals:
    void contentChanged();
    // The rule is saved: the editor closes.
    void finished();

private:
    void changed();

    Deps m_deps;
    CreateRuleInput m_input;
    CreateRuleContent m_content;
    SheetRequest m_request;
};

} // namespace qm
