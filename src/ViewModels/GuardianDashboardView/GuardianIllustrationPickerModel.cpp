#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerModel.h"

#include "Services/APIService.h"

namespace qm {

GuardianIllustrationPickerModel::GuardianIllustrationPickerModel(Deps deps, QObject *parent)
    : GuardianSheetModel(parent)
    , m_deps(std::move(deps))
{
    m_input.currentKey = m_deps.selectedKey.value_or(QString());
    m_content = GuardianIllustrationPickerContent::make(m_input, m_deps.text);
    // With nothing listed the automatic tile alone is offered.
    auto illustrations = m_deps.api.getIllustrations();
    load(std::move(illustrations), [this](QList<IllustrationOption> listed) {
        m_input.illustrations = std::move(listed);
        changed();
    });
}

GuardianIllustrationPickerModel::~GuardianIllustrationPickerModel() = default;

void GuardianIllustrationPickerModel::changed()
{
    m_content = GuardianIllustrationPickerContent::make(m_input, m_deps.text);
    emit contentChanged();
}

void GuardianIllustrationPickerModel::choose(const QString &key)
{
    if (key == m_input.currentKey)
        return;
    m_input.currentKey = key;
    changed();
}

void GuardianIllustrationPickerModel::save()
{
    if (m_input.isSaving)
        return;
    // The key goes to onSelect as sent: a tile tapped while the request is
    // on its way is not what was saved.
    const QString sent = m_input.currentKey;
    auto request
        = m_deps.api.updateConnectionSettings(m_deps.connectionId, GuardianIllustrationPickerContent::settings(sent));
    send(std::move(request), m_input.isSaving, m_input.failure, [this, sent] {
        if (m_deps.onSelect)
            m_deps.onSelect(sent);
    });
}

} // namespace qm
