#include "ViewModels/SettingsWindow/SidebarContent.h"

#include "Platform/ResourceBundle.h"
#include "Platform/Text.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>

namespace qm {

namespace {

// Vector icons are rasterised large enough to stay sharp on any screen the
// header's small frame lands on.
constexpr int kVectorIconPixels = 96;

QImage decodeIcon(const QString &file, bool vector)
{
    // Read as the format it is: a reader left to guess loads every image
    // format plugin there is, and keeps them loaded for the program's life.
    QImageReader reader(file, vector ? "svg" : "png");
    reader.setAutoDetectImageFormat(false);
    if (vector)
        reader.setScaledSize(QSize(kVectorIconPixels, kVectorIconPixels));
    return reader.read();
}

// Every opening of the main window (and of its About tab) asks for the
// header: the icon is decoded once and kept while the program runs (a small
// picture, tens of kilobytes), and decoded again only when its file changes.
QImage readIcon(const QString &file, bool vector)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return {};
    struct Kept
    {
        QString file;
        bool vector = false;
        QDateTime modified;
        qint64 size = -1;
        QImage image;
    };
    static QMutex mutex;
    static Kept kept;
    const QDateTime modified = info.lastModified();
    QMutexLocker lock(&mutex);
    if (kept.file != file || kept.vector != vector || kept.modified != modified || kept.size != info.size()) {
        kept = Kept{file, vector, modified, info.size(), decodeIcon(file, vector)};
    }
    return kept.image;
}

} // namespace

SidebarContent SidebarContent::make(int selectedTab, const std::optional<QMUser> &user, const TextLookup &t,
                                    const QLocale &casing)
{
    SidebarContent content;
    const char *currentSection = nullptr;
    for (const SettingsTab &tab : SettingsTab::all()) {
        const bool startsSection = content.sections.isEmpty() || qstrcmp(tab.sectionTitleKey, currentSection) != 0;
        if (startsSection) {
            Section section;
            if (tab.sectionTitleKey)
                section.heading = casing.toUpper(t(QLatin1String(tab.sectionTitleKey)));
            content.sections.append(section);
            currentSection = tab.sectionTitleKey;
        }
        content.sections.last().rows.append(
            Row{int(tab.tag), QLatin1String(tab.symbol), t(QLatin1String(tab.labelKey))});
    }
    content.select(selectedTab);
    content.userCard = cardFor(user, casing);
    return content;
}

void SidebarContent::select(int selectedTab)
{
    const bool anySelected = SettingsTab::withTag(selectedTab) != nullptr;
    bool first = true;
    for (Section &section : sections) {
        for (Row &row : section.rows) {
            row.selected = row.tag == selectedTab;
            row.tabStop = anySelected ? row.selected : first;
            first = false;
        }
    }
}

std::optional<SidebarContent::UserCard> SidebarContent::cardFor(const std::optional<QMUser> &user,
                                                                const QLocale &casing)
{
    if (!user)
        return std::nullopt;
    const QString name = user->displayName.value_or(user->email);
    return UserCard{firstGraphemeUpperCased(name, casing), name};
}

SidebarContent::Header SidebarContent::headerFor(const ResourceBundle &bundle)
{
    Header header;
    header.icon = readIcon(bundle.resourcePath(QStringLiteral("appicon.png")), false);
    if (header.icon.isNull())
        header.icon = readIcon(bundle.resourcePath(QStringLiteral("appicon.svg")), true);
    if (header.icon.isNull())
        header.symbol = QLatin1String(kFallbackSymbol);
    return header;
}

} // namespace qm
