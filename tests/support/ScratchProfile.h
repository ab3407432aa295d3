#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace qm::test {

class PrivateSessionBus;
class X11Session;

// A home of its own for the real program: its data, settings and cache
// folders, and the scratch file that stands in for /etc/hosts (the program
// honours it in development builds only), so that a run never touches the
// user's profile or the machine's hosts file.
class ScratchProfile
{
public:
    QString home() const { return m_home.path(); }
    QString dataHome() const { return m_home.filePath(QStringLiteral("data")); }
    QString configHome() const { return m_home.filePath(QStringLiteral("config")); }
    QString hostsFile() const { return m_home.filePath(QStringLiteral("hosts")); }
    QString settingsFile() const { return configHome() + QStringLiteral("/quillmoor/quillmoor.ini"); }
    QString filePath(const QString &name) const { return m_home.filePath(name); }

    // The program's environment: this profile, on the given display and
    // session bus, against the backend at baseUrl.
    QProcessEnvironment environment(const X11Session &x11, const PrivateSessionBus &bus, const QString &baseUrl) const;

private:
    QTemporaryDir m_home;
};

} // namespace qm::test
