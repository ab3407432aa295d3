#include "Platform/Defaults.h"

#include "Platform/Files.h"
#include "Platform/IniCodec.h"
#include "Platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

const auto kLogTag = u"[Defaults]";

} // namespace

QByteArray Defaults::encode(const QVariantMap &values)
{
    return IniCodec::encode(values);
}

QVariantMap Defaults::decode(const QByteArray &text)
{
    return IniCodec::decode(text);
}

Defaults::Defaults(const QString &file)
    : m_file(file)
{
    // Anything but a regular file of sensible size is moved aside, and the
    // settings start empty. A file that cannot be read starts them empty too,
    // but stays: the first write reads it again and keeps what it holds.
    const StoredBytes stored = readStoredFileState(m_file, kMaxSettingsFileBytes, kLogTag);
    if (stored.state == StoredFile::Readable)
        m_values = decode(stored.bytes);
    else if (stored.state == StoredFile::Unreadable)
        log(u"[Defaults] Could not read "_s + QFileInfo(m_file).fileName() + u"; it is left as it is"_s);
}

Defaults::~Defaults() = default;

Defaults &Defaults::shared()
{
    static Defaults defaults(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                 .filePath(QStringLiteral("quillmoor/quillmoor.ini")));
    return defaults;
}

bool Defaults::contains(const char *key) const
{
    return m_values.contains(QLatin1StringView(key));
}

void Defaults::remove(const char *key)
{
    const QString name = QLatin1StringView(key);
    if (m_values.remove(name) > 0) {
        m_changed.insert(name);
        write();
    } else if (m_unsaved) {
        write();
    }
}

bool Defaults::boolValue(const char *key) const
{
    const QVariant value = m_values.value(QLatin1StringView(key));
    // The INI format gives back text; only a stored Boolean counts.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString)
        return value.toString() == QLatin1String("true");
    return false;
}

void Defaults::setBool(const char *key, bool value)
{
    set(key, value);
}

std::optional<QString> Defaults::string(const char *key) const
{
    const QVariant value = m_values.value(QLatin1StringView(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void Defaults::setString(const char *key, const QString &value)
{
    set(key, value);
}

std::optional<QByteArray> Defaults::data(const char *key) const
{
    const QVariant value = m_values.value(QLatin1StringView(key));
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void Defaults::setData(const char *key, const QByteArray &value)
{
    set(key, value);
}

void Defaults::set(const char *key, QVariant value)
{
    const QString name = QLatin1StringView(key);
    const auto it = m_values.constFind(name);
    // An equal value is not written again: the hand-over stores its list
    // after every look at the hosts file.
    if (it != m_values.cend() && it->typeId() == value.typeId() && *it == value && !m_unsaved)
        return;
    m_values.insert(name, std::move(value));
    m_changed.insert(name);
    write();
}

void Defaults::sync()
{
    if (m_unsaved)
        write();
}

void Defaults::write()
{
    const auto fail = [this](const QString &why) {
        if (!m_unsaved)
            log(u"[Defaults] Could not write "_s + QFileInfo(m_file).fileName() + u": "_s + why
                + u"; kept in memory"_s);
        m_unsaved = true;
    };
    if (!ensureFolder(QFileInfo(m_file).absolutePath())) {
        fail(u"no folder"_s);
        return;
    }
    // From the read to the rename, no other writer of the file comes between.
    const FileLock lock(m_file + u".lock"_s, kLogTag);
    // What the file holds now, with whatever another program wrote there
    // since. Anything at the place that is no regular file (a FIFO, a folder,
    // a huge file) is moved aside, so that the rename below replaces nothing
    // but a file; then, as when the file went missing, the settings held
    // here are written whole.
    const StoredBytes stored = readStoredFileState(m_file, kMaxSettingsFileBytes, kLogTag);
    if (stored.state == StoredFile::Unreadable) {
        fail(u"the file there could not be read"_s);
        return;
    }
    QVariantMap merged = stored.state == StoredFile::Readable ? decode(stored.bytes) : m_values;
    for (const QString &key : std::as_const(m_changed)) {
        if (const auto it = m_values.constFind(key); it != m_values.cend())
            merged.insert(key, *it);
        else
            merged.remove(key);
    }
    if (!writeFileAtomically(m_file, encode(merged))) {
        fail(u"the write failed"_s);
        return;
    }
    m_values = std::move(merged);
    m_changed.clear();
    m_unsaved = false;
}

QString Defaults::fileName() const
{
    return m_file;
}

} // namespace qm
