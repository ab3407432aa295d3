// scripts/bench without names runs every benchmark program of its build
// folder, and nothing else it finds there.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;

bool writeProgram(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(BenchScript, WithoutNamesItRunsEveryBenchmarkProgramAndNothingElse)
{
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    const QDir root(tree.path());
    // The script as it stands, with setup and build steps that do nothing.
    ASSERT_TRUE(root.mkpath(u"scripts"_s));
    QFile script(QStringLiteral(QM_SOURCE_DIR "/scripts/bench"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    ASSERT_TRUE(writeProgram(root.filePath(u"scripts/bench"_s), script.readAll()));
    for (const QString &step : {u"scripts/setup"_s, u"scripts/build"_s})
        ASSERT_TRUE(writeProgram(root.filePath(step), "#!/bin/sh\nexit 0\n"));
    // A build folder as the build leaves it: each program beside its code
    // generator's folder, and a file that is no program.
    ASSERT_TRUE(root.mkpath(u"build-bench/bench"_s));
    for (const char *name : {"Alpha", "Beta"}) {
        ASSERT_TRUE(root.mkpath(u"build-bench/bench/bench_%1_autogen"_s.arg(QLatin1String(name))));
        ASSERT_TRUE(writeProgram(root.filePath(u"build-bench/bench/bench_%1"_s.arg(QLatin1String(name))),
                                 "#!/bin/sh\necho \"" + QByteArray(name) + " ran $*\"\n"));
    }
    QFile notes(root.filePath(u"build-bench/bench/bench_notes.txt"_s));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    QProcess bench;
    bench.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QM_BUILD_DIR"_s);
    bench.setProcessEnvironment(environment);
    bench.start(root.filePath(u"scripts/bench"_s), {u"--"_s, u"--benchmark_filter=x"_s});
    ASSERT_TRUE(bench.waitForFinished(30000));
    const QString output = QString::fromUtf8(bench.readAll());
    EXPECT_EQ(bench.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bench.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(output, u"== Alpha\nAlpha ran --benchmark_filter=x\n== Beta\nBeta ran --benchmark_filter=x\n"_s);
}

} // namespace
