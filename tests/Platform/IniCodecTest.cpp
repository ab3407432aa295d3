/*
 * Tests that IniCodec reads and writes the same INI text as QSettings, in both directions. In the
 * first test, QSettings writes each case to a file, and a fresh QSettings reads a byte copy of it
 * to give the reference value. IniCodec must decode the original file to that value. Its own
 * encoding must then read back the same way, both in QSettings and in its own decoder. The second
 * test compares decoding of hand-written texts with every key QSettings finds in them.
 */
#include "Platform/IniCodec.h"

#include "support/TempEnv.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// A file that cannot be opened yields an empty array, so it reads the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate drops any longer earlier content. The result is false if the open fails or the write is
// short.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// All 256 byte values in ascending order, from 0 to 255, so NUL, 0xFF and every escape case are
// covered at once.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

} // namespace

// The settings file stays the INI that QSettings reads and writes: what
// QSettings writes reads back as QSettings would read it, and what is
// written here reads in QSettings as what QSettings itself had written.
TEST(IniCodec, ReadsAndWritesWhatQSettingsDoes)
{
    // Each value is stored under its key beside a fixed "other" entry.
    const struct
    {
        const char *name;
        QString key;
        QVariant value;
    } cases[] = {
        {"true", u"flag"_s, true},
        {"false", u"flag"_s, false},
        {"a number", u"count"_s, 42},
        {"plain text", u"qm_language"_s, u"tr"_s},
        {"empty text", u"empty"_s, u""_s},
        {"spaces around", u"spaced"_s, u"  both ends  "_s},
        {"separators", u"list-like"_s, u"a.example,b.example;c=d"_s},
        {"quotes and backslashes", u"quoted"_s, u"say \"hi\" \\ there"_s},
        {"a leading at sign", u"at"_s, u"@tr; \"ç\"\n="_s},
        {"two leading at signs", u"at"_s, u"@@x"_s},
        {"a typed form as text", u"at"_s, u"@ByteArray(x)"_s},
        {"control characters", u"controls"_s, QString(u"tab\there\r\n\a\b\f\v\x01\x1f end"_s)},
        {"a NUL", u"nul"_s, QString(u"before\0after1"_s)},
        {"beyond ASCII", u"unicode"_s, u"Zürich 東京 🦉 \u007f"_s},
        {"hex digits after an escape", u"hex"_s,
         QString(u"\x01"
                 "abc\x7f"
                 "Fe"_s)},
        {"every byte", u"qm_onboarding_setup"_s, everyByte()},
        {"bytes of JSON", u"qm_onboarding_setup"_s, QByteArray("{\"a\":1}\x00\xff,;=\"", 13)},
        {"no bytes", u"bytes"_s, QByteArray()},
        {"a list", u"list"_s, QStringList{u"a"_s, u" b "_s, u"c,d"_s, u"@e"_s}},
        {"a list with a typed item", u"list"_s, QVariantList{QRect(1, 2, 3, 4), u"@@t"_s, 7}},
        {"an empty list", u"list"_s, QStringList()},
        {"a rectangle", u"rect"_s, QRect(1, -2, 30, 40)},
        {"a size", u"size"_s, QSize(3, 4)},
        {"a point", u"point"_s, QPoint(-5, 6)},
        {"a date and time", u"when"_s, QDateTime(QDate(2026, 12, 16), QTime(4, 30), QTimeZone::utc())},
        {"a map", u"map"_s, QVariantMap{{u"k"_s, 1}, {u"t"_s, u"ç"_s}}},
        {"a key in a group", u"group/inner/key"_s, u"v"_s},
        {"a group named General", u"General/key"_s, u"v"_s},
        {"a key with marks", u"key with spaces=and; ü"_s, u"v"_s},
    };
    // A fresh TempEnv for each case keeps one case's files out of the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempEnv env;
        const QString byQt = env.path(u"qt.ini"_s);
        {
            QSettings settings(byQt, QSettings::IniFormat);
            // A second key shows that neighbouring entries survive and stay separate; the size
            // checks below count on exactly two.
            settings.setValue(u"other"_s, u"kept"_s);
            settings.setValue(c.key, c.value);
        }
        // Read from a copy: QSettings keeps what it wrote to a file in memory
        // and would give that back instead of reading the file.
        const QString copy = env.path(u"qt-copy.ini"_s);
        ASSERT_TRUE(writeBytes(copy, fileBytes(byQt)));
        const QSettings reference(copy, QSettings::IniFormat);
        // The comparison is against what QSettings reads back, not against c.value, so a type the
        // INI text does not keep counts the same on both sides.
        const QVariant expected = reference.value(c.key);

        const QVariantMap read = IniCodec::decode(fileBytes(byQt));
        EXPECT_EQ(read.value(c.key), expected);
        EXPECT_EQ(read.value(u"other"_s), u"kept"_s);
        EXPECT_EQ(read.size(), 2);

        const QString byUs = env.path(u"ours.ini"_s);
        // Both entries go into one map, mirroring the file QSettings wrote.
        const QByteArray written = IniCodec::encode(QVariantMap{{u"other"_s, u"kept"_s}, {c.key, c.value}});
        ASSERT_TRUE(writeBytes(byUs, written));
        const QSettings qt(byUs, QSettings::IniFormat);
        // On failure, the encoded text is printed to show what QSettings could not read.
        EXPECT_EQ(qt.value(c.key), expected) << written.toStdString();
        EXPECT_EQ(qt.allKeys().size(), 2) << written.toStdString();
        // IniCodec must also read its own output back to the same value.
        EXPECT_EQ(IniCodec::decode(written).value(c.key), expected) << written.toStdString();
    }
}

// Hand-written files: QSettings reads them leniently, and so do the settings.
TEST(IniCodec, ReadsHandWrittenFilesAsQSettingsDoes)
{
    // Lenient forms: a byte-order mark, comments, CRLF line ends, quotes, a line without '=', a
    // backslash before a line break, other groups and a repeated key.
    const QByteArray texts[] = {
        "\xEF\xBB\xBF[General]\nqm_language = tr \n",
        "; a comment\nqm_language=tr ; said here\n\n[general]\nqm_current_device_id=D-1\n",
        "qm_language=\"tr\"\r\nqm_api_base_url=https://api.example/v1\r\n",
        "[General]\nno equals sign here\nqm_language=t\\\nr\n",
        "[Group]\nkey=1\n[General]\nqm_language=tr\n",
        "[General]\nqm_language=first\nqm_language=second\n",
    };
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        test::TempEnv env;
        const QString path = env.path(u"hand.ini"_s);
        ASSERT_TRUE(writeBytes(path, text));
        const QSettings qt(path, QSettings::IniFormat);
        QVariantMap expected;
        // The expected map holds every key QSettings lists, so decode must produce exactly those
        // keys, with no extras.
        for (const QString &key : qt.allKeys())
            expected.insert(key, qt.value(key));
        EXPECT_EQ(IniCodec::decode(text), expected);
    }
}
