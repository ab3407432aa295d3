// Block rule and schedule routes: the user's own rules, the rules in force
// for them (their own and their guardians'), and their schedules.
#include "DevBackend.h"
#include "DevRouteKit.h"

#include "Models/EffectiveRulesResponse.h"
#include "Models/Vocabulary.h"

#include <QRegularExpression>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// Block-rule and schedule routes over m_state: users list, create and delete their own rules and
// schedules, whose ids are chosen by the device, and read the rules in force for them. Creation
// checks every field before requireNewId and only then stamps the owner and times, so a rejected
// request stores nothing. Deleting a rule also strips its id from the caller's schedules, which
// keeps the ruleIds checked at schedule creation pointing at existing rules. The effective view
// merges the caller's rules with guardian rules aimed at them and lists the active connections
// that control them. The constant caps cooldownHours at 8760, one non-leap year.
constexpr qint64 kHoursPerYear = 24 * 365;

// Absent times pass. A given one must be two-digit 24-hour HH:MM, so "9:00" and "24:00" are
// rejected.
void requireClockTime(const std::optional<QString> &time, QLatin1StringView field)
{
    // Built once, on the first call.
    static const QRegularExpression pattern(u"^([01][0-9]|2[0-3]):[0-5][0-9]$"_s);
    if (time && !pattern.match(*time).hasMatch())
        throw DevError{400, u"%1 must be a time of day such as \"09:00\""_s.arg(field)};
}

} // namespace

void DevBackend::installRuleRoutes()
{
    // --- block rules ------------------------------------------------------------
    addRoute("GET", u"/block-rules"_s, Access::authenticated,
             [this](const DevRequest &request) { return reply(ownedBy(m_state.blockRules, request.userId)); });

    // Rules are made on the device with their id; the backend keeps it, so
    // the device can match its own copy with the answer.
    addRoute("POST", u"/block-rules"_s, Access::authenticated, [this](const DevRequest &request) {
        BlockRule rule = bodyAs<BlockRule>(request);
        requireText(rule.id, "id"_L1);
        requireText(rule.unblockPolicy, "unblockPolicy"_L1);
        // Any other policy may omit cooldownHours.
        if (rule.unblockPolicy == vocab::kPolicyCooldown && !rule.cooldownHours)
            throw DevError{400, u"cooldownHours is required with the policy \"cooldown\""_s};
        // A cooldownHours sent with another policy is range-checked too.
        if (rule.cooldownHours)
            requireRange(*rule.cooldownHours, 1, kHoursPerYear, "cooldownHours"_L1);
        requireNewId(m_state.blockRules, rule.id, u"block rule"_s);
        // The owner is taken from the session and overrides the body.
        rule.userId = request.userId;
        // A creation time sent by the device is kept, while updatedAt always becomes the server's
        // now.
        if (!rule.createdAt)
            rule.createdAt = m_state.now();
        rule.updatedAt = m_state.now();
        m_state.blockRules.append(rule);
        // Replies 201 with the stored rule, its id unchanged.
        return reply(rule, 201);
    });

    addRoute("DELETE", u"/block-rules/{id}"_s, Access::authenticated, [this](const DevRequest &request) {
        const QString id = request.captures.value(0);
        removeOwned(m_state.blockRules, id, request.userId, u"block rule"_s);
        // Only the caller's schedules are touched, and removeAll drops every copy of the id.
        for (BlockSchedule &schedule : m_state.schedules) {
            if (schedule.userId == request.userId)
                schedule.ruleIds.removeAll(id);
        }
        return acknowledged();
    });

    // The user's own rules and those their guardians set, each marked with
    // where it comes from.
    addRoute("GET", u"/block-rules/effective"_s, Access::authenticated, [this](const DevRequest &request) {
        const QString &me = request.userId;
        // Both kinds of rule carry the same fields of what they block.
        const auto effectiveOf = [&me](const auto &rule, const QString &source) {
            EffectiveRule effective;
            effective.id = rule.id;
            effective.userId = me;
            effective.category = rule.category;
            effective.customName = rule.customName;
            effective.enabled = rule.enabled;
            effective.customDomains = rule.customDomains;
            effective.customApps = rule.customApps;
            effective._source = source;
            return effective;
        };
        EffectiveRulesResponse response;
        // The caller's own rules come first, in stored order, then guardian rules; neither loop
        // filters on enabled.
        for (const BlockRule &rule : m_state.blockRules) {
            if (rule.userId == me)
                response.rules.append(effectiveOf(rule, u"user"_s));
        }
        // Guardian rules are matched by controlledUserId alone, whether or not their connection is
        // active.
        for (const GuardianBlockRule &rule : m_state.guardianRules) {
            if (rule.controlledUserId != me)
                continue;
            EffectiveRule effective = effectiveOf(rule, vocab::kRuleOriginGuardian);
            effective._connectionId = rule.connectionId;
            response.rules.append(effective);
        }
        // Only active connections appear in this list.
        for (const SharingConnection &connection : m_state.connections) {
            if (connection.controlledUserId != me || !connection.isActive)
                continue;
            GuardianConnectionInfo info;
            info.id = connection.id;
            // Fills in the default when the connection has no mode.
            info.flexibilityMode = vocab::flexibilityModeOrDefault(connection.flexibilityMode);
            info.customBlockMessage = connection.customBlockMessage;
            info.blockIllustrationKey = connection.blockIllustrationKey;
            response.guardianConnections.append(info);
        }
        return reply(response);
    });

    // --- schedules --------------------------------------------------------------
    addRoute("GET", u"/schedules"_s, Access::authenticated,
             [this](const DevRequest &request) { return reply(ownedBy(m_state.schedules, request.userId)); });

    addRoute("POST", u"/schedules"_s, Access::authenticated, [this](const DevRequest &request) {
        BlockSchedule schedule = bodyAs<BlockSchedule>(request);
        requireText(schedule.id, "id"_L1);
        requireText(schedule.name, "name"_L1);
        requireText(schedule.timezone, "timezone"_L1);
        requireOneOf(schedule.scheduleType, {vocab::kScheduleTypeAlways, vocab::kScheduleTypeRecurring},
                     "scheduleType"_L1);
        // An "always" schedule may still carry times; they are checked for form below but not
        // required.
        if (schedule.scheduleType == vocab::kScheduleTypeRecurring && (!schedule.startTime || !schedule.endTime))
            throw DevError{400, u"A recurring schedule needs startTime and endTime"_s};
        requireClockTime(schedule.startTime, "startTime"_L1);
        requireClockTime(schedule.endTime, "endTime"_L1);
        // An absent list passes, and a repeated day code is accepted.
        for (const QString &day : schedule.days.value_or(QList<QString>{})) {
            if (std::none_of(vocab::kDayCodes.begin(), vocab::kDayCodes.end(),
                             [&](QLatin1StringView code) { return day == code; }))
                throw DevError{400, u"days holds an unknown day code: "_s + day};
        }
        // Each id must name one of the caller's block rules; an empty list passes.
        for (const QString &ruleId : schedule.ruleIds) {
            if (std::none_of(m_state.blockRules.begin(), m_state.blockRules.end(),
                             [&](const BlockRule &r) { return r.id == ruleId && r.userId == request.userId; }))
                throw DevError{400, u"ruleIds names a rule that is not yours: "_s + ruleId};
        }
        // Checked last, after every field, as for block rules.
        requireNewId(m_state.schedules, schedule.id, u"schedule"_s);
        schedule.userId = request.userId;
        // Unlike block rules, the creation time always comes from the server.
        schedule.createdAt = m_state.now();
        schedule.updatedAt = m_state.now();
        m_state.schedules.append(schedule);
        return reply(schedule, 201);
    });

    addRoute("DELETE", u"/schedules/{id}"_s, Access::authenticated, [this](const DevRequest &request) {
        // removeOwned is given the caller, so only their own schedule can go; the rules it lists
        // are left in place.
        removeOwned(m_state.schedules, request.captures.value(0), request.userId, u"schedule"_s);
        return acknowledged();
    });
}

} // namespace qm::dev
