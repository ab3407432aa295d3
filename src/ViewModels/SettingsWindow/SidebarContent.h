#pragma once

#include "Models/QMUser.h"
#include "Services/TextLookup.h"

#include <QImage>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

class ResourceBundle;

// What the main window's sidebar shows: the header's icon, the sections of
// tab rows with the selected one marked, and the card of the signed-in user.
// The sidebar draws exactly this.
struct SidebarContent
{
    static constexpr const char *kProductName = "Quillmoor";
    // Drawn in the header when the bundle has no usable application icon.
    static constexpr const char *kFallbackSymbol = "shield.checkered";

    struct Header
    {
        // The application's icon; null when the bundle has none that decodes.
        QImage icon;
        // Drawn instead of the icon; empty while there is an icon.
        QString symbol;
    };

    struct Row
    {
        int tag = 0;
        QString symbol;
        QString label;
        bool selected = false;
        // The row Tab enters the sidebar by while no row holds the focus:
        // the selected one, or the first while no row is selected. From
        // there the arrow keys move between the rows.
        bool tabStop = false;
    };

    struct Section
    {
        // Upper-cased title; empty for the first section, which has none.
        QString heading;
        QList<Row> rows;
    };

    struct UserCard
    {
        // Upper-cased first character of the name; empty for an empty name.
        QString initial;
        // Outside text: shown as plain text on one line.
        QString name;
    };

    QList<Section> sections;
    // Present while someone is signed in.
    std::optional<UserCard> userCard;

    // casing is the language whose rules upper-case headings and initials.
    static SidebarContent make(int selectedTab, const std::optional<QMUser> &user, const TextLookup &t,
                               const QLocale &casing);

    // Marks the row of selectedTab selected (none for a tag without a row)
    // and the row Tab enters the sidebar by.
    void select(int selectedTab);

    // The display name when the user has one, even an empty one; the e-mail
    // address only when the display name is absent.
    static std::optional<UserCard> cardFor(const std::optional<QMUser> &user, const QLocale &casing);

    // The icon "appicon" (PNG, else SVG) from the bundle's resources.
    static Header headerFor(const ResourceBundle &bundle);
};

} // namespace qm
