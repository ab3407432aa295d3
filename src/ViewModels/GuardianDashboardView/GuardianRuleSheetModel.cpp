/*
 * Keeps the rule sheet's input and remakes its content after each change that makes a difference.
 * Every setter returns early when the value is already held, so contentChanged fires only on a
 * real change. create is the sheet's one request and goes through the shared send, which sets
 * isCreating and failure and calls onCreated after a success.
 */
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetModel.h"

#include "Services/APIService.h"
#include "Services/ApplicationCatalogue.h"

namespace qm {

GuardianRuleSheetModel::GuardianRuleSheetModel(Deps deps, QObject *parent)
    : GuardianSheetModel(parent)
    , m_deps(std::move(deps))
{
    // The catalogue is scanned once here, and the installed apps stay fixed for this presentation.
    m_input.installedApps = m_deps.catalogue.scan();
    m_content = GuardianRuleSheetContent::make(m_input, m_deps.text);
}

GuardianRuleSheetModel::~GuardianRuleSheetModel() = default;

void GuardianRuleSheetModel::changed()
{
    m_content = GuardianRuleSheetContent::make(m_input, m_deps.text);
    emit contentChanged();
}

void GuardianRuleSheetModel::next()
{
    // next and back only move between steps 1 and 2; a call from the other step changes nothing
    // and emits nothing.
    if (m_input.step != 1)
        return;
    m_input.step = 2;
    changed();
}

void GuardianRuleSheetModel::back()
{
    if (m_input.step != 2)
        return;
    m_input.step = 1;
    changed();
}

void GuardianRuleSheetModel::chooseCategory(const QString &key)
{
    if (key == m_input.selectedCategory)
        return;
    m_input.selectedCategory = key;
    changed();
}

void GuardianRuleSheetModel::setCustomName(const QString &name)
{
    if (name == m_input.customName)
        return;
    m_input.customName = name;
    changed();
}

void GuardianRuleSheetModel::chooseMode(const QString &mode)
{
    if (mode == m_input.blockMode)
        return;
    m_input.blockMode = mode;
    changed();
}

void GuardianRuleSheetModel::toggleApp(const QString &bundleId)
{
    // remove reports whether the id was present, so one lookup both removes a chosen app and adds
    // an unchosen one.
    if (!m_input.selectedApps.remove(bundleId))
        m_input.selectedApps.insert(bundleId);
    changed();
}

void GuardianRuleSheetModel::setAppSearchText(const QString &text)
{
    if (text == m_input.appSearchText)
        return;
    m_input.appSearchText = text;
    changed();
}

void GuardianRuleSheetModel::setCustomDomains(const QString &text)
{
    if (text == m_input.customDomains)
        return;
    m_input.customDomains = text;
    changed();
}

void GuardianRuleSheetModel::create()
{
    // A line that is no website is never sent, whoever asks: the rule would
    // block nothing of it.
    if (m_input.isCreating || !m_content.createEnabled || !GuardianRuleSheetContent::maySend(m_input))
        return;
    auto request = m_deps.api.createGuardianRule(m_deps.connectionId, GuardianRuleSheetContent::body(m_input));
    // isCreating and failure are passed by reference, so the request updates the input directly
    // and the next changed() shows the busy or failed state.
    send(std::move(request), m_input.isCreating, m_input.failure, m_deps.onCreated);
}

} // namespace qm
