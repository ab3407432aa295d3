#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetContent.h"
#include "ViewModels/GuardianDashboardView/GuardianSheetModel.h"

#include <functional>

namespace qm {

class APIService;
class ApplicationCatalogue;

// The guardian rule sheet's state and what its controls do. The catalogue
// is read once, when the model is made (one model per presentation). The
// model is meant to outlive its sheet: a Create still ends after the sheet
// was closed, and onCreated runs after a success only, once.
class GuardianRuleSheetModel : public GuardianSheetModel
{
    Q_OBJECT
public:
    struct Deps
    {
        APIService &api;
        ApplicationCatalogue &catalogue;
        // The guardian connection that receives the rule.
        QString connectionId;
        // After the backend has the rule; the guardian's data reloads.
        std::function<void()> onCreated;
        TextLookup text;
    };

    explicit GuardianRuleSheetModel(Deps deps, QObject *parent = nullptr);
    ~GuardianRuleSheetModel() override;

    const GuardianRuleSheetInput &input() const { return m_input; }
    const GuardianRuleSheetContent &content() const { return m_content; }

    void next();
    // Also while a Create is in flight: the guardian may go back and cancel.
    void back();
    void chooseCategory(const QString &key);
    void setCustomName(const QString &name);
    void chooseMode(const QString &mode);
    void toggleApp(const QString &bundleId);
    void setAppSearchText(const QString &text);
    void setCustomDomains(const QString &text);
    // Sends the rule once; a second press while it is in flight does nothing,
    // nor a press while a websites line is no website (the line is what to
    // mend).
    void create();

private:
    void changed() override;

    Deps m_deps;
    GuardianRuleSheetInput m_input;
    GuardianRuleSheetContent m_content;
};

} // namespace qm
