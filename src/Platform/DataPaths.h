#pragma once

#include <QString>

namespace qm {

// Where the application keeps its files: the data folder
// "com.quillmoor.macos" and the container it shares with the DNS proxy,
// "group.com.quillmoor.macos", both under the XDG data home. Folders are
// created on first use; the data folder and its sub-folders are private (0700).
class DataPaths
{
public:
    // Under the given data home; tests pass a temporary folder.
    explicit DataPaths(QString dataHome);

    // $XDG_DATA_HOME (or ~/.local/share).
    static const DataPaths &standard();

    QString dataHome() const { return m_dataHome; }
    // The application's data folder, created 0700 when missing. Empty when it
    // cannot be created.
    QString appSupport() const;
    // A private sub-folder of the data folder ("secure", "cache", "screentime").
    QString appSupportSubfolder(const QString &name) const;
    // The shared container, created when missing.
    QString groupContainer() const;

    static constexpr const char *kAppFolderName = "com.quillmoor.macos";
    static constexpr const char *kGroupFolderName = "group.com.quillmoor.macos";

private:
    QString m_dataHome;
};

} // namespace qm
