#pragma once

#include "Models/SharingConnection.h"
#include "Services/TextLookup.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <exception>
#include <optional>

namespace qm {

// One person who controls this user, as the controllers section lists them.
struct GuardianControllerRow
{
    QString id; // the connection's
    QString initial;
    QString name;
    QString limitText;
    // No badge when the connection names no mode.
    std::optional<QString> badgeText;
    bool permanent = false; // badge and lock in the danger colour
    // A permanent link cannot be ended from this side.
    bool canDisconnect = true;
    QString disconnectText;

    bool operator==(const GuardianControllerRow &) const = default;

    static GuardianControllerRow make(const SharingConnection &connection, const TextLookup &t,
                                      const QLocale &casing = QLocale::c());
    // The connections in which this user is the controlled party, in order.
    static QList<GuardianControllerRow> controllersOf(const QList<SharingConnection> &connections, const TextLookup &t,
                                                      const QLocale &casing = QLocale::c());
};

// What the guardian tab shows around its cards: the header, the sharing code,
// the link field's state, which of placeholder, empty state or cards fills the
// list, and the controllers section.
struct GuardianDashboardContent
{
    enum class ListArea { loading, empty, cards };

    struct Input
    {
        bool isLoading = true;
        qsizetype userCount = 0;
        std::optional<QString> myCode;
        QString linkCode;
        bool linking = false;
        // The last link attempt's failure; none after one that worked.
        std::exception_ptr linkError;
        QList<SharingConnection> connections;
        QLocale casing = QLocale::c();
    };

    QString title;
    QString subtitle;
    QString refreshName;
    QString yourCodeLabel;
    bool hasCode = false;
    QString codeText; // the code, or the no-code text
    QString copyName;
    QString generateText;
    QString linkLabel;
    QString linkPlaceholder;
    QString connectText;
    bool canConnect = false;
    bool showsLinkError = false;
    // The link failure in words, while it shows.
    QString linkErrorText;
    ListArea listArea = ListArea::loading;
    QString emptyTitle;
    QString emptyDescription;
    QString controllersHeading;
    QList<GuardianControllerRow> controllers;

    bool operator==(const GuardianDashboardContent &) const = default;

    static GuardianDashboardContent make(const Input &input, const TextLookup &t);
    // Something to send once blanks at either end are set aside (line breaks
    // count), and no link already on its way.
    static bool canConnectWith(const QString &linkCode, bool linking);
};

} // namespace qm
