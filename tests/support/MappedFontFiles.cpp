/*
 * Reads this process's memory map from /proc/self/maps and keeps each mapped path whose extension,
 * ignoring case, is that of a font file. The result is empty when the map cannot be read.
 */
#include "support/MappedFontFiles.h"

#include <QFile>

namespace qm::test {

QStringList mappedFontFiles()
{
    QStringList files;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // The path is taken from the first slash to the end of the line; lines without a slash,
        // such as anonymous mappings, are skipped.
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash)).trimmed();
        const QString lower = path.toLower();
        if (lower.endsWith(u".ttf") || lower.endsWith(u".otf") || lower.endsWith(u".ttc") || lower.endsWith(u".pfb"))
            files << path;
    }
    // A file mapped in several regions appears several times in the map; after sorting, it is kept
    // once.
    files.sort();
    files.removeDuplicates();
    return files;
}

} // namespace qm::test
