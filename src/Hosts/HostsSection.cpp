#include "Hosts/HostsSection.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace qm {

namespace {

constexpr QByteArrayView kLoopback{"127.0.0.1"};

QByteArrayView view(const char *text)
{
    return QByteArrayView(text, qsizetype(std::strlen(text)));
}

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

struct Scan
{
    std::vector<MarkerLine> markers;
    std::vector<std::pair<MarkerLine, MarkerLine>> pairs;
    std::vector<MarkerLine> lone;
};

// The line that holds byte `at`.
MarkerLine lineAround(QByteArrayView text, qsizetype at, Kind kind)
{
    const qsizetype begin = at == 0 ? 0 : text.lastIndexOf('\n', at - 1) + 1;
    const qsizetype newline = text.indexOf('\n', at);
    MarkerLine line{begin, newline < 0 ? text.size() : newline, newline < 0 ? text.size() : newline + 1, 0, kind};
    if (line.end > line.begin && text[line.end - 1] == '\r')
        --line.end;
    return line;
}

// Finds the marker lines and pairs them: a start marker with the next end
// marker when no other start marker comes first. Everything else is lone.
// The markers are searched for in the whole text, so the many host lines
// of a large section are never looked at one by one.
Scan scan(QByteArrayView text)
{
    Scan result;
    for (const Kind kind : {Kind::Start, Kind::End}) {
        const QByteArrayView needle = view(kind == Kind::Start ? HostsSection::marker : HostsSection::markerEnd);
        for (qsizetype at = text.indexOf(needle); at >= 0;) {
            const MarkerLine line = lineAround(text, at, kind);
            result.markers.push_back(line);
            at = line.next < text.size() ? text.indexOf(needle, line.next) : -1;
        }
    }
    // A line that holds both markers counts as a start marker.
    std::sort(result.markers.begin(), result.markers.end(), [](const MarkerLine &a, const MarkerLine &b) {
        return a.begin != b.begin ? a.begin < b.begin : a.kind < b.kind;
    });
    result.markers.erase(std::unique(result.markers.begin(), result.markers.end(),
                                     [](const MarkerLine &a, const MarkerLine &b) { return a.begin == b.begin; }),
                         result.markers.end());

    const MarkerLine *open = nullptr;
    for (const MarkerLine &line : result.markers) {
        if (line.kind == Kind::Start) {
            if (open)
                result.lone.push_back(*open);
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
    std::sort(result.lone.begin(), result.lone.end(),
              [](const MarkerLine &a, const MarkerLine &b) { return a.begin < b.begin; });
    // Line numbers only matter for the report of lone markers.
    qsizetype counted = 0;
    int number = 1;
    for (MarkerLine &line : result.lone) {
        number += int(std::count(text.begin() + counted, text.begin() + line.begin, '\n'));
        counted = line.begin;
        line.number = number;
    }
    return result;
}

// Where the empty line right before `begin` starts, or `begin` when the line
// before it is not empty (or there is none).
qsizetype withEmptyLineBefore(QByteArrayView text, qsizetype begin)
{
    if (begin == 0)
        return begin;
    const qsizetype newline = begin - 1; // ends the line before
    const qsizetype previous = newline == 0 ? 0 : text.lastIndexOf('\n', newline - 1) + 1;
    const qsizetype length = newline - previous;
    if (length == 0 || (length == 1 && text[previous] == '\r'))
        return previous;
    return begin;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Calls `take(host)` for every host of the text's complete sections, in
// order: of each line inside that begins with "127.0.0.1", what is left
// without every "127.0.0.1" and without surrounding spaces. `host` is UTF-8;
// it points into `text`, or into a buffer that the next host may reuse.
template <typename Take>
void forEachSectionHost(QByteArrayView text, Take take)
{
    QByteArray scratch;
    QByteArray decodedScratch;
    for (const auto &[start, end] : scan(text).pairs) {
        qsizetype pos = start.next;
        while (pos < end.begin) {
            // The end marker follows, so every line here has its line feed.
            const qsizetype newline = text.indexOf('\n', pos);
            qsizetype lineEnd = newline;
            if (lineEnd > pos && text[lineEnd - 1] == '\r')
                --lineEnd;
            const QByteArrayView line = text.sliced(pos, lineEnd - pos);
            pos = newline + 1;
            if (!line.startsWith(kLoopback))
                continue;

            QByteArrayView rest = line.sliced(kLoopback.size());
            if (rest.contains(kLoopback)) {
                scratch.clear();
                qsizetype from = 0;
                for (qsizetype found; (found = rest.indexOf(kLoopback, from)) >= 0; from = found + kLoopback.size())
                    scratch.append(rest.sliced(from, found - from));
                scratch.append(rest.sliced(from));
                rest = scratch;
            }
            if (isAscii(rest)) {
                while (!rest.isEmpty() && isAsciiSpace(rest.front()))
                    rest = rest.sliced(1);
                while (!rest.isEmpty() && isAsciiSpace(rest.back()))
                    rest.chop(1);
                if (!rest.isEmpty())
                    take(rest);
                continue;
            }
            const QString decoded = QString::fromUtf8(rest);
            const QStringView trimmed = trimSpaces(decoded);
            if (!trimmed.isEmpty()) {
                decodedScratch = trimmed.toUtf8();
                take(QByteArrayView(decodedScratch));
            }
        }
    }
}

// Orders `a1 + a2` against `b1 + b2` as byte strings, without joining them.
int compareJoined(QByteArrayView a1, QByteArrayView a2, QByteArrayView b1, QByteArrayView b2)
{
    const qsizetype lengthA = a1.size() + a2.size();
    const qsizetype lengthB = b1.size() + b2.size();
    const qsizetype common = std::min(lengthA, lengthB);
    for (qsizetype i = 0; i < common; ++i) {
        const uchar a = uchar(i < a1.size() ? a1[i] : a2[i - a1.size()]);
        const uchar b = uchar(i < b1.size() ? b1[i] : b2[i - b1.size()]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

// The valid domains and their related hosts, sorted, once each.
std::vector<QByteArray> baseHosts(const QStringList &domains)
{
    std::vector<QByteArray> hosts;
    hosts.reserve(size_t(domains.size()));
    const auto &related = HostsSection::relatedDomains();
    for (const QString &domain : domains) {
        std::optional<QByteArray> host = HostsSection::normalizedDomain(domain);
        if (!host)
            continue;
        const auto found = related.constFind(*host);
        if (found != related.constEnd())
            hosts.insert(hosts.end(), found->cbegin(), found->cend());
        hosts.push_back(std::move(*host));
    }
    std::sort(hosts.begin(), hosts.end());
    hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
    return hosts;
}

// Calls `visit(prefix, host)` for every host of the section in ascending
// order, once each: every base host bare and after each prefix. A prefix
// keeps the order of the hosts it stands before, so the section is a merge of
// seven sorted runs and needs no sort of its own.
template <typename Visit>
void forEachGeneratedHost(const std::vector<QByteArray> &base, Visit visit)
{
    constexpr size_t runs = HostsSection::subdomainPrefixes.size() + 1;
    std::array<QByteArrayView, runs> prefixes{};
    for (size_t r = 1; r < runs; ++r)
        prefixes[r] = view(HostsSection::subdomainPrefixes[r - 1]);
    std::array<size_t, runs> next{};
    QByteArrayView lastPrefix;
    QByteArrayView lastHost;
    bool first = true;
    for (;;) {
        size_t best = runs;
        for (size_t r = 0; r < runs; ++r) {
            if (next[r] == base.size())
                continue;
            if (best == runs || compareJoined(prefixes[r], base[next[r]], prefixes[best], base[next[best]]) < 0)
                best = r;
        }
        if (best == runs)
            return;
        const QByteArrayView prefix = prefixes[best];
        const QByteArrayView host = base[next[best]++];
        // Equal hosts of different runs ("www." + "a.com" and "www.a.com")
        // come out one after the other.
        if (!first && compareJoined(prefix, host, lastPrefix, lastHost) == 0)
            continue;
        visit(prefix, host);
        lastPrefix = prefix;
        lastHost = host;
        first = false;
    }
}

} // namespace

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

bool HostsSection::matchesDomainPattern(QByteArrayView host)
{
    if (host.isEmpty())
        return false;
    qsizetype labelStart = 0;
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
    const std::vector<QByteArray> base = baseHosts(domains);
    QByteArrayList hosts;
    hosts.reserve(qsizetype(base.size() * (subdomainPrefixes.size() + 1)));
    forEachGeneratedHost(base, [&hosts](QByteArrayView prefix, QByteArrayView host) {
        QByteArray joined;
        joined.reserve(prefix.size() + host.size());
        hosts.append(joined.append(prefix).append(host));
    });
    return hosts;
}

QByteArray HostsSection::generateHostsEntries(const QStringList &domains)
{
    const std::vector<QByteArray> base = baseHosts(domains);
    const QByteArrayView loopback = view(loopbackPrefix);
    qsizetype prefixBytes = 0;
    for (const char *prefix : subdomainPrefixes)
        prefixBytes += view(prefix).size();
    qsizetype size = 1 + view(marker).size() + 1 + view(markerEnd).size() + 1;
    for (const QByteArray &host : base)
        size += qsizetype(subdomainPrefixes.size() + 1) * (loopback.size() + host.size() + 1) + prefixBytes;

    // Written through a cursor into a buffer of the largest size it can
    // take; the hundreds of thousands of lines of a large list add up.
    QByteArray text(size, Qt::Uninitialized);
    char *out = text.data();
    const auto put = [&out](QByteArrayView bytes) {
        std::memcpy(out, bytes.data(), size_t(bytes.size()));
        out += bytes.size();
    };
    put("\n");
    put(view(marker));
    put("\n");
    forEachGeneratedHost(base, [&put, loopback](QByteArrayView prefix, QByteArrayView host) {
        put(loopback);
        put(prefix);
        put(host);
        put("\n");
    });
    put(view(markerEnd));
    put("\n");
    text.truncate(out - text.constData());
    return text;
}

QStringList HostsSection::parseHosts(QByteArrayView fileText)
{
    QStringList hosts;
    forEachSectionHost(fileText, [&hosts](QByteArrayView host) { hosts.append(QString::fromUtf8(host)); });
    return hosts;
}

bool HostsSection::holdsSameHosts(QByteArrayView fileText, QByteArrayView section)
{
    // The usual case: the file holds one section, the one written last time,
    // byte for byte.
    const Scan found = scan(fileText);
    if (found.pairs.size() == 1 && found.lone.empty()) {
        const auto &[start, end] = found.pairs.front();
        if (fileText.sliced(start.begin, end.next - start.begin) == section.sliced(1))
            return true;
    }

    // Sorted and unique, as views into the text or into `kept`.
    const auto sortedHosts = [](QByteArrayView text, std::deque<QByteArray> &kept) {
        std::vector<QByteArrayView> hosts;
        forEachSectionHost(text, [&](QByteArrayView host) {
            const bool inText = host.data() >= text.data() && host.data() < text.data() + text.size();
            if (!inText) {
                kept.emplace_back(host.toByteArray());
                host = kept.back();
            }
            hosts.push_back(host);
        });
        // A section written here is in order already; only others need sorting.
        if (!std::is_sorted(hosts.begin(), hosts.end()))
            std::sort(hosts.begin(), hosts.end());
        hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
        return hosts;
    };
    std::deque<QByteArray> kept;
    return sortedHosts(fileText, kept) == sortedHosts(section, kept);
}

bool HostsSection::hasMarkers(QByteArrayView fileText)
{
    return fileText.contains(view(marker)) || fileText.contains(view(markerEnd));
}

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

HostsSection::Edit HostsSection::textBeforeSection(QByteArrayView fileText)
{
    Edit edit = removeSections(fileText);
    if (!edit.text.isEmpty() && !edit.text.endsWith('\n'))
        edit.text.append('\n');
    return edit;
}

HostsSection::Edit HostsSection::replaceSection(QByteArrayView fileText, QByteArrayView section)
{
    Edit edit = textBeforeSection(fileText);
    edit.text.append(section);
    return edit;
}

bool HostsSection::isValidSectionInput(QByteArrayView input, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (input.size() > kMaxSectionBytes)
        return refuse(QStringLiteral("the section is larger than %1 bytes").arg(kMaxSectionBytes));

    QByteArray head;
    head.append('\n').append(marker).append('\n');
    QByteArray tail;
    tail.append(markerEnd).append('\n');
    if (input.size() < head.size() + tail.size() || !input.startsWith(head) || !input.endsWith(tail))
        return refuse(QStringLiteral("the section does not begin and end with its marker lines"));

    const QByteArrayView body = input.sliced(head.size(), input.size() - head.size() - tail.size());
    const QByteArrayView prefix = view(loopbackPrefix);
    QByteArrayView previous;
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
        if (host.size() > kMaxHostLength || !matchesDomainPattern(host))
            return refuse(QStringLiteral("line %1 does not hold a valid host").arg(number));
        if (!previous.isNull() && !(previous < host))
            return refuse(QStringLiteral("line %1 is out of order or repeated").arg(number));
        previous = host;
    }
    return true;
}

} // namespace qm
