/*
 * Tries candidate folders in order and keeps the first that holds a "Quillmoor_Quillmoor" folder.
 * module() runs findOrDie over defaultCandidates once, and resourcePath builds file paths under
 * the root it found.
 */
#include "Platform/ResourceBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace qm {

const ResourceBundle &ResourceBundle::module()
{
    // A function-local static: concurrent first uses resolve it once.
    static const ResourceBundle bundle = findOrDie(defaultCandidates());
    return bundle;
}

QStringList ResourceBundle::defaultCandidates()
{
    // ":" is Qt's resource prefix, so the compiled-in bundle ":/Quillmoor_Quillmoor" comes before
    // any copy on disk.
    QStringList candidates{QStringLiteral(":")};
    // The program's folder is only known once the application object exists.
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        candidates << QDir::cleanPath(appDir + QStringLiteral("/../share/quillmoor")) << appDir;
    }
    return candidates;
}

std::optional<ResourceBundle> ResourceBundle::find(const QStringList &candidateFolders)
{
    for (const QString &folder : candidateFolders) {
        // An empty candidate is skipped, so it never turns into the root "/Quillmoor_Quillmoor".
        if (folder.isEmpty())
            continue;
        const QString root = folder + QLatin1Char('/') + QLatin1String(kName);
        if (QFileInfo(root).isDir())
            return ResourceBundle(root);
    }
    return std::nullopt;
}

ResourceBundle ResourceBundle::findOrDie(const QStringList &candidateFolders)
{
    if (auto bundle = find(candidateFolders))
        return *bundle;
    qFatal("unable to find bundle named Quillmoor_Quillmoor");
    // Makes the end of the function unreachable, so no bundle has to be returned after qFatal.
    std::abort();
}

QString ResourceBundle::resourcePath(const QString &relative) const
{
    // For example, root ":/Quillmoor_Quillmoor" with "i18n/en.json" gives
    // ":/Quillmoor_Quillmoor/Resources/i18n/en.json".
    return m_root + QStringLiteral("/Resources/") + relative;
}

} // namespace qm
