#pragma once

#include "Models/QMDevice.h"
#include "Services/TextLookup.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// What the devices tab shows: the account's devices in the backend's
// order, each with its platform's symbol, its name and platform as stored,
// whether it is active, and a badge on this computer's own row.
struct DevicesTabContent
{
    static constexpr const char *kEmptySymbol = "laptopcomputer.and.iphone";

    struct Row
    {
        QString id;
        QString icon;
        // Outside text, shown as plain text.
        QString name;
        QString platform;
        // This computer's row: its badge text, else empty.
        QString badge;
        bool active = false;
        QString status;
        bool operator==(const Row &) const = default;
    };

    QString title;
    QList<Row> rows;
    // Shown when there is no row.
    QString emptyText;

    static DevicesTabContent make(const QList<QMDevice> &devices, const std::optional<QString> &currentDeviceId,
                                  const TextLookup &t);

    // The symbol of a wire platform, compared exactly.
    static QString iconFor(const QString &platform);
};

} // namespace qm
