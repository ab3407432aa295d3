#pragma once

#include "Services/TextLookup.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace qm {

// What the about tab shows: the product's name, the version line and the
// link to the product's web site, labelled with the site's host.
struct AboutTabContent
{
    static constexpr const char *kProductName = "Quillmoor";
    // The version the page names, whatever the build declares.
    static constexpr const char *kVersion = "1.0.0";

    QString productName;
    QString versionLine;
    QString linkLabel;
    // The address the link opens; absent when the configured address is not
    // https with a host, and the link then does nothing.
    std::optional<QUrl> link;

    static AboutTabContent make(const QString &websiteUrl, const TextLookup &t);
};

} // namespace qm
