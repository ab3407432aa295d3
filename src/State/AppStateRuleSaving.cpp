// The rule editor's save.

#include "State/AppState.h"

#include "Models/Json.h"
#include "Platform/Log.h"
#include "Services/APIError.h"
#include "Services/APIService.h"

#include <QJsonObject>
#include <QPointer>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// What the hand-over reads of a rule; the backend's own fields (owner,
// times) change nothing that is blocked.
bool blocksAlike(const BlockRule &a, const BlockRule &b)
{
    QJsonObject left = encodeJson(a).toObject();
    QJsonObject right = encodeJson(b).toObject();
    for (const QString &key : {u"id"_s, u"userId"_s, u"createdAt"_s, u"updatedAt"_s}) {
        left.remove(key);
        right.remove(key);
    }
    return left == right;
}

qsizetype indexOfRule(const QList<BlockRule> &rules, const QString &id)
{
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (rules.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

QCoro::Task<BlockRule> AppState::addBlockRule(BlockRule rule)
{
    QPointer<AppState> self(this);
    const QString localId = rule.id;

    // In force before the backend hears of it.
    QList<BlockRule> rules = m_blockRules;
    rules.append(rule);
    setBlockRules(std::move(rules));
    syncBlockingState();

    BlockRule saved;
    std::exception_ptr failure;
    try {
        auto request = m_deps.services.api.createBlockRule(rule);
        saved = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    // The store itself went away meanwhile: nobody is left to update.
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return saved;
    }

    const qsizetype at = indexOfRule(m_blockRules, localId);
    if (failure) {
        // The text goes in as an argument: what the server says is no format.
        log(u"[CreateRule] API failed: "_s + userFacingDescription(failure));
        // A rule the backend does not have would vanish at the next load
        // while it looked saved; the editor keeps the choices to try again.
        if (at >= 0) {
            QList<BlockRule> without = m_blockRules;
            without.removeAt(at);
            setBlockRules(std::move(without));
            syncBlockingState();
        }
        std::rethrow_exception(failure);
    }

    // Replaced in place; a rule that a reload or a deletion took away
    // meanwhile is not brought back.
    if (at >= 0) {
        const bool sameBlocking = blocksAlike(m_blockRules.at(at), saved);
        QList<BlockRule> replaced = m_blockRules;
        replaced[at] = saved;
        setBlockRules(std::move(replaced));
        if (!sameBlocking)
            syncBlockingState();
    }
    co_return saved;
}

} // namespace qm
