#include "ViewModels/SettingsTabs/WebsiteList.h"

#include "Hosts/HostsSection.h"

#include <QRegularExpression>
#include <QUrl>

namespace qm {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // line tabulation
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QString> WebsiteList::problem(const TextLookup &t) const
{
    if (isValid())
        return std::nullopt;
    return t(QStringLiteral("desktop.createRule.invalidWebsites")) + u' ' + invalid.join(QStringLiteral(", "));
}

WebsiteList WebsiteList::parse(const QString &text)
{
    WebsiteList list;
    int line = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && !isLineBreak(text.at(i)))
            continue;
        const QString piece = text.mid(start, i - start).trimmed();
        if (!piece.isEmpty()) {
            if (const std::optional<QString> domain = normalized(piece)) {
                list.domains << *domain;
            } else {
                list.invalid << piece;
                if (list.invalidLines.isEmpty() || list.invalidLines.last() != line)
                    list.invalidLines << line;
            }
        }
        if (!end && text.at(i) == u'\n')
            ++line;
        start = i + 1;
    }
    return list;
}

std::optional<QString> WebsiteList::normalized(const QString &typed)
{
    QString host = typed.trimmed().toLower();

    // "https://", "ftp://": whatever names the protocol goes.
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.\\-]*://"));
    host.remove(scheme);
    // The address ends where its path, query or fragment begins.
    static const QRegularExpression pathStart(QStringLiteral("[/?#]"));
    const qsizetype pathAt = host.indexOf(pathStart);
    if (pathAt >= 0)
        host.truncate(pathAt);
    const qsizetype portAt = host.indexOf(u':');
    if (portAt >= 0)
        host.truncate(portAt);
    // Every sub-domain of a site is blocked with it already.
    if (host.startsWith(QLatin1StringView("*.")))
        host.remove(0, 2);
    if (host.endsWith(u'.'))
        host.chop(1);
    if (host.isEmpty())
        return std::nullopt;

    // International names as the resolver asks for them; a name that has no
    // such form gives nothing.
    const QByteArray ace = QUrl::toAce(host);
    if (ace.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> checked = HostsSection::normalizedDomain(QString::fromLatin1(ace));
    if (!checked)
        return std::nullopt;
    return QString::fromLatin1(*checked);
}

} // namespace qm
