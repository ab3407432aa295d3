#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerModel.h"

#include "Platform/Async.h"
#include "Services/APIService.h"

namespace qm {

GuardianIllustrationPickerModel::GuardianIllustrationPickerModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
    , m_loads(std::make_unique<QObject>())
{
    m_input.currentKey = m_deps.selectedKey.value_or(QString());
    m_content = GuardianIllustrationPickerContent::make(m_input, m_deps.text);
    auto load = m_deps.api.getIllustrations();
    launch(
        m_loads.get(), std::move(load),
        [this](QList<IllustrationOption> illustrations) {
            m_input.illustrations = std::move(illustrations);
            changed();
        },
        // Nothing listed: the automatic tile alone is offered.
        [](const std::exception_ptr &) {});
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
    m_input.isSaving = true;
    m_input.failure = nullptr;
    m_inFlight = true;
    // The key goes to onSelect as sent: a tile tapped while the request is
    // on its way is not what was saved.
    const QString sent = m_input.currentKey;
    auto request
        = m_deps.api.updateConnectionSettings(m_deps.connectionId, GuardianIllustrationPickerContent::settings(sent));
    changed();
    launch(
        this, std::move(request),
        [this, sent](const SharingConnection &) {
            m_inFlight = false;
            if (m_deps.onSelect)
                m_deps.onSelect(sent);
            emit finished();
            emit workEnded();
        },
        [this](const std::exception_ptr &error) {
            m_inFlight = false;
            m_input.isSaving = false;
            m_input.failure = error;
            changed();
            emit workEnded();
        });
}

void GuardianIllustrationPickerModel::stopLoading()
{
    m_loads.reset();
}

} // namespace qm
