/*
 * Keeps the rule editor's input and rebuilds the whole displayed content from it in changed(),
 * which then emits contentChanged(). Each control writes one field of m_input and calls changed().
 * next() and back() move between the three steps. create() turns the input into a rule, asks the
 * store to add it and hands that save to m_request, which was given changed() to call.
 */
#include "ViewModels/SettingsTabs/CreateRuleModel.h"

#include "Platform/Clock.h"
#include "Platform/Text.h"
#include "Services/ApplicationCatalogue.h"
#include "State/AppState.h"

namespace qm {

CreateRuleModel::CreateRuleModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
    , m_request(
          this, [this] { changed(); }, SheetRequest::AfterSuccess::readyAgain)
{
    // The application list is read only here, so an app installed later is not offered until a new
    // editor is made.
    m_input.installedApps = m_deps.catalogue.scan();
    // Built at once so content() is complete before any control is touched.
    m_content = CreateRuleContent::make(m_input, m_deps.text);
}

CreateRuleModel::~CreateRuleModel() = default;

void CreateRuleModel::changed()
{
    m_content = CreateRuleContent::make(m_input, m_deps.text);
    emit contentChanged();
}

void CreateRuleModel::next()
{
    if (m_input.step == 1) {
        m_input.step = 2;
    } else if (m_input.step == 2 && CreateRuleContent::mayLeaveContentStep(m_input)) {
        m_input.step = 3;
    } else {
        return;
    }
    changed();
}

void CreateRuleModel::back()
{
    // Back is refused at step 1 and, at any step, while a save is outstanding.
    if (m_input.isCreating || m_input.step <= 1)
        return;
    --m_input.step;
    changed();
}

void CreateRuleModel::chooseCategory(const QString &key)
{
    m_input.selectedCategory = key;
    changed();
}

void CreateRuleModel::setCustomName(const QString &name)
{
    if (name == m_input.customName)
        return;
    m_input.customName = name;
    changed();
}

void CreateRuleModel::chooseMode(const QString &mode)
{
    m_input.blockMode = mode;
    changed();
}

void CreateRuleModel::toggleApp(const QString &bundleId)
{
    // QSet::remove reports whether the id was there, so one call toggles: a present id is dropped,
    // an absent one added.
    if (!m_input.selectedApps.remove(bundleId))
        m_input.selectedApps.insert(bundleId);
    changed();
}

void CreateRuleModel::setAppSearchText(const QString &text)
{
    if (text == m_input.appSearchText)
        return;
    m_input.appSearchText = text;
    changed();
}

void CreateRuleModel::setCustomDomains(const QString &text)
{
    if (text == m_input.customDomains)
        return;
    m_input.customDomains = text;
    changed();
}

void CreateRuleModel::choosePolicy(const QString &policy)
{
    m_input.policy = policy;
    changed();
}

void CreateRuleModel::chooseCooldownHours(qint64 hours)
{
    m_input.cooldownHours = hours;
    changed();
}

void CreateRuleModel::create()
{
    if (m_input.isCreating || m_input.step != 3)
        return;
    // A fresh id and the clock's time are taken on each attempt, so a retry after a failure sends
    // a new id.
    const BlockRule rule = CreateRuleContent::rule(m_input, newUuidString(), m_deps.clock.now());
    auto save = m_deps.state.addBlockRule(rule);
    m_request.send(std::move(save), m_input.isCreating, m_input.failure, [this] { emit finished(); });
}

} // namespace qm
