/*
 * Installs the current build with cmake --install into two prefixes under one temporary root, one
 * laid out like a per-user ~/.local and one like /usr/local. It checks that the program, hosts
 * helper, icon, desktop entry and polkit policy land there and name the prefix actually installed
 * to. install runs cmake, read and isExecutable inspect the results, and readPolicy pulls the
 * action's id, exec path, icon and vendor URL out of the policy XML. Finally the entry goes
 * through desktop-file-validate; if that tool is not on PATH, each prefix records a failure rather
 * than skipping.
 */
#include "Services/HostsHelperRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::StringLiterals;

namespace {

// succeeded is true only for a normal exit with code 0; output holds cmake's merged stdout and
// stderr.
struct Installed
{
    bool succeeded = false;
    QString output;
};

// Runs cmake --install on QM_BUILD_DIR with --prefix replacing the configured one. If cmake has
// not finished within 120 s, the default unsuccessful result comes back with no output.
Installed install(const QString &prefix)
{
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(QM_CMAKE_COMMAND),
                {u"--install"_s, QStringLiteral(QM_BUILD_DIR), u"--prefix"_s, prefix});
    Installed result;
    if (!cmake.waitForFinished(120000))
        return result;
    result.succeeded = cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
    result.output = QString::fromUtf8(cmake.readAll());
    return result;
}

// Whole file, or an empty array when it can't be opened, so a missing entry or policy shows up as
// failed expectations on empty content.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isExecutable(const QString &path)
{
    const QFileInfo info(path);
    // isFile keeps out directories, which also carry the executable bit.
    return info.isFile() && info.isExecutable();
}

// Values read from the policy file; any that aren't found stay empty strings.
struct PolkitAction
{
    QString id, execPath, iconName, vendorUrl;
};

// Visits start elements only. id comes from the action element's attribute, execPath from the
// annotate element keyed org.freedesktop.policykit.exec.path, and iconName and vendorUrl from
// their element text. With several actions, later ones overwrite earlier ones. An XML error is
// reported through EXPECT, and whatever was read before it is still returned.
PolkitAction readPolicy(const QByteArray &text)
{
    PolkitAction action;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"action")
            action.id = xml.attributes().value(QLatin1String("id")).toString();
        else if (xml.name() == u"annotate"
                 && xml.attributes().value(QLatin1String("key")) == u"org.freedesktop.policykit.exec.path")
            action.execPath = xml.readElementText();
        else if (xml.name() == u"icon_name")
            action.iconName = xml.readElementText();
        else if (xml.name() == u"vendor_url")
            action.vendorUrl = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return action;
}

// One build installs for one user (~/.local) or for the system (/usr/local)
// alike: every path the installed files name is the one installed to, not
// the prefix the build was configured with. KDE Plasma offers its window
// management only to a program whose entry runs it by absolute path and asks
// for the interface; pkexec matches the helper's path against the action's.
TEST(Install, AtAnyPrefixTheEntryTheHelperAndThePolkitActionNameTheInstalledFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Looked up once for both prefixes; empty when the tool is not on PATH.
    const QString validate = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    // Both prefixes sit under the same root and are removed with it.
    for (const QString &prefix : {root.filePath(u"home/ada/.local"_s), root.filePath(u"usr/local"_s)}) {
        SCOPED_TRACE(prefix.toStdString());
        const Installed installed = install(prefix);
        ASSERT_TRUE(installed.succeeded) << installed.output.toStdString();

        // Expected paths join the prefix with the build's install directories. For example,
        // root/usr/local, bin and /quillmoor when QM_INSTALL_BINDIR is bin.
        const QString program = prefix + u'/' + QStringLiteral(QM_INSTALL_BINDIR) + u"/quillmoor"_s;
        const QString helper
            = prefix + u'/' + QStringLiteral(QM_INSTALL_LIBEXECDIR) + u"/quillmoor/quillmoor-hosts-helper"_s;
        const QString data = prefix + u'/' + QStringLiteral(QM_INSTALL_DATADIR);
        EXPECT_TRUE(isExecutable(program));
        EXPECT_TRUE(isExecutable(helper));
        EXPECT_TRUE(QFileInfo::exists(data + u"/icons/hicolor/scalable/apps/quillmoor.svg"_s));

        // The menu entry runs the installed program.
        const QString entryFile = data + u"/applications/quillmoor.desktop"_s;
        const QByteArray entry = read(entryFile);
        // Lines are compared whole, so the Exec line must be exactly the encoded absolute path,
        // with nothing after it.
        const QList<QByteArray> lines = entry.split('\n');
        EXPECT_TRUE(lines.contains("Exec=" + QFile::encodeName(program))) << entry.constData();
        EXPECT_TRUE(lines.contains("Icon=quillmoor")) << entry.constData();
        EXPECT_TRUE(lines.contains("X-KDE-Wayland-Interfaces=org_kde_plasma_window_management")) << entry.constData();

        // The installed program looks for the installed helper, and the
        // polkit action names it.
        EXPECT_EQ(HostsHelperRunner::installedHelperPathFor(QFileInfo(program).path()), helper);
        const PolkitAction action = readPolicy(read(data + u"/polkit-1/actions/org.quillmoor.hosts-helper.policy"_s));
        EXPECT_EQ(action.id, u"org.quillmoor.hosts-helper"_s);
        EXPECT_EQ(action.execPath, helper);
        EXPECT_EQ(action.iconName, u"quillmoor"_s);
        EXPECT_EQ(action.vendorUrl, QStringLiteral(QM_WEBSITE_URL));

        // ADD_FAILURE plus continue fails this prefix but still runs the other one.
        if (validate.isEmpty()) {
            ADD_FAILURE() << "desktop-file-validate is not installed (scripts/setup installs it)";
            continue;
        }
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validate, {entryFile});
        // A 30 s timeout ends the test rather than just this prefix.
        ASSERT_TRUE(check.waitForFinished(30000));
        const QByteArray output = check.readAll();
        EXPECT_EQ(check.exitCode(), 0) << output.constData();
        // Hints and warnings count too.
        EXPECT_TRUE(output.trimmed().isEmpty()) << output.constData();
    }
}

} // namespace
