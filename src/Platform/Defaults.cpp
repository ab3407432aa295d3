#include "Platform/Defaults.h"

#include "Platform/Files.h"
#include "Platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

const auto kLogTag = u"[Defaults]";

// QSettings only knows files: it reads and writes the text in a private
// scratch folder of its own, never at the real place, which the restrained
// user can replace with a FIFO at any time.
struct ScratchIni
{
    QTemporaryDir folder;
    QString path() const { return folder.filePath(u"settings.ini"_s); }
};

} // namespace

QByteArray Defaults::encode(const QVariantMap &values)
{
    ScratchIni scratch;
    if (!scratch.folder.isValid())
        return {};
    {
        QSettings settings(scratch.path(), QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return {};
    }
    QFile file(scratch.path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QVariantMap Defaults::decode(const QByteArray &text)
{
    QVariantMap values;
    ScratchIni scratch;
    if (text.isEmpty() || !scratch.folder.isValid() || !writeFileAtomically(scratch.path(), text))
        return values;
    QSettings settings(scratch.path(), QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

Defaults::Defaults(const QString &file)
    : m_file(file)
{
    // Anything but a regular file of sensible size is moved aside, and the
    // settings start empty.
    if (const std::optional<QByteArray> text = readStoredFile(m_file, kMaxSettingsFileBytes, kLogTag))
        m_values = decode(*text);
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
    if (m_values.remove(QLatin1StringView(key)) > 0 || m_unsaved)
        write();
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
    write();
}

void Defaults::sync()
{
    if (m_unsaved)
        write();
}

void Defaults::write()
{
    // Whatever lies at the place now (a FIFO, a folder, a huge file) is moved
    // aside first, so that the rename below replaces nothing but a file.
    checkStoredFile(m_file, kMaxSettingsFileBytes, kLogTag);
    const QByteArray text = encode(m_values);
    const bool written = (!text.isEmpty() || m_values.isEmpty()) && ensureFolder(QFileInfo(m_file).absolutePath())
        && writeFileAtomically(m_file, text);
    if (!written && !m_unsaved)
        log(u"[Defaults] Could not write "_s + QFileInfo(m_file).fileName() + u"; kept in memory"_s);
    m_unsaved = !written;
}

QString Defaults::fileName() const
{
    return m_file;
}

} // namespace qm
