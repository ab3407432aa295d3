// Which builds trust the development backend: the generated build settings
// for the build types and values developers and packagers give.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Result of one configure run: succeeded is true only when cmake exits normally with code 0,
// output holds its merged stdout and stderr, and header stays empty when the generated header
// can't be read.
struct Configured
{
    bool succeeded = false;
    QString output;
    QString header;
};

// Copies every file from QM_BUILD_DEV_PKI_DIR into dir/devpki, runs cmake on QM_SETTINGS_PROJECT
// with dir as the build tree plus the case's arguments, then reads generated/BuildConfig.h. The
// copy has to come before cmake runs, because development cases expect kExtraCaFile to be
// dir/devpki/root.pem.
Configured configure(const QTemporaryDir &dir, const QStringList &arguments)
{
    // Reusing this build's certificates spares making new ones each time.
    const QDir pki(QStringLiteral(QM_BUILD_DEV_PKI_DIR));
    QDir(dir.path()).mkpath(u"devpki"_s);
    for (const QString &name : pki.entryList(QDir::Files))
        QFile::copy(pki.filePath(name), dir.filePath(u"devpki/"_s + name));

    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(QM_CMAKE_COMMAND),
                QStringList{u"-S"_s, QStringLiteral(QM_SETTINGS_PROJECT), u"-B"_s, dir.path()} + arguments);
    Configured result;
    // If cmake has not finished within 60 s, the defaults come back: succeeded false and empty
    // output and header.
    if (!cmake.waitForFinished(60000))
        return result;
    // A crash is a failure even when the exit code reads 0, since exitCode only means something
    // after a NormalExit.
    result.succeeded = cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
    result.output = QString::fromUtf8(cmake.readAll());
    // The header is read even after a failed run. Refused cases never look at it.
    QFile header(dir.filePath(u"generated/BuildConfig.h"_s));
    if (header.open(QIODevice::ReadOnly))
        result.header = QString::fromUtf8(header.readAll());
    return result;
}

// Returns capture group 1 of the pattern's first match in header. Without a match it returns
// "(missing)", which equals no expected value, so an absent setting fails instead of passing as an
// empty anchor. Example: the line `kDevelopmentBuild = true;` with the pattern `kDevelopmentBuild
// = (\w+);` gives "true".
QString field(const QString &header, const QString &pattern)
{
    const auto match = QRegularExpression(pattern).match(header);
    return match.hasMatch() ? match.captured(1) : u"(missing)"_s;
}

// Trimmed text of pins.txt in the development PKI directory, or an empty string if it can't be
// opened.
QString developmentPins()
{
    QFile file(QDir(QStringLiteral(QM_BUILD_DEV_PKI_DIR)).filePath(u"pins.txt"_s));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// Which extra CA file a case expects: None expects an empty string and kDevelopmentBuild false.
// DevelopmentRoot expects the copied devpki/root.pem and Given expects the path passed in
// QUILLMOOR_EXTRA_CA_FILE, both with kDevelopmentBuild true.
enum class Anchor { None, DevelopmentRoot, Given };

TEST(BuildSettings, OnlyDevelopmentBuildsTrustTheDevelopmentBackend)
{
    const QString givenPins = u"ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=;"
                              "9f1iZ6i1nOQ3lA3DWq3pNbh1nuBPu7e5uPAcB1m7T5Q="_s;
    // Per case: the trace name, the cmake arguments, whether configuring must succeed, the
    // expected anchor, whether kApiPins must equal the development pins rather than givenPins, and
    // whether the output must contain the unset-pins message.
    const struct
    {
        const char *name;
        QStringList arguments;
        bool configures;
        Anchor anchor;
        bool developmentPins;
        bool warnsOfPins;
    } cases[] = {
        {"Debug", {u"-DCMAKE_BUILD_TYPE=Debug"_s}, true, Anchor::DevelopmentRoot, true, false},
        {"Release", {u"-DCMAKE_BUILD_TYPE=Release"_s}, true, Anchor::None, true, true},
        {"RelWithDebInfo", {u"-DCMAKE_BUILD_TYPE=RelWithDebInfo"_s}, true, Anchor::None, true, true},
        {"MinSizeRel", {u"-DCMAKE_BUILD_TYPE=MinSizeRel"_s}, true, Anchor::None, true, true},
        {"a packager's None", {u"-DCMAKE_BUILD_TYPE=None"_s}, true, Anchor::None, true, true},
        {"Release with the deployment's pins",
         {u"-DCMAKE_BUILD_TYPE=Release"_s, u"-DQUILLMOOR_API_PINS="_s + givenPins},
         true,
         Anchor::None,
         false,
         false},
        {"RelWithDebInfo turned into a development build",
         {u"-DCMAKE_BUILD_TYPE=RelWithDebInfo"_s, u"-DQUILLMOOR_DEVELOPMENT_BUILD=ON"_s},
         true,
         Anchor::DevelopmentRoot,
         true,
         false},
        {"Debug turned into a deployment build",
         {u"-DCMAKE_BUILD_TYPE=Debug"_s, u"-DQUILLMOOR_DEVELOPMENT_BUILD=OFF"_s},
         true,
         Anchor::None,
         true,
         true},
        {"a development build with its own anchor",
         {u"-DCMAKE_BUILD_TYPE=Debug"_s, u"-DQUILLMOOR_EXTRA_CA_FILE=/srv/ca/other.pem"_s},
         true,
         Anchor::Given,
         true,
         false},
        {"an anchor for a deployment build is refused",
         {u"-DCMAKE_BUILD_TYPE=RelWithDebInfo"_s, u"-DQUILLMOOR_EXTRA_CA_FILE=/srv/ca/other.pem"_s},
         false,
         Anchor::None,
         false,
         false},
    };
    const QString devPins = developmentPins();
    // This keeps an empty development pin list from ever being the expected value.
    ASSERT_FALSE(devPins.isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh build tree, so no cmake cache carries a setting such as
        // QUILLMOOR_DEVELOPMENT_BUILD=ON into the next row.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const Configured result = configure(dir, c.arguments);
        // ASSERT ends the whole test at the first case whose configure outcome differs, printing
        // cmake's output.
        ASSERT_EQ(result.succeeded, c.configures) << result.output.toStdString();
        // For a refused configure only cmake's message is checked; the remaining fields of that
        // row are never read.
        if (!c.configures) {
            EXPECT_TRUE(result.output.contains(u"QUILLMOOR_EXTRA_CA_FILE is for development builds only"_s));
            continue;
        }
        const QString anchor = field(result.header, uR"re(kExtraCaFile = "([^"]*)")re"_s);
        const QString development = field(result.header, uR"re(kDevelopmentBuild = (\w+);)re"_s);
        switch (c.anchor) {
        case Anchor::None:
            EXPECT_EQ(anchor, QString());
            EXPECT_EQ(development, u"false"_s);
            break;
        case Anchor::DevelopmentRoot:
            EXPECT_EQ(anchor, dir.filePath(u"devpki/root.pem"_s));
            EXPECT_EQ(development, u"true"_s);
            break;
        case Anchor::Given:
            EXPECT_EQ(anchor, u"/srv/ca/other.pem"_s);
            EXPECT_EQ(development, u"true"_s);
            break;
        }
        // Deployment cases without QUILLMOOR_API_PINS still get the development pins, and the
        // check on the next line requires them to warn about it.
        EXPECT_EQ(field(result.header, uR"re(kApiPins = "([^"]*)")re"_s), c.developmentPins ? devPins : givenPins);
        EXPECT_EQ(result.output.contains(u"QUILLMOOR_API_PINS is not set"_s), c.warnsOfPins);
    }
}

} // namespace
