#pragma once

#include <QByteArray>
#include <QVariantMap>

namespace qm {

// The INI text of the settings file, in the format QSettings reads and
// writes, made and read in memory: the settings file is read once as bytes
// (never opened by a reader that could wait on it), and reading or writing
// it must not depend on any other folder having room.
//
// Keys are QSettings' keys: a key without "/" lies in the [General] section,
// "group/name" in the section [group]. Values come back as QSettings gives
// them: text as a QString (a Boolean too: "true"), "@ByteArray(...)" as a
// QByteArray, a comma-separated list as a QStringList, and the "@Variant",
// "@DateTime", "@Rect", "@Size", "@Point", "@String" and "@Invalid" forms as
// their values.
class IniCodec
{
public:
    static QByteArray encode(const QVariantMap &values);
    // Lenient as QSettings is: a line that is no section and no key is
    // passed over.
    static QVariantMap decode(const QByteArray &text);
};

} // namespace qm
