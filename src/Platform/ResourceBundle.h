#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The application's resource bundle "Quillmoor_Quillmoor": translation tables,
// icons, illustrations and block lists. The shipped program carries it
// compiled in; a folder of that name beside the program (or in its share
// folder) is found the same way, which is what development and tests use.
class ResourceBundle
{
public:
    static constexpr const char *kName = "Quillmoor_Quillmoor";

    // The bundle, looked up once at the first use. Without one the program
    // cannot show a single text, so it stops with
    // "unable to find bundle named Quillmoor_Quillmoor".
    static const ResourceBundle &module();

    // The folders searched, in order: the resources compiled into the
    // program, the program's share folder (<bin>/../share/quillmoor), the
    // program's own folder.
    static QStringList defaultCandidates();

    // The first candidate folder holding a "Quillmoor_Quillmoor" folder.
    static std::optional<ResourceBundle> find(const QStringList &candidateFolders);

    // Like find(); stops the program when none holds the bundle.
    static ResourceBundle findOrDie(const QStringList &candidateFolders);

    // The bundle's own folder.
    QString root() const { return m_root; }

    // The path of a file inside the bundle's "Resources" folder, for example
    // resourcePath("i18n/en.json"). The file need not exist.
    QString resourcePath(const QString &relative) const;

private:
    explicit ResourceBundle(QString root)
        : m_root(std::move(root))
    {
    }

    QString m_root;
};

} // namespace qm
