#pragma once

#include "Hosts/HostsSection.h"
#include "Hosts/ReadBuffer.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace qm {

// The application's reads of the hosts file: the check whether it already holds
// the section the application has generated, with the same verdict as
// HostsSection::holdsSameHosts() on the whole file, and the file's text. Both
// open only regular files, without waiting on anything else in its place.
//
// The usual case, the file ending with the section written last time byte for
// byte and holding no other marker, is decided block by block while reading:
// a small buffer that stays in the cache instead of a fresh one the size of
// the file. Anything else (a section elsewhere, another order, a lone marker)
// falls back to reading the whole file and comparing its hosts.
class HostsFileCheck
{
public:
    // The block the file is read in: few reads (on a virtual machine each
    // costs as much as copying many pages), and still small enough to stay
    // in the cache while it is compared.
    static constexpr qsizetype kBlockBytes = qsizetype(512) << 10;

    // False too when the file cannot be read, is not a regular file or is
    // larger than HostsSection::kMaxHostsFileBytes: then only a write can
    // tell.
    // Only `owner`'s section of the file counts (see HostsSection).
    static bool holdsSameHosts(const QString &path, QByteArrayView section, const HostsSection::Owner &owner = {});

    // The whole file, read the same way: nothing when it cannot be read, is
    // not a regular file or is larger than HostsSection::kMaxHostsFileBytes.
    static std::optional<ReadBuffer> readText(const QString &path);
};

} // namespace qm
