#include "ViewModels/SettingsWindow/SidebarContent.h"

#include "Platform/ResourceBundle.h"
#include "Platform/Text.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"

#include <QFileInfo>
#include <QImageReader>

namespace qm {

namespace {

// Vector icons are rasterised large enough to stay sharp on any screen the
// header's small frame lands on.
constexpr int kVectorIconPixels = 96;

QImage readIcon(const QString &file, bool vector)
{
    if (!QFileInfo(file).isFile())
        return {};
    // Read as the format it is: a reader left to guess loads every image
    // format plugin there is, and keeps them loaded for the program's life.
    QImageReader reader(file, vector ? "svg" : "png");
    reader.setAutoDetectImageFormat(false);
    if (vector)
        reader.setScaledSize(QSize(kVectorIconPixels, kVectorIconPixels));
    return reader.read();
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
            Row{int(tab.tag), QLatin1String(tab.symbol), t(QLatin1String(tab.labelKey)), int(tab.tag) == selectedTab});
    }
    content.userCard = cardFor(user, casing);
    return content;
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
