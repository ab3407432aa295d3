// Includes run one way: a lower floor never reaches up. The rules below are
// checked over every source under src/, so an include that runs the wrong
// way fails here rather than in a review.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Qt::Literals::StringLiterals;

// What a folder of src/ may include of ours (allowed) or must not (refused,
// by folder or by header); a folder with neither list may include any of
// ours.
struct FloorRule
{
    // The first segment of a path under src/, matched against the folder a file sits in; the rule
    // of the last entry with that folder wins.
    QString folder;
    // When set, a quoted include with a "/" must begin with one of these folders, and `refused` is
    // then never consulted.
    std::optional<QSet<QString>> allowed;
    // Checked only when `allowed` is unset: a quoted include with a "/" whose first segment is
    // here is refused.
    QSet<QString> refused;
    // When true, an include in angle brackets is refused if it names a header of Qt's widget
    // module; quoted includes never reach this check.
    bool widgetsRefused = false;
    // Headers refused wherever they are: a path under src/, or a bare file
    // name that matches in any folder.
    QSet<QString> refusedHeaders = {};
};

// The shared localisation manager and its global lookup: a screen's texts
// come only through the TextLookup it is handed, so that a screen made in
// one language never falls back to the process's language.
const QString kGlobalLookup = u"Services/LocalizationManager.h"_s;

// Built once. A folder of src/ with no entry here, such as App, may include anything, so adding a
// folder means adding its rule.
const QList<FloorRule> &floorRules()
{
    // For example, Platform allows only Platform, so "Hosts/HostsEditRunner.h" from Platform/X.h
    // is refused, while Services lists no allowed set and does not refuse Hosts, so the same
    // include passes there.
    static const QList<FloorRule> rules{
        {u"Platform"_s, QSet<QString>{u"Platform"_s}, {}},
        {u"Models"_s, QSet<QString>{u"Models"_s, u"Platform"_s}, {}},
        {u"Hosts"_s, QSet<QString>{u"Hosts"_s}, {}},
        {u"DesignSystem"_s, std::nullopt, {u"Services"_s, u"State"_s, u"ViewModels"_s, u"Views"_s, u"App"_s}},
        {u"Services"_s, std::nullopt, {u"State"_s, u"App"_s, u"ViewModels"_s, u"Views"_s, u"DesignSystem"_s}},
        {u"State"_s, QSet<QString>{u"State"_s, u"Services"_s, u"Models"_s, u"Platform"_s, u"Hosts"_s}, {}, true},
        {u"ViewModels"_s, std::nullopt, {u"Views"_s, u"App"_s, u"DesignSystem"_s}, true, {kGlobalLookup}},
        // A view draws its model and never reaches the store, the backend
        // client, the engine's services or the shell's context: the makers
        // under App/ take those and hand each view its model.
        {u"Views"_s,
         std::nullopt,
         {u"App"_s, u"State"_s},
         false,
         {u"Services/APIService.h"_s, u"Services/EngineServices.h"_s, u"ShellContext.h"_s, kGlobalLookup}},
    };
    return rules;
}

// A header of Qt's widget module ("QWidget", "QtWidgets/QLabel", "qlabel.h").
bool isWidgetsHeader(const QString &name)
{
    // Catches the module header itself and any "QtWidgets/..." path.
    if (name.startsWith("QtWidgets"_L1))
        return true;
    // A bare name such as "QWidget" or "qlabel.h" counts when that file exists in the widget
    // headers of the Qt this test runs against. The folder is looked up once per run.
    static const QString folder = QLibraryInfo::path(QLibraryInfo::HeadersPath) + "/QtWidgets/"_L1;
    return QFileInfo::exists(folder + name);
}

// The includes of `text` that break the rules of the file at `path` (relative
// to src/), each as "path: include".
QStringList violationsIn(const QString &path, const QString &text)
{
    // "Views/Shell/X.h" gives "Views". A file directly under src/ gives its own file name, which
    // matches no rule.
    const QString folder = path.section(u'/', 0, 0);
    const FloorRule *rule = nullptr;
    for (const FloorRule &candidate : floorRules()) {
        if (candidate.folder == folder)
            rule = &candidate;
    }
    // No rule means no limits: every include of such a file passes.
    if (!rule)
        return {};

    // The multiline option lets ^ match at each line start, and the \s* runs accept indented and
    // spaced forms like "  #  include". The closing delimiter need not match the opening one.
    static const QRegularExpression include(uR"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"_s,
                                            QRegularExpression::MultilineOption);
    QStringList violations;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        // The delimiter decides the check: quoted includes are ours, angle-bracket ones are
        // library headers.
        const bool quoted = match.captured(1) == "\""_L1;
        const QString name = match.captured(2);
        bool wrong = false;
        // Checked first, so a header is refused even from a folder the other lists let through.
        // The last segment is matched too: "App/Screens/ShellContext.h" and a bare
        // "ShellContext.h" both end in "ShellContext.h" and are refused from Views.
        if (quoted && (rule->refusedHeaders.contains(name) || rule->refusedHeaders.contains(name.section(u'/', -1)))) {
            wrong = true;
        } else if (quoted && name.contains(u'/')) {
            const QString target = name.section(u'/', 0, 0);
            // With `allowed` set, `refused` is ignored: State allows Services, so
            // "Services/LocalizationManager.h" passes from State although ViewModels and Views
            // refuse it by header.
            wrong = rule->allowed ? !rule->allowed->contains(target) : rule->refused.contains(target);
        } else if (!quoted && rule->widgetsRefused) {
            wrong = isWidgetsHeader(name);
        }
        if (wrong)
            violations << path + ": "_L1 + name;
    }
    return violations;
}

} // namespace

// Each case gives violationsIn a single include line as the whole text, so it must yield exactly
// one violation when refused and none otherwise.
TEST(IncludeDirection, RulesJudgeEachInclude)
{
    const struct
    {
        const char *name;
        const char *path;
        const char *include;
        bool refused;
    } cases[] = {
        {"platform includes platform", "Platform/Log.cpp", "#include \"Platform/Log.h\"", false},
        {"platform reaches the hosts floor", "Platform/X.h", "#include \"Hosts/HostsEditRunner.h\"", true},
        {"services include the hosts floor", "Services/HostsHelperRunner.h", "#include \"Hosts/HostsEditRunner.h\"",
         false},
        {"platform reaches up to services", "Platform/X.cpp", "#include \"Services/APIService.h\"", true},
        {"models include platform", "Models/QMUser.cpp", "#include \"Platform/Text.h\"", false},
        {"models reach up to services", "Models/QMUser.cpp", "#include \"Services/APIError.h\"", true},
        {"hosts include only hosts", "Hosts/HostsSection.cpp", "#include \"Hosts/HostsSection.h\"", false},
        {"hosts reach platform", "Hosts/HostsFileEditor.cpp", "#include \"Platform/Files.h\"", true},
        {"services include models", "Services/APIService.h", "#include \"Models/QMUser.h\"", false},
        {"services reach the application", "Services/X.cpp", "#include \"App/AppDelegate.h\"", true},
        {"services reach a view model", "Services/X.cpp", "#include \"ViewModels/X/XContent.h\"", true},
        {"services reach the design system", "Services/X.cpp", "#include \"DesignSystem/Colors/Color.h\"", true},
        {"design system reaches services", "DesignSystem/X.cpp", "#include \"Services/LocalizationManager.h\"", true},
        {"design system includes platform", "DesignSystem/X.cpp", "#include \"Platform/ResourceBundle.h\"", false},
        {"view model includes services", "ViewModels/BlockModal/X.cpp", "#include \"Services/APIService.h\"", false},
        {"view model reaches a view", "ViewModels/BlockModal/X.cpp", "#include \"Views/BlockModal/X.h\"", true},
        {"view model includes a widget", "ViewModels/BlockModal/X.h", "#include <QWidget>", true},
        {"view model includes the widgets module", "ViewModels/BlockModal/X.h", "#include <QtWidgets/QLabel>", true},
        {"view model includes core Qt", "ViewModels/BlockModal/X.h", "#include <QObject>", false},
        {"services reach the store", "Services/X.cpp", "#include \"State/AppState.h\"", true},
        {"the store includes services", "State/AppState.h", "#include \"Services/APIService.h\"", false},
        {"the store includes the hosts floor", "State/X.cpp", "#include \"Hosts/HostsSection.h\"", false},
        {"the store reaches a view model", "State/X.cpp", "#include \"ViewModels/Auth/AuthModel.h\"", true},
        {"the store reaches the application", "State/X.cpp", "#include \"App/AppDelegate.h\"", true},
        {"the store includes a widget", "State/X.h", "#include <QWidget>", true},
        {"view model includes the store", "ViewModels/Auth/X.cpp", "#include \"State/AppState.h\"", false},
        {"view model reaches the application", "ViewModels/Auth/X.cpp", "#include \"App/AppDelegate.h\"", true},
        {"views reach the store", "Views/BlockModal/X.cpp", "#include \"State/AppState.h\"", true},
        {"views reach the store's snapshot", "Views/Shell/X.h", "#include \"State/AppSnapshot.h\"", true},
        {"views reach the backend client", "Views/SettingsTabs/X.cpp", "#include \"Services/APIService.h\"", true},
        {"views reach the engine's services", "Views/Shell/X.h", "#include \"Services/EngineServices.h\"", true},
        {"views reach the shell's context", "Views/Onboarding/X.cpp", "#include \"App/Screens/ShellContext.h\"", true},
        {"views reach a shell context of their own", "Views/SettingsWindow/X.cpp", "#include \"ShellContext.h\"", true},
        {"views include a text lookup", "Views/Auth/X.cpp", "#include \"Services/TextLookup.h\"", false},
        {"views include the design system", "Views/Auth/X.cpp", "#include \"DesignSystem/Colors/Color.h\"", false},
        {"the screen makers include the store", "App/Screens/X.cpp", "#include \"State/AppState.h\"", false},
        {"the screen makers include the backend client", "App/Screens/X.cpp", "#include \"Services/APIService.h\"",
         false},
        {"the screen makers include the shell's context", "App/Screens/X.cpp",
         "#include \"App/Screens/ShellContext.h\"", false},
        {"views include view models", "Views/Auth/X.cpp", "#include \"ViewModels/Auth/AuthModel.h\"", false},
        {"views reach the application", "Views/BlockModal/X.cpp", "#include \"App/AppDelegate.h\"", true},
        {"an indented include counts", "Platform/X.cpp", "  #  include \"Services/X.h\"", true},
        {"view model includes the global lookup", "ViewModels/Auth/X.cpp",
         "#include \"Services/LocalizationManager.h\"", true},
        {"views include the global lookup", "Views/Shell/X.cpp", "#include \"Services/LocalizationManager.h\"", true},
        {"views include the text lookup", "Views/Shell/X.cpp", "#include \"Services/TextLookup.h\"", false},
        {"the store includes the global lookup", "State/X.cpp", "#include \"Services/LocalizationManager.h\"", false},
    };
    for (const auto &c : cases) {
        // Names the failing case in the output, since all cases share the one expectation below.
        SCOPED_TRACE(c.name);
        // Paths and includes are plain ASCII, so Latin-1 decoding keeps them unchanged.
        const QStringList violations = violationsIn(QString::fromLatin1(c.path), QString::fromLatin1(c.include));
        EXPECT_EQ(violations.size(), c.refused ? 1 : 0) << violations.join(u'\n').toStdString();
    }
}

TEST(IncludeDirection, NoSourceIncludesAgainstTheFloors)
{
    // The trailing slash lets file.mid(root.size()) leave the path relative to src/ that
    // violationsIn expects, such as "Views/Auth/X.cpp".
    const QString root = QStringLiteral(QM_SOURCE_DIR "/src/");
    QStringList violations;
    int files = 0;
    // Headers and sources in every subfolder are read; other files are skipped.
    QDirIterator it(root, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        // A file that cannot be read stops the test rather than being silently skipped.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        violations << violationsIn(file.mid(root.size()), QString::fromUtf8(f.readAll()));
        ++files;
    }
    // Guards against a wrong source root: a scan that finds no files would otherwise pass with no
    // violations.
    EXPECT_GT(files, 100);
    // All violations are printed together, one per line, so a single run shows every include to
    // move.
    EXPECT_TRUE(violations.isEmpty()) << violations.join(u'\n').toStdString();
}
