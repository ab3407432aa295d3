#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

// Whose section of the hosts file a section is (see HostsSection). An empty
// profile stands for the untagged sections of earlier versions.
struct HostsOwner
{
    uint uid = 0;
    QByteArray profile; // [a-z0-9], at most HostsSection::kMaxProfileLength
    // Whether the untagged sections of earlier versions count as this
    // owner's (read, replaced and removed with its own): only for the program
    // that wrote them. Otherwise they are another account's, left alone.
    bool takesUntagged = true;

    bool isTagged() const { return !profile.isEmpty(); }
    // What follows the marker text on this owner's marker lines: empty for an
    // untagged owner.
    QByteArray tag() const;
};

// The marked section of the hosts file that maps every blocked host to the
// loopback address:
//
//     (an empty line)
//     # Quillmoor Protected Sites
//     127.0.0.1 <host> <host>.    one line per host, sorted, no duplicates,
//                                 the host and its fully qualified form
//     # End Quillmoor
//
// Pure text logic, shared by the application (which generates and reads the
// section) and by the privileged helper (which checks what it is given and
// puts it into the file). Needs Qt Core only, so that the helper stays small.
//
// Lines of the file end at a line feed; a carriage return before it is not
// part of the line. Only complete marker pairs (a start marker and the next end
// marker of the same owner, with no other start marker between them) form a
// section: a lone marker never swallows the lines after it.
//
// Every user of the computer, and every profile of the program under one user,
// keeps a section of its own: its marker lines name it,
//
//     # Quillmoor Protected Sites (user 1000, profile 3f9a0c1b2d4e5f60)
//     ...
//     # End Quillmoor (user 1000, profile 3f9a0c1b2d4e5f60)
//
// so that two programs never take turns replacing each other's list. An
// owner reads, replaces and removes only its own sections, and the untagged
// ones that earlier versions wrote when it takes them (HostsOwner::
// takesUntagged: the program that wrote them); a section that names another
// owner is left as it stands. A marker line without its partner is its
// owner's to clean up, and an untagged one anybody's.
class HostsSection
{
public:
    using Owner = HostsOwner;
    static constexpr qsizetype kMaxProfileLength = 32;
    // A profile tag as the helper accepts it from its caller: one to
    // kMaxProfileLength lower-case letters and digits.
    static bool isValidProfile(QByteArrayView profile);

    // A generated section with its marker lines naming `owner`.
    static QByteArray ownedSection(QByteArrayView section, const Owner &owner);
    // The same as views, without a copy: the section's pieces and the tag
    // between them. Only for a section of the generated form.
    // The views point into `tag`, so a temporary one would leave them
    // pointing at freed memory.
    static std::vector<QByteArrayView> ownedPieces(QByteArrayView section, const QByteArray &tag);
    static std::vector<QByteArrayView> ownedPieces(QByteArrayView section, QByteArray &&tag) = delete;

    static constexpr char hostsPath[] = "/etc/hosts";
    static constexpr char marker[] = "# Quillmoor Protected Sites";
    static constexpr char markerEnd[] = "# End Quillmoor";
    static constexpr char loopbackPrefix[] = "127.0.0.1 ";

    // Each domain is also blocked under these sub-domains.
    static constexpr std::array<const char *, 6> subdomainPrefixes{"www.", "m.", "mobile.", "api.", "cdn.", "static."};

    // The longest domain accepted from a caller, and the longest host line the
    // helper accepts (a domain of that length with the longest prefix).
    static constexpr qsizetype kMaxDomainLength = 253;
    static constexpr qsizetype kMaxHostLength = kMaxDomainLength + 7;
    // What the helper reads at most: the section it is given (about 40 bytes
    // per host, seven or more hosts per domain) and the hosts file itself.
    static constexpr qsizetype kMaxSectionBytes = qsizetype(64) << 20;
    static constexpr qsizetype kMaxHostsFileBytes = qsizetype(256) << 20;

    // Further hosts that popular sites serve from (short links, content and
    // media hosts), keyed by the site's lower-case domain.
    static const QHash<QByteArray, QByteArrayList> &relatedDomains();

    // The host rule: lower-case letters, digits and hyphens in dot-separated
    // labels, no label empty or beginning or ending with a hyphen. The same
    // as the regular expression
    //     ^[a-z0-9]([a-z0-9\-]*[a-z0-9])?(\.[a-z0-9]([a-z0-9\-]*[a-z0-9])?)*$
    // matched against the whole text (a trailing line feed does not pass),
    // checked in one pass. Length is not limited here.
    static bool matchesDomainPattern(QByteArrayView host);

    // A caller's domain made into a host: lower-cased, tabs and space
    // separators trimmed at both ends (line breaks are not trimmed, so they
    // fail the rule), at most kMaxDomainLength characters, the host rule.
    static std::optional<QByteArray> normalizedDomain(const QString &domain);

    // Every host blocked for the domains: each valid domain, its prefixed
    // forms, its related hosts and their prefixed forms; sorted, no duplicates.
    static QByteArrayList generateHosts(const QStringList &domains);

    // The section text for a list of domains: the hosts of generateHosts().
    static QByteArray generateHostsEntries(const QStringList &domains);

    // The hosts listed in the file's sections, in file order, duplicates kept:
    // inside a section, a line that begins with "127.0.0.1" gives what is left
    // of it without every "127.0.0.1" and without surrounding spaces (a host
    // followed by its fully qualified form gives the host).
    // Only `owner`'s sections and untagged ones are read.
    static QStringList parseHosts(QByteArrayView fileText, const Owner &owner = {});

    // Whether `owner`'s sections list exactly the hosts of `section` (a
    // generated section), whatever their order and repetitions there. Never
    // while a marker of the owner's without its partner, or (for a tagged
    // owner) an untagged section to take over, is in the file.
    static bool holdsSameHosts(QByteArrayView fileText, QByteArrayView section, const Owner &owner = {});

    // Whether the file holds any marker line at all, paired or not.
    static bool hasMarkers(QByteArrayView fileText);
    // Whether it holds a marker line that an edit by `owner` would take out:
    // the owner's own, or an untagged one it takes.
    static bool hasMarkersOf(QByteArrayView fileText, const Owner &owner);
    // Whether a marker begins at one of the first `starts` bytes of `text`
    // (its text may run on past them): a file read block by block, each
    // block with a marker's reach of the next one.
    static bool hasMarkers(QByteArrayView text, qsizetype starts);

    struct Edit
    {
        QByteArray text;
        int sectionsRemoved = 0;
        QList<int> loneMarkerLines;   // 1-based, in the original text
        int leftoverLinesRemoved = 0; // block lines after a lone start marker
    };

    // The file without `owner`'s sections and the untagged ones; sections of
    // other owners stay where they are. A section goes together with the empty
    // line right before it (written with it); lone marker lines are dropped
    // and reported. A start marker without its end marker is what a write cut
    // short leaves: it goes together with its empty line and the block lines
    // ("127.0.0.1 " and a valid host, the last one perhaps cut off at the end
    // of the file) that follow it. Every other byte stays as it was.
    static Edit removeSections(QByteArrayView fileText, const Owner &owner = {});

    // What removeSections() keeps, as views into the text in file order,
    // without a copy: the editor writes them out as they are.
    struct Cut
    {
        std::vector<QByteArrayView> kept;
        int sectionsRemoved = 0;
        QList<int> loneMarkerLines;
        int leftoverLinesRemoved = 0;

        // Whether the kept bytes end a line (or there are none), so that a
        // section may follow them directly.
        bool endsLine() const { return kept.empty() || kept.back().endsWith('\n'); }
    };
    static Cut cutSections(QByteArrayView fileText, const Owner &owner = {});

    // One section of the file as an administrator sees it: whose it is and
    // how many host lines it holds.
    struct OwnedSection
    {
        bool tagged = false; // false: an untagged section of an earlier version
        uint uid = 0;
        QByteArray profile;
        int hostLines = 0;
        // A start or end marker without its partner (a write cut short).
        bool lone = false;

        friend bool operator==(const OwnedSection &, const OwnedSection &) = default;
    };
    // Every section of the file, marker pairs and lone markers, in file order.
    static QList<OwnedSection> listSections(QByteArrayView fileText);
    // The file without the sections `which` picks (with their empty lines and,
    // for a lone start marker, the block lines after it), whoever they
    // belong to: an administrator's clean-up.
    using SectionFilter = std::function<bool(const OwnedSection &)>;
    static Cut cutPicked(QByteArrayView fileText, const SectionFilter &which);

    // The file with `owner`'s sections replaced by `section` (its markers
    // naming the owner), appended at the end.
    static Edit replaceSection(QByteArrayView fileText, QByteArrayView section, const Owner &owner = {});

    // What comes before the new section: the file without its sections, its
    // last line ended by a line feed (the section's own empty line must not
    // end a line of the file). replaceSection() is this followed by the section.
    static Edit textBeforeSection(QByteArrayView fileText, const Owner &owner = {});

    // The helper's check of the section it is given: exactly the form that
    // generateHostsEntries() produces, with hosts that pass the host rule, at
    // most kMaxHostLength long, strictly ascending, each followed by its fully
    // qualified form or (as earlier versions wrote) by nothing. When anything
    // else is found, says why in `error`.
    static bool isValidSectionInput(QByteArrayView input, QString *error = nullptr);
};

} // namespace qm
