#pragma once

// The image format plugins this process has loaded so far, by library name
// ("libqsvg", "libqwebp", ...), read from its own memory map.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace qm::test {

inline QSet<QString> loadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> plugins;
    static const QRegularExpression plugin(QStringLiteral("/imageformats/(lib[^/\\s.]+)"));
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (const auto match = plugin.match(QString::fromUtf8(line)); match.hasMatch())
            plugins.insert(match.captured(1));
    }
    return plugins;
}

// Whether plugins that only a reader guessing the format loads are loaded:
// a test that looks for new ones has nothing to see once they are.
inline bool everyImagePluginLoaded()
{
    const QSet<QString> loaded = loadedImagePlugins();
    return loaded.contains(QStringLiteral("libqgif")) || loaded.contains(QStringLiteral("libqico"));
}

} // namespace qm::test
