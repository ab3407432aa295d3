/*
 * Small, stateless text helpers: a strict UTF-8 decode that gives no value on failure, the text
 * forms of UUIDs and device tokens, a locale-aware initial, blank trimming and word
 * capitalization.
 */
#include "Platform/Text.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QUuid>

namespace qm {

std::optional<QString> decodeUtf8Strict(const QByteArray &bytes)
{
    // The Stateless flag means the decoder carries nothing between calls, so each byte array is
    // judged on its own.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString newUuidString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString deviceTokenText(const QByteArray &token)
{
    return QString::fromLatin1(token.toHex());
}

QString firstGraphemeUpperCased(const QString &text, const QLocale &locale)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // The first boundary after position 0 is the end of the first grapheme. For example, "e"
    // followed by a combining accent gives 2, so both units are upper-cased together. Empty text
    // gives no positive boundary.
    const qsizetype end = graphemes.toNextBoundary();
    if (end <= 0)
        return {};
    return locale.toUpper(text.left(end));
}

namespace {
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}
} // namespace

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString capitalizeWords(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        out.append(wordStart ? c.toUpper() : c.toLower());
        // The character after any white space starts a word, so "late shift" upper-cases 'l' and
        // 's'.
        wordStart = c.isSpace();
    }
    return out;
}

} // namespace qm
