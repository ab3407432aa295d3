/*
 * Checks the guardian dashboard's derived text and state. `GuardianControllerRow::make` turns one
 * sharing link into a row naming the controller, its mode badge, limit and whether the link may
 * end. `controllersOf` keeps only links where this user is the controlled one.
 * `GuardianDashboardContent::make` decides the connect button, the list area, the link-code panel
 * and the link error line from an `Input`.
 */
#include "ViewModels/GuardianDashboardView/GuardianDashboardContent.h"

#include "Services/APIError.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

TEST(GuardianControllerRow, ShowsNameLimitModeAndWhetherTheLinkCanEnd)
{
    const std::optional<QString> none;
    const struct
    {
        // The initial is the name's first character upper-cased, "?" with no name and empty with
        // an empty name. A leading emoji is kept whole. Only "permanent" gets the permanent badge
        // and forbids disconnecting; any other present mode shows the flexible badge, and no mode
        // shows no badge. The limit's day word is the lower-cased key.
        const char *name;
        std::optional<QString> controllerName;
        std::optional<QString> mode;
        qint64 limit;
        QString initial;
        QString shownName;
        std::optional<QString> badge;
        bool permanent;
        bool canDisconnect;
        QString limitText;
    } cases[] = {
        {"permanent", u"Pat"_s, u"permanent"_s, 120, u"P"_s, u"Pat"_s, u"desktop.guardian.permanentLabel"_s, true,
         false, u"120m / screentimeanalytics.day"_s},
        {"flexible", u"Pat"_s, u"flexible"_s, 60, u"P"_s, u"Pat"_s, u"desktop.guardian.flexibleLabel"_s, false, true,
         u"60m / screentimeanalytics.day"_s},
        {"timed", u"Pat"_s, u"timed"_s, 60, u"P"_s, u"Pat"_s, u"desktop.guardian.flexibleLabel"_s, false, true,
         u"60m / screentimeanalytics.day"_s},
        {"no mode", u"Pat"_s, none, 0, u"P"_s, u"Pat"_s, none, false, true, u"0m / screentimeanalytics.day"_s},
        {"no name", none, u"flexible"_s, 60, u"?"_s, u"errors.notFound"_s, u"desktop.guardian.flexibleLabel"_s, false,
         true, u"60m / screentimeanalytics.day"_s},
        {"empty name", u""_s, u"flexible"_s, 60, u""_s, u""_s, u"desktop.guardian.flexibleLabel"_s, false, true,
         u"60m / screentimeanalytics.day"_s},
        {"lower case", u"pat"_s, u"flexible"_s, 60, u"P"_s, u"pat"_s, u"desktop.guardian.flexibleLabel"_s, false, true,
         u"60m / screentimeanalytics.day"_s},
        {"emoji", u"🦊 Pat"_s, u"flexible"_s, 60, u"🦊"_s, u"🦊 Pat"_s, u"desktop.guardian.flexibleLabel"_s,
         false, true, u"60m / screentimeanalytics.day"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SharingConnection connection;
        connection.id = u"s1"_s;
        connection.role = u"controlled"_s;
        connection.controllerName = c.controllerName;
        connection.flexibilityMode = c.mode;
        connection.dailyLimitMinutes = c.limit;
        // Every row carries the link's id so that actions on it can name that link.
        const auto row = GuardianControllerRow::make(connection, TextLookup::keys());
        EXPECT_EQ(row.id, u"s1"_s);
        EXPECT_EQ(row.initial, c.initial);
        EXPECT_EQ(row.name, c.shownName);
        EXPECT_EQ(row.badgeText, c.badge);
        EXPECT_EQ(row.permanent, c.permanent);
        EXPECT_EQ(row.canDisconnect, c.canDisconnect);
        EXPECT_EQ(row.limitText, c.limitText);
    }
}

TEST(GuardianControllerRow, CasesByTheLanguage)
{
    SharingConnection connection;
    connection.controllerName = u"ilkay"_s;
    connection.dailyLimitMinutes = 90;
    // Only the day key is replaced, so the row's other texts stay keys.
    const TextLookup turkish([](const QString &key) { return key == u"screenTimeAnalytics.day"_s ? u"GÜN"_s : key; });
    const auto row = GuardianControllerRow::make(connection, turkish, QLocale(QLocale::Turkish));
    // Turkish upper-cases i to the dotted İ.
    EXPECT_EQ(row.initial, u"İ"_s);
    EXPECT_EQ(row.limitText, u"90m / gün"_s);
    // In Turkish a capital I lowers to the dotless ı.
    const TextLookup capitalI([](const QString &) { return u"DIŞ"_s; });
    EXPECT_EQ(GuardianControllerRow::make(connection, capitalI, QLocale(QLocale::Turkish)).limitText, u"90m / dış"_s);
}

// The role must equal "controlled" exactly: "Controlled", "controller" and an empty role are
// dropped. The kept rows keep their input order.
TEST(GuardianControllerRow, ListsOnlyLinksInWhichThisUserIsControlled)
{
    QList<SharingConnection> connections;
    for (const auto &[id, role] : {std::pair{"a", "controlled"}, std::pair{"b", "Controlled"},
                                   std::pair{"c", "controller"}, std::pair{"d", ""}, std::pair{"e", "controlled"}}) {
        SharingConnection c;
        c.id = QString::fromLatin1(id);
        c.role = QString::fromLatin1(role);
        connections.append(c);
    }
    const auto rows = GuardianControllerRow::controllersOf(connections, TextLookup::keys());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, u"a"_s);
    EXPECT_EQ(rows[1].id, u"e"_s);
}

// Connecting needs a code with something besides spaces, tabs, no-break or ideographic spaces, and
// no link already under way. A lone line break counts as content here.
TEST(GuardianDashboardContent, ConnectNeedsMoreThanBlanksAndNoLinkUnderWay)
{
    const struct
    {
        const char *name;
        QString code;
        bool linking;
        bool enabled;
    } cases[] = {
        {"empty", u""_s, false, false},
        {"spaces", u"   "_s, false, false},
        {"no-break space", u"\u00A0"_s, false, false},
        {"tab", u"\t \t"_s, false, false},
        {"ideographic space", u"\u3000"_s, false, false},
        {"line break", u"\n"_s, false, true},
        {"code", u"ABC234"_s, false, true},
        {"code with blanks", u"  abc234\t"_s, false, true},
        {"code while linking", u"ABC234"_s, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GuardianDashboardContent::Input input;
        input.linkCode = c.code;
        input.linking = c.linking;
        EXPECT_EQ(GuardianDashboardContent::make(input, TextLookup::keys()).canConnect, c.enabled);
    }
}

TEST(GuardianDashboardContent, ListAreaCodeAndLinkError)
{
    using Area = GuardianDashboardContent::ListArea;
    const struct
    {
        const char *name;
        bool loading;
        qsizetype users;
        Area area;
    } cases[] = {
        {"loading with nobody", true, 0, Area::loading},
        {"loaded, nobody", false, 0, Area::empty},
        {"loaded, two", false, 2, Area::cards},
    };
    // With no users, loading shows the loading area and a finished load shows the empty area; any
    // users show cards.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GuardianDashboardContent::Input input;
        input.isLoading = c.loading;
        input.userCount = c.users;
        EXPECT_EQ(GuardianDashboardContent::make(input, TextLookup::keys()).listArea, c.area);
    }

    GuardianDashboardContent::Input input;
    auto content = GuardianDashboardContent::make(input, TextLookup::keys());
    // With no code the panel shows the no-code text and offers "generate"; with a code it shows
    // the code and offers "regenerate".
    EXPECT_FALSE(content.hasCode);
    EXPECT_EQ(content.codeText, u"desktop.guardian.noActiveCode"_s);
    EXPECT_EQ(content.generateText, u"common.generate"_s);
    EXPECT_FALSE(content.showsLinkError);
    input.myCode = u"K7PQ2M"_s;
    input.linkError = std::make_exception_ptr(APIError::server(404, u"This code is unknown"_s));
    content = GuardianDashboardContent::make(input, TextLookup::keys());
    EXPECT_TRUE(content.hasCode);
    EXPECT_EQ(content.codeText, u"K7PQ2M"_s);
    EXPECT_EQ(content.generateText, u"common.regenerate"_s);
    EXPECT_TRUE(content.showsLinkError);
    // The link error line is the generic error text followed by the server's own message.
    EXPECT_EQ(content.linkErrorText, u"errors.generic This code is unknown"_s);
    EXPECT_EQ(content.controllersHeading, u"desktop.guardian.title"_s);
}
