#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <optional>

namespace qm {

// Decodes UTF-8 strictly: any malformed byte sequence gives no text at all
// (QString::fromUtf8 would quietly replace it).
std::optional<QString> decodeUtf8Strict(const QByteArray &bytes);

// A fresh random UUID in the system's text form: 36 characters, upper-case
// hexadecimal with hyphens.
QString newUuidString();

// A push device token as text: every byte as exactly two lower-case
// hexadecimal digits, joined without separator (n bytes give 2n characters).
QString deviceTokenText(const QByteArray &token);

// The first user-perceived character of text (a letter with its accents, a
// flag, an emoji with its modifiers) in upper case by the rules of locale:
// the initial on an avatar. Empty text gives empty text.
QString firstGraphemeUpperCased(const QString &text, const QLocale &locale = QLocale::c());

// text without the blanks at either end: spaces of every kind (U+0020,
// U+00A0, the other space separators) and tabs, never line breaks, so that a
// line break typed into a one-line field still counts as content.
QString trimBlanks(const QString &text);

// Each word's first letter upper-cased and the rest lower-cased, words being
// separated by white space: "late shift" -> "Late Shift".
QString capitalizeWords(const QString &text);

} // namespace qm
