#include "State/BlockingHandOver.h"

#include "Models/Vocabulary.h"

namespace qm {

namespace {
const QList<AppInfo> *macApps(const std::optional<AppInfoMap> &apps)
{
    if (!apps)
        return nullptr;
    const auto it = apps->constFind(QString(vocab::kPlatformMacos));
    return it == apps->constEnd() ? nullptr : &*it;
}
} // namespace

BlockingHandOver BlockingHandOver::make(const Input &input)
{
    BlockingHandOver out;

    // The domain list: custom domains, then the categories' lists, each
    // domain once, in the order first met.
    QSet<QString> seen;
    const auto addDomain = [&](const QString &domain) {
        const qsizetype before = seen.size();
        seen.insert(domain);
        if (seen.size() != before)
            out.domains.append(domain);
    };
    for (const BlockRule &rule : input.blockRules) {
        if (!rule.enabled)
            continue;
        for (const QString &domain : rule.customDomains)
            addDomain(domain);
        if (rule.category)
            out.categories.append(*rule.category);
    }
    // A guardian's websites are blocked the same way as the user's own: on
    // this platform the browser check alone would let every other program
    // (and a browser it cannot read) reach them.
    for (const GuardianBlockRule &rule : input.guardianRules) {
        if (!rule.enabled)
            continue;
        if (rule.customDomains) {
            for (const QString &domain : *rule.customDomains)
                addDomain(domain);
        }
        if (rule.category)
            out.categories.append(*rule.category);
    }
    QSet<QString> listsTaken;
    for (const QString &category : std::as_const(out.categories)) {
        // A category twice brings its list once: the domains are the same.
        if (listsTaken.contains(category))
            continue;
        listsTaken.insert(category);
        const auto list = input.categoryDomains.constFind(category);
        if (list == input.categoryDomains.constEnd())
            continue;
        seen.reserve(seen.size() + list->size());
        out.domains.reserve(out.domains.size() + list->size());
        for (const QString &domain : *list)
            addDomain(domain);
    }

    out.monitor.blockedDomains.reserve(out.domains.size());
    for (const QString &domain : std::as_const(out.domains))
        out.monitor.blockedDomains.insert(domain.toLower());

    // A rule's applications, by lower-cased identity, with its category and,
    // where the rule has one, its policy.
    const auto addApps = [&](const std::optional<AppInfoMap> &customApps, const std::optional<QString> &category,
                             const QString *policy) {
        const QList<AppInfo> *apps = macApps(customApps);
        if (!apps)
            return;
        for (const AppInfo &app : *apps) {
            if (!app.bundleId)
                continue;
            const QString id = app.bundleId->toLower();
            out.monitor.customBlockedBundleIds.insert(id);
            if (category)
                out.monitor.bundleIdCategories.insert(id, *category);
            if (policy)
                out.monitor.bundleIdPolicies.insert(id, *policy);
        }
    };

    // Own rules: applications with their category and policy, custom domains
    // with their category. A later rule wins.
    for (const BlockRule &rule : input.blockRules) {
        if (!rule.enabled)
            continue;
        addApps(rule.customApps, rule.category, &rule.unblockPolicy);
        if (rule.category) {
            for (const QString &domain : rule.customDomains)
                out.monitor.domainCategories.insert(domain.toLower(), *rule.category);
        }
    }

    // A guardian's rules: their applications, and their websites' category
    // for the block screen (a guardian's category replaces the user's own).
    for (const GuardianBlockRule &rule : input.guardianRules) {
        if (!rule.enabled)
            continue;
        addApps(rule.customApps, rule.category, nullptr);
        if (rule.category && rule.customDomains) {
            for (const QString &domain : *rule.customDomains)
                out.monitor.domainCategories.insert(domain.toLower(), *rule.category);
        }
    }

    for (const BlockSchedule &schedule : input.schedules) {
        if (schedule.enabled) {
            out.monitor.activeSession = schedule.name;
            break;
        }
    }

    out.guardianFlexibilityMode = QString(vocab::kFlexibilityFlexible);
    if (const SharingConnection *connection = guardianConnection(input.sharingConnections)) {
        out.guardianMessage = connection->customBlockMessage;
        out.guardianIllustrationKey = connection->blockIllustrationKey;
        out.guardianFlexibilityMode = vocab::flexibilityModeOrDefault(connection->flexibilityMode);
    }

    out.budget = input.budget;
    return out;
}

const SharingConnection *BlockingHandOver::guardianConnection(const QList<SharingConnection> &sharingConnections)
{
    for (const SharingConnection &connection : sharingConnections) {
        if (connection.role == vocab::kRoleControlled)
            return &connection;
    }
    return nullptr;
}

namespace {
// One JSON string, UTF-8, with the characters JSON requires escaped. Written
// by hand: Qt's document writer takes several times as long as the whole
// hand-over for a long list, on the main thread.
void appendJsonString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.append('\\').append(c);
        } else if (byte < 0x20) {
            out.append("\\u00").append(hex[byte >> 4]).append(hex[byte & 0xf]);
        } else {
            out.append(c);
        }
    }
    out.append('"');
}

void appendJsonArray(QByteArray &out, const QStringList &list)
{
    out.append('[');
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            out.append(',');
        appendJsonString(out, list.at(i));
    }
    out.append(']');
}
} // namespace

QByteArray BlockingHandOver::configFileBytes() const
{
    QByteArray out;
    qsizetype estimate = 32;
    for (const QString &domain : domains)
        estimate += domain.size() + 3;
    for (const QString &category : categories)
        estimate += category.size() + 3;
    out.reserve(estimate);
    out.append("{\"domains\":");
    appendJsonArray(out, domains);
    out.append(",\"categories\":");
    appendJsonArray(out, categories);
    out.append('}');
    return out;
}

} // namespace qm
