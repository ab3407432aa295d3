#pragma once

#include "Models/BlockRule.h"
#include "Models/BlockSchedule.h"
#include "Models/GuardianBlockRule.h"
#include "Models/ScreenTimeBudget.h"
#include "Models/SharingConnection.h"
#include "Services/BlockingConfiguration.h"
#include "State/CategoryBlockLists.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// What the blocking engine gets from the store's rules, worked out in one
// place without touching anything: the DNS proxy's domain file, the hosts
// section's list and the process monitor's configuration.
//
// A guardian's rules block as the user's own do: applications, and websites
// in the DNS proxy's file, the hosts section and browser tabs.
struct BlockingHandOver
{
    struct Input
    {
        const QList<BlockRule> &blockRules;
        const QList<GuardianBlockRule> &guardianRules;
        const QList<BlockSchedule> &schedules;
        const QList<SharingConnection> &sharingConnections;
        const std::optional<ScreenTimeBudget> &budget;
        const CategoryBlockLists::Map &categoryDomains;
    };

    // The enabled own and guardian rules' domains, custom ones and their
    // categories' lists, each once and as written: the DNS proxy's file and
    // the hosts section.
    QStringList domains;
    // The categories of the enabled own rules, then of the enabled guardian
    // rules, in rule order, repeats kept.
    QStringList categories;

    // The process monitor's lists; identities and domains lower-cased, no
    // process rows.
    BlockingConfiguration monitor;

    // The guardian's block screen and mode, from the first connection in
    // which this user is the controlled side.
    std::optional<QString> guardianMessage;
    std::optional<QString> guardianIllustrationKey;
    QString guardianFlexibilityMode;

    std::optional<ScreenTimeBudget> budget;

    static BlockingHandOver make(const Input &input);

    // The first connection in which this user is the controlled side: the
    // guardian's whose block screen and mode are in force. None without one.
    static const SharingConnection *guardianConnection(const QList<SharingConnection> &sharingConnections);

    // {"domains": [...], "categories": [...]}, compact.
    QByteArray configFileBytes() const;
};

} // namespace qm
