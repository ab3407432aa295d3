#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerContent.h"
#include "ViewModels/GuardianDashboardView/GuardianSheetModel.h"

#include <functional>
#include <optional>

namespace qm {

class APIService;

// The illustration picker's state and what its controls do. One model per
// presentation: the illustrations are asked for once, when it is made, and
// that load ends with the sheet (stopLoading). The Save belongs to the
// model, which outlives its sheet: onSelect runs after a success only,
// once, with the key that was sent.
class GuardianIllustrationPickerModel : public GuardianSheetModel
{
    Q_OBJECT
public:
    struct Deps
    {
        APIService &api;
        QString connectionId;
        // The key stored for the connection now; none or empty is automatic.
        std::optional<QString> selectedKey;
        // After a saved choice, with the key sent ("" for automatic).
        std::function<void(const QString &key)> onSelect;
        TextLookup text;
    };

    explicit GuardianIllustrationPickerModel(Deps deps, QObject *parent = nullptr);
    ~GuardianIllustrationPickerModel() override;

    const GuardianIllustrationPickerInput &input() const { return m_input; }
    const GuardianIllustrationPickerContent &content() const { return m_content; }

    // Selects a tile (empty: the automatic one); also while saving.
    void choose(const QString &key);
    // Sends the choice once; a second press while it is in flight does
    // nothing.
    void save();

private:
    void changed() override;

    Deps m_deps;
    GuardianIllustrationPickerInput m_input;
    GuardianIllustrationPickerContent m_content;
};

} // namespace qm
