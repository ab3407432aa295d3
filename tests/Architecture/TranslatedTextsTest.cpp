// The application's translated texts are handed out in one place: the
// application's own folder makes TextLookup::translated() and passes it down.
// A screen, model or content that made it for itself would show the process's
// language whatever lookup it was given, so no source outside App/ (and the
// lookup's own definition) names it.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;

// Whether the source at `path` (relative to src/) makes the translated lookup
// where it must not.
bool makesTranslatedTexts(const QString &path, QString text)
{
    if (path.startsWith("App/"_L1) || path == "Services/TextLookup.cpp"_L1 || path == "Services/TextLookup.h"_L1)
        return false;
    // Comments may name it; only code counts.
    static const QRegularExpression comments(uR"(/\*.*?\*/|//[^\n]*)"_s,
                                             QRegularExpression::DotMatchesEverythingOption);
    text.replace(comments, u" "_s);
    static const QRegularExpression translated(uR"(\bTextLookup\s*::\s*translated\s*\()"_s);
    return translated.match(text).hasMatch();
}

} // namespace

TEST(TranslatedTexts, RuleJudgesEachSource)
{
    const struct
    {
        const char *name;
        const char *path;
        const char *text;
        bool refused;
    } cases[] = {
        {"the application hands it out", "App/AppDelegate.cpp", "TextLookup::translated()", false},
        {"a view makes it", "Views/Shell/X.cpp", "auto t = TextLookup::translated();", true},
        {"a model makes it, spaced", "ViewModels/X/XModel.cpp", "TextLookup :: translated ( )", true},
        {"a view names it in a comment", "Views/Shell/X.cpp", "// TextLookup::translated() comes from App/", false},
        {"a view takes the lookup it is given", "Views/Shell/X.cpp", "const TextLookup &text", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makesTranslatedTexts(QString::fromLatin1(c.path), QString::fromLatin1(c.text)), c.refused);
    }
}

TEST(TranslatedTexts, OnlyTheApplicationMakesThem)
{
    const QString root = QStringLiteral(QM_SOURCE_DIR "/src/");
    QStringList offenders;
    QDirIterator it(root, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        if (makesTranslatedTexts(file.mid(root.size()), QString::fromUtf8(f.readAll())))
            offenders << file.mid(root.size());
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}
