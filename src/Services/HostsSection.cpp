/*
 * Builds, reads and strips the marked section of a hosts file. generateHosts normalizes each
 * domain, adds the prefixed and related names, then sorts and deduplicates them. sectionText wraps
 * the result between an empty line and the two marker lines. scan finds the marker lines and pairs
 * them, and parseHosts, removeSections and replaceSection all work from that one pairing, so a
 * section is recognised the same way when it is read and when it is rewritten. parseSectionInput
 * accepts only text shaped as sectionText writes it, with valid hosts in strictly increasing
 * order.
 */
#include "Services/HostsSection.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qm {

namespace {

constexpr QByteArrayView kLoopback{"127.0.0.1"};

QByteArrayView view(const char *text)
{
    return QByteArrayView(text, qsizetype(std::strlen(text)));
}

// Tab is listed on its own because it is a control character, not a Separator_Space; line feeds
// and carriage returns are neither, so trimming keeps them.
bool isTrimmedSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Tabs and space separators at both ends; line breaks stay.
QStringView trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text[begin]))
        ++begin;
    while (end > begin && isTrimmedSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

enum class Kind : quint8 { Start, End };

// One marker line of the file: its bytes [begin, end) without the line feed
// (and a carriage return before it), `next` where the following line begins.
struct MarkerLine
{
    qsizetype begin;
    qsizetype end;
    qsizetype next;
    int number; // 1-based
    Kind kind;
};

// markers holds every marker line in file order; the pairing loop puts each of them in exactly one
// of pairs or lone.
struct Scan
{
    std::vector<MarkerLine> markers;
    std::vector<std::pair<MarkerLine, MarkerLine>> pairs;
    std::vector<MarkerLine> lone;
};

// Finds the marker lines and pairs them: a start marker with the next end
// marker when no other start marker comes first. Everything else is lone.
Scan scan(QByteArrayView text)
{
    Scan result;
    const QByteArrayView start = view(HostsSection::marker);
    const QByteArrayView end = view(HostsSection::markerEnd);
    qsizetype pos = 0;
    int number = 0;
    // Lines are numbered from 1. A last line without a line feed ends at the text's end, so next
    // equals the size and the loop stops.
    while (pos < text.size()) {
        ++number;
        const qsizetype newline = text.indexOf('\n', pos);
        MarkerLine line{pos, newline < 0 ? text.size() : newline, newline < 0 ? text.size() : newline + 1,
                        number, Kind::Start};
        // A CRLF line keeps its carriage return out of [begin, end), while next still steps past
        // it.
        if (line.end > line.begin && text[line.end - 1] == '\r')
            --line.end;
        const QByteArrayView content = text.sliced(line.begin, line.end - line.begin);
        // Most lines have no '#' at all; only those are searched further.
        if (content.contains('#')) {
            // The start text is tried first, so a line that holds both texts counts as a start
            // marker.
            if (content.contains(start)) {
                result.markers.push_back(line);
            } else if (content.contains(end)) {
                line.kind = Kind::End;
                result.markers.push_back(line);
            }
        }
        pos = line.next;
    }

    const MarkerLine *open = nullptr;
    for (const MarkerLine &line : result.markers) {
        if (line.kind == Kind::Start) {
            if (open)
                result.lone.push_back(*open);
            // Pointing into result.markers is sound because that vector is not changed while this
            // loop runs.
            open = &line;
        } else if (open) {
            result.pairs.emplace_back(*open, line);
            open = nullptr;
        } else {
            result.lone.push_back(line);
        }
    }
    if (open)
        result.lone.push_back(*open);
    // An unpaired start is pushed only when the next start or the end of the list shows it, so
    // lone lines arrive out of order and are sorted by position.
    std::sort(result.lone.begin(), result.lone.end(),
              [](const MarkerLine &a, const MarkerLine &b) { return a.begin < b.begin; });
    return result;
}

// Where the empty line right before `begin` starts, or `begin` when the line
// before it is not empty (or there is none).
qsizetype withEmptyLineBefore(QByteArrayView text, qsizetype begin)
{
    if (begin == 0)
        return begin;
    const qsizetype newline = begin - 1; // ends the line before
    // The previous line starts one past the last line feed before the one that ends it, or at 0
    // when lastIndexOf finds none and returns -1. Example: "a\n\n#s" with begin 3 gives newline 2,
    // previous 2 and length 0, so 2 is returned.
    const qsizetype previous = newline == 0 ? 0 : text.lastIndexOf('\n', newline - 1) + 1;
    const qsizetype length = newline - previous;
    // A line holding only a carriage return counts as empty, so CRLF files also lose the empty
    // line that sectionText puts before the marker.
    if (length == 0 || (length == 1 && text[previous] == '\r'))
        return previous;
    return begin;
}

void appendHost(QStringList &hosts, QByteArrayView line)
{
    // Every "127.0.0.1" goes, wherever it stands in the line.
    QByteArray rest;
    rest.reserve(line.size());
    qsizetype pos = 0;
    while (pos < line.size()) {
        const qsizetype found = line.indexOf(kLoopback, pos);
        if (found < 0) {
            rest.append(line.sliced(pos));
            break;
        }
        rest.append(line.sliced(pos, found - pos));
        pos = found + kLoopback.size();
    }
    if (isAscii(rest)) {
        const QByteArrayView trimmed = [&rest] {
            qsizetype b = 0, e = rest.size();
            while (b < e && (rest[b] == ' ' || rest[b] == '\t'))
                ++b;
            while (e > b && (rest[e - 1] == ' ' || rest[e - 1] == '\t'))
                --e;
            return QByteArrayView(rest).sliced(b, e - b);
        }();
        if (!trimmed.isEmpty())
            hosts.append(QString::fromLatin1(trimmed));
        return;
    }
    const QString decoded = QString::fromUtf8(rest);
    const QStringView trimmed = trimSpaces(decoded);
    if (!trimmed.isEmpty())
        hosts.append(trimmed.toString());
}

} // namespace

// Keys are lower-case, matching what normalizedDomain returns; the listed hosts are used as they
// stand, without normalizing.
const QHash<QByteArray, QByteArrayList> &HostsSection::relatedDomains()
{
    static const QHash<QByteArray, QByteArrayList> table{
        {"facebook.com", {"fb.com", "fbcdn.net", "facebook.net", "fb.me", "messenger.com"}},
        {"instagram.com", {"cdninstagram.com", "instagr.am", "ig.me"}},
        {"twitter.com", {"x.com", "t.co", "twimg.com"}},
        {"x.com", {"twitter.com", "t.co", "twimg.com"}},
        {"youtube.com", {"youtu.be", "ytimg.com", "googlevideo.com", "youtube-nocookie.com", "yt.be"}},
        {"tiktok.com", {"tiktokcdn.com", "tiktokv.com", "musical.ly"}},
        {"reddit.com", {"redd.it", "redditmedia.com", "redditstatic.com"}},
        {"snapchat.com", {"snap.com", "sc-cdn.net"}},
        {"pinterest.com", {"pinimg.com", "pin.it"}},
        {"linkedin.com", {"lnkd.in", "licdn.com"}},
        {"twitch.tv", {"twitchcdn.net", "jtvnw.net", "ttvnw.net"}},
        {"discord.com", {"discord.gg", "discordapp.com", "discordapp.net", "discord.media"}},
        {"tumblr.com", {"tmblr.co"}},
        {"netflix.com", {"nflxvideo.net", "nflximg.net", "nflxext.com"}},
    };
    return table;
}

// Each dot-separated label must be non-empty, use only lower-case letters, digits and hyphens, and
// neither begin nor end with a hyphen. So "a..b", ".a", "a.", "-a.com" and "A.com" all fail.
bool HostsSection::matchesDomainPattern(QByteArrayView host)
{
    if (host.isEmpty())
        return false;
    qsizetype labelStart = 0;
    // i runs up to the size itself, so the last label is checked at i == size.
    for (qsizetype i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (i == labelStart || host[labelStart] == '-' || host[i - 1] == '-')
                return false;
            labelStart = i + 1;
            continue;
        }
        const char c = host[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

// Lower-cases, then trims, then rejects text longer than kMaxDomainLength UTF-16 units, any
// non-ASCII unit, or a pattern mismatch. " Example.COM " becomes "example.com".
std::optional<QByteArray> HostsSection::normalizedDomain(const QString &domain)
{
    const QString lower = domain.toLower();
    const QStringView trimmed = trimSpaces(lower);
    if (trimmed.isEmpty() || trimmed.size() > kMaxDomainLength)
        return std::nullopt;
    QByteArray host(trimmed.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const char16_t unit = trimmed[i].unicode();
        if (unit >= 0x80)
            return std::nullopt;
        host[i] = char(unit);
    }
    if (!matchesDomainPattern(host))
        return std::nullopt;
    return host;
}

QByteArrayList HostsSection::generateHosts(const QStringList &domains)
{
    QByteArrayList hosts;
    // The reservation is only an estimate, because related hosts can add more entries than it
    // counts.
    hosts.reserve(domains.size() * qsizetype(subdomainPrefixes.size() + 1));
    const auto addWithPrefixes = [&hosts](const QByteArray &host) {
        hosts.append(host);
        for (const char *prefix : subdomainPrefixes) {
            const QByteArrayView p = view(prefix);
            QByteArray prefixed;
            prefixed.reserve(p.size() + host.size());
            prefixed.append(p).append(host);
            hosts.append(std::move(prefixed));
        }
    };
    const auto &related = relatedDomains();
    for (const QString &domain : domains) {
        const std::optional<QByteArray> host = normalizedDomain(domain);
        if (!host)
            continue;
        addWithPrefixes(*host);
        // Only the listed domain's own related hosts are added, not theirs in turn. "x.com" brings
        // "twitter.com" itself, but not the related hosts listed under "twitter.com".
        const auto found = related.constFind(*host);
        if (found != related.constEnd()) {
            for (const QByteArray &relatedHost : *found)
                addWithPrefixes(relatedHost);
        }
    }
    // Sorting and removing duplicates give the strictly increasing order that parseSectionInput
    // requires. Duplicates arise when one domain is also related to another that is listed.
    std::sort(hosts.begin(), hosts.end());
    hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
    return hosts;
}

QByteArray HostsSection::sectionText(const QByteArrayList &hosts)
{
    const QByteArrayView prefix = view(loopbackPrefix);
    // One byte for the leading line feed, each marker with its line feed, and each host line with
    // its own, so the reservation is exact.
    qsizetype size = 1 + view(marker).size() + 1 + view(markerEnd).size() + 1;
    for (const QByteArray &host : hosts)
        size += prefix.size() + host.size() + 1;
    QByteArray text;
    text.reserve(size);
    text.append('\n').append(marker).append('\n');
    for (const QByteArray &host : hosts)
        text.append(prefix).append(host).append('\n');
    text.append(markerEnd).append('\n');
    return text;
}

QByteArray HostsSection::generateHostsEntries(const QStringList &domains)
{
    return sectionText(generateHosts(domains));
}

// Only lines between paired markers that begin with the loopback text are read; lone markers and
// every other line are ignored.
QStringList HostsSection::parseHosts(QByteArrayView fileText)
{
    QStringList hosts;
    for (const auto &[start, end] : scan(fileText).pairs) {
        qsizetype pos = start.next;
        while (pos < end.begin) {
            const qsizetype newline = fileText.indexOf('\n', pos);
            qsizetype lineEnd = newline; // the end marker follows, so there is one
            const qsizetype next = newline + 1;
            if (lineEnd > pos && fileText[lineEnd - 1] == '\r')
                --lineEnd;
            const QByteArrayView line = fileText.sliced(pos, lineEnd - pos);
            if (line.startsWith(kLoopback))
                appendHost(hosts, line);
            pos = next;
        }
    }
    return hosts;
}

bool HostsSection::hasMarkers(QByteArrayView fileText)
{
    return fileText.contains(view(marker)) || fileText.contains(view(markerEnd));
}

// Each pair is dropped from the empty line before its start through the end marker's line feed,
// and each lone marker line is dropped alone. All other bytes are kept as they are. The ranges
// never overlap, because the empty line taken before a start is never a marker line, so sorting
// them is enough for the copy loop.
HostsSection::Edit HostsSection::removeSections(QByteArrayView fileText)
{
    const Scan found = scan(fileText);
    std::vector<std::pair<qsizetype, qsizetype>> drops; // byte ranges [begin, end)
    drops.reserve(found.pairs.size() + found.lone.size());
    for (const auto &[start, end] : found.pairs)
        drops.emplace_back(withEmptyLineBefore(fileText, start.begin), end.next);
    for (const MarkerLine &line : found.lone)
        drops.emplace_back(line.begin, line.next);
    std::sort(drops.begin(), drops.end());

    Edit edit;
    // sectionsRemoved counts only pairs, and loneMarkerLines gives their 1-based line numbers for
    // reporting.
    edit.sectionsRemoved = int(found.pairs.size());
    for (const MarkerLine &line : found.lone)
        edit.loneMarkerLines.append(line.number);
    edit.text.reserve(fileText.size());
    qsizetype pos = 0;
    for (const auto &[begin, end] : drops) {
        edit.text.append(fileText.sliced(pos, begin - pos));
        pos = end;
    }
    edit.text.append(fileText.sliced(pos));
    return edit;
}

HostsSection::Edit HostsSection::replaceSection(QByteArrayView fileText, QByteArrayView section)
{
    // Removing every section first means a file with any number of old sections ends with exactly
    // one, placed at its end.
    Edit edit = removeSections(fileText);
    edit.text.reserve(edit.text.size() + 1 + section.size());
    // The section's own empty line must not end a last line that had no line
    // feed of its own; that line gets one first.
    if (!edit.text.isEmpty() && !edit.text.endsWith('\n'))
        edit.text.append('\n');
    edit.text.append(section);
    return edit;
}

std::optional<QByteArrayList> HostsSection::parseSectionInput(QByteArrayView input, QString *error)
{
    // refuse writes the reason only when the caller passed somewhere to put it.
    const auto refuse = [error](const QString &why) -> std::optional<QByteArrayList> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (input.size() > kMaxSectionBytes)
        return refuse(QStringLiteral("the section is larger than %1 bytes").arg(kMaxSectionBytes));

    QByteArray head;
    head.append('\n').append(marker).append('\n');
    QByteArray tail;
    tail.append(markerEnd).append('\n');
    // The size check keeps head and tail from overlapping when both the start and end tests pass
    // on short input.
    if (input.size() < head.size() + tail.size() || !input.startsWith(head) || !input.endsWith(tail))
        return refuse(QStringLiteral("the section does not begin and end with its marker lines"));

    const QByteArrayView body = input.sliced(head.size(), input.size() - head.size() - tail.size());
    const QByteArrayView prefix = view(loopbackPrefix);
    QByteArrayList hosts;
    qsizetype pos = 0;
    int number = 2; // the empty line and the start marker come first
    while (pos < body.size()) {
        ++number;
        const qsizetype newline = body.indexOf('\n', pos);
        if (newline < 0)
            return refuse(QStringLiteral("line %1 has no line end").arg(number));
        const QByteArrayView line = body.sliced(pos, newline - pos);
        pos = newline + 1;
        if (!line.startsWith(prefix))
            return refuse(QStringLiteral("line %1 is not a \"127.0.0.1 host\" line").arg(number));
        const QByteArrayView host = line.sliced(prefix.size());
        // The host is whatever follows the prefix; kMaxHostLength caps it before the pattern is
        // checked.
        if (host.size() > kMaxHostLength || !matchesDomainPattern(host))
            return refuse(QStringLiteral("line %1 does not hold a valid host").arg(number));
        // A byte-wise strict comparison rejects both repeats and disorder, in the same order that
        // std::sort gives QByteArray in generateHosts.
        if (!hosts.isEmpty() && !(QByteArrayView(hosts.constLast()) < host))
            return refuse(QStringLiteral("line %1 is out of order or repeated").arg(number));
        hosts.append(host.toByteArray());
    }
    return hosts;
}

} // namespace qm
