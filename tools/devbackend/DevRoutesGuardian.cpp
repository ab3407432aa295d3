// Guardian routes: what the controller of a connection sets for the
// controlled user (rules, block-screen settings, tasks), the connection's
// activity log, the illustration catalogue, and the controlled user's own
// tamper report. Only the controller may change anything; both sides may read
// the log.
#include "DevBackend.h"
#include "DevRouteKit.h"

#include "Models/CreateGuardianRuleBody.h"
#include "Models/GuardianConnectionSettings.h"
#include "Models/IllustrationOption.h"
#include "Models/UpdateGuardianRuleBody.h"
#include "Models/Vocabulary.h"
#include "Platform/Text.h"

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// The decoded tamper report: eventType is required, details may be left out.
struct TamperBody
{
    QString eventType;
    std::optional<QString> details;
    static TamperBody decode(const JsonReader &r)
    {
        return {r.required<QString>("eventType"_L1), r.optional<QString>("details"_L1)};
    }
};

// Limits for the controller's block message and for tamper details, counted in QString units as
// size() returns them.
constexpr qsizetype kMaxMessageLength = 500;
constexpr qsizetype kMaxDetailsLength = 2000;
// The widest window, in days, that the activity route accepts.
constexpr qint64 kMaxActivityDays = 365;

// Builds the fixed catalogue of 12 illustrations anew on each call. The settings route checks keys
// against this same list, so a key is accepted exactly when it appears here.
QList<IllustrationOption> illustrations()
{
    const auto make = [](const char *key, const char *name, const char *category) {
        return IllustrationOption{QString::fromLatin1(key), QString::fromLatin1(name), QString::fromLatin1(category)};
    };
    return {
        make("ill-reading", "Reading", "calm"),
        make("ill-meditation", "Meditation", "calm"),
        make("ill-breathing", "Breathing", "calm"),
        make("ill-sunrise", "Sunrise", "calm"),
        make("ill-nature", "Nature", "outdoors"),
        make("ill-cycling", "Cycling", "outdoors"),
        make("ill-pet-walk", "Walking the dog", "outdoors"),
        make("ill-gardening", "Gardening", "outdoors"),
        make("ill-painting", "Painting", "creative"),
        make("ill-crafting", "Crafting", "creative"),
        make("ill-family-dinner", "Family dinner", "together"),
        make("ill-board-game", "Board game", "together"),
    };
}

// Picks a rule's label for log messages: a non-empty custom name, else a known category's display
// name, else the category text, else "custom".
QString ruleName(const GuardianBlockRule &rule)
{
    if (rule.customName && !rule.customName->isEmpty())
        return *rule.customName;
    if (const vocab::CategoryInfo *info = vocab::blockListCategory(rule.category.value_or(QString())))
        return info->displayName;
    return rule.category.value_or(u"custom"_s);
}

// Each custom domain needs text other than blanks; the first blank one fails with a 400 naming
// customDomains.
void requireDomains(const QList<QString> &domains)
{
    for (const QString &domain : domains)
        requireText(domain, "customDomains"_L1);
}

} // namespace

void DevBackend::installGuardianRoutes()
{
    addRoute("POST", u"/guardian/connections/{id}/rules"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto body = bodyAs<CreateGuardianRuleBody>(request);
        // Looked up as a connection the caller controls; the rule copies its id and both user ids
        // from it.
        const SharingConnection &connection = m_state.controlledConnection(request.captures.value(0), request.userId);
        // customApps holds lists of apps. It counts only if one of those lists is non-empty, so
        // entries that are all empty lists do not make a rule.
        const bool hasApps = std::any_of(body.customApps.begin(), body.customApps.end(),
                                         [](const QList<AppInfo> &apps) { return !apps.isEmpty(); });
        // A category alone is enough; a body with no category, no domains and no apps is refused.
        if (!body.category && body.customDomains.isEmpty() && !hasApps)
            throw DevError{400, u"A rule needs a category, domains or applications"_s};
        requireDomains(body.customDomains);

        GuardianBlockRule rule;
        rule.id = newUuidString();
        rule.connectionId = connection.id;
        rule.controllerUserId = connection.controllerUserId;
        rule.controlledUserId = connection.controlledUserId;
        rule.category = body.category;
        rule.customName = body.customName;
        rule.enabled = body.enabled;
        rule.customDomains = body.customDomains;
        rule.customApps = body.customApps;
        rule.createdAt = m_state.now();
        rule.updatedAt = m_state.now();
        m_state.guardianRules.append(rule);
        // The log names the rule through ruleName, so a rule with a custom name is logged under
        // that name.
        m_state.logActivity(connection.id, request.userId, vocab::kEventRuleAdded,
                            u"Added the rule \"%1\""_s.arg(ruleName(rule)));
        return reply(rule, 201);
    });

    // A partial update: only the fields sent change.
    addRoute("PUT", u"/guardian/rules/{id}"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto body = bodyAs<UpdateGuardianRuleBody>(request);
        GuardianBlockRule &rule = m_state.guardianRule(request.captures.value(0), request.userId);
        // Domains are checked before any field changes, so a blank domain leaves the rule as it
        // was.
        if (body.customDomains)
            requireDomains(*body.customDomains);
        // Worked out before enabled is written: sending true to a rule that is already enabled is
        // not a toggle and is not logged.
        const bool toggled = body.enabled && *body.enabled != rule.enabled;
        if (body.enabled)
            rule.enabled = *body.enabled;
        // Domains and apps, when sent, replace the stored lists whole rather than adding to them.
        if (body.customDomains)
            rule.customDomains = body.customDomains;
        if (body.customApps)
            rule.customApps = body.customApps;
        if (body.customName)
            rule.customName = body.customName;
        // updatedAt moves on every accepted call, even when the body sends no field.
        rule.updatedAt = m_state.now();
        // Only switching a rule on or off is logged; changes to the name, domains or apps are not.
        if (toggled)
            m_state.logActivity(rule.connectionId, request.userId, vocab::kEventRuleToggled,
                                (rule.enabled ? u"Switched on the rule \"%1\""_s : u"Switched off the rule \"%1\""_s)
                                    .arg(ruleName(rule)));
        return reply(rule);
    });

    addRoute("DELETE", u"/guardian/rules/{id}"_s, Access::authenticated, [this](const DevRequest &request) {
        // Taken as a copy, since removeIf destroys the stored record and the log line still needs
        // its connection and name.
        const GuardianBlockRule rule = m_state.guardianRule(request.captures.value(0), request.userId);
        m_state.guardianRules.removeIf([&](const GuardianBlockRule &r) { return r.id == rule.id; });
        m_state.logActivity(rule.connectionId, request.userId, vocab::kEventRuleRemoved,
                            u"Removed the rule \"%1\""_s.arg(ruleName(rule)));
        return acknowledged();
    });

    // A partial update too; an empty text clears a setting.
    addRoute("PUT", u"/guardian/connections/{id}/settings"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto settings = bodyAs<GuardianConnectionSettings>(request);
        SharingConnection &connection = m_state.controlledConnection(request.captures.value(0), request.userId);
        // Every check comes before any change, so a refused body leaves the connection unchanged
        // and logs nothing.
        if (settings.flexibilityMode)
            requireOneOf(*settings.flexibilityMode, {vocab::kFlexibilityFlexible, vocab::kFlexibilityPermanent},
                         "flexibilityMode"_L1);
        if (settings.customBlockMessage && settings.customBlockMessage->size() > kMaxMessageLength)
            throw DevError{400, u"customBlockMessage must be at most %1 characters"_s.arg(kMaxMessageLength)};
        const QList<IllustrationOption> known = illustrations();
        // An empty key passes, since it clears the illustration; any other key must be in the
        // catalogue.
        if (settings.blockIllustrationKey && !settings.blockIllustrationKey->isEmpty()
            && std::none_of(known.begin(), known.end(),
                            [&](const IllustrationOption &o) { return o.key == *settings.blockIllustrationKey; }))
            throw DevError{400, u"blockIllustrationKey names no illustration"_s};

        // The stored mode goes through flexibilityModeOrDefault first, so sending the mode that an
        // unset connection already resolves to logs no change.
        if (settings.flexibilityMode
            && *settings.flexibilityMode != vocab::flexibilityModeOrDefault(connection.flexibilityMode))
            m_state.logActivity(connection.id, request.userId, vocab::kEventModeChanged,
                                u"Changed the mode to %1"_s.arg(*settings.flexibilityMode));
        // Maps empty text to no value: sending "" as customBlockMessage removes the message, while
        // leaving the field out keeps it.
        const auto cleared
            = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
        // The mode is stored as sent; the check above limited it to the two vocabulary values.
        if (settings.flexibilityMode)
            connection.flexibilityMode = settings.flexibilityMode;
        if (settings.customBlockMessage)
            connection.customBlockMessage = cleared(*settings.customBlockMessage);
        if (settings.blockIllustrationKey)
            connection.blockIllustrationKey = cleared(*settings.blockIllustrationKey);
        return reply(m_state.connectionSeenBy(connection, request.userId));
    });

    // The events of the last `days` days (0: today), newest first.
    addRoute("GET", u"/guardian/connections/{id}/activity"_s, Access::authenticated, [this](const DevRequest &request) {
        // This lookup takes no user, so access is checked here: the controller or the controlled
        // user may read, and anyone else gets 403.
        const SharingConnection &connection = m_state.connection(request.captures.value(0));
        if (connection.controllerUserId != request.userId && connection.controlledUserId != request.userId)
            throw DevError{403, u"This connection belongs to other accounts"_s};
        qint64 days = 7;
        if (const auto text = queryItem(request, u"days"_s)) {
            bool ok = false;
            // Text that is not a whole number, such as "7.5" or "x", leaves ok false and is
            // refused, as are negatives and values over 365.
            days = text->toLongLong(&ok);
            if (!ok || days < 0 || days > kMaxActivityDays)
                throw DevError{400, u"days must be a whole number from 0 to %1"_s.arg(kMaxActivityDays)};
        }
        // Counts from the start of a UTC day. With days 0 only today counts; with the default 7,
        // events from the start of the day seven days back through today are returned, eight
        // calendar days in all.
        const QDateTime since = m_state.today().addDays(-days).startOfDay(Qt::UTC);
        QList<GuardianActivityEvent> events;
        for (const GuardianActivityEvent &event : m_state.activity) {
            // Events with no createdAt are left out, and prepending reverses the stored order.
            if (event.connectionId == connection.id && event.createdAt && *event.createdAt >= since)
                events.prepend(event);
        }
        return reply(events);
    });

    addRoute("POST", u"/guardian/connections/{id}/tasks"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto body = bodyAs<CreateTaskBody>(request);
        const SharingConnection &connection = m_state.controlledConnection(request.captures.value(0), request.userId);
        // The assignee may be left out. If it is sent, it must be the connection's controlled
        // user, who gets the task either way.
        if (body.assigneeId && *body.assigneeId != connection.controlledUserId)
            throw DevError{400, u"assigneeId must be the controlled user of this connection"_s};
        // connection refers into m_state, which addTask changes, so the id is copied first for the
        // log call.
        const QString connectionId = connection.id;
        const QMTask task = m_state.addTask(body, request.userId, connection.controlledUserId);
        m_state.logActivity(connectionId, request.userId, vocab::kEventTaskAssigned,
                            u"Assigned the task \"%1\""_s.arg(task.title));
        return reply(task, 201);
    });

    addRoute("GET", u"/guardian/illustrations"_s, Access::authenticated,
             [](const DevRequest &) { return reply(illustrations()); });

    // Told to every controller of the reporting user. A bypass keeps its own
    // type; anything else is tampering, with the reported type kept.
    addRoute("POST", u"/guardian/tampering"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto body = bodyAs<TamperBody>(request);
        requireText(body.eventType, "eventType"_L1);
        // eventType is capped at 100 characters and details at kMaxDetailsLength, both after the
        // blank check.
        if (body.eventType.size() > 100)
            throw DevError{400, u"eventType must be at most 100 characters"_s};
        if (body.details && body.details->size() > kMaxDetailsLength)
            throw DevError{400, u"details must be at most %1 characters"_s.arg(kMaxDetailsLength)};
        const bool bypass = body.eventType == vocab::kEventBypassAttempt;
        // reportedType always carries the type as sent, so a tampering event still shows the
        // client's own type next to the generic one.
        QMap<QString, QString> metadata{{u"reportedType"_s, body.eventType}};
        if (body.details)
            metadata.insert(u"details"_s, *body.details);
        // The connections where the caller is the controlled user are gathered first, so
        // logActivity never runs inside the loop over connections.
        QStringList controlledBy;
        for (const SharingConnection &connection : m_state.connections) {
            if (connection.controlledUserId == request.userId)
                controlledBy.append(connection.id);
        }
        // One event for each controlling connection, each with the same metadata. With no
        // controller, the report is acknowledged and nothing is logged.
        for (const QString &connectionId : controlledBy)
            m_state.logActivity(
                connectionId, request.userId, bypass ? vocab::kEventBypassAttempt : vocab::kEventTamperingDetected,
                bypass ? u"Tried to get past a block"_s : u"Tampering reported: "_s + body.eventType, metadata);
        return acknowledged();
    });
}

} // namespace qm::dev
