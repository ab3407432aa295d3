/*
 * Checks AboutTabContent::make and AboutTabModel::openWebsite. make turns a site address into a
 * label and an optional link, and openWebsite hands that link to the desktop only when there is
 * one. The last test checks the version line built from the looked-up word.
 */
#include "ViewModels/SettingsWindow/AboutTabContent.h"
#include "ViewModels/SettingsWindow/AboutTabModel.h"

#include "support/FakeDesktopActions.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(AboutTabContent, LinksOnlyToAnHttpsAddressWithAHost)
{
    // The label is the host when the address has one, even for plain http, and the raw text
    // otherwise. Only https with a host yields a link.
    const struct
    {
        const char *address;
        const char *label;
        const char *opened; // nullptr: the link does nothing
    } cases[] = {
        {"https://quillmoor.example", "quillmoor.example", "https://quillmoor.example"},
        {"https://www.quillmoor.example/", "www.quillmoor.example", "https://www.quillmoor.example/"},
        {"http://quillmoor.example", "quillmoor.example", nullptr},
        {"file:///etc/passwd", "file:///etc/passwd", nullptr},
        {"javascript:alert(1)", "javascript:alert(1)", nullptr},
        {"https://", "https://", nullptr},
        {"", "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const AboutTabContent content = AboutTabContent::make(QString::fromLatin1(c.address), TextLookup::keys());
        EXPECT_EQ(content.productName, QStringLiteral("Quillmoor"));
        EXPECT_EQ(content.linkLabel, QLatin1String(c.label));
        EXPECT_EQ(content.link.has_value(), c.opened != nullptr);

        // A fresh fake desktop for each case, so opened holds only this case's call.
        test::FakeDesktopActions desktop;
        AboutTabModel model({desktop, QString::fromLatin1(c.address), TextLookup::keys()});
        model.openWebsite();
        if (c.opened) {
            ASSERT_EQ(desktop.opened.size(), 1);
            EXPECT_EQ(desktop.opened[0].toString(), QLatin1String(c.opened));
        } else {
            EXPECT_TRUE(desktop.opened.isEmpty());
        }
    }
}

TEST(AboutTabContent, VersionLineEndsInTheFixedVersion)
{
    const struct
    {
        const char *name;
        TextLookup text;
        const char *line;
    } cases[] = {
        {"a missing key shows itself", TextLookup::keys(), "common.version 1.0.0"},
        {"English", TextLookup([](const QString &) { return QStringLiteral("Version"); }), "Version 1.0.0"},
        {"Turkish", TextLookup([](const QString &) { return QStringLiteral("Sürüm"); }), "Sürüm 1.0.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The line is the word looked up for the version key, a space, then the fixed version;
        // keys() gives back the key itself.
        EXPECT_EQ(AboutTabContent::make(QStringLiteral("https://quillmoor.example"), c.text).versionLine,
                  QString::fromUtf8(c.line));
    }
}
