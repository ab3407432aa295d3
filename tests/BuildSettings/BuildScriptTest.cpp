// scripts/build configures a build folder again when asked for a build type
// other than the folder's, so that a Release build never stays the
// development build scripts/run or scripts/test left there.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;

// Writes `text` to `path` and returns false if the file won't open or takes fewer bytes than
// given. With `program` set it also gives the owner read, write and execute rights, so that
// QProcess can start the file directly. Empty text, as for build.ninja, makes an empty file and
// still succeeds.
bool writeFile(const QString &path, const QByteArray &text, bool program = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return !program || file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// One run of scripts/build. `name` also names the instantiated test, so each case needs its own.
struct BuildScriptCase
{
    const char *name;
    // The folder's build type; none: no folder yet.
    const char *folderType;
    // QM_BUILD_TYPE; none: not set.
    const char *askedType;
    // The command line the script is started with, after its path.
    QStringList arguments;
    // The configure step run, as cmake was called; empty: none.
    QString configured;
};

class BuildScript : public testing::TestWithParam<BuildScriptCase>
{
};

TEST_P(BuildScript, ConfiguresTheFolderAgainOnlyForAnotherBuildTypeOrSettings)
{
    const BuildScriptCase &c = GetParam();
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    const QDir root(tree.path());
    ASSERT_TRUE(root.mkpath(u"scripts"_s));
    ASSERT_TRUE(root.mkpath(u"tools"_s));
    QFile script(QStringLiteral(QM_SOURCE_DIR "/scripts/build"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    ASSERT_TRUE(writeFile(root.filePath(u"scripts/build"_s), script.readAll(), true));
    // A cmake that only says how it was called (and makes the folder, as a
    // configure step does).
    ASSERT_TRUE(writeFile(root.filePath(u"tools/cmake"_s),
                          "#!/bin/sh\necho \"$*\" >> \"$QM_CMAKE_LOG\"\nmkdir -p build\n", true));
    // A folder counts as configured here when it has build.ninja and a CMakeCache.txt. The cache
    // names the build type and has the development setting on.
    if (c.folderType) {
        ASSERT_TRUE(root.mkpath(u"build"_s));
        ASSERT_TRUE(writeFile(root.filePath(u"build/build.ninja"_s), {}));
        ASSERT_TRUE(writeFile(root.filePath(u"build/CMakeCache.txt"_s),
                              "QUILLMOOR_DEVELOPMENT_BUILD:BOOL=ON\nCMAKE_BUILD_TYPE:STRING=" + QByteArray(c.folderType)
                                  + "\nCMAKE_COMMAND:INTERNAL=/usr/bin/cmake\n"));
    }

    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both are cleared, so that variables from the test's own environment never pick the folder or
    // the type.
    environment.remove(u"QM_BUILD_DIR"_s);
    environment.remove(u"QM_BUILD_TYPE"_s);
    if (c.askedType)
        environment.insert(u"QM_BUILD_TYPE"_s, QString::fromLatin1(c.askedType));
    environment.insert(u"PATH"_s, root.filePath(u"tools"_s) + u':' + environment.value(u"PATH"_s));
    environment.insert(u"QM_CMAKE_LOG"_s, root.filePath(u"cmake.log"_s));
    build.setProcessEnvironment(environment);
    build.start(root.filePath(u"scripts/build"_s), c.arguments);
    // A script that hangs fails here after 30 seconds instead of holding up the run.
    ASSERT_TRUE(build.waitForFinished(30000));
    const QString output = QString::fromUtf8(build.readAll());
    ASSERT_EQ(build.exitCode(), 0) << output.toStdString();

    QFile log(root.filePath(u"cmake.log"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList configured;
    // Each cmake call adds one line to the log. Lines beginning with --build are build steps and
    // the rest are configure calls. SkipEmptyParts drops the empty piece after the last newline.
    for (const QString &line : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u"--build"_s))
            configured << line;
    }
    // At most one configure call is expected. For example, in release_asked_of_a_debug_folder the
    // cache says Debug and Release is asked for, so exactly one call with -U is logged.
    EXPECT_EQ(configured, c.configured.isEmpty() ? QStringList() : QStringList{c.configured});
    // A folder configured again says why.
    EXPECT_EQ(output.contains(u"configuring it again as"_s), c.configured.contains(u"-U"_s)) << output.toStdString();
}

// Each case's name becomes its test's name, so names may use only letters, digits and underscores.
// In a_setting_given, a -D argument to a Release folder brings a configure call without -U, so no
// "configuring it again" line is printed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildScript,
    testing::Values(
        BuildScriptCase{"new_folder",
                        nullptr,
                        nullptr,
                        {},
                        u"-S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMOOR_BUILD_BENCHMARKS=OFF"_s},
        BuildScriptCase{"new_release_folder",
                        nullptr,
                        "Release",
                        {},
                        u"-S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMOOR_BUILD_BENCHMARKS=OFF"_s},
        BuildScriptCase{"same_folder_again", "Debug", nullptr, {}, {}},
        BuildScriptCase{"same_type_asked", "Debug", "Debug", {}, {}},
        BuildScriptCase{"release_asked_of_a_debug_folder",
                        "Debug",
                        "Release",
                        {},
                        u"-S . -B build -U QUILLMOOR_DEVELOPMENT_BUILD -DCMAKE_BUILD_TYPE=Release"_s},
        BuildScriptCase{
            "release_asked_with_the_development_setting",
            "Debug",
            "Release",
            {u"-DQUILLMOOR_DEVELOPMENT_BUILD=ON"_s},
            u"-S . -B build -U QUILLMOOR_DEVELOPMENT_BUILD -DCMAKE_BUILD_TYPE=Release -DQUILLMOOR_DEVELOPMENT_BUILD=ON"_s},
        BuildScriptCase{"a_setting_given",
                        "Release",
                        nullptr,
                        {u"-DQUILLMOOR_DEVELOPMENT_BUILD=ON"_s},
                        u"-S . -B build -DQUILLMOOR_DEVELOPMENT_BUILD=ON"_s}),
    [](const testing::TestParamInfo<BuildScriptCase> &info) { return std::string(info.param.name); });

} // namespace
