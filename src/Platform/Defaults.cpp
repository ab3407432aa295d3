#include "Platform/Defaults.h"

#include "Platform/Files.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace qm {

namespace {

// QSettings opens and reads its file whole, waiting on a FIFO for ever: the
// file is looked at first, and anything but a regular file of sensible size
// is moved aside, so the settings start empty instead.
const QString &checked(const QString &file)
{
    checkStoredFile(file, kMaxSettingsFileBytes, u"[Defaults]");
    return file;
}

} // namespace

Defaults::Defaults(const QString &file)
    : m_settings(std::make_unique<QSettings>(checked(file), QSettings::IniFormat))
{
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
    return m_settings->contains(QLatin1StringView(key));
}

void Defaults::remove(const char *key)
{
    m_settings->remove(QLatin1StringView(key));
}

bool Defaults::boolValue(const char *key) const
{
    const QVariant value = m_settings->value(QLatin1StringView(key));
    // The INI format gives back text; only a stored Boolean counts.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString)
        return value.toString() == QLatin1String("true");
    return false;
}

void Defaults::setBool(const char *key, bool value)
{
    m_settings->setValue(QLatin1StringView(key), value);
}

std::optional<QString> Defaults::string(const char *key) const
{
    const QVariant value = m_settings->value(QLatin1StringView(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void Defaults::setString(const char *key, const QString &value)
{
    m_settings->setValue(QLatin1StringView(key), value);
}

std::optional<QByteArray> Defaults::data(const char *key) const
{
    const QVariant value = m_settings->value(QLatin1StringView(key));
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void Defaults::setData(const char *key, const QByteArray &value)
{
    m_settings->setValue(QLatin1StringView(key), value);
}

void Defaults::sync()
{
    // A sync reads the file again when it changed on disk.
    checked(m_settings->fileName());
    m_settings->sync();
}

QString Defaults::fileName() const
{
    return m_settings->fileName();
}

} // namespace qm
