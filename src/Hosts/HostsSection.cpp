#include "Hosts/HostsSection.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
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
// with a hyphen. One table lookup and one test per character, since the
// helper checks every line of sections of hundreds of thousands of lines:
// each character's entry holds its class, and the classes that may not
// follow it.
class HostRule
{
public:
    bool take(char c)
    {
        const quint8 entry = kEntries[uchar(c)];
        if (entry & m_refused)
            return false;
        m_refused = quint8(entry >> 4);
        return true;
    }
    // At least one character, and the last one ends a label properly.
    bool complete() const { return m_refused == kAfterAlnum; }

private:
    // One bit per class; kOther: every character outside the rule, refused
    // wherever it stands.
    static constexpr quint8 kAlnum = 1, kHyphen = 2, kDot = 4, kOther = 8;
    // What may not follow each class: no label begins with a hyphen or ends
    // with one, none is empty.
    static constexpr quint8 kAfterAlnum = kOther;
    static constexpr quint8 kAfterHyphen = kDot | kOther;
    static constexpr quint8 kAfterDot = kHyphen | kDot | kOther;
    static constexpr std::array<quint8, 256> kEntries = [] {
        std::array<quint8, 256> entries{};
        entries.fill(kOther);
        for (int c = 'a'; c <= 'z'; ++c)
            entries[size_t(c)] = kAlnum | kAfterAlnum << 4;
        for (int c = '0'; c <= '9'; ++c)
            entries[size_t(c)] = kAlnum | kAfterAlnum << 4;
        entries['-'] = kHyphen | kAfterHyphen << 4;
        entries['.'] = kDot | kAfterDot << 4;
        return entries;
    }();
    // Before the first character as after a dot: a label begins.
    quint8 m_refused = kAfterDot;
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
    // The owner's tag the line carries; empty for an untagged line (and for
    // one whose text after the marker is not a well-formed tag).
    QByteArrayView key;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isProfileChar(char c)
{
    return (c >= 'a' && c <= 'z') || isDigit(c);
}

// " (user <digits>, profile <[a-z0-9]+>)", nothing more or less.
bool isWellFormedTag(QByteArrayView rest)
{
    constexpr QByteArrayView user{" (user "};
    constexpr QByteArrayView profile{", profile "};
    if (!rest.startsWith(user) || !rest.endsWith(')'))
        return false;
    rest = rest.sliced(user.size()).chopped(1);
    qsizetype digits = 0;
    while (digits < rest.size() && isDigit(rest[digits]))
        ++digits;
    if (digits == 0 || digits > 10 || !rest.sliced(digits).startsWith(profile))
        return false;
    return HostsSection::isValidProfile(rest.sliced(digits + profile.size()));
}

// What an owner counts as its own: its tag, and untagged sections when it
// takes them (an untagged owner always does).
struct Claim
{
    QByteArray tag;
    bool untagged;
};

Claim claimOf(const HostsOwner &owner)
{
    return {owner.tag(), owner.takesUntagged || !owner.isTagged()};
}

// Whether an edit by the owner takes the line's section: its own, or an
// untagged one it takes.
bool isOwnedBy(const MarkerLine &line, const Claim &claim)
{
    return line.key.isEmpty() ? claim.untagged : line.key == QByteArrayView(claim.tag);
}

// Whether an edit by the owner takes a marker line without its partner: its
// own, and every untagged one, which is what a write cut short by an earlier
// version left (the list it began is broken either way).
bool isOwnedLone(const MarkerLine &line, const Claim &claim)
{
    return line.key.isEmpty() || line.key == QByteArrayView(claim.tag);
}

// The user and profile a well-formed tag names.
HostsSection::OwnedSection ownedSectionOf(const MarkerLine &line)
{
    HostsSection::OwnedSection section;
    if (line.key.isEmpty())
        return section;
    section.tagged = true;
    // " (user <digits>, profile <profile>)"
    const QByteArrayView rest = line.key.sliced(7).chopped(1);
    const qsizetype comma = rest.indexOf(',');
    section.uid = rest.first(comma).toByteArray().toUInt();
    section.profile = rest.sliced(comma + 10).toByteArray();
    return section;
}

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
    MarkerLine line{begin, newline < 0 ? text.size() : newline, newline < 0 ? text.size() : newline + 1, 0, kind, {}};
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
        const qsizetype restBegin = (hash - begin) + (isStart ? start.size() : end.size());
        const QByteArrayView tag = text.sliced(restBegin, line.end - restBegin);
        if (isWellFormedTag(tag))
            line.key = tag;
        result.markers.push_back(line);
        at = begin + line.next;
    }

    const MarkerLine *open = nullptr;
    for (const MarkerLine &line : result.markers) {
        if (line.kind == Kind::Start) {
            if (open)
                result.lone.push_back(*open);
            open = &line;
        } else if (open && open->key == line.key) {
            result.pairs.emplace_back(*open, line);
            open = nullptr;
        } else if (open) {
            // Markers of two owners never enclose a section together.
            result.lone.push_back(*open);
            result.lone.push_back(line);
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

// What follows a host on its line, if anything: a space and the host's
// fully qualified form (the host and a dot), which the resolver looks up
// separately.
bool isQualifiedFormOf(QByteArrayView rest, QByteArrayView host)
{
    return rest.size() == host.size() + 2 && rest[0] == ' ' && rest.sliced(1, host.size()) == host
        && rest.back() == '.';
}

// A line the section is made of: "127.0.0.1 " and a host that passes the
// host rule, perhaps followed by its fully qualified form (earlier versions
// wrote the host alone).
bool isBlockLine(QByteArrayView line)
{
    const QByteArrayView prefix = view(HostsSection::loopbackPrefix);
    if (!line.startsWith(prefix))
        return false;
    QByteArrayView host = line.sliced(prefix.size());
    const qsizetype space = host.indexOf(' ');
    if (space >= 0) {
        if (!isQualifiedFormOf(host.sliced(space), host.first(space)))
            return false;
        host = host.first(space);
    }
    return host.size() <= HostsSection::kMaxHostLength && HostsSection::matchesDomainPattern(host);
}

// The start of such a line, cut off where the file ends.
bool isCutBlockLine(QByteArrayView line)
{
    const QByteArrayView prefix = view(HostsSection::loopbackPrefix);
    if (line.size() <= prefix.size())
        return prefix.startsWith(line);
    if (!line.startsWith(prefix) || line.size() > prefix.size() + 2 * HostsSection::kMaxHostLength + 2)
        return false;
    const QByteArrayView host = line.sliced(prefix.size());
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ' ';
    });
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
void forEachSectionHost(QByteArrayView text, const Claim &claim, Take take)
{
    QByteArray scratch;
    QByteArray decodedScratch;
    for (const auto &[start, end] : scan(text).pairs) {
        if (!isOwnedBy(start, claim))
            continue;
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

int compareBytes(const char *a, qsizetype sizeA, const char *b, qsizetype sizeB)
{
    const int order = std::memcmp(a, b, size_t(std::min(sizeA, sizeB)));
    if (order != 0)
        return order;
    return sizeA < sizeB ? -1 : (sizeA > sizeB ? 1 : 0);
}

// The first sixteen bytes of a host as two numbers, zeros past its end: the
// numbers of two hosts order as the hosts do, unless they are equal, when the
// rest decides. Nearly every comparison of hosts ends here. `text` must have
// sixteen readable bytes.
struct Key
{
    quint64 high;
    quint64 low;

    static Key of(const char *text, qsizetype size)
    {
        char bytes[16];
        std::memcpy(bytes, text, sizeof bytes);
        if (size < 16)
            std::memset(bytes + size, 0, size_t(16 - size));
        quint64 high;
        quint64 low;
        std::memcpy(&high, bytes, 8);
        std::memcpy(&low, bytes + 8, 8);
        return {qFromBigEndian(high), qFromBigEndian(low)};
    }
    int compare(const Key &other) const
    {
        if (high != other.high)
            return high < other.high ? -1 : 1;
        if (low != other.low)
            return low < other.low ? -1 : 1;
        return 0;
    }
};

// Nearly every domain is plain ASCII: lower-cased and trimmed straight into
// its bytes. (Only A to Z have other lower-case forms in ASCII, and the space
// separators in ASCII are the space; tabs are trimmed too.) Text with any
// other character takes the general way.
constexpr qsizetype kNotAscii = -2;

bool isAsciiText(const char16_t *units, qsizetype size)
{
    return std::all_of(units, units + size, [](char16_t unit) { return unit < 0x80; });
}

// The host of a domain written to `out` (room for the domain's length): its
// size, -1 when there is none, or kNotAscii.
qsizetype normalizedAscii(const QString &domain, char *out)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(domain.constData());
    // A verdict of the ASCII way holds only for ASCII text.
    const auto noHost = [units, &domain] { return isAsciiText(units, domain.size()) ? qsizetype(-1) : kNotAscii; };
    qsizetype begin = 0;
    qsizetype end = domain.size();
    while (begin < end && (units[begin] == u' ' || units[begin] == u'\t'))
        ++begin;
    while (end > begin && (units[end - 1] == u' ' || units[end - 1] == u'\t'))
        --end;
    if (begin == end || end - begin > HostsSection::kMaxDomainLength)
        return noHost();
    HostRule rule;
    for (qsizetype i = begin; i < end; ++i) {
        if (units[i] >= 0x80)
            return kNotAscii;
        char c = char(units[i]);
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (!rule.take(c))
            return noHost();
        out[i - begin] = c;
    }
    return rule.complete() ? end - begin : noHost();
}

// The valid domains and their related hosts, sorted, once each: their bytes
// one after the other in one buffer (with sixteen bytes to spare at the end,
// for the keys), and an entry for each.
class BaseHosts
{
public:
    struct Entry
    {
        Key key;
        quint32 offset;
        quint32 size;
    };

    explicit BaseHosts(const QStringList &domains)
    {
        const auto &related = HostsSection::relatedDomains();
        m_entries.reserve(size_t(domains.size()));
        m_bytes.reserve(size_t(domains.size()) * 24 + 16);
        for (const QString &domain : domains) {
            // Into the buffer at once, taken back when it is no host.
            const size_t offset = m_bytes.size();
            m_bytes.resize(offset + size_t(domain.size()));
            qsizetype size = normalizedAscii(domain, m_bytes.data() + offset);
            m_bytes.resize(offset + size_t(std::max<qsizetype>(size, 0)));
            if (size == kNotAscii) {
                if (const std::optional<QByteArray> host = HostsSection::normalizedDomain(domain)) {
                    size = host->size();
                    m_bytes.append(host->constData(), size_t(size));
                }
            }
            if (size < 0)
                continue;
            m_entries.push_back({{}, quint32(offset), quint32(size)});
            const auto found = related.constFind(QByteArray::fromRawData(m_bytes.data() + offset, size));
            if (found != related.constEnd()) {
                for (const QByteArray &relatedHost : *found)
                    add(relatedHost);
            }
        }
        m_bytes.append(16, '\0');
        for (Entry &entry : m_entries)
            entry.key = Key::of(m_bytes.data() + entry.offset, entry.size);
        sortEntries();
        m_entries.erase(std::unique(m_entries.begin(), m_entries.end(),
                                    [this](const Entry &a, const Entry &b) { return compare(a, b) == 0; }),
                        m_entries.end());
    }

    size_t count() const { return m_entries.size(); }
    QByteArrayView host(size_t index) const
    {
        const Entry &entry = m_entries[index];
        return {m_bytes.data() + entry.offset, qsizetype(entry.size)};
    }
    qsizetype totalSize() const { return qsizetype(m_bytes.size()) - 16; }

private:
    void add(QByteArrayView host)
    {
        m_entries.push_back({{}, quint32(m_bytes.size()), quint32(host.size())});
        m_bytes.append(host.data(), size_t(host.size()));
    }
    // By the first eight bytes first, one byte at a time from the last
    // (a radix sort: hosts are many and alike, comparisons would be many),
    // then hosts alike in those bytes by the whole comparison.
    void sortEntries()
    {
        const size_t count = m_entries.size();
        const auto less = [this](const Entry &a, const Entry &b) { return compare(a, b) < 0; };
        if (count < 64) {
            std::sort(m_entries.begin(), m_entries.end(), less);
            return;
        }
        std::array<std::array<quint32, 256>, 8> counts{};
        for (const Entry &entry : m_entries) {
            for (size_t digit = 0; digit < 8; ++digit)
                ++counts[digit][(entry.key.high >> (8 * digit)) & 0xFF];
        }
        std::vector<Entry> spare(count);
        Entry *from = m_entries.data();
        Entry *to = spare.data();
        for (size_t digit = 0; digit < 8; ++digit) {
            std::array<quint32, 256> &starts = counts[digit];
            // A byte that every host has in common orders nothing.
            if (starts[(from[0].key.high >> (8 * digit)) & 0xFF] == count)
                continue;
            quint32 start = 0;
            for (quint32 &bucket : starts)
                start += std::exchange(bucket, start);
            for (size_t i = 0; i < count; ++i)
                to[starts[(from[i].key.high >> (8 * digit)) & 0xFF]++] = from[i];
            std::swap(from, to);
        }
        if (from != m_entries.data())
            m_entries.swap(spare);
        for (auto run = m_entries.begin(); run != m_entries.end();) {
            const auto alike = std::find_if(run + 1, m_entries.end(), [high = run->key.high](const Entry &entry) {
                return entry.key.high != high;
            });
            if (alike - run > 1)
                std::sort(run, alike, less);
            run = alike;
        }
    }
    int compare(const Entry &a, const Entry &b) const
    {
        const int order = a.key.compare(b.key);
        if (order != 0 || (a.size <= 16 && b.size <= 16))
            return order;
        return compareBytes(m_bytes.data() + a.offset, a.size, m_bytes.data() + b.offset, b.size);
    }

    std::vector<Entry> m_entries;
    std::string m_bytes;
};

// Copies `size` bytes in steps of sixteen: up to fifteen bytes more are read
// and written, which both sides must have room for.
inline void copyInSteps(char *to, const char *from, qsizetype size)
{
    for (qsizetype done = 0; done < size; done += 16)
        std::memcpy(to + done, from + done, 16);
}

// What the merge below relies on, checked wherever the prefixes change:
// none is empty, none begins with another (so no host begins with two of
// them, and the hosts that begin with one are a single run of the sorted
// section, apart from every other prefix's run), and each fits the eight
// bytes it is copied in, and the seven that the longest host the helper
// takes allows beyond a domain.
constexpr bool prefixesSuitTheMerge()
{
    constexpr auto &prefixes = HostsSection::subdomainPrefixes;
    for (size_t i = 0; i < prefixes.size(); ++i) {
        const std::string_view prefix = prefixes[i];
        if (prefix.empty() || prefix.size() >= 8
            || qsizetype(prefix.size()) > HostsSection::kMaxHostLength - HostsSection::kMaxDomainLength)
            return false;
        for (size_t j = 0; j < prefixes.size(); ++j) {
            if (j != i && std::string_view(prefixes[j]).starts_with(prefix))
                return false;
        }
    }
    return true;
}
static_assert(prefixesSuitTheMerge(),
              "every sub-domain prefix must be non-empty, at most seven bytes and begin no other prefix");

// The prefixes in byte order, each with eight readable bytes (padded with
// zeros), so that it can be copied in one step.
struct SortedPrefixes
{
    static constexpr size_t count = HostsSection::subdomainPrefixes.size();
    std::array<std::array<char, 8>, count> padded{};
    std::array<QByteArrayView, count> views;
    // No prefix, readable all the same.
    std::array<char, 8> zeros{};
    QByteArrayView none{zeros.data(), 0};

    SortedPrefixes()
    {
        std::array<QByteArrayView, count> sorted;
        std::transform(HostsSection::subdomainPrefixes.begin(), HostsSection::subdomainPrefixes.end(), sorted.begin(),
                       [](const char *prefix) { return QByteArrayView(prefix); });
        std::sort(sorted.begin(), sorted.end(), [](QByteArrayView a, QByteArrayView b) {
            return compareBytes(a.data(), a.size(), b.data(), b.size()) < 0;
        });
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(padded[i].data(), sorted[i].data(), size_t(sorted[i].size()));
            views[i] = QByteArrayView(padded[i].data(), sorted[i].size());
        }
    }
};

// Calls `visit(prefix, rest)` for every host of the section (the two parts
// one after the other) in ascending order, once each: every base host bare
// and after each prefix.
//
// Every host that begins with a prefix sorts among the hosts that begin with
// it, and no other host sorts between them; no host begins with two of the
// prefixes ("m." and "mobile." part at their second byte). So the section is
// the bare hosts up to the first prefix's hosts, then the base hosts after
// that prefix, merged with those bare hosts that begin with it (nearly
// always none), then the bare hosts up to the next prefix's hosts, and so
// on. Bare hosts that begin with a prefix keep their order without it.
//
// `prefix` is empty or has eight readable bytes; both parts are valid during
// the call only.
template <typename Visit>
void forEachGeneratedHost(const BaseHosts &base, Visit visit)
{
    static const SortedPrefixes sorted;
    const size_t count = base.count();
    const auto less
        = [](QByteArrayView a, QByteArrayView b) { return compareBytes(a.data(), a.size(), b.data(), b.size()) < 0; };
    size_t next = 0; // the next bare host
    for (const QByteArrayView prefix : sorted.views) {
        for (; next < count && less(base.host(next), prefix); ++next)
            visit(sorted.none, base.host(next));
        size_t bareEnd = next;
        while (bareEnd < count && base.host(bareEnd).startsWith(prefix))
            ++bareEnd;
        // Merged: the prefixed base hosts and what follows the prefix in
        // the bare hosts that begin with it, a host found in both once.
        size_t prefixed = 0;
        while (prefixed < count || next < bareEnd) {
            if (next == bareEnd) {
                visit(prefix, base.host(prefixed++));
                continue;
            }
            const QByteArrayView bare = base.host(next).sliced(prefix.size());
            if (prefixed == count || less(bare, base.host(prefixed))) {
                visit(prefix, bare);
                ++next;
                continue;
            }
            if (!less(base.host(prefixed), bare))
                ++next;
            visit(prefix, base.host(prefixed++));
        }
    }
    for (; next < count; ++next)
        visit(sorted.none, base.host(next));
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
    QByteArray host(domain.size(), Qt::Uninitialized);
    const qsizetype size = normalizedAscii(domain, host.data());
    if (size >= 0) {
        host.truncate(size);
        return host;
    }
    if (size != kNotAscii)
        return std::nullopt;

    const QString lower = domain.toLower();
    const QStringView trimmed = trimSpaces(lower);
    if (trimmed.isEmpty() || trimmed.size() > kMaxDomainLength)
        return std::nullopt;
    host.resize(trimmed.size());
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
    const BaseHosts base(domains);
    QByteArrayList hosts;
    hosts.reserve(qsizetype(base.count() * (subdomainPrefixes.size() + 1)));
    forEachGeneratedHost(base, [&hosts](QByteArrayView prefix, QByteArrayView rest) {
        QByteArray host(prefix.size() + rest.size(), Qt::Uninitialized);
        std::memcpy(host.data(), prefix.data(), size_t(prefix.size()));
        std::memcpy(host.data() + prefix.size(), rest.data(), size_t(rest.size()));
        hosts.append(std::move(host));
    });
    return hosts;
}

QByteArray HostsSection::generateHostsEntries(const QStringList &domains)
{
    const BaseHosts base(domains);
    const QByteArrayView loopback = view(loopbackPrefix);
    qsizetype prefixBytes = 0;
    for (const char *prefix : subdomainPrefixes)
        prefixBytes += view(prefix).size();
    qsizetype size = 1 + view(marker).size() + 1 + view(markerEnd).size() + 1;
    constexpr qsizetype runs = qsizetype(subdomainPrefixes.size() + 1);
    // Each line: the address, the host, a space, the host again and a dot,
    // the line feed.
    size += qsizetype(base.count()) * (runs * (loopback.size() + 3) + 2 * prefixBytes) + 2 * runs * base.totalSize();

    // Written through a cursor into a buffer of the largest size it can
    // take; the hundreds of thousands of lines of a large list add up. The
    // host lines are copied in steps of sixteen bytes, which may write up to
    // fifteen bytes past the line: the buffer has room for that at its end.
    QByteArray text(size + 16, Qt::Uninitialized);
    char *out = text.data();
    const auto put = [&out](QByteArrayView bytes) {
        std::memcpy(out, bytes.data(), size_t(bytes.size()));
        out += bytes.size();
    };
    put("\n");
    put(view(marker));
    put("\n");
    std::array<char, 16> paddedLoopback{};
    std::memcpy(paddedLoopback.data(), loopback.data(), size_t(loopback.size()));
    forEachGeneratedHost(base, [&out, &paddedLoopback, loopback](QByteArrayView prefix, QByteArrayView rest) {
        std::memcpy(out, paddedLoopback.data(), paddedLoopback.size());
        out += loopback.size();
        // The host, then its fully qualified form: the resolver finds
        // "example.com." only under that name, so a site asked for with a
        // trailing dot would go round the section otherwise.
        for (int copy = 0; copy < 2; ++copy) {
            std::memcpy(out, prefix.data(), 8);
            out += prefix.size();
            copyInSteps(out, rest.data(), rest.size());
            out += rest.size();
            *out++ = copy == 0 ? ' ' : '.';
        }
        *out++ = '\n';
    });
    put(view(markerEnd));
    put("\n");
    text.truncate(out - text.constData());
    return text;
}

QByteArray HostsOwner::tag() const
{
    if (!isTagged())
        return {};
    return " (user " + QByteArray::number(uid) + ", profile " + profile + ')';
}

bool HostsSection::isValidProfile(QByteArrayView profile)
{
    return !profile.isEmpty() && profile.size() <= kMaxProfileLength
        && std::all_of(profile.begin(), profile.end(), isProfileChar);
}

std::vector<QByteArrayView> HostsSection::ownedPieces(QByteArrayView section, const QByteArray &tag)
{
    const QByteArrayView start = view(marker);
    const QByteArrayView end = view(markerEnd);
    // "\n" marker "\n" ... markerEnd "\n": the tag goes before each marker
    // line's line feed.
    const qsizetype headEnd = 1 + start.size();
    const qsizetype tailBegin = section.size() - 1;
    if (tag.isEmpty() || section.size() < headEnd + 1 + end.size() + 1 || section[0] != '\n'
        || !section.sliced(1).startsWith(start) || section[headEnd] != '\n' || !section.endsWith('\n')
        || !section.chopped(1).endsWith(end))
        return {section};
    return {section.first(headEnd), tag, section.sliced(headEnd, tailBegin - headEnd), tag, section.sliced(tailBegin)};
}

QByteArray HostsSection::ownedSection(QByteArrayView section, const Owner &owner)
{
    const QByteArray tag = owner.tag();
    QByteArray text;
    const std::vector<QByteArrayView> pieces = ownedPieces(section, tag);
    qsizetype size = 0;
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    text.reserve(size);
    for (const QByteArrayView piece : pieces)
        text.append(piece);
    return text;
}

QStringList HostsSection::parseHosts(QByteArrayView fileText, const Owner &owner)
{
    QStringList hosts;
    forEachSectionHost(fileText, claimOf(owner), [&hosts](QByteArrayView host) {
        // A host and its fully qualified form name one host.
        const qsizetype space = host.indexOf(' ');
        if (space > 0 && isQualifiedFormOf(host.sliced(space), host.first(space)))
            host = host.first(space);
        hosts.append(QString::fromUtf8(host));
    });
    return hosts;
}

bool HostsSection::holdsSameHosts(QByteArrayView fileText, QByteArrayView generated, const Owner &owner)
{
    const Claim claim = claimOf(owner);
    const QByteArray tagged = owner.isTagged() ? ownedSection(generated, owner) : QByteArray();
    const QByteArrayView section = owner.isTagged() ? QByteArrayView(tagged) : generated;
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
    // A marker of ours without its partner is something to clean up, and
    // only a write does that; so is an untagged section to take over.
    const auto owned = [&claim](const MarkerLine &line) { return isOwnedBy(line, claim); };
    const auto ownedLone = [&claim](const MarkerLine &line) { return isOwnedLone(line, claim); };
    if (std::any_of(found.lone.begin(), found.lone.end(), ownedLone))
        return false;
    const auto untagged = [](const auto &pair) { return pair.first.key.isEmpty(); };
    if (owner.isTagged() && claim.untagged && std::any_of(found.pairs.begin(), found.pairs.end(), untagged))
        return false;
    const auto ownPairs = std::count_if(found.pairs.begin(), found.pairs.end(),
                                        [&owned](const auto &pair) { return owned(pair.first); });
    if (ownPairs == 1) {
        const auto &[start, end] = *std::find_if(found.pairs.begin(), found.pairs.end(),
                                                 [&owned](const auto &pair) { return owned(pair.first); });
        if (fileText.sliced(start.begin, end.next - start.begin) == section.sliced(1))
            return true;
    }

    // Sorted and unique, as views into the text or into `kept`.
    const auto sortedHosts = [&claim](QByteArrayView text, std::deque<QByteArray> &kept) {
        std::vector<QByteArrayView> hosts;
        forEachSectionHost(text, claim, [&](QByteArrayView host) {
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
    return hasMarkers(fileText, fileText.size());
}

bool HostsSection::hasMarkersOf(QByteArrayView fileText, const Owner &owner)
{
    const Claim claim = claimOf(owner);
    const Scan found = scan(fileText);
    return std::any_of(found.pairs.begin(), found.pairs.end(),
                       [&claim](const auto &pair) { return isOwnedBy(pair.first, claim); })
        || std::any_of(found.lone.begin(), found.lone.end(),
                       [&claim](const MarkerLine &line) { return isOwnedLone(line, claim); });
}

bool HostsSection::hasMarkers(QByteArrayView text, qsizetype starts)
{
    // Both markers begin with "#": memchr() finds every place one could stand.
    const char *at = text.data();
    const char *const stop = at + std::min(starts, text.size());
    const char *const end = text.data() + text.size();
    while (at < stop) {
        const char *hash = static_cast<const char *>(std::memchr(at, '#', size_t(stop - at)));
        if (!hash)
            return false;
        const QByteArrayView rest(hash, end - hash);
        if (rest.startsWith(view(marker)) || rest.startsWith(view(markerEnd)))
            return true;
        at = hash + 1;
    }
    return false;
}

namespace {

// The file without the sections and lone markers `takes` picks.
template <typename Takes>
HostsSection::Cut cutWhere(QByteArrayView fileText, const Takes &takes)
{
    const Scan found = scan(fileText);
    std::vector<std::pair<qsizetype, qsizetype>> drops; // byte ranges [begin, end)
    drops.reserve(found.pairs.size() + found.lone.size());
    HostsSection::Cut cut;
    for (const auto &[start, end] : found.pairs) {
        // A section not picked (another owner's) stays as it is.
        if (!takes(start, false))
            continue;
        drops.emplace_back(withEmptyLineBefore(fileText, start.begin), end.next);
        ++cut.sectionsRemoved;
    }
    for (const MarkerLine &line : found.lone) {
        if (!takes(line, true))
            continue;
        cut.loneMarkerLines.append(line.number);
        if (line.kind == Kind::End) {
            drops.emplace_back(line.begin, line.next);
            continue;
        }
        // The start of a section that was never finished goes as a whole
        // section would, with its empty line and its block lines.
        const qsizetype end = endOfLeftovers(fileText, line.next);
        const QByteArrayView leftovers = fileText.sliced(line.next, end - line.next);
        cut.leftoverLinesRemoved += int(leftovers.count('\n'));
        if (!leftovers.isEmpty() && !leftovers.endsWith('\n'))
            ++cut.leftoverLinesRemoved; // cut off where the file ends
        drops.emplace_back(withEmptyLineBefore(fileText, line.begin), end);
    }
    std::sort(drops.begin(), drops.end());

    cut.kept.reserve(drops.size() + 1);
    qsizetype pos = 0;
    for (const auto &[begin, end] : drops) {
        if (begin > pos)
            cut.kept.push_back(fileText.sliced(pos, begin - pos));
        pos = std::max(pos, end);
    }
    if (pos < fileText.size())
        cut.kept.push_back(fileText.sliced(pos));
    return cut;
}

} // namespace

HostsSection::Cut HostsSection::cutSections(QByteArrayView fileText, const Owner &owner)
{
    const Claim claim = claimOf(owner);
    return cutWhere(fileText, [&claim](const MarkerLine &line, bool lone) {
        return lone ? isOwnedLone(line, claim) : isOwnedBy(line, claim);
    });
}

QList<HostsSection::OwnedSection> HostsSection::listSections(QByteArrayView fileText)
{
    const Scan found = scan(fileText);
    QList<std::pair<qsizetype, OwnedSection>> sections;
    for (const auto &[start, end] : found.pairs) {
        OwnedSection section = ownedSectionOf(start);
        const QByteArrayView body = fileText.sliced(start.next, end.begin - start.next);
        section.hostLines = int(body.count('\n'));
        sections.append({start.begin, section});
    }
    for (const MarkerLine &line : found.lone) {
        OwnedSection section = ownedSectionOf(line);
        section.lone = true;
        sections.append({line.begin, section});
    }
    std::sort(sections.begin(), sections.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<OwnedSection> list;
    for (const auto &entry : sections)
        list.append(entry.second);
    return list;
}

HostsSection::Cut HostsSection::cutPicked(QByteArrayView fileText, const SectionFilter &which)
{
    return cutWhere(fileText, [&which](const MarkerLine &line, bool lone) {
        OwnedSection section = ownedSectionOf(line);
        section.lone = lone;
        return which(section);
    });
}

HostsSection::Edit HostsSection::removeSections(QByteArrayView fileText, const Owner &owner)
{
    const Cut cut = cutSections(fileText, owner);
    Edit edit;
    edit.sectionsRemoved = cut.sectionsRemoved;
    edit.loneMarkerLines = cut.loneMarkerLines;
    edit.leftoverLinesRemoved = cut.leftoverLinesRemoved;
    qsizetype size = 0;
    for (const QByteArrayView piece : cut.kept)
        size += piece.size();
    edit.text.reserve(size);
    for (const QByteArrayView piece : cut.kept)
        edit.text.append(piece);
    return edit;
}

HostsSection::Edit HostsSection::textBeforeSection(QByteArrayView fileText, const Owner &owner)
{
    Edit edit = removeSections(fileText, owner);
    if (!edit.text.isEmpty() && !edit.text.endsWith('\n'))
        edit.text.append('\n');
    return edit;
}

HostsSection::Edit HostsSection::replaceSection(QByteArrayView fileText, QByteArrayView section, const Owner &owner)
{
    Edit edit = textBeforeSection(fileText, owner);
    // The pieces point into the tag: it must outlive the loop.
    const QByteArray tag = owner.tag();
    for (const QByteArrayView piece : ownedPieces(section, tag))
        edit.text.append(piece);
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
    // One pass over the lines: the prefix compared as a whole, the host
    // through the host rule up to the first byte the rule refuses, then its
    // fully qualified form compared with it, and it with the host before it,
    // each in one comparison of bytes.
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
        // The end marker's "#" follows the body, and the rule refuses it:
        // the host ends there at the latest, without a bounds test per byte.
        static_assert(markerEnd[0] == '#');
        while (rule.take(*at))
            ++at;
        if (at == end)
            return refuse(QStringLiteral("line %1 has no line end").arg(number));
        const qsizetype size = at - host;
        if ((*at != '\n' && *at != ' ') || !rule.complete() || size > kMaxHostLength)
            return refuse(QStringLiteral("line %1 does not hold a valid host").arg(number));
        if (*at == ' ') {
            // Only the host's fully qualified form may follow it: the host
            // again and a dot, then the line feed.
            const char *const qualified = at + 1;
            const qsizetype left = end - qualified;
            if (left < size + 2 || std::memcmp(qualified, host, size_t(size)) != 0 || qualified[size] != '.'
                || qualified[size + 1] != '\n') {
                // What is there differs from it, or is all there is of it.
                const qsizetype there = std::min(left, size + 2);
                const QByteArray wanted = QByteArray(host, size) + ".\n";
                return refuse(QByteArrayView(qualified, there) == QByteArrayView(wanted).first(there)
                                  ? QStringLiteral("line %1 has no line end").arg(number)
                                  : QStringLiteral("line %1 does not hold a valid host").arg(number));
            }
            at = qualified + size + 1;
        }
        if (previous && compareBytes(previous, previousSize, host, size) >= 0)
            return refuse(QStringLiteral("line %1 is out of order or repeated").arg(number));
        previous = host;
        previousSize = size;
        pos = at + 1;
    }
    return true;
}

} // namespace qm
