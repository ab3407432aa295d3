#include "Hosts/HostsSection.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace qm;

namespace {

// The untagged marker lines that sectionOf writes; an owned section appends " (user N, profile P)"
// to both, as OwnedMarkersNameTheUserAndTheProfile shows.
const QByteArray kStart = "# Quillmoor Protected Sites";
const QByteArray kEnd = "# End Quillmoor";

// A typical hosts file without a section.
const QByteArray kBase = "127.0.0.1 localhost\n"
                         "::1 localhost ip6-localhost ip6-loopback\n"
                         "# The following lines are desirable for IPv6 capable hosts\n"
                         "10.0.0.2 nas.local nas\n";

// The section's line of a host: the host and its fully qualified form.
QByteArray lineOf(const QByteArray &host)
{
    return "127.0.0.1 " + host + " " + host + ".\n";
}

// The expected text of a generated section: an empty line, the start marker, one line per host,
// and the end marker. With no hosts it is just "\n", the start marker and the end marker, each on
// its own line. Hosts are written in the order given, not sorted, so a caller comparing with
// generated output must pass them already sorted.
QByteArray sectionOf(const QByteArrayList &hosts)
{
    QByteArray text = "\n" + kStart + "\n";
    for (const QByteArray &host : hosts)
        text += lineOf(host);
    return text + kEnd + "\n";
}

QByteArray repeated(char c, int count)
{
    return QByteArray(count, c);
}

// 63 + 1 + 63 + 1 + 63 + 1 + tail characters.
QByteArray longDomain(int tail)
{
    // longDomain(61) has 3 * 63 + 3 + 61 = 253 characters, the longest kept; longDomain(62) has
    // 254 and is dropped. The labels are long only to reach those totals.
    return repeated('a', 63) + '.' + repeated('b', 63) + '.' + repeated('c', 63) + '.' + repeated('d', tail);
}

} // namespace

TEST(HostsSection, DomainsBecomeHostsByTheHostRule)
{
    struct Case
    {
        const char *name;
        QString input;
        std::optional<QByteArray> expected;
    };
    // The trimmed characters are tab and Unicode space separators such as U+00A0 and U+3000, but
    // never line feed or carriage return. A trailing dot is refused here even though the section
    // itself writes each host with one. U+212A lowers to ASCII 'k', so it passes once lowered,
    // while é stays non-ASCII and fails.
    const Case cases[] = {
        {"plain", "example.com", "example.com"},
        {"capitals are lowered", "Example.COM", "example.com"},
        {"spaces and tabs trimmed", " \tExample.com\t ", "example.com"},
        {"other space separators trimmed", QStringLiteral("\u00A0example.com\u3000"), "example.com"},
        {"trailing line feed not trimmed", "example.com\n", std::nullopt},
        {"leading line feed not trimmed", "\nexample.com", std::nullopt},
        {"carriage return", "example.com\r", std::nullopt},
        {"empty", "", std::nullopt},
        {"only spaces", "  \t ", std::nullopt},
        {"253 characters kept", QString::fromLatin1(longDomain(61)), longDomain(61)},
        {"253 characters after trimming kept", " " + QString::fromLatin1(longDomain(61)) + " ", longDomain(61)},
        {"254 characters dropped", QString::fromLatin1(longDomain(62)), std::nullopt},
        {"labels may be long", QString::fromLatin1(repeated('a', 100)) + ".com", repeated('a', 100) + ".com"},
        {"single label", "localhost", "localhost"},
        {"inner hyphens", "my--site.co-op.org", "my--site.co-op.org"},
        {"punycode", "xn--bcher-kva.de", "xn--bcher-kva.de"},
        {"underscore", "my_site.com", std::nullopt},
        {"label begins with a hyphen", "-site.com", std::nullopt},
        {"label ends with a hyphen", "site-.com", std::nullopt},
        {"inner label begins with a hyphen", "site.-com", std::nullopt},
        {"empty label", "site..com", std::nullopt},
        {"leading dot", ".site.com", std::nullopt},
        {"trailing dot", "site.com.", std::nullopt},
        {"space inside", "exa mple.com", std::nullopt},
        {"non-ASCII letter", QStringLiteral("b\u00FCcher.de"), std::nullopt},
        {"non-ASCII capital", QStringLiteral("\u00C9COLE.fr"), std::nullopt},
        {"capital that lowers to ASCII", QStringLiteral("\u212Aitten.com"), "kitten.com"},
        {"scheme", "https://example.com", std::nullopt},
        {"port", "example.com:443", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // normalizedDomain returns the lowered, trimmed host as bytes, or nullopt when the domain
        // is dropped.
        EXPECT_EQ(HostsSection::normalizedDomain(c.input), c.expected);
    }
}

// Domains are read by a way of their own for plain ASCII text and the
// general one for the rest: whatever character stands where, the host is the
// one the regular expression finds in the lower-cased, trimmed text.
TEST(HostsSection, DomainsGiveTheSameHostWhereverACharacterStands)
{
    // The reference host rule: labels of lowercase letters, digits and inner hyphens, joined by
    // single dots.
    const QRegularExpression domainRegex(QRegularExpression::anchoredPattern(
        QStringLiteral("^[a-z0-9]([a-z0-9\\-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9\\-]*[a-z0-9])?)*$")));
    // The reference: lower the text, trim tabs and space separators from both ends, then apply the
    // length limit and the regular expression. Any input the fast ASCII path and the general path
    // of normalizedDomain treat differently shows up as a mismatch.
    const auto expected = [&domainRegex](const QString &domain) -> std::optional<QByteArray> {
        QString host = domain.toLower();
        while (!host.isEmpty() && (host.front() == u'\t' || host.front().category() == QChar::Separator_Space))
            host.remove(0, 1);
        while (!host.isEmpty() && (host.back() == u'\t' || host.back().category() == QChar::Separator_Space))
            host.chop(1);
        // The same limit that the length cases of the previous test fix at 253 kept and 254
        // dropped.
        if (host.isEmpty() || host.size() > HostsSection::kMaxDomainLength || !domainRegex.match(host).hasMatch())
            return std::nullopt;
        return host.toLatin1();
    };
    // Twelve characters: the four classes the rule allows, a capital, an underscore, ASCII space
    // and tab, a line feed, a non-ASCII letter, U+212A, and a non-ASCII space separator.
    const QString characters = QStringLiteral("a9-.Z_ \t\n\u00E9\u212A\u3000");
    int checked = 0;
    // Labels of three and of four characters: a dot at every distance from
    // the changed character.
    for (int length = 1; length <= 40; ++length) {
        // Period 4 puts a dot at every fourth position, giving three-letter labels; period 5 gives
        // four-letter labels.
        for (const int period : {4, 5}) {
            QString valid;
            for (int i = 0; i < length; ++i)
                valid += (i % period == period - 1 && i + 1 < length) ? u'.' : QChar(u'a' + i % 3);
            for (int at = 0; at < length; ++at) {
                for (const QChar c : characters) {
                    QString domain = valid;
                    // Each position of the valid text is replaced by each of the twelve characters
                    // in turn, one change per domain.
                    domain[at] = c;
                    ASSERT_EQ(HostsSection::normalizedDomain(domain), expected(domain)) << domain.toStdString();
                    ++checked;
                }
            }
        }
    }
    // ASCII spaces, then a space separator that only the general way knows:
    // trimmed, both.
    const QString spaced = QStringLiteral("a.com") + QString(20, u' ') + QStringLiteral("\u3000");
    // The spaces run past the ASCII ones to U+3000, so trimming must go on in the general path
    // after the ASCII path stops.
    EXPECT_EQ(HostsSection::normalizedDomain(spaced), QByteArray("a.com"));
    // generateHosts sorts its hosts, so the bare "a.com" comes before "api.a.com" and is its first
    // entry.
    EXPECT_EQ(HostsSection::generateHosts({spaced}).value(0), QByteArray("a.com"));
    // Lengths 1 to 40 add up to 820 positions; with 2 periods and 12 characters that gives 19680
    // checks.
    EXPECT_GT(checked, 18000);
}

// The one-pass check must say exactly what the regular expression says, for
// every text over letters, digits, hyphens, dots and characters that fail.
TEST(HostsSection, HostRuleMatchesItsRegularExpression)
{
    const QRegularExpression domainRegex(QRegularExpression::anchoredPattern(
        QStringLiteral("^[a-z0-9]([a-z0-9\\-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9\\-]*[a-z0-9])?)*$")));
    ASSERT_TRUE(domainRegex.isValid());
    // Four symbols the rule allows and two it refuses: an underscore and a capital. Capitals fail
    // both sides, so matchesDomainPattern expects already lowered text.
    const QByteArray alphabet = "a0-._A";
    int checked = 0;
    // All texts of up to five symbols: 1 + 6 + 36 + 216 + 1296 + 7776 = 9331, the count checked
    // against 9000 below.
    for (int length = 0; length <= 5; ++length) {
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= int(alphabet.size());
        for (int n = 0; n < combinations; ++n) {
            QByteArray text;
            // n is read in base 6, least significant digit first: with length 2, n = 7 gives
            // alphabet[1] then alphabet[1], "00", and n = 13 gives alphabet[1] then alphabet[2],
            // "0-".
            for (int i = 0, rest = n; i < length; ++i, rest /= int(alphabet.size()))
                text += alphabet[rest % alphabet.size()];
            // Length 0 is included: the empty text fails the regular expression, so
            // matchesDomainPattern must refuse it too.
            ASSERT_EQ(HostsSection::matchesDomainPattern(text), domainRegex.match(QString::fromLatin1(text)).hasMatch())
                << text.constData();
            ++checked;
        }
    }
    EXPECT_GT(checked, 9000);
    // The anchored pattern cannot match before a final line feed, and the one-pass check must
    // refuse that text as well.
    EXPECT_FALSE(HostsSection::matchesDomainPattern("example.com\n"));
}

// The domain is lowered first, then it and its six prefixed forms are sorted byte by byte into the
// section's lines.
TEST(HostsSection, OneDomainGivesSevenSortedHostLines)
{
    EXPECT_EQ(HostsSection::generateHostsEntries({"Example.com"}),
              sectionOf({"api.example.com", "cdn.example.com", "example.com", "m.example.com", "mobile.example.com",
                         "static.example.com", "www.example.com"}));
}

TEST(HostsSection, GeneratedHosts)
{
    struct Case
    {
        const char *name;
        QStringList domains;
        QByteArrayList expected;
    };
    // Each case states both the host list and, through sectionOf, the section text. Spellings that
    // normalize to the same host appear once, a domain that already carries a prefix is prefixed
    // again, and a domain that is a key of the related table also brings in each of its related
    // hosts with all of their prefixes.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"every domain dropped", {"bad_domain.com", "", "x..y"}, {}},
        {"duplicates in any spelling once",
         {"a.com", "A.COM", " a.com "},
         {"a.com", "api.a.com", "cdn.a.com", "m.a.com", "mobile.a.com", "static.a.com", "www.a.com"}},
        {"a prefixed domain is prefixed again",
         {"www.b.org"},
         {"api.www.b.org", "cdn.www.b.org", "m.www.b.org", "mobile.www.b.org", "static.www.b.org", "www.b.org",
          "www.www.b.org"}},
        {"invalid domains skipped, the rest kept",
         {"bad_one", "c.net"},
         {"api.c.net", "c.net", "cdn.c.net", "m.c.net", "mobile.c.net", "static.c.net", "www.c.net"}},
        {"related hosts of a related site",
         {"tumblr.com"},
         {"api.tmblr.co", "api.tumblr.com", "cdn.tmblr.co", "cdn.tumblr.com", "m.tmblr.co", "m.tumblr.com",
          "mobile.tmblr.co", "mobile.tumblr.com", "static.tmblr.co", "static.tumblr.com", "tmblr.co", "tumblr.com",
          "www.tmblr.co", "www.tumblr.com"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostsSection::generateHosts(c.domains), c.expected);
        EXPECT_EQ(HostsSection::generateHostsEntries(c.domains), sectionOf(c.expected));
    }
}

// The section is merged from sorted runs rather than sorted as a whole; it
// must come out as a plain sort of every host would, overlaps included.
TEST(HostsSection, GenerationEqualsAPlainSortOfEveryHost)
{
    QStringList domains{"a.com", "www.a.com", "m.www.a.com", "www.www.a.com", "api.a.com", "x.com", "twitter.com",
                        "t.co", "m.a.com", "mobile.m.a.com", "b.org", "static.b.org", "cdn.static.b.org", "Z.com",
                        "0.net", "a-b.c", "m", "www",
                        // Right before and after the hosts that begin with
                        // a prefix: '-' sorts before '.', '0' after it.
                        "m-x.com", "m0.com", "api-x.com", "apia.com", "ww.com", "wwwx.com", "static", "staticx.com"};
    // 300 more domains: the prefix at index i % 6, the number i * 7919 % 1000 and, for every third
    // i, the ".m.org" ending. For i = 0 the ending is ".m.org"; for i = 1 the number is 919 and
    // the ending ".com".
    for (int i = 0; i < 300; ++i)
        domains.append(QStringLiteral("%1%2.%3")
                           .arg(QLatin1String(HostsSection::subdomainPrefixes[i % 6]))
                           .arg(i * 7919 % 1000)
                           .arg(i % 3 ? QStringLiteral("com") : QStringLiteral("m.org")));

    QByteArrayList expected;
    // A host and each prefixed form, as generation adds them; the reference builds the whole list
    // this way and sorts it once.
    const auto addWithPrefixes = [&expected](const QByteArray &host) {
        expected.append(host);
        for (const char *prefix : HostsSection::subdomainPrefixes)
            expected.append(prefix + host);
    };
    for (const QString &domain : domains) {
        const auto host = HostsSection::normalizedDomain(domain);
        ASSERT_TRUE(host.has_value()) << domain.toStdString();
        addWithPrefixes(*host);
        // value() gives an empty list for a host with no entry, so only keys of the related table
        // add hosts.
        for (const QByteArray &related : HostsSection::relatedDomains().value(*host))
            addWithPrefixes(related);
    }
    std::sort(expected.begin(), expected.end());
    // std::unique after the sort leaves one copy of each host, the same as a plain sort without
    // repeats.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());

    EXPECT_EQ(HostsSection::generateHosts(domains), expected);
    EXPECT_EQ(HostsSection::generateHostsEntries(domains), sectionOf(expected));
}

TEST(HostsSection, RelatedHostsAreAddedWithTheirPrefixesAndListedOnce)
{
    // Asked for in capitals, the site is still found in the related table, because lookup uses the
    // normalized host.
    const QByteArrayList facebook = HostsSection::generateHosts({"Facebook.com"});
    EXPECT_EQ(facebook.size(), 7 * 6); // the site and its five related hosts, each with six prefixes
    EXPECT_TRUE(facebook.contains("fb.com"));
    EXPECT_TRUE(facebook.contains("www.fb.com"));
    EXPECT_TRUE(facebook.contains("static.messenger.com"));
    // A related host that is also asked for directly adds nothing.
    EXPECT_EQ(HostsSection::generateHosts({"facebook.com", "fb.com", "FB.com"}), facebook);
    // Only the site's own domain has related hosts; its sub-domains do not.
    EXPECT_FALSE(HostsSection::generateHosts({"m.facebook.com"}).contains("fb.com"));
}

// The helper refuses a host that fails the rule, so every related host must
// pass it, or a section naming that site could never be written.
TEST(HostsSection, RelatedHostsPassTheHostRule)
{
    // The table pinned here has 14 keys and 42 related hosts in all, between one and five per key.
    const auto &table = HostsSection::relatedDomains();
    EXPECT_EQ(table.size(), 14);
    qsizetype hosts = 0;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // Keys and related hosts are stored already normalized: normalizing them must give back
        // the same bytes.
        EXPECT_EQ(HostsSection::normalizedDomain(QString::fromLatin1(it.key())), it.key());
        EXPECT_GE(it.value().size(), 1);
        EXPECT_LE(it.value().size(), 5);
        for (const QByteArray &host : it.value()) {
            EXPECT_EQ(HostsSection::normalizedDomain(QString::fromLatin1(host)), host);
            ++hosts;
        }
    }
    EXPECT_EQ(hosts, 42);
    // A section naming every key at once must still pass the helper's check, whether or not hosts
    // overlap or are long.
    const QByteArray section = HostsSection::generateHostsEntries(QStringList{
        "facebook.com", "instagram.com", "twitter.com", "x.com", "youtube.com", "tiktok.com", "reddit.com",
        "snapchat.com", "pinterest.com", "linkedin.com", "twitch.tv", "discord.com", "tumblr.com", "netflix.com"});
    EXPECT_TRUE(HostsSection::isValidSectionInput(section));
}

TEST(HostsSection, ReadsHostsOfCompleteSectionsOnly)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        QStringList expected;
    };
    const Case cases[] = {
        {"no section", kBase, {}},
        {"one section", kBase + sectionOf({"a.com", "www.a.com"}), {"a.com", "www.a.com"}},
        {"lines that are not host lines",
         "127.0.0.1 outside.com\n" + kStart + "\n" + "0.0.0.0 zero.com\n" + " 127.0.0.1 indented.com\n"
             + "# a comment\n\n" + "127.0.0.1\ttabbed.com\t\n" + "127.0.0.1 a.com 127.0.0.1\n" + "127.0.0.1\n"
             + "127.0.0.1   \n" + kEnd + "\n127.0.0.1 after.com\n",
         {"tabbed.com", "a.com"}},
        {"duplicates kept in file order",
         kStart + "\n127.0.0.1 b.com\n127.0.0.1 a.com\n127.0.0.1 b.com\n" + kEnd + "\n",
         {"b.com", "a.com", "b.com"}},
        {"carriage returns", "x\r\n" + kStart + "\r\n127.0.0.1 a.com\r\n" + kEnd + "\r\n", {"a.com"}},
        {"two sections", sectionOf({"a.com"}) + "x\n" + sectionOf({"b.com"}), {"a.com", "b.com"}},
        {"marker inside a longer line", "## " + kStart + " ##\n127.0.0.1 a.com\n#" + kEnd + "#\n", {"a.com"}},
        {"start marker without end", kBase + kStart + "\n127.0.0.1 user.com\n", {}},
        {"end marker without start", kBase + kEnd + "\n127.0.0.1 user.com\n", {}},
        {"two starts, one end: the later start opens",
         kStart + "\n127.0.0.1 user.com\n" + kStart + "\n127.0.0.1 a.com\n" + kEnd + "\n",
         {"a.com"}},
        {"non-ASCII text with no-break spaces",
         kStart
             + "\n127.0.0.1 b\xc3\xbc"
               "cher.de\xc2\xa0\n"
             + kEnd + "\n",
         {QStringLiteral("b\u00FCcher.de")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // parseHosts returns QStrings; the last case shows UTF-8 bytes decoded and a trailing
        // no-break space not kept in the host.
        EXPECT_EQ(HostsSection::parseHosts(c.file), c.expected);
    }
}

TEST(HostsSection, FileHoldsTheSameHostsAsASection)
{
    const QByteArray wanted = HostsSection::generateHostsEntries({"a.com", "b.com"});
    // Hosts without their dotted forms, in sorted order; hostsOfA below holds the same hosts with
    // them.
    const QByteArray earlierHostsOfA = "127.0.0.1 a.com\n127.0.0.1 api.a.com\n127.0.0.1 cdn.a.com\n127.0.0.1 m.a.com\n"
                                       "127.0.0.1 mobile.a.com\n127.0.0.1 static.a.com\n127.0.0.1 www.a.com\n";
    QByteArray hostsOfA;
    for (const QByteArray &host :
         {"a.com", "api.a.com", "cdn.a.com", "m.a.com", "mobile.a.com", "static.a.com", "www.a.com"})
        hostsOfA += lineOf(host);
    // The same seven lines with "a.com" replaced, so the "b.com" hosts carry their dotted forms
    // too.
    const QByteArray hostsOfB = QByteArray(hostsOfA).replace("a.com", "b.com");
    struct Case
    {
        const char *name;
        QByteArray file;
        bool same;
    };
    // The verdict depends on which host lines the complete sections hold together, not on their
    // order, repetition, spacing or number of sections. A missing or extra host, another address,
    // a host without its dotted form, host lines outside any section, or a lone marker anywhere
    // each makes the file differ from the wanted section.
    const Case cases[] = {
        {"the same section", kBase + wanted, true},
        {"the same section and another one", kBase + wanted + sectionOf({"c.com"}), false},
        {"the same section after another one", kBase + sectionOf({"c.com"}) + wanted, false},
        {"another order, repetitions, spaces",
         kStart + "\n" + hostsOfB + "127.0.0.1\ta.com a.com. \n" + hostsOfA + kEnd + "\n", true},
        // What earlier versions wrote lacks the fully qualified names: it is
        // written again.
        {"the hosts without their fully qualified forms",
         kBase + kStart + "\n" + earlierHostsOfA + QByteArray(earlierHostsOfA).replace("a.com", "b.com") + kEnd + "\n",
         false},
        {"split over two sections",
         kBase + kStart + "\n" + hostsOfA + kEnd + "\n# x\n" + kStart + "\n" + hostsOfB + kEnd + "\n", true},
        {"one host fewer", kBase + QByteArray(wanted).replace(lineOf("www.b.com"), ""), false},
        {"one host more",
         kBase + QByteArray(wanted).replace(lineOf("www.b.com"), lineOf("www.b.com") + lineOf("c.com")), false},
        {"hosts outside a section do not count", kBase + hostsOfA + hostsOfB, false},
        {"the same section and a lone start marker", kBase + wanted + kStart + "\n", false},
        {"the same section and a lone end marker", kBase + kEnd + "\n" + wanted, false},
        {"no section", kBase, false},
        {"another address",
         kStart + "\n" + QByteArray(hostsOfA + hostsOfB).replace("127.0.0.1", "0.0.0.0") + kEnd + "\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostsSection::holdsSameHosts(c.file, wanted), c.same);
    }
    // The section for no domains holds no hosts: a file without any section already matches it,
    // and a file with one does not.
    const QByteArray empty = HostsSection::generateHostsEntries({});
    EXPECT_TRUE(HostsSection::holdsSameHosts(kBase, empty));
    EXPECT_FALSE(HostsSection::holdsSameHosts(kBase + wanted, empty));
}

TEST(HostsSection, ReplacingKeepsTheRestOfTheFileByteForByte)
{
    const QByteArray a = sectionOf({"a.com", "www.a.com"});
    const QByteArray b = sectionOf({"b.com"});
    // The \xe9 byte is not valid UTF-8; it survives every edit, so the edits work on bytes rather
    // than decoded text.
    const QByteArray rest = kBase + "# caf\xe9 (not UTF-8)\n";

    // A file without a section gets the new section appended after its last line.
    const HostsSection::Edit first = HostsSection::replaceSection(rest, a);
    EXPECT_EQ(first.text, rest + a);
    EXPECT_EQ(first.sectionsRemoved, 0);

    // Repeated writes do not grow the file.
    HostsSection::Edit again = HostsSection::replaceSection(first.text, a);
    // Each write removes the one section written before it, so the count stays at 1 and the file
    // keeps its length.
    again = HostsSection::replaceSection(again.text, a);
    EXPECT_EQ(again.text, rest + a);
    EXPECT_EQ(again.sectionsRemoved, 1);

    // Another section takes the old one's place; removal gives the file back.
    EXPECT_EQ(HostsSection::replaceSection(first.text, b).text, rest + b);
    // The empty line written before the section goes with it, so removal gives back exactly the
    // text that came before.
    EXPECT_EQ(HostsSection::removeSections(first.text).text, rest);
    EXPECT_TRUE(HostsSection::removeSections(first.text).loneMarkerLines.isEmpty());
}

TEST(HostsSection, RemovingSections)
{
    const QByteArray a = sectionOf({"a.com"});
    // sections counts complete sections removed; lone lists the one-based line numbers of marker
    // lines that have no partner; leftovers counts block lines removed after a lone start marker.
    struct Case
    {
        const char *name;
        QByteArray file;
        QByteArray expected;
        int sections;
        QList<int> lone;
        int leftovers = 0;
    };
    const Case cases[] = {
        {"no section", kBase, kBase, 0, {}},
        {"empty file", "", "", 0, {}},
        {"only a section", a, "", 1, {}},
        {"lines after the section stay", kBase + a + "10.0.0.3 printer\n", kBase + "10.0.0.3 printer\n", 1, {}},
        {"the user's own empty line stays", kBase + "\n" + a, kBase + "\n", 1, {}},
        {"a section without its empty line", kBase + a.mid(1), kBase, 1, {}},
        {"two sections", kBase + a + "x\n" + a, kBase + "x\n", 2, {}},
        {"start marker without end: its block lines go, the rest stays",
         kBase + "\n" + kStart + "\n127.0.0.1 a.com\n127.0.0.1 b.com\n# more\n127.0.0.1 keep.me\n",
         kBase + "# more\n127.0.0.1 keep.me\n",
         0,
         {6},
         2},
        {"start marker cut off at the end of the file",
         kBase + "\n" + kStart + "\n127.0.0.1 a.com\n127.0.0.1 b.c",
         kBase,
         0,
         {6},
         2},
        {"a cut-short section of hosts with their fully qualified forms",
         kBase + "\n" + kStart + "\n" + lineOf("a.com") + lineOf("b.com") + "127.0.0.1 c.com c.c",
         kBase,
         0,
         {6},
         3},
        {"a line with another host's fully qualified form stays",
         kBase + kStart + "\n" + lineOf("a.com") + "127.0.0.1 a.com b.com.\n",
         kBase + "127.0.0.1 a.com b.com.\n",
         0,
         {5},
         1},
        {"start marker and the start of a line's address",
         kBase + kStart + "\n127.0.0.1 a.com\n127.0.",
         kBase,
         0,
         {5},
         2},
        {"other lines after a start marker stay",
         kBase + kStart + "\n127.0.0.1  two.spaces\n0.0.0.0 a.com\n",
         kBase + "127.0.0.1  two.spaces\n0.0.0.0 a.com\n",
         0,
         {5},
         0},
        {"a cut line that is not a block line stays",
         kBase + kStart + "\n127.0.0.1 a.com\n10.0.0.9 nas",
         kBase + "10.0.0.9 nas",
         0,
         {5},
         1},
        {"end marker without start", kEnd + "\n" + kBase, kBase, 0, {1}},
        {"two starts, one end", kBase + kStart + "\nkeep\n" + a, kBase + "keep\n", 1, {5}},
        {"lone start after a section", kBase + a + kStart + "\nkeep\n", kBase + "keep\n", 1, {9}},
        {"carriage returns", "a\r\n\r\n" + kStart + "\r\n127.0.0.1 x\r\n" + kEnd + "\r\nb\r\n", "a\r\nb\r\n", 1, {}},
        {"last line without line end", kBase + a.chopped(1), kBase, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HostsSection::Edit edit = HostsSection::removeSections(c.file);
        EXPECT_EQ(edit.text, c.expected);
        EXPECT_EQ(edit.sectionsRemoved, c.sections);
        EXPECT_EQ(edit.loneMarkerLines, c.lone);
        EXPECT_EQ(edit.leftoverLinesRemoved, c.leftovers);
        // hasMarkers must be true exactly when a complete section or a lone marker line was found.
        EXPECT_EQ(HostsSection::hasMarkers(c.file), c.sections > 0 || !c.lone.isEmpty());
    }
}

TEST(HostsSection, LastLineWithoutLineEndGetsOneBeforeTheSection)
{
    const QByteArray a = sectionOf({"a.com"});
    // A last line without a line feed gets one before the section, but an empty file gets the
    // section alone, with no line feed before it.
    EXPECT_EQ(HostsSection::replaceSection("127.0.0.1 localhost", a).text, "127.0.0.1 localhost\n" + a);
    EXPECT_EQ(HostsSection::replaceSection("", a).text, a);
}

TEST(HostsSection, HelperAcceptsGeneratedSections)
{
    // The last list mixes related-table keys, a capital, a four-label domain and a dropped domain;
    // every generated section must pass.
    for (const QStringList &domains :
         {QStringList{}, QStringList{"example.com"}, QStringList{"youtube.com", "Twitch.tv", "a.b.c.d", "bad_one"}}) {
        const QByteArray section = HostsSection::generateHostsEntries(domains);
        EXPECT_TRUE(HostsSection::isValidSectionInput(section));
    }
    // The longest host: the longest domain with the longest prefix.
    const QByteArray longest = "mobile." + longDomain(61);
    EXPECT_TRUE(HostsSection::isValidSectionInput(sectionOf({longest})));
    // Hosts without their fully qualified forms, as earlier versions wrote.
    EXPECT_TRUE(HostsSection::isValidSectionInput("\n" + kStart + "\n127.0.0.1 a.com\n127.0.0.1 " + longest + "\n"
                                                  + kEnd + "\n"));
    // Generation does produce that 260-character host, so the helper's limit covers every host a
    // section can hold.
    EXPECT_TRUE(HostsSection::generateHosts({QString::fromLatin1(longDomain(61))}).contains(longest));
}

TEST(HostsSection, HelperRefusesAnythingElse)
{
    const QByteArray head = "\n" + kStart + "\n";
    const QByteArray tail = kEnd + "\n";
    struct Case
    {
        const char *name;
        QByteArray input;
    };
    const Case cases[] = {
        {"nothing", ""},
        {"no empty line first", kStart + "\n127.0.0.1 a.com\n" + tail},
        {"no end marker", head + "127.0.0.1 a.com\n"},
        {"no line end after the end marker", head + "127.0.0.1 a.com\n" + kEnd},
        {"no line end before the end marker", head + "127.0.0.1 a.com" + tail},
        {"the fully qualified form cut off by the end marker", head + "127.0.0.1 a.com a.co" + tail},
        {"no line end after the fully qualified form", head + "127.0.0.1 a.com a.com." + tail},
        {"text after the end marker", head + tail + "127.0.0.1 a.com\n"},
        {"a second section", head + tail + head + tail},
        {"another address", head + "0.0.0.0 a.com\n" + tail},
        {"another address that begins alike", head + "127.0.0.10 a.com\n" + tail},
        {"two spaces", head + "127.0.0.1  a.com\n" + tail},
        {"a tab", head + "127.0.0.1\ta.com\n" + tail},
        {"capitals", head + "127.0.0.1 A.com\n" + tail},
        {"underscore", head + "127.0.0.1 a_b.com\n" + tail},
        {"two hosts on a line", head + "127.0.0.1 a.com b.com\n" + tail},
        {"another host's fully qualified form", head + "127.0.0.1 a.com b.com.\n" + tail},
        {"the fully qualified form without its dot", head + "127.0.0.1 a.com a.com\n" + tail},
        {"the fully qualified form and more", head + "127.0.0.1 a.com a.com. a.com.\n" + tail},
        {"the fully qualified form alone", head + "127.0.0.1 a.com.\n" + tail},
        {"trailing space", head + "127.0.0.1 a.com \n" + tail},
        {"carriage return", head + "127.0.0.1 a.com\r\n" + tail},
        {"comment", head + "# a comment\n" + tail},
        {"empty line inside", head + "\n" + tail},
        {"no host", head + "127.0.0.1 \n" + tail},
        {"out of order", head + "127.0.0.1 b.com\n127.0.0.1 a.com\n" + tail},
        {"repeated", head + "127.0.0.1 a.com\n127.0.0.1 a.com\n" + tail},
        {"an end marker inside", head + "127.0.0.1 a.com\n" + tail + "127.0.0.1 b.com\n" + tail},
        {"non-ASCII",
         head
             + "127.0.0.1 b\xc3\xbc"
               "cher.de\n"
             + tail},
        {"NUL byte", head + QByteArray("127.0.0.1 a.com\0x", 17) + "\n" + tail},
        {"host too long", head + "127.0.0.1 " + "static." + longDomain(62) + "\n" + tail},
        {"larger than the limit", head + QByteArray(HostsSection::kMaxSectionBytes, 'a') + "\n" + tail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(HostsSection::isValidSectionInput(c.input, &why));
        // A refusal with an empty reason would fail here even when the verdict is right.
        EXPECT_FALSE(why.isEmpty());
    }
}

namespace {

// The helper's check written plainly, one line after another, for comparing
// verdicts and reasons with the real one.
QString plainSectionCheck(const QByteArray &input)
{
    // Returns the empty string for an accepted section and otherwise the exact reason
    // isValidSectionInput is expected to give, line number included.
    const QByteArray head = "\n" + kStart + "\n";
    const QByteArray tail = kEnd + "\n";
    // The size check keeps head and tail from overlapping; a section with no host lines has an
    // empty body and passes, as the one for no domains does.
    if (input.size() < head.size() + tail.size() || !input.startsWith(head) || !input.endsWith(tail))
        return QStringLiteral("the section does not begin and end with its marker lines");
    const QByteArray body = input.mid(head.size(), input.size() - head.size() - tail.size());
    const QByteArray prefix = "127.0.0.1 ";
    QByteArray previous;
    qsizetype pos = 0;
    for (int number = 3; pos < body.size(); ++number) {
        const qsizetype newline = body.indexOf('\n', pos);
        const bool ended = newline >= 0;
        const QByteArray line = body.mid(pos, ended ? newline - pos : -1);
        // Only the last line of the body can lack a line feed, when the end marker follows it
        // directly.
        pos = ended ? newline + 1 : body.size();
        // A line without the prefix is "not a host line" when it ends, and "has no line end" when
        // it is cut off, whatever its bytes.
        if (!line.startsWith(prefix)) {
            return ended ? QStringLiteral("line %1 is not a \"127.0.0.1 host\" line").arg(number)
                         : QStringLiteral("line %1 has no line end").arg(number);
        }
        const QByteArray rest = line.mid(prefix.size());
        // The host, and what follows it after a space: its fully qualified
        // form, or (as earlier versions wrote) nothing.
        const qsizetype space = rest.indexOf(' ');
        const QByteArray host = space < 0 ? rest : rest.left(space);
        // With "a.com" cut off before the end marker, "a.coma" passes, so the line lacks a line
        // end. With "a_" cut off, "a_a" fails, so the host itself is invalid. A host ending in '-'
        // or '.' counts as unfinished, since one more letter would make it valid.
        if (!ended && space < 0) {
            // Every character so far passes the rule when one more letter
            // could complete the host.
            return HostsSection::matchesDomainPattern(host + "a")
                ? QStringLiteral("line %1 has no line end").arg(number)
                : QStringLiteral("line %1 does not hold a valid host").arg(number);
        }
        // Length is checked after the rule, so an overlong valid host also gets the "valid host"
        // reason.
        if (!HostsSection::matchesDomainPattern(host) || host.size() > HostsSection::kMaxHostLength)
            return QStringLiteral("line %1 does not hold a valid host").arg(number);
        if (space >= 0) {
            const QByteArray qualified = rest.mid(space + 1);
            if (!ended) {
                // A cut-off dotted form that is a start of "host." is unfinished, as with "a.com
                // a.co"; any other text there is an invalid host.
                return (host + ".").startsWith(qualified)
                    ? QStringLiteral("line %1 has no line end").arg(number)
                    : QStringLiteral("line %1 does not hold a valid host").arg(number);
            }
            if (qualified != host + ".")
                return QStringLiteral("line %1 does not hold a valid host").arg(number);
        }
        // A default QByteArray is null, which marks the first host; strict < refuses both a repeat
        // and a host out of order.
        if (!previous.isNull() && !(previous < host))
            return QStringLiteral("line %1 is out of order or repeated").arg(number);
        previous = host;
    }
    return {};
}

} // namespace

// The helper's check runs as root on input from the user it holds back, so
// it must decide exactly as a plain reading of each line does. Thousands of
// one-byte changes of a section, at every place and to the bytes that sit at
// the edges of the host rule, must each get the same verdict and reason as
// the plain check; hosts of many lengths put the changes at every position.
TEST(HostsSection, HelperCheckAgreesWithAPlainLineByLineCheck)
{
    // The 253-character domain gives the longest hosts; with the "q" domains added after it, the
    // hosts span many lengths, so a random change falls at many places within a host.
    QStringList domains{"a.io", "x.com", "youtube.com", "twitch.tv", QString::fromLatin1(longDomain(61))};
    for (int length = 1; length <= 40; length += 3)
        domains.append(QString::fromLatin1(repeated('q', length)) + QStringLiteral(".example-%1.org").arg(length));
    // The section is generated, so its hosts are already sorted and each has its dotted form.
    const QByteArray section = HostsSection::generateHostsEntries(domains);
    ASSERT_EQ(plainSectionCheck(section), QString());
    ASSERT_TRUE(HostsSection::isValidSectionInput(section));

    // The bytes around each edge of the rule: backtick and '{' sit just outside 'a'-'z', '/' and
    // ':' just outside '0'-'9', '@' just before 'A'. Line feed, carriage return, space and '#'
    // change the shape of a line, and NUL, 0x80 and 0xFF test non-ASCII bytes.
    const QByteArray bytes = QByteArray("az09-.\n\r #A_`{/:@") + '\0' + '\x80' + '\xff';
    // A fixed seed, so every run makes the same changes and a failure can be repeated.
    quint32 seed = 20240611;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low eight bits are dropped, and the rest picks positions and bytes.
        return seed >> 8;
    };
    int refused = 0;
    for (int round = 0; round < 6000; ++round) {
        QByteArray changed = section;
        const qsizetype at = qsizetype(next() % quint32(changed.size()));
        changed[at] = bytes[qsizetype(next() % quint32(bytes.size()))];
        // Every seventh round also changes the following byte, which can produce two-byte edges
        // such as "\r\n" or a dot followed by a hyphen.
        if (round % 7 == 0 && at + 1 < changed.size())
            changed[at + 1] = bytes[qsizetype(next() % quint32(bytes.size()))];
        const QString expected = plainSectionCheck(changed);
        QString why;
        const bool valid = HostsSection::isValidSectionInput(changed, &why);
        ASSERT_EQ(valid, expected.isEmpty()) << "at " << at << ": " << changed.mid(at - 20, 40).toStdString();
        if (!valid) {
            ++refused;
            // The reasons must match word for word, line number included, not just the verdict.
            ASSERT_EQ(why, expected) << "at " << at;
        }
    }
    // Over half of the 6000 changes must be refused, so the rounds mostly test refusals and not
    // bytes that change nothing.
    EXPECT_GT(refused, 3000);

    // Every byte of hosts of every length up to 40, its line feed included,
    // changed to what may end a label, a host or a line.
    // Labels of any length, and of three and four letters: dots right before
    // and right after the edges. Each host begins with its own three
    // letters, so that a change further on leaves the order alone.
    QByteArrayList hosts;
    // Lengths 3 to 40 with three dot periods give 114 hosts; period 0 leaves a host with no dots.
    for (int length = 3; length <= 40; ++length) {
        for (const int period : {0, 4, 5}) {
            QByteArray host = repeated('q', length);
            const int index = int(hosts.size());
            // index / 26 goes up to 4 and index % 26 up to 25, so the second and third letters
            // rise with the index. Index 0 starts "qaa" and index 27 starts "qbb", which keeps the
            // hosts strictly ascending for sectionOf, which does not sort.
            host[1] = char('a' + index / 26);
            host[2] = char('a' + index % 26);
            // Dots go at period - 1 and every period after it, but only from position 3 on,
            // leaving the three sorting letters alone, and never in the last position. For
            // example, length 9 with period 4 at index 1 gives "qab.qqq.q".
            for (int i = period - 1; period > 0 && i + 1 < length; i += period) {
                if (i >= 3)
                    host[i] = '.';
            }
            hosts.append(host);
        }
    }
    // sectionOf adds each host's dotted form, so the sweep below changes both the host and its
    // dotted form.
    const QByteArray lines = sectionOf(hosts);
    ASSERT_TRUE(HostsSection::isValidSectionInput(lines));
    int swept = 0;
    for (qsizetype line = lines.indexOf("127.0.0.1 "); line >= 0; line = lines.indexOf("127.0.0.1 ", line + 1)) {
        const qsizetype lineEnd = lines.indexOf('\n', line);
        for (qsizetype at = line + 13; at <= lineEnd; ++at) {
            // A dot, a hyphen and a line feed can end a label, a host or a line; a capital and an
            // underscore break the rule.
            for (const char c : QByteArray(".-\nA_")) {
                QByteArray changed = lines;
                changed[at] = c;
                QString why;
                const bool valid = HostsSection::isValidSectionInput(changed, &why);
                const QString expected = plainSectionCheck(changed);
                ASSERT_EQ(valid, expected.isEmpty()) << changed.mid(line, lineEnd - line).toStdString();
                ASSERT_EQ(why, expected);
                ++swept;
            }
        }
    }
    // 114 lines, each with dozens of swept positions and five bytes per position, well over 10000
    // checks.
    EXPECT_GT(swept, 10000);
}

namespace {

// Two owners with the same user and different profiles, and two with different users and the same
// profile, so a match has to compare both fields.
const HostsSection::Owner kAlice{1000, "aaaa1111"};
const HostsSection::Owner kAliceOtherProfile{1000, "bbbb2222"};
const HostsSection::Owner kBob{1001, "aaaa1111"};

QByteArray ownedSectionOf(const QByteArrayList &hosts, const HostsSection::Owner &owner)
{
    // Tags the untagged section that sectionOf builds with the owner's marker suffix.
    return HostsSection::ownedSection(sectionOf(hosts), owner);
}

} // namespace

TEST(HostsSection, OwnedMarkersNameTheUserAndTheProfile)
{
    // The tag "(user 1000, profile aaaa1111)" goes on both marker lines, and the host lines stay
    // as they are.
    EXPECT_EQ(ownedSectionOf({"a.example"}, kAlice),
              "\n# Quillmoor Protected Sites (user 1000, profile aaaa1111)\n127.0.0.1 a.example a.example.\n"
              "# End Quillmoor (user 1000, profile aaaa1111)\n");
    // Without a profile: the untagged form earlier versions wrote.
    EXPECT_EQ(ownedSectionOf({"a.example"}, {}), sectionOf({"a.example"}));
    // The empty section is tagged too, and keeps only its two marker lines.
    EXPECT_EQ(HostsSection::ownedSection(HostsSection::generateHostsEntries({}), kAlice),
              "\n# Quillmoor Protected Sites (user 1000, profile aaaa1111)\n"
              "# End Quillmoor (user 1000, profile aaaa1111)\n");

    const struct
    {
        QByteArray profile;
        bool valid;
    } profiles[] = {
        {"a", true},
        {"0123456789abcdef", true},
        {QByteArray(32, 'z'), true},
        {"", false},
        {"Abc", false},
        {"a-b", false},
        {"a b", false},
        {QByteArray(33, 'z'), false},
        {"a\nb", false},
        {"../x", false},
        {"a)", false},
        {"\xc3\xa9", false},
    };
    for (const auto &c : profiles)
        EXPECT_EQ(HostsSection::isValidProfile(c.profile), c.valid) << c.profile.constData();
}

// Each user and profile keeps a section of its own: an owner reads, replaces and
// removes its own sections and the untagged ones of earlier versions (which
// the first writer takes over), never another owner's.
TEST(HostsSection, AnOwnerChangesOnlyItsOwnPartAndUntaggedOnes)
{
    const QByteArray alice = ownedSectionOf({"alice.example"}, kAlice);
    const QByteArray aliceAtWork = ownedSectionOf({"work.example"}, kAliceOtherProfile);
    const QByteArray bob = ownedSectionOf({"bob.example"}, kBob);
    const QByteArray untagged = sectionOf({"old.example"});
    const QByteArray fresh = sectionOf({"new.example"});
    const QByteArray freshOfAlice = HostsSection::ownedSection(fresh, kAlice);
    // Markers whose tag is not well formed are nobody's in particular: taken
    // over like untagged ones.
    const QByteArray oddTag = "\n" + kStart + " (user 1000)\n127.0.0.1 odd.example\n" + kEnd + " (user 1000)\n";
    // A start of Bob's left by a run cut short, and one of Alice's.
    const QByteArray bobCutShort = "\n" + kStart + " (user 1001, profile aaaa1111)\n127.0.0.1 bob.exa";
    const QByteArray aliceCutShort = "\n" + kStart + " (user 1000, profile aaaa1111)\n127.0.0.1 ali";

    struct Case
    {
        const char *name;
        QByteArray file;
        QByteArray others; // what stays of the file for any edit of Alice's
        // What parseHosts reads for kAlice: her own sections and any untagged or malformed ones,
        // never another owner's.
        QStringList aliceReads;
    };
    // A start tagged for one owner and an end tagged for another do not pair: the other owner's
    // start stays, while the end marker tagged as kAlice's goes alone.
    const Case cases[] = {
        {"alone", kBase + alice, kBase, {"alice.example"}},
        {"beside another user", kBase + bob + alice, kBase + bob, {"alice.example"}},
        {"beside another user, after", kBase + alice + bob, kBase + bob, {"alice.example"}},
        {"beside another profile", kBase + aliceAtWork + alice, kBase + aliceAtWork, {"alice.example"}},
        {"an untagged section is taken over", kBase + untagged, kBase, {"old.example"}},
        {"untagged beside another user", kBase + untagged + bob, kBase + bob, {"old.example"}},
        {"a malformed tag is taken over", kBase + oddTag + bob, kBase + bob, {"odd.example"}},
        {"another user's cut-short start stays", kBase + alice + bobCutShort, kBase + bobCutShort, {"alice.example"}},
        {"our own cut-short start goes", kBase + aliceCutShort + "\n" + bob, kBase + bob, {}},
        {"markers of two owners enclose nothing",
         kBase + "\n" + kStart
             + " (user 1001, profile aaaa1111)\n"
               "127.0.0.1 x.example\n"
             + kEnd + " (user 1000, profile aaaa1111)\n",
         kBase + "\n" + kStart + " (user 1001, profile aaaa1111)\n127.0.0.1 x.example\n",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostsSection::parseHosts(c.file, kAlice), c.aliceReads);
        EXPECT_TRUE(HostsSection::hasMarkersOf(c.file, kAlice));
        QByteArray kept = c.others;
        EXPECT_EQ(HostsSection::removeSections(c.file, kAlice).text, kept);
        // replaceSection adds a line feed to a last line that lacks one before appending, as it
        // does for untagged files.
        if (!kept.isEmpty() && !kept.endsWith('\n'))
            kept += '\n';
        const QByteArray replaced = HostsSection::replaceSection(c.file, fresh, kAlice).text;
        // The new section goes at the end, after whatever of other owners stays, wherever kAlice's
        // old section stood.
        EXPECT_EQ(replaced, kept + freshOfAlice);
        // Once written, Alice's section holds her list and nobody else's changed.
        EXPECT_TRUE(HostsSection::holdsSameHosts(replaced, fresh, kAlice));
        EXPECT_EQ(HostsSection::parseHosts(replaced, kAlice), QStringList{"new.example"});
        EXPECT_EQ(HostsSection::parseHosts(replaced, kBob), HostsSection::parseHosts(c.others, kBob));
        // Writing the same section again changes nothing: the old one is removed and the same text
        // appended.
        EXPECT_EQ(HostsSection::replaceSection(replaced, fresh, kAlice).text, replaced);
    }

    // An untagged section left beside Alice's own is still to take over; the
    // hosts another owner lists are none of hers.
    EXPECT_FALSE(HostsSection::holdsSameHosts(kBase + untagged + alice, sectionOf({"alice.example"}), kAlice));
    EXPECT_TRUE(HostsSection::holdsSameHosts(kBase + bob + alice, sectionOf({"alice.example"}), kAlice));
    // Hosts listed in another owner's section are not counted as hers, even when they are exactly
    // the ones asked for.
    EXPECT_FALSE(HostsSection::holdsSameHosts(kBase + bob, sectionOf({"bob.example"}), kAlice));
    // A section of the same user under another profile is not kAlice's, so hasMarkersOf finds none
    // of hers.
    EXPECT_FALSE(HostsSection::hasMarkersOf(kBase + bob + aliceAtWork, kAlice));
}
