// The user's own block rules as screens change them.

#include "State/AppState.h"

#include "Platform/Async.h"
#include "Platform/Log.h"
#include "Services/APIError.h"
#include "Services/APIService.h"

#include <algorithm>
#include <utility>

namespace qm {

QStringList AppState::blockListFolders() const
{
    return m_deps.blockListFolders.isEmpty() ? CategoryBlockLists::installedFolders() : m_deps.blockListFolders;
}

void AppState::removeBlockRule(const BlockRule &rule, std::function<void(std::exception_ptr)> onFailure)
{
    // Each removed rule with the place it held, first place first.
    QList<std::pair<qsizetype, BlockRule>> removed;
    QList<BlockRule> remaining;
    remaining.reserve(m_blockRules.size());
    for (qsizetype i = 0; i < m_blockRules.size(); ++i) {
        if (m_blockRules[i].id == rule.id)
            removed.append({i, m_blockRules[i]});
        else
            remaining.append(m_blockRules[i]);
    }
    setBlockRules(std::move(remaining));
    syncBlockingState();

    const quint64 session = m_session;
    const QString id = rule.id;
    launch(
        this, m_deps.services.api.deleteBlockRule(id), [] {},
        [this, session, id, removed = std::move(removed), onFailure = std::move(onFailure)](std::exception_ptr error) {
            if (isNotFound(error)) // already gone: what the deletion wanted
                return;
            log(QStringLiteral("[AppState] Deleting rule failed: ") + errorText(error));
            const bool present = std::any_of(m_blockRules.begin(), m_blockRules.end(),
                                             [&id](const BlockRule &r) { return r.id == id; });
            // A later sign-out or a reload that brought the rule back has
            // the last word.
            if (m_session == session && !present && !removed.isEmpty()) {
                QList<BlockRule> rules = m_blockRules;
                for (const auto &[place, kept] : removed)
                    rules.insert(std::min(place, rules.size()), kept);
                setBlockRules(std::move(rules));
                syncBlockingState();
            }
            if (onFailure)
                onFailure(error);
        });
}

} // namespace qm
