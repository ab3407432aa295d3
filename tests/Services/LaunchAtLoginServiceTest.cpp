/*
 * Checks that LaunchAtLoginService::setEnabled writes and removes an autostart desktop entry under
 * a given configuration folder, quotes the program path for the Exec key, and prints only error
 * lines to standard output. Each test works in its own temporary folder: configHome and entry
 * point into it, and the setEnabled helper captures standard output around every call so a case
 * can check that success prints nothing. The last test instead points XDG_CONFIG_HOME at that
 * folder and calls the overload without paths, putting the variable back before any expectation
 * runs.
 */
#include "Services/LaunchAtLoginService.h"

#include "support/TempEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace qm;
using namespace qm::test;

namespace {

class LaunchAtLoginTest : public ::testing::Test
{
protected:
    // Gives an empty string when the entry is missing or unreadable, so a text comparison fails
    // instead of the test stopping.
    QString entryText() const
    {
        QFile file(entry);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

    // Runs setEnabled and gives what it printed.
    std::string setEnabled(bool enabled, const QString &executable = "/usr/bin/quillmoor")
    {
        ::testing::internal::CaptureStdout();
        LaunchAtLoginService::setEnabled(enabled, configHome, executable);
        return ::testing::internal::GetCapturedStdout();
    }

    // Declared before configHome and entry, which are built from it; members initialise in
    // declaration order.
    QTemporaryDir dir;
    // The config folder is not created here, so setEnabled must make it and its autostart folder
    // itself.
    QString configHome = dir.filePath("config");
    QString entry = configHome + "/autostart/quillmoor.desktop";
};

TEST_F(LaunchAtLoginTest, EnablingWritesTheAutostartEntry)
{
    EXPECT_EQ(setEnabled(true), "");
    EXPECT_EQ(entryText(),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Quillmoor\n"
              "Exec=\"/usr/bin/quillmoor\"\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
    // Asked again, it writes again, with the program's current place.
    EXPECT_EQ(setEnabled(true, "/opt/quillmoor/bin/quillmoor"), "");
    EXPECT_TRUE(entryText().contains("Exec=\"/opt/quillmoor/bin/quillmoor\"\n"));
    // Hidden files are listed too: the rewrite left no second entry and no temporary file beside
    // it.
    EXPECT_EQ(QDir(configHome + "/autostart").entryList(QDir::Files | QDir::Hidden), QStringList{"quillmoor.desktop"});
}

TEST_F(LaunchAtLoginTest, DisablingRemovesTheEntry)
{
    setEnabled(true);
    EXPECT_EQ(setEnabled(false), "");
    EXPECT_FALSE(QFile::exists(entry));
    // Not registered: nothing to do, nothing to report.
    EXPECT_EQ(setEnabled(false), "");
}

TEST_F(LaunchAtLoginTest, TheProgramPathIsQuotedAsTheExecKeyRequires)
{
    // The expected values are raw strings, so every backslash shown is literal. For example, "$"
    // in the path becomes two backslashes and "$", "%" is doubled, and a newline character becomes
    // backslash-n, while ";" and non-ASCII letters pass through unchanged.
    const std::pair<QString, QString> cases[] = {
        {"/usr/bin/quillmoor", R"("/usr/bin/quillmoor")"},
        {"/home/ann/My Apps/quillmoor", R"("/home/ann/My Apps/quillmoor")"},
        {"/opt/a$HOME/quillmoor", R"("/opt/a\\$HOME/quillmoor")"},
        {"/opt/say \"hi\"/quillmoor", R"("/opt/say \\"hi\\"/quillmoor")"},
        {"/opt/`id`/quillmoor", R"("/opt/\\`id\\`/quillmoor")"},
        {"/opt/back\\slash/quillmoor", R"("/opt/back\\\\slash/quillmoor")"},
        {"/opt/100%u/quillmoor", R"("/opt/100%%u/quillmoor")"},
        {"/opt/semi;colon/quillmoor", R"("/opt/semi;colon/quillmoor")"},
        {"/opt/line\nbreak/quillmoor", R"("/opt/line\nbreak/quillmoor")"},
        {"/opt/Ünïcode/quillmoor", R"("/opt/Ünïcode/quillmoor")"},
    };
    for (const auto &[path, quoted] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(LaunchAtLoginService::quotedExecArgument(path), quoted);
        setEnabled(true, path);
        // One line per key: nothing in the path can start another.
        const QStringList lines = entryText().split('\n', Qt::SkipEmptyParts);
        // A header line plus five keys; a raw newline in the path would add a seventh line.
        EXPECT_EQ(lines.size(), 6);
        EXPECT_TRUE(lines.contains("Exec=" + quoted));
    }
}

TEST_F(LaunchAtLoginTest, ErrorsArePrintedAndNothingElse)
{
    // The configuration folder is a file: no autostart folder can be made.
    QFile blocker(configHome);
    // Creating a plain file at configHome means no folder can be made at that path.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const std::string printed = setEnabled(true);
    // rfind at position 0 tests that the output starts with this prefix.
    EXPECT_EQ(printed.rfind("LaunchAtLogin error: ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    EXPECT_TRUE(QFileInfo(configHome).isFile());

    // An entry that cannot be removed.
    QTemporaryDir other;
    // The first folder's configHome is now a file, so a fresh folder is used; entry must be
    // rebuilt because it was derived only once.
    configHome = other.filePath("config");
    entry = configHome + "/autostart/quillmoor.desktop";
    setEnabled(true);
    // Without write permission on the folder, the file inside it cannot be unlinked.
    ASSERT_TRUE(QFile::setPermissions(configHome + "/autostart", QFile::ReadOwner | QFile::ExeOwner));
    const std::string removal = setEnabled(false);
    // Permissions are restored so QTemporaryDir can delete the folder afterwards.
    QFile::setPermissions(configHome + "/autostart", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root ignores permission bits, so the removal would succeed and these checks would not hold.
    if (::geteuid() != 0) {
        EXPECT_EQ(removal.rfind("LaunchAtLogin error: ", 0), 0u) << removal;
        EXPECT_TRUE(QFile::exists(entry));
    }
}

TEST_F(LaunchAtLoginTest, UsesTheUsersConfigFolderAndThisProgram)
{
    // isNull tells an unset variable from one set to empty, so the original state is restored
    // exactly.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    ::testing::internal::CaptureStdout();
    LaunchAtLoginService::setEnabled(true);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    const QString text = entryText();
    LaunchAtLoginService::setEnabled(false);
    const bool removed = !QFile::exists(entry);
    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);

    EXPECT_EQ(printed, "");
    // The entry must name the running test binary, quoted the same way.
    EXPECT_TRUE(
        text.contains("Exec=" + LaunchAtLoginService::quotedExecArgument(QCoreApplication::applicationFilePath())));
    EXPECT_TRUE(removed);
}

} // namespace
