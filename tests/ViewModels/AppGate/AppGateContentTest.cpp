/*
 * Tests the content values for the maintenance and force-update screens. make() builds them from
 * an optional backend message, an optional update address, version strings and a lookup function.
 * keyText returns each key unchanged, so every translated field is expected to equal its key.
 * openableUpdateUrl decides which addresses the update button may open, and make() must store that
 * same decision in updateTarget.
 */
#include "ViewModels/AppGate/ForceUpdateContent.h"
#include "ViewModels/AppGate/MaintenanceContent.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Passed to make() as the lookup, so a title expected as "extension.popup.maintenance" proves that
// key was looked up.
QString keyText(const QString &key)
{
    return key;
}

// One message input and the message text the content must show for it.
struct MessageCase
{
    const char *name;
    std::optional<QString> message;
    const char *shown;
};

// Missing falls back to our text; empty and markup are the backend's words,
// shown as they stand.
std::vector<MessageCase> messageCases(const char *defaultKey)
{
    // The defaultKey pointer is stored as given, so it must outlive the vector; both callers pass
    // string literals.
    return {
        {"absent", std::nullopt, defaultKey},
        {"empty", QString(), ""},
        {"present", QStringLiteral("Back at 14:00 UTC"), "Back at 14:00 UTC"},
        {"markup stays text", QStringLiteral("<b>soon</b>"), "<b>soon</b>"},
    };
}

} // namespace

TEST(MaintenanceContent, MessageFallsBackOnlyWhenMissing)
{
    for (const MessageCase &c : messageCases("extension.popup.maintenanceMsg")) {
        SCOPED_TRACE(c.name);
        const MaintenanceContent content = MaintenanceContent::make(c.message, keyText);
        EXPECT_EQ(content.message, QLatin1String(c.shown));
        // Title, pill text and symbol are fixed whatever the message is, and the pill repeats the
        // title.
        EXPECT_EQ(content.title, QLatin1String("extension.popup.maintenance"));
        EXPECT_EQ(content.pillText, content.title);
        EXPECT_EQ(content.symbol, QLatin1String("wrench.and.screwdriver.fill"));
    }
}

TEST(ForceUpdateContent, MessageFallsBackOnlyWhenMissing)
{
    for (const MessageCase &c : messageCases("extension.popup.updateMsg")) {
        SCOPED_TRACE(c.name);
        // Address and versions are held fixed so that only the message varies between cases.
        const ForceUpdateContent content = ForceUpdateContent::make(c.message, std::nullopt, "1.0.0", "2.0.0", keyText);
        EXPECT_EQ(content.message, QLatin1String(c.shown));
    }
}

TEST(ForceUpdateContent, VersionsShownAsGivenAfterV)
{
    struct Case
    {
        const char *name;
        const char *current;
        const char *minimum;
    };
    // Versions are not parsed or compared: "dev-build" shows as "vdev-build" and an empty version
    // as just "v".
    const Case cases[] = {
        {"older", "1.0.0", "1.2.0"},
        {"equal", "2.0", "2.0"},
        {"not numeric", "dev-build", "next"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ForceUpdateContent content = ForceUpdateContent::make(
            std::nullopt, std::nullopt, QLatin1String(c.current), QLatin1String(c.minimum), keyText);
        EXPECT_EQ(content.current.version, QStringLiteral("v") + QLatin1String(c.current));
        EXPECT_EQ(content.required.version, QStringLiteral("v") + QLatin1String(c.minimum));
        EXPECT_EQ(content.current.label, QLatin1String("common.version"));
        // The required version's label reuses the title key, not a label key of its own.
        EXPECT_EQ(content.required.label, content.title);
        EXPECT_EQ(content.title, QLatin1String("extension.popup.updateRequired"));
        EXPECT_EQ(content.buttonTitle, QLatin1String("extension.popup.downloadUpdate"));
        EXPECT_EQ(content.illustrationName, QLatin1String("ill-force-update"));
        EXPECT_EQ(content.fallbackSymbol, QLatin1String("arrow.down.app.fill"));
    }
}

TEST(ForceUpdateContent, OnlyHttpsAddressesWithAHostAreOpened)
{
    struct Case
    {
        const char *name;
        std::optional<QString> url;
        const char *opened; // nullptr: the button does nothing
    };
    const Case cases[] = {
        {"missing", std::nullopt, nullptr},
        {"empty", QString(), nullptr},
        {"https with a host", QStringLiteral("https://quillmoor.example/download"),
         "https://quillmoor.example/download"},
        {"with query", QStringLiteral("https://quillmoor.example/get?v=2.0&os=linux"),
         "https://quillmoor.example/get?v=2.0&os=linux"},
        {"scheme in capitals", QStringLiteral("HTTPS://quillmoor.example/"), "https://quillmoor.example/"},
        {"relative", QStringLiteral("download/latest"), nullptr},
        {"plain http", QStringLiteral("http://quillmoor.example/download"), nullptr},
        {"file", QStringLiteral("file:///etc/passwd"), nullptr},
        {"script", QStringLiteral("javascript:alert(1)"), nullptr},
        {"custom scheme", QStringLiteral("quillmoor://update"), nullptr},
        {"https without a host", QStringLiteral("https:///path"), nullptr},
        {"not a URL", QStringLiteral("https://exa mple.com/"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QUrl> target = ForceUpdateContent::openableUpdateUrl(c.url);
        // ASSERT ends the whole test on a mismatch, so later cases are not run after the first
        // wrong answer.
        ASSERT_EQ(target.has_value(), c.opened != nullptr);
        if (target) {
            EXPECT_EQ(target->toString(), QLatin1String(c.opened));
        }
        // make() must hold the same filtered target as the static check, so the button and the
        // check never disagree.
        EXPECT_EQ(ForceUpdateContent::make(std::nullopt, c.url, "1", "2", keyText).updateTarget, target);
    }
}
