#pragma once

// The store over the development backend (AppStateFixture) with a catalogue
// of desktop entries written into a folder of the test's own.

#include "AppState/AppStateFixture.h"

#include "Services/ApplicationCatalogue.h"
#include "support/FolderFixture.h"

namespace qm::test {

class RuleSheetTest : public AppStateTest
{
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        signIn();
        entry("org.mozilla.firefox", "Firefox");
        entry("code", "Visual Studio Code");
        entry("org.gnome.Nautilus", "Files");
    }

    void entry(const char *id, const char *name)
    {
        apps.write(QString::fromLatin1(id) + QStringLiteral(".desktop"),
                   QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=true\n");
    }

    FolderFixture apps;
    ApplicationCatalogue installed{
        {apps.root()}, QStringLiteral("C"), workspace, [] { return QMap<QString, qint64>(); }};
};

} // namespace qm::test
