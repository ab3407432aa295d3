/*
 * Checks which addresses the desktop may open, through a fake of the opener.
 * DesktopActions::isOpenable decides by scheme and host, and the fake's openUrl must agree with it
 * and record only what it opened. A refusal logs the scheme but not the address, and a failed open
 * returns false while copying text still works.
 */
#include "Platform/DesktopActions.h"

#include "support/FakeDesktopActions.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

// Only https addresses with a host reach the desktop: an address from the
// backend must not start a local program or open a file.
TEST(DesktopActions, OpensOnlyHttpsWithAHost)
{
    // Each case carries a name for SCOPED_TRACE, so a failure says which address behaved
    // differently.
    const struct
    {
        const char *name;
        const char *url;
        bool opened;
    } cases[] = {
        {"https with a host", "https://quillmoor.example/update?from=1.0", true},
        {"upper-case scheme", "HTTPS://Quillmoor.Example/", true},
        {"https with a port", "https://127.0.0.1:8443/device", true},
        {"plain http", "http://quillmoor.example/", false},
        {"script", "javascript:alert(1)", false},
        {"local file", "file:///etc/passwd", false},
        {"https without a host", "https:///update", false},
        {"a bare path", "/usr/bin/xterm", false},
        {"empty", "", false},
        {"custom scheme", "quillmoor://open", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktopActions desktop;
        const QUrl url(QString::fromLatin1(c.url));
        // The static check and the fake's open must agree case by case; the fake's opened list
        // then holds exactly that one address or stays empty.
        EXPECT_EQ(DesktopActions::isOpenable(url), c.opened);
        EXPECT_EQ(desktop.openUrl(url), c.opened);
        EXPECT_EQ(desktop.opened, c.opened ? QList<QUrl>{url} : QList<QUrl>{});
    }
}

TEST(DesktopActions, ARefusalIsLoggedWithoutTheAddress)
{
    LogCapture logs;
    FakeDesktopActions desktop;
    // The refused address carries a token in its query, so the log can be checked for it leaking.
    EXPECT_FALSE(desktop.openUrl(QUrl(QStringLiteral("file:///home/ada/secret?token=abc"))));
    EXPECT_TRUE(logs.contains(QStringLiteral("[Desktop] Refused to open an address with scheme \"file\"")));
    EXPECT_FALSE(logs.contains(QStringLiteral("token=abc")));
}

TEST(DesktopActions, AFailedOpenIsReported)
{
    FakeDesktopActions desktop;
    // With opens cleared the fake reports failure even for an openable https address; copying text
    // is unaffected and is recorded in copied.
    desktop.opens = false;
    EXPECT_FALSE(desktop.openUrl(QUrl(QStringLiteral("https://quillmoor.example/"))));
    desktop.copyText(QStringLiteral("QM-1234"));
    EXPECT_EQ(desktop.copied, QStringList{QStringLiteral("QM-1234")});
}
