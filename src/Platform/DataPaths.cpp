#include "Platform/DataPaths.h"

#include "Platform/Files.h"

#include <QDir>
#include <QStandardPaths>

namespace qm {

DataPaths::DataPaths(QString dataHome)
    : m_dataHome(std::move(dataHome))
{
}

const DataPaths &DataPaths::standard()
{
    static const DataPaths paths(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return paths;
}

QString DataPaths::appSupport() const
{
    const QString path = QDir(m_dataHome).filePath(QString::fromLatin1(kAppFolderName));
    return ensureFolder(path, kPrivateFolder) ? path : QString();
}

QString DataPaths::appSupportSubfolder(const QString &name) const
{
    const QString base = appSupport();
    if (base.isEmpty())
        return {};
    const QString path = QDir(base).filePath(name);
    return ensureFolder(path, kPrivateFolder) ? path : QString();
}

QString DataPaths::groupContainer() const
{
    const QString path = QDir(m_dataHome).filePath(QString::fromLatin1(kGroupFolderName));
    return ensureFolder(path) ? path : QString();
}

} // namespace qm
