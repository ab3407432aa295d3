#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// The domains a rule row lists as a preview of its category's block list.
//
// Looser than the hand-over's reading (CategoryBlockLists::readFile), because
// a preview shows what it can: an entry without a text "domain" is skipped
// instead of refusing the whole file. A file that cannot be read, is not
// JSON, or whose "domains" is not an array of objects sends the search on to
// the next folder; the first file that passes ends it, an empty array too.
class BlockListPreview
{
public:
    // Files larger than this are not read: the shipped lists are far smaller.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    // The category's list file name without ".json" ("social_media" reads
    // "social-media"), or nothing for a key that could leave the folder: a
    // category comes from the backend, and only plain names are file names.
    static QString fileStem(const QString &category);

    // The domains of the category's list from the first folder whose file
    // passes, in file order and as written; empty when none passes.
    static QStringList read(const QString &category, const QStringList &folders);

    // read(), kept per folder list and category for the life of the process:
    // the files ship with the program and do not change while it runs, and a
    // row reads its preview each time its details open.
    static QStringList cached(const QString &category, const QStringList &folders);
};

} // namespace qm
