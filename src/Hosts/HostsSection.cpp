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

// The host rule, one character at a time: lower-case letters, digits and
// hyphens in dot-separated labels; no label empty, none beginning or ending
// with a hyphen. A table lookup and two comparisons per character, since the
// helper checks every line of sections of hundreds of thousands of lines.
class HostRule
{
public:
    bool take(char c)
    {
        const Class next = kClasses[uchar(c)];
        if (next == Bad || (next == Hyphen && m_last == Dot) || (next == Dot && m_last != Alnum))
            return false;
        m_last = next;
        return true;
    }
    // At least one character, and the last one ends a label properly.
    bool complete() const { return m_last == Alnum; }

private:
    enum Class : quint8 { Bad, Alnum, Hyphen, Dot };
    static constexpr std::array<Class, 256> kClasses = [] {
        std::array<Class, 256> classes{};
        for (int c = 'a'; c <= 'z'; ++c)
            classes[size_t(c)] = Alnum;
        for (int c = '0'; c <= '9'; ++c)
            classes[size_t(c)] = Alnum;
        classes['-'] = Hyphen;
        classes['.'] = Dot;
        return classes;
    }();
    // Before the first character as after a dot: a label begins.
    Class m_last = Dot;
};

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
    // Both markers begin with "#", which no host line holds: one pass of
    // memchr() over the text finds every place either could stand.
    const QByteArrayView start = view(HostsSection::marker);
    const QByteArrayView end = view(HostsSection::markerEnd);
    const char *const begin = text.data();
    const char *const stop = begin + text.size();
    for (const char *at = begin; at < stop;) {
        const char *hash = static_cast<const char *>(std::memchr(at, '#', size_t(stop - at)));
        if (!hash)
            break;
        const QByteArrayView rest(hash, stop - hash);
        const bool isStart = rest.startsWith(start);
        if (!isStart && !rest.startsWith(end)) {
            at = hash + 1;
            continue;
        }
        MarkerLine line = lineAround(text, hash - begin, isStart ? Kind::Start : Kind::End);
        // A line that holds both markers counts as a start marker.
        if (!isStart && text.sliced(line.begin, line.end - line.begin).contains(start))
            line.kind = Kind::Start;
        result.markers.push_back(line);
        at = begin + line.next;
    }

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

// A line the section is made of: "127.0.0.1 " and a host that passes the
// host rule.
bool isBlockLine(QByteArrayView line)
{
    const QByteArrayView prefix = view(HostsSection::loopbackPrefix);
    if (!line.startsWith(prefix))
        return false;
    const QByteArrayView host = line.sliced(prefix.size());
    return host.size() <= HostsSection::kMaxHostLength && HostsSection::matchesDomainPattern(host);
}

// The start of such a line, cut off where the file ends.
bool isCutBlockLine(QByteArrayView line)
{
    const QByteArrayView prefix = view(HostsSection::loopbackPrefix);
    if (line.size() <= prefix.size())
        return prefix.startsWith(line);
    if (!line.startsWith(prefix) || line.size() > prefix.size() + HostsSection::kMaxHostLength)
        return false;
    const QByteArrayView host = line.sliced(prefix.size());
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; });
}

// Where the block lines that follow a start marker without its end marker
// stop: a write cut short leaves the start of a section, and its lines are
// ours just as a whole section's are. The first line of any other kind is
// where that section would have ended.
qsizetype endOfLeftovers(QByteArrayView text, qsizetype pos)
{
    while (pos < text.size()) {
        const qsizetype newline = text.indexOf('\n', pos);
        if (newline < 0)
            return isCutBlockLine(text.sliced(pos)) ? text.size() : pos;
        if (!isBlockLine(text.sliced(pos, newline - pos)))
            return pos;
        pos = newline + 1;
    }
    return pos;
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

// The first eight bytes of a text as one number, zeros past its end: numbers
// of two texts order as the texts do, unless they are equal, when the rest
// of the texts decides. Most comparisons of hosts end at this number.
quint64 leadingBytes(const char *text, qsizetype size)
{
    quint64 key = 0;
    const qsizetype n = std::min<qsizetype>(size, 8);
    for (qsizetype i = 0; i < n; ++i)
        key |= quint64(uchar(text[i])) << (56 - 8 * i);
    return key;
}

int compareBytes(const char *a, qsizetype sizeA, const char *b, qsizetype sizeB)
{
    const int order = std::memcmp(a, b, size_t(std::min(sizeA, sizeB)));
    if (order != 0)
        return order;
    return sizeA < sizeB ? -1 : (sizeA > sizeB ? 1 : 0);
}

struct KeyedHost
{
    quint64 key;
    QByteArray host;

    bool operator<(const KeyedHost &other) const
    {
        if (key != other.key)
            return key < other.key;
        return compareBytes(host.constData(), host.size(), other.host.constData(), other.host.size()) < 0;
    }
    bool operator==(const KeyedHost &other) const { return key == other.key && host == other.host; }
};

// The valid domains and their related hosts, sorted, once each.
std::vector<QByteArray> baseHosts(const QStringList &domains)
{
    std::vector<KeyedHost> keyed;
    keyed.reserve(size_t(domains.size()));
    const auto &related = HostsSection::relatedDomains();
    const auto add = [&keyed](QByteArray host) {
        const quint64 key = leadingBytes(host.constData(), host.size());
        keyed.push_back({key, std::move(host)});
    };
    for (const QString &domain : domains) {
        std::optional<QByteArray> host = HostsSection::normalizedDomain(domain);
        if (!host)
            continue;
        const auto found = related.constFind(*host);
        if (found != related.constEnd()) {
            for (const QByteArray &relatedHost : *found)
                add(relatedHost);
        }
        add(std::move(*host));
    }
    std::sort(keyed.begin(), keyed.end());
    keyed.erase(std::unique(keyed.begin(), keyed.end()), keyed.end());
    std::vector<QByteArray> hosts;
    hosts.reserve(keyed.size());
    for (KeyedHost &entry : keyed)
        hosts.push_back(std::move(entry.host));
    return hosts;
}

// Calls `visit(host)` for every host of the section in ascending order, once
// each: every base host bare and after each prefix. A prefix keeps the order
// of the hosts it stands before, so the section is a merge of seven sorted
// runs and needs no sort of its own. `host` is valid during the call only.
template <typename Visit>
void forEachGeneratedHost(const std::vector<QByteArray> &base, Visit visit)
{
    constexpr size_t runs = HostsSection::subdomainPrefixes.size() + 1;
    // The head of each run, written out with its prefix, and its leading bytes.
    struct Run
    {
        QByteArrayView prefix;
        size_t next = 0;
        qsizetype size = -1; // -1 once the run is used up
        quint64 key = 0;
        std::array<char, HostsSection::kMaxHostLength + 1> text;
    };
    std::array<Run, runs> heads{};
    const auto load = [&base](Run &run) {
        if (run.next == base.size()) {
            run.size = -1;
            return;
        }
        const QByteArray &host = base[run.next++];
        // Related hosts are short; a caller's domain is at most the limit.
        const qsizetype size = std::min<qsizetype>(run.prefix.size() + host.size(), run.text.size());
        std::memcpy(run.text.data(), run.prefix.data(), size_t(run.prefix.size()));
        std::memcpy(run.text.data() + run.prefix.size(), host.constData(), size_t(size - run.prefix.size()));
        run.size = size;
        run.key = leadingBytes(run.text.data(), size);
    };
    const auto order = [](const Run &a, const Run &b) {
        if (a.key != b.key)
            return a.key < b.key ? -1 : 1;
        return compareBytes(a.text.data(), a.size, b.text.data(), b.size);
    };
    for (size_t r = 0; r < runs; ++r) {
        if (r > 0)
            heads[r].prefix = view(HostsSection::subdomainPrefixes[r - 1]);
        load(heads[r]);
    }
    for (;;) {
        Run *best = nullptr;
        for (Run &run : heads) {
            if (run.size >= 0 && (!best || order(run, *best) < 0))
                best = &run;
        }
        if (!best)
            return;
        visit(QByteArrayView(best->text.data(), best->size));
        // The same host from another run ("www." + "a.com" and "www.a.com")
        // is at that run's head now: it goes unwritten.
        for (Run &run : heads) {
            if (&run != best && run.size >= 0 && order(run, *best) == 0)
                load(run);
        }
        load(*best);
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
    HostRule rule;
    for (const char c : host) {
        if (!rule.take(c))
            return false;
    }
    return rule.complete();
}

std::optional<QByteArray> HostsSection::normalizedDomain(const QString &domain)
{
    // Nearly every domain is plain ASCII: lower-cased and trimmed straight
    // into its bytes. (Only A to Z have other lower-case forms in ASCII, and
    // the space separators in ASCII are the space; tabs are trimmed too.)
    const char16_t *units = reinterpret_cast<const char16_t *>(domain.constData());
    qsizetype begin = 0;
    qsizetype end = domain.size();
    if (std::all_of(units, units + end, [](char16_t unit) { return unit < 0x80; })) {
        while (begin < end && (units[begin] == u' ' || units[begin] == u'\t'))
            ++begin;
        while (end > begin && (units[end - 1] == u' ' || units[end - 1] == u'\t'))
            --end;
        if (begin == end || end - begin > kMaxDomainLength)
            return std::nullopt;
        QByteArray host(end - begin, Qt::Uninitialized);
        char *out = host.data();
        HostRule rule;
        for (qsizetype i = begin; i < end; ++i) {
            char c = char(units[i]);
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (!rule.take(c))
                return std::nullopt;
            *out++ = c;
        }
        if (!rule.complete())
            return std::nullopt;
        return host;
    }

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
    forEachGeneratedHost(base, [&hosts](QByteArrayView host) { hosts.append(host.toByteArray()); });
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
    forEachGeneratedHost(base, [&out, loopback](QByteArrayView host) {
        std::memcpy(out, loopback.data(), size_t(loopback.size()));
        out += loopback.size();
        std::memcpy(out, host.data(), size_t(host.size()));
        out += host.size();
        *out++ = '\n';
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
    // The usual case: the file ends with the section written last time, byte
    // for byte, and holds no other marker. Checked without a pass over the
    // section's lines: the comparison of its bytes is all it takes.
    const QByteArrayView written = section.isEmpty() ? section : section.sliced(1); // without its empty line
    if (!written.isEmpty() && fileText.endsWith(written)) {
        const QByteArrayView before = fileText.chopped(written.size());
        if ((before.isEmpty() || before.endsWith('\n')) && !hasMarkers(before))
            return true;
    }

    // Otherwise the file holds one section, the one written last time, byte
    // for byte; or its sections list the same hosts.
    const Scan found = scan(fileText);
    // A marker without its partner is something to clean up, and only a
    // write does that.
    if (!found.lone.empty())
        return false;
    if (found.pairs.size() == 1) {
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
    // Both markers begin with "#": memchr() finds every place one could stand.
    const char *at = fileText.data();
    const char *const stop = at + fileText.size();
    while (at < stop) {
        const char *hash = static_cast<const char *>(std::memchr(at, '#', size_t(stop - at)));
        if (!hash)
            return false;
        const QByteArrayView rest(hash, stop - hash);
        if (rest.startsWith(view(marker)) || rest.startsWith(view(markerEnd)))
            return true;
        at = hash + 1;
    }
    return false;
}

HostsSection::Edit HostsSection::removeSections(QByteArrayView fileText)
{
    const Scan found = scan(fileText);
    std::vector<std::pair<qsizetype, qsizetype>> drops; // byte ranges [begin, end)
    drops.reserve(found.pairs.size() + found.lone.size());
    for (const auto &[start, end] : found.pairs)
        drops.emplace_back(withEmptyLineBefore(fileText, start.begin), end.next);
    Edit edit;
    for (const MarkerLine &line : found.lone) {
        if (line.kind == Kind::End) {
            drops.emplace_back(line.begin, line.next);
            continue;
        }
        // The start of a section that was never finished goes as a whole
        // section would, with its empty line and its block lines.
        const qsizetype end = endOfLeftovers(fileText, line.next);
        const QByteArrayView leftovers = fileText.sliced(line.next, end - line.next);
        edit.leftoverLinesRemoved += int(leftovers.count('\n'));
        if (!leftovers.isEmpty() && !leftovers.endsWith('\n'))
            ++edit.leftoverLinesRemoved; // cut off where the file ends
        drops.emplace_back(withEmptyLineBefore(fileText, line.begin), end);
    }
    std::sort(drops.begin(), drops.end());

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
    const char *pos = body.data();
    const char *const end = pos + body.size();
    const char *previous = nullptr;
    qsizetype previousSize = 0;
    int number = 2; // the empty line and the start marker come first
    // One pass over each line: its prefix, then the host up to its line feed
    // through the host rule, then its order against the host before it.
    while (pos < end) {
        ++number;
        if (end - pos < prefix.size() || std::memcmp(pos, prefix.data(), size_t(prefix.size())) != 0) {
            if (!QByteArrayView(pos, end - pos).contains('\n'))
                return refuse(QStringLiteral("line %1 has no line end").arg(number));
            return refuse(QStringLiteral("line %1 is not a \"127.0.0.1 host\" line").arg(number));
        }
        const char *const host = pos + prefix.size();
        const char *at = host;
        HostRule rule;
        bool valid = true;
        for (; at < end && *at != '\n'; ++at) {
            if (!rule.take(*at)) {
                valid = false;
                break;
            }
        }
        if (valid && at == end)
            return refuse(QStringLiteral("line %1 has no line end").arg(number));
        const qsizetype size = at - host;
        if (!valid || !rule.complete() || size > kMaxHostLength)
            return refuse(QStringLiteral("line %1 does not hold a valid host").arg(number));
        if (previous && compareBytes(previous, previousSize, host, size) >= 0)
            return refuse(QStringLiteral("line %1 is out of order or repeated").arg(number));
        previous = host;
        previousSize = size;
        pos = at + 1;
    }
    return true;
}

} // namespace qm
