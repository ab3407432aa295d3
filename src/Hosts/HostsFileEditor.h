#pragma once

#include "Hosts/HostsSection.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <chrono>

namespace qm {

// Changes the marked section of a hosts file in one step, for the privileged
// helper (and for tests and benchmarks, on temporary files).
//
// Every edit runs under an exclusive lock on a file of its own, which only
// the editing user can open (root, for the helper): the hosts file itself is
// readable by everyone, and a lock on it could be held by anyone. The wait
// for the lock is bounded and a wait that runs out fails clearly.
//
// The file is read, changed in memory and replaced: a temporary file beside
// it gets the new bytes, the file's mode, owner and security label, is
// flushed to disk and renamed over it, so a reader sees the old file or the
// new one, never a part. Where the file cannot be replaced by a rename (a
// mount point, as a bind-mounted /etc/hosts in containers, or a symbolic link
// that must stay one) it is rewritten in place: a complete copy of the new
// bytes and of the old ones (the journal) is flushed to disk beside it first
// and removed only after the rewrite is on disk, and every edit begins by
// finishing an interrupted rewrite from a journal it finds, where the file is
// still what the rewrite left. So a run cut short at any moment leaves the old
// file or, once the next run has started, the new one; a file changed by
// someone else in between is left as they made it.
// Every edit also removes the temporary files a run cut short left behind.
//
// Only regular files are read or written: a FIFO or a device in place of the
// file (or behind its link) is refused without waiting on it.
//
// Plain POSIX and Qt Core: the helper links nothing else.
class HostsFileEditor
{
public:
    struct Target
    {
        QString hosts; // the file that holds the section
        QString lock;  // locked for the whole edit; created 0600 when missing
        std::chrono::milliseconds lockWait = std::chrono::seconds(10);
        // Whose section is written or taken out; other owners' stay as they
        // are (see HostsSection).
        HostsSection::Owner owner;
        // Other profiles of the owner's user whose sections go in the same
        // edit (their data folders are gone).
        QList<QByteArray> goneProfiles;
    };

    // The most gone profiles one edit takes out; more wait for the next.
    static constexpr qsizetype kMaxGoneProfiles = 64;

    // A scratch file (tests and benchmarks): its lock file lies beside it.
    static Target scratch(const QString &hosts);

    struct Outcome
    {
        bool ok = false;
        bool changed = false;    // the file's bytes are now different
        bool inPlace = false;    // rewritten in place instead of replaced
        bool mountPoint = false; // the file is a mount point: never replaced
        bool restored = false;   // an interrupted rewrite was finished first
        // An interrupted rewrite's journal was dropped unused: the file had
        // been changed since (or the journal was not one this version reads).
        bool journalDiscarded = false;
        int staleTemporariesRemoved = 0;
        int sectionsRemoved = 0;
        QList<int> loneMarkerLines;
        int leftoverLinesRemoved = 0;
        QString error; // what failed, when !ok
    };

    // Replaces the owner's sections (and untagged ones) with `section`, its
    // markers naming the owner, appended at the end; the gone profiles'
    // sections go too. A missing file is created (mode 0644).
    static Outcome apply(const Target &target, QByteArrayView section);
    static Outcome apply(const QString &scratchFile, QByteArrayView section)
    {
        return apply(scratch(scratchFile), section);
    }

    // Takes the owner's sections (and untagged ones) out, and the gone
    // profiles'. A missing file needs nothing.
    static Outcome remove(const Target &target);
    static Outcome remove(const QString &scratchFile) { return remove(scratch(scratchFile)); }

    // Takes out the sections `which` picks, whoever they belong to: the
    // administrator's clean-up. A missing file needs nothing.
    static Outcome removePicked(const Target &target, const HostsSection::SectionFilter &which);

    // What every edit does first: removes stale temporary files and finishes
    // an interrupted rewrite in place.
    static Outcome recover(const Target &target);

    // The journal a rewrite in place from `before` to `after` leaves beside
    // the file until it is done.
    static QByteArray journalOf(QByteArrayView before, QByteArrayView after);
};

} // namespace qm
