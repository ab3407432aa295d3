#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace qm {

// The domains of each rule category that has a block list, read from the
// list files ("<stem>.json", {"domains": [{"domain": ...}, ...]}) that ship
// with the application and with the DNS proxy.
class CategoryBlockLists
{
public:
    // Category value -> its domains, as written in the file. A category whose
    // file is found in none of the folders has no entry; a list file with an
    // empty array gives an empty list.
    using Map = QHash<QString, QStringList>;

    // Tries the folders in order for each category's file and takes the first
    // one that passes the format check.
    static Map load(const QStringList &folders);

    // The domains of one list file; false when the file cannot be read or
    // breaks the format (not an object, no "domains" array, an entry that is
    // not an object or holds a value that is not text).
    static bool readFile(const QString &path, QStringList &domains);

    // The folders the installed application reads: the resource bundle's
    // "block-lists", then the DNS proxy's beside the program's share folder.
    static QStringList installedFolders();
};

} // namespace qm
