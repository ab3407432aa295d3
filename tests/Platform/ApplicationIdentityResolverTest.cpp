#include "Platform/ApplicationIdentityResolver.h"
#include "Platform/DesktopEntryIndex.h"

#include "support/FolderFixture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

using Source = ApplicationIdentity::Source;

const char *const kUserScopes = "0::/user.slice/user-1000.slice/user@1000.service/app.slice/";

// A few installed applications and a stand-in process table.
class ApplicationIdentityResolverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        entry("org.gnome.Terminal", "Terminal", "Exec=gnome-terminal\nStartupWMClass=Gnome-terminal\n");
        entry("org.kde.konsole", "Konsole", "Exec=konsole\n");
        entry("org.mozilla.firefox", "Firefox", "StartupWMClass=firefox\nExec=firefox %u\n");
        entry("firefox_firefox", "Firefox (snap)", "Exec=/snap/bin/firefox %u\n");
        entry("org.example.Flat", "Flat App", "Exec=/usr/bin/flatpak run org.example.Flat\n");
        entry("code", "Visual Studio Code", "StartupWMClass=Code\nExec=/usr/share/code/code %F\n");
        entry("xterm", "XTerm", "Exec=xterm\n");
        entry("gimp", "GNU Image Manipulation Program", "Icon=gimp\nExec=gimp-2.10 %U\n");
        folders.write(u"apps/org.example.Deleted.desktop"_s, "[Desktop Entry]\nHidden=true\n");

        process(101, "gnome-terminal-server", QByteArray(kUserScopes) + "app-gnome-org.gnome.Terminal-4242.scope");
        process(102, "firefox",
                QByteArray(kUserScopes) + "snap.firefox.firefox-2e2f7d8c-4b0a-4f5e-9b3a-1c2d3e4f5a6b.scope");
        process(103, "flat", QByteArray(kUserScopes) + "app-flatpak-org.example.Flat-777.scope");
        process(104, "code", "0::/user.slice/user-1000.slice/session-2.scope");
        process(105, "editor (deleted)", "0::/");
        process(107, "gimp-2.10", "0::/");
        process(108, "konsole", QByteArray(kUserScopes) + "app-org.kde.konsole-55.scope");
        // Started from xterm (itself started from the desktop's menu): in its scope.
        const QByteArray xtermScope = QByteArray(kUserScopes) + "app-gnome-xterm-5150.scope";
        process(110, "xterm", xtermScope);
        process(111, "code", xtermScope);
        process(112, "firefox", xtermScope);
        process(113, "mytool", xtermScope);
        process(116, "gimp-2.10", xtermScope);
        process(114, "electron", QByteArray(kUserScopes) + "app-gnome-code-321.scope");
        // Started from a flatpak application: still inside its sandbox.
        process(115, "helper", QByteArray(kUserScopes) + "app-flatpak-org.example.Flat-777.scope");
        // Another user's process: its executable cannot be read, its
        // command name can.
        folders.write(u"proc/106/comm"_s, "Helper\n");

        index = std::make_unique<DesktopEntryIndex>(QStringList{folders.path(u"apps"_s)}, u"C"_s);
    }

    void entry(const char *id, const char *name, const char *extra)
    {
        folders.write(u"apps/"_s + QString::fromLatin1(id) + u".desktop"_s,
                      QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\n" + extra);
    }

    void process(int pid, const char *executable, const QByteArray &cgroup)
    {
        const QString dir = u"proc/"_s + QString::number(pid);
        const QString binary = folders.write(u"bin/"_s + QString::fromUtf8(executable), "");
        folders.link(dir + u"/exe"_s, binary);
        folders.write(dir + u"/cgroup"_s, cgroup + '\n');
    }

    FolderFixture folders;
    std::unique_ptr<DesktopEntryIndex> index;
};

TEST_F(ApplicationIdentityResolverTest, TheFirstEvidenceThatNamesAnEntryDecides)
{
    const struct
    {
        const char *label;
        WindowEvidence window;
        const char *identity;
        const char *displayName;
        const char *executableName;
        Source source;
    } cases[] = {
        {"toolkit id, in any case",
         {u"org.gnome.Terminal"_s, u"x"_s, u"X"_s, 104},
         "org.gnome.terminal",
         "Terminal",
         "code",
         Source::ToolkitApplicationId},
        {"toolkit id with the suffix",
         {u"org.gnome.Terminal.desktop"_s, {}, {}, 0},
         "org.gnome.terminal",
         "Terminal",
         "",
         Source::ToolkitApplicationId},
        {"toolkit id of a deleted entry falls through",
         {u"org.example.Deleted"_s, u"code"_s, u"Code"_s, 104},
         "code",
         "Visual Studio Code",
         "code",
         Source::WindowClass},
        {"systemd scope whose entry names the window class",
         {{}, u"gnome-terminal-server"_s, u"Gnome-terminal"_s, 101},
         "org.gnome.terminal",
         "Terminal",
         "gnome-terminal-server",
         Source::ControlGroup},
        {"systemd scope whose entry starts the executable",
         {{}, {}, {}, 108},
         "org.kde.konsole",
         "Konsole",
         "konsole",
         Source::ControlGroup},
        {"the terminal in its own scope",
         {{}, u"xterm"_s, u"XTerm"_s, 110},
         "xterm",
         "XTerm",
         "xterm",
         Source::ControlGroup},
        {"started from a terminal: the window class, not the terminal",
         {{}, u"code"_s, u"Code"_s, 111},
         "code",
         "Visual Studio Code",
         "code",
         Source::WindowClass},
        {"started from a terminal: StartupWMClass",
         {{}, u"Navigator"_s, u"firefox"_s, 112},
         "org.mozilla.firefox",
         "Firefox",
         "firefox",
         Source::WindowClass},
        {"started from a terminal without a class: the executable",
         {{}, {}, {}, 116},
         "gimp",
         "GNU Image Manipulation Program",
         "gimp-2.10",
         Source::Program},
        {"started from a terminal, no entry of its own",
         {{}, u"mytool"_s, u"Mytool"_s, 113},
         "mytool",
         "mytool",
         "mytool",
         Source::None},
        {"systemd scope whose entry names the window class, not the executable",
         {{}, u"code"_s, u"Code"_s, 114},
         "code",
         "Visual Studio Code",
         "electron",
         Source::ControlGroup},
        {"a helper inside a flatpak sandbox",
         {{}, {}, {}, 115},
         "org.example.flat",
         "Flat App",
         "helper",
         Source::ControlGroup},
        {"snap scope before the window class",
         {{}, u"firefox"_s, u"firefox"_s, 102},
         "firefox_firefox",
         "Firefox (snap)",
         "firefox",
         Source::ControlGroup},
        {"flatpak scope",
         {{}, u"flat"_s, u"Flat"_s, 103},
         "org.example.flat",
         "Flat App",
         "flat",
         Source::ControlGroup},
        {"StartupWMClass",
         {{}, u"Navigator"_s, u"firefox"_s, 0},
         "org.mozilla.firefox",
         "Firefox",
         "",
         Source::WindowClass},
        {"entry file name from the class", {{}, u"xterm"_s, u"XTerm"_s, 0}, "xterm", "XTerm", "", Source::WindowClass},
        {"executable against Exec",
         {{}, {}, {}, 107},
         "gimp",
         "GNU Image Manipulation Program",
         "gimp-2.10",
         Source::Program},
        {"no entry: the executable is the identity",
         {{}, u"editor"_s, u"MyEditor"_s, 105},
         "editor",
         "editor",
         "editor",
         Source::None},
        {"unreadable executable: the command name", {{}, {}, {}, 106}, "helper", "Helper", "Helper", Source::None},
        {"a process that is gone", {{}, {}, {}, 999}, "", "", "", Source::None},
        {"nothing known", {}, "", "", "", Source::None},
    };
    const ApplicationIdentityResolver resolver(*index, folders.path(u"proc"_s));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const ApplicationIdentity identity = resolver.resolve(c.window);
        EXPECT_EQ(identity.identity, QString::fromUtf8(c.identity));
        EXPECT_EQ(identity.displayName, QString::fromUtf8(c.displayName));
        EXPECT_EQ(identity.executableName, QString::fromUtf8(c.executableName));
        EXPECT_EQ(identity.source, c.source);
    }
    EXPECT_EQ(resolver.resolve({{}, {}, {}, 107}).iconName, u"gimp"_s);
}

TEST(ApplicationIdentityResolver, ControlGroupsNameDesktopIds)
{
    const struct
    {
        const char *label;
        const char *cgroup;
        QStringList ids;
        bool sandboxed = false;
    } cases[] = {
        {"scope with launcher",
         "0::/user.slice/app.slice/app-gnome-org.gnome.Terminal-4242.scope",
         {u"gnome-org.gnome.Terminal"_s, u"org.gnome.Terminal"_s}},
        {"scope without launcher", "0::/app.slice/app-org.kde.konsole-1a2b.scope", {u"org.kde.konsole"_s}},
        {"escaped dashes",
         "0::/app.slice/app-gnome-org.example.my\\x2dapp-99.scope",
         {u"gnome-org.example.my-app"_s, u"org.example.my-app"_s}},
        {"service with instance", "0::/app.slice/app-org.gnome.Calculator@a1b2.service", {u"org.gnome.Calculator"_s}},
        {"service without instance",
         "0::/app.slice/app-kde-org.kde.kate.service",
         {u"kde-org.kde.kate"_s, u"org.kde.kate"_s}},
        {"flatpak",
         "0::/app.slice/app-flatpak-org.mozilla.firefox-12345.scope",
         {u"flatpak-org.mozilla.firefox"_s, u"org.mozilla.firefox"_s},
         true},
        {"snap",
         "0::/app.slice/snap.firefox.firefox-2e2f7d8c-4b0a-4f5e-9b3a-1c2d3e4f5a6b.scope",
         {u"firefox_firefox"_s},
         true},
        {"snap with dashes in its names",
         "0::/app.slice/snap.my-tool.my-tool-2e2f7d8c-4b0a-4f5e-9b3a-1c2d3e4f5a6b.scope",
         {u"my-tool_my-tool"_s},
         true},
        {"snap hook", "0::/app.slice/snap.firefox.hook.configure-2e2f7d8c-4b0a-4f5e-9b3a-1c2d3e4f5a6b.scope", {}},
        {"innermost unit wins", "0::/app.slice/app-outer@1.service/app-inner-5.scope", {u"inner"_s}},
        {"older hierarchy", "12:pids:/user.slice\n1:name=systemd:/user.slice/app-editor-7.scope\n", {u"editor"_s}},
        {"login session", "0::/user.slice/user-1000.slice/session-2.scope", {}},
        {"terminal child", "0::/app.slice/vte-spawn-0b1c.scope", {}},
        {"scope without a random part", "0::/app.slice/app-.scope", {}},
        {"root", "0::/", {}},
        {"empty", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto application = ApplicationIdentityResolver::applicationFromControlGroup(QString::fromUtf8(c.cgroup));
        EXPECT_EQ(application.desktopIds, c.ids);
        EXPECT_EQ(application.sandboxed, c.sandboxed);
    }
}

} // namespace
