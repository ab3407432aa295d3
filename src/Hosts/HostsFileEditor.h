#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace qm {

// Changes the marked section of a hosts file in one step, for the privileged
// helper (and for tests and benchmarks, on temporary files).
//
// The file is locked, read, changed in memory and replaced: a temporary file
// beside it gets the new bytes, the file's mode, owner and security label,
// is flushed to disk and renamed over it, so a reader sees the old file or
// the new one, never a part. Where the file cannot be replaced by a rename (a
// bind-mounted /etc/hosts, as in containers, or a symbolic link that must
// stay one) it is rewritten in place under the same lock.
//
// Plain POSIX and Qt Core: the helper links nothing else.
class HostsFileEditor
{
public:
    struct Outcome
    {
        bool ok = false;
        bool changed = false; // the file's bytes are now different
        bool inPlace = false; // rewritten in place instead of replaced
        int sectionsRemoved = 0;
        QList<int> loneMarkerLines;
        QString error; // what failed, when !ok
    };

    // Replaces every section with `section` (appended at the end). A missing
    // file is created (mode 0644).
    static Outcome apply(const QString &path, QByteArrayView section);

    // Takes every section out. A missing file needs nothing.
    static Outcome remove(const QString &path);
};

} // namespace qm
