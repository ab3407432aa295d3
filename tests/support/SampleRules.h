#pragma once

#include "Models/BlockRule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace qm::test {

// Rules of several kinds for a screen to show: one per category in turn,
// the first `enabled` of them on, cooldown and permanent alternating, and
// each custom one named and given its websites.
inline QList<BlockRule> sampleRules(std::initializer_list<const char *> categories, int enabled,
                                    const QString &customName, const QStringList &customDomains)
{
    QList<BlockRule> rules;
    int i = 0;
    for (const char *category : categories) {
        BlockRule r;
        r.id = QStringLiteral("r%1").arg(i);
        r.category = QString::fromLatin1(category);
        r.enabled = i < enabled;
        r.unblockPolicy = i % 2 ? QStringLiteral("permanent") : QStringLiteral("cooldown");
        r.cooldownHours = 12;
        if (r.category == QLatin1String("custom")) {
            r.customName = customName;
            r.customDomains = customDomains;
        }
        rules << r;
        ++i;
    }
    return rules;
}

} // namespace qm::test
