#include "Platform/AtSpiAddressWalk.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

using Role = AtSpiTree::Role;
using State = AtSpiTree::State;

constexpr quint64 bit(State state)
{
    return quint64(1) << quint32(state);
}

// An accessibility bus in memory: applications by process, objects with a
// role, states, text and children. Counts the questions asked, and can stop
// answering after a number of them (a browser that hangs mid-walk).
class FakeAtSpiTree : public AtSpiTree
{
public:
    struct Node
    {
        quint32 role = 0;
        quint64 states = bit(State::showing);
        QString text;
        QList<QString> children;
        QString name;
    };

    // Adds an object of the application served by service; its path is
    // returned for children lists.
    QString add(const QString &service, const QString &path, Node node)
    {
        nodes[{service, path}] = std::move(node);
        return path;
    }

    std::optional<QList<AtSpiObject>> applications() override
    {
        if (!answer())
            return std::nullopt;
        QList<AtSpiObject> list;
        for (const auto &[service, pid] : apps)
            list.append({service, QStringLiteral("/root")});
        return list;
    }
    std::optional<qint64> processIdOf(const QString &service) override
    {
        if (!answer())
            return std::nullopt;
        for (const auto &[name, pid] : apps)
            if (name == service)
                return pid;
        return std::nullopt;
    }
    std::optional<QList<AtSpiObject>> children(const AtSpiObject &object) override
    {
        const Node *n = find(object);
        if (!n)
            return std::nullopt;
        QList<AtSpiObject> list;
        for (const QString &path : n->children)
            list.append({object.service, path});
        return list;
    }
    std::optional<quint32> role(const AtSpiObject &object) override
    {
        const Node *n = find(object);
        return n ? std::optional(n->role) : std::nullopt;
    }
    std::optional<quint64> states(const AtSpiObject &object) override
    {
        const Node *n = find(object);
        return n ? std::optional(n->states) : std::nullopt;
    }
    std::optional<QString> text(const AtSpiObject &object) override
    {
        const Node *n = find(object);
        return n ? std::optional(n->text) : std::nullopt;
    }
    std::optional<QString> name(const AtSpiObject &object) override
    {
        const Node *n = find(object);
        return n ? std::optional(n->name) : std::nullopt;
    }

    QList<std::pair<QString, qint64>> apps;
    QMap<std::pair<QString, QString>, Node> nodes;
    int questions = 0;
    int answersLeft = 1'000'000;

private:
    bool answer()
    {
        ++questions;
        return answersLeft-- > 0;
    }
    const Node *find(const AtSpiObject &object)
    {
        if (!answer())
            return nullptr;
        auto it = nodes.constFind({object.service, object.path});
        return it == nodes.constEnd() ? nullptr : &*it;
    }
};

// A browser window as Chromium lays it out: the frame, panels, the tab strip,
// the tool bar with buttons, a panel holding the address field, and the
// page's own document (never walked into).
void addBrowserWindow(FakeAtSpiTree &tree, const QString &service, const QString &frame, quint64 frameStates,
                      const QString &address, Role fieldRole = Role::entry, quint64 fieldStates = bit(State::showing))
{
    const QString p = frame + QStringLiteral("/");
    tree.add(service, p + "page", {.role = Role::documentWeb, .children = {p + "pageEntry"}});
    tree.add(service, p + "pageEntry", {.role = Role::entry, .text = QStringLiteral("page form field")});
    tree.add(service, p + "back", {.role = 43});
    tree.add(service, p + "field", {.role = fieldRole, .states = fieldStates, .text = address});
    tree.add(service, p + "location", {.role = 39, .children = {p + "icon", p + "field", p + "search"}});
    tree.add(service, p + "icon", {.role = 43});
    tree.add(service, p + "search", {.role = Role::entry, .text = QStringLiteral("search box")});
    tree.add(service, p + "toolbar", {.role = Role::toolBar, .children = {p + "back", p + "location"}});
    tree.add(service, p + "emptyBar", {.role = Role::toolBar, .children = {p + "back2"}});
    tree.add(service, p + "back2", {.role = 43});
    tree.add(service, p + "top", {.role = 39, .children = {p + "emptyBar", p + "toolbar"}});
    tree.add(service, p + "view", {.role = 39, .children = {p + "page", p + "top"}});
    tree.add(service, frame, {.role = Role::frame, .states = frameStates, .children = {p + "view"}});
}

class AtSpiAddressWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.apps = {{":1.5", 500}, {":1.9", 900}};
        // Another program whose window has a tool bar with an entry.
        addBrowserWindow(tree, ":1.5", "/other", bit(State::active) | bit(State::showing), "other.example/");
        tree.add(":1.5", "/root", {.role = 75, .children = {"/other"}});
    }

    void browserWithWindows(const QList<std::tuple<QString, quint64, QString>> &windows)
    {
        QList<QString> frames;
        for (const auto &[frame, states, address] : windows) {
            addBrowserWindow(tree, ":1.9", frame, states, address);
            frames << frame;
        }
        tree.add(":1.9", "/root", {.role = 75, .children = frames});
    }

    FakeAtSpiTree tree;
    AtSpiAddressWalk walk;
};

constexpr quint64 kFront = bit(State::active) | bit(State::showing);
constexpr quint64 kBehind = bit(State::showing);

} // namespace

TEST(AtSpiAddressText, WhatTheFieldShowsBecomesAnAddress)
{
    const std::pair<const char *, std::optional<QString>> cases[] = {
        // Scheme and "www." left out, as the browsers show it.
        {"example.org/some/Path?q=1", "https://example.org/some/Path?q=1"},
        {"  example.org  ", "https://example.org"},
        {"localhost:8080/x", "https://localhost:8080/x"},
        {"127.0.0.1:18481/a", "https://127.0.0.1:18481/a"},
        // A whole address stays as it is.
        {"http://example.org/", "http://example.org/"},
        {"chrome://settings", "chrome://settings"},
        {"file:///home/u/a.html", "file:///home/u/a.html"},
        // "://" inside the path is not a scheme.
        {"example.org/redirect?to=https://x.org", "https://example.org/redirect?to=https://x.org"},
        // Schemes without a host.
        {"about:blank", "about:blank"},
        {"data:text/html,hi", "data:text/html,hi"},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto &[shown, address] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(AtSpiAddressWalk::addressFromShownText(QString::fromUtf8(shown)), address);
    }
}

TEST_F(AtSpiAddressWalkTest, ReadsTheFieldOfTheActiveWindowOfTheBrowsersProcess)
{
    struct Case
    {
        const char *name;
        QList<std::tuple<QString, quint64, QString>> windows;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"one active window", {{"/w1", kFront, "a.example/x"}}, "a.example/x"},
        {"the active one of two", {{"/w1", kBehind, "a.example/"}, {"/w2", kFront, "b.example/"}}, "b.example/"},
        // Without a window marked active, the only one on screen is the one.
        {"one on screen, none active",
         {{"/w1", kBehind, "a.example/"}, {"/w2", bit(State::iconified), "b.example/"}},
         "a.example/"},
        {"two on screen, none active", {{"/w1", kBehind, "a.example/"}, {"/w2", kBehind, "b.example/"}}, std::nullopt},
        {"a defunct window is not read", {{"/w1", kFront | bit(State::defunct), "a.example/"}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (auto it = tree.nodes.begin(); it != tree.nodes.end();)
            it = it.key().first == ":1.9"_L1 ? tree.nodes.erase(it) : std::next(it);
        browserWithWindows(c.windows);
        AtSpiAddressWalk fresh;
        EXPECT_EQ(fresh.read(tree, 900), c.expected);
    }
}

// Chromium with several windows marks none of them active: the front one is
// the window whose accessible name is the title of the desktop's active
// window (Chromium names a window "<page title> - Chromium", as its title).
TEST_F(AtSpiAddressWalkTest, WithoutAnActiveWindowTheDesktopsActiveTitleTellsTheFrontOne)
{
    struct Window
    {
        QString frame;
        quint64 states;
        QString name;
        QString address;
    };
    const QList<Window> two = {{"/w1", kBehind, "Home - Chromium", "a.example/"},
                               {"/w2", kBehind, "Blocked page - Chromium", "blocked.example/"}};
    struct Case
    {
        const char *name;
        QList<Window> windows;
        QString frontTitle;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"one window", {two[0]}, "Home - Chromium", "a.example/"},
        {"two windows, the first in front", two, "Home - Chromium", "a.example/"},
        {"two windows, the second in front", two, "Blocked page - Chromium", "blocked.example/"},
        // Another program in front, or a desktop that tells no title.
        {"two windows, neither in front", two, "Terminal", std::nullopt},
        {"two windows, no title known", two, "", std::nullopt},
        {"two windows of the same title",
         {two[0], {"/w2", kBehind, "Home - Chromium", "b.example/"}},
         "Home - Chromium",
         std::nullopt},
        // Chromium's private window: its name on the bus has a suffix that
        // the desktop's title lacks.
        {"a private window in front",
         {two[0], {"/w2", kBehind, "Blocked page - Chromium (Incognito)", "blocked.example/"}},
         "Blocked page - Chromium",
         "blocked.example/"},
        {"a private and a normal window of the same page",
         {{"/w1", kBehind, "Blocked page - Chromium", "a.example/"},
          {"/w2", kBehind, "Blocked page - Chromium (Incognito)", "blocked.example/"}},
         "Blocked page - Chromium",
         std::nullopt},
        {"a name that only begins with the title",
         {two[0], {"/w2", kBehind, "Blocked page - Chromium Beta", "blocked.example/"}},
         "Blocked page - Chromium",
         std::nullopt},
        // Two windows marked active (the mark of the window left behind not
        // caught up yet) tell nothing by the mark: the title does.
        {"two windows marked active",
         {{"/w1", kFront, "Home - Chromium", "a.example/"},
          {"/w2", kFront, "Blocked page - Chromium (Incognito)", "blocked.example/"}},
         "Blocked page - Chromium",
         "blocked.example/"},
        // The bus's mark lags behind the desktop: a window opened since
        // the marked one had the keyboard is in front unmarked.
        {"a window marked active that the title does not name",
         {two[0], {"/w2", kFront, "Blocked page - Chromium", "blocked.example/"}},
         "Home - Chromium",
         "a.example/"},
        {"a private window in front, the normal one still marked active",
         {{"/w1", kFront, "Home - Chromium", "a.example/"},
          {"/w2", kBehind, "Blocked page - Chromium (Incognito)", "blocked.example/"}},
         "Blocked page - Chromium",
         "blocked.example/"},
        {"a private window of the normal window's page in front, a third still marked active",
         {{"/w1", kBehind, "Home - Chromium", "a.example/"},
          {"/w2", kBehind, "Home - Chromium (Incognito)", "b.example/"},
          {"/w3", kFront, "Blocked page - Chromium (Incognito)", "blocked.example/"}},
         "Home - Chromium",
         std::nullopt},
        // The bus's own mark counts where the title names it, or names no
        // window at all.
        {"a window marked active and titled so",
         {two[0], {"/w2", kFront, "Blocked page - Chromium", "blocked.example/"}},
         "Blocked page - Chromium",
         "blocked.example/"},
        {"a window marked active, the title naming none",
         {two[0], {"/w2", kFront, "Blocked page - Chromium", "blocked.example/"}},
         "Blocked page",
         "blocked.example/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (auto it = tree.nodes.begin(); it != tree.nodes.end();)
            it = it.key().first == ":1.9"_L1 ? tree.nodes.erase(it) : std::next(it);
        QList<QString> frames;
        for (const Window &window : c.windows) {
            addBrowserWindow(tree, ":1.9", window.frame, window.states, window.address);
            tree.nodes[{":1.9", window.frame}].name = window.name;
            frames << window.frame;
        }
        tree.add(":1.9", "/root", {.role = 75, .children = frames});
        AtSpiAddressWalk fresh;
        EXPECT_EQ(fresh.read(tree, 900, AtSpiAddressWalk::Windows::front, c.frontTitle), c.expected);
    }
}

TEST_F(AtSpiAddressWalkTest, FindsTheFieldByPlaceNotByName)
{
    // Firefox's field is an editable combo box; either way the walk takes
    // the first field of the first tool bar that has one, whatever its name,
    // and never a field of the page.
    addBrowserWindow(tree, ":1.9", "/w1", kFront, "c.example/", Role::comboBox);
    tree.add(":1.9", "/root", {.role = 75, .children = {"/w1"}});
    EXPECT_EQ(walk.read(tree, 900), "c.example/");
    // No browser on the bus with that process.
    EXPECT_EQ(walk.read(tree, 901), std::nullopt);
    EXPECT_EQ(walk.read(tree, 0), std::nullopt);
}

TEST_F(AtSpiAddressWalkTest, TypingInTheFieldIsNotTheTabsAddress)
{
    addBrowserWindow(tree, ":1.9", "/w1", kFront, "youtu", Role::entry, bit(State::showing) | bit(State::focused));
    tree.add(":1.9", "/root", {.role = 75, .children = {"/w1"}});
    EXPECT_EQ(walk.read(tree, 900), std::nullopt);
    // Asked whether the browser can be read at all, it can.
    EXPECT_EQ(walk.read(tree, 900, AtSpiAddressWalk::Windows::any), "youtu");
}

TEST_F(AtSpiAddressWalkTest, AnyWindowWillDoWhenAskedWhetherTheBrowserIsReadable)
{
    browserWithWindows({{"/w1", bit(State::iconified), "a.example/"}, {"/w2", kBehind, "b.example/"}});
    EXPECT_EQ(walk.read(tree, 900, AtSpiAddressWalk::Windows::any), "a.example/");
}

TEST_F(AtSpiAddressWalkTest, ASecondReadOfTheSameWindowAsksAHandfulOfQuestions)
{
    browserWithWindows({{"/w1", kFront, "a.example/"}});
    ASSERT_EQ(walk.read(tree, 900), "a.example/");
    const int firstWalk = tree.questions;

    tree.questions = 0;
    tree.nodes[{":1.9", "/w1/field"}].text = "b.example/";
    EXPECT_EQ(walk.read(tree, 900), "b.example/");
    EXPECT_LE(tree.questions, 8);
    EXPECT_LT(tree.questions, firstWalk);

    // The field went (the window rebuilt its tool bar): the walk finds the
    // new one.
    tree.nodes.remove({":1.9", "/w1/field"});
    tree.nodes[{":1.9", "/w1/newField"}] = {.role = Role::entry, .text = "c.example/"};
    tree.nodes[{":1.9", "/w1/location"}].children = {"/w1/icon", "/w1/newField"};
    EXPECT_EQ(walk.read(tree, 900), "c.example/");
}

TEST_F(AtSpiAddressWalkTest, AWindowWithoutAFieldIsWalkedAgainOnlyOnceItChangesOrAfterAFewReads)
{
    // No window marked active: both showing windows are looked at, and the
    // pop-up's panels hold no tool bar.
    addBrowserWindow(tree, ":1.9", "/w1", kBehind, "a.example/");
    QList<QString> panels;
    for (int i = 0; i < 40; ++i)
        panels << tree.add(":1.9", QStringLiteral("/popup/p%1").arg(i), {.role = 39});
    tree.add(":1.9", "/popup", {.role = Role::window, .children = panels});
    tree.add(":1.9", "/root", {.role = 75, .children = {"/w1", "/popup"}});

    ASSERT_EQ(walk.read(tree, 900), "a.example/");
    const int firstRead = tree.questions;
    tree.questions = 0;
    ASSERT_EQ(walk.read(tree, 900), "a.example/");
    EXPECT_LT(tree.questions * 3, firstRead);

    // The pop-up grows a tool bar with an entry: a new part, so it is walked
    // at once, and two windows with addresses leave the front one unknown.
    addBrowserWindow(tree, ":1.9", "/popupBar", kBehind, "b.example/");
    tree.nodes[{":1.9", "/popup"}].children.append("/popupBar/view");
    EXPECT_EQ(walk.read(tree, 900), std::nullopt);

    // A field that appears deep inside without a new part at the top is
    // found within the few reads the window is taken as fieldless.
    AtSpiAddressWalk later;
    tree.nodes[{":1.9", "/popup"}].children = panels;
    ASSERT_EQ(later.read(tree, 900), "a.example/");
    tree.nodes[{":1.9", "/popup/p0"}].children = {"/popupBar/view"};
    int reads = 1;
    while (later.read(tree, 900).has_value() && reads <= AtSpiAddressWalk::kFieldlessReads + 1)
        ++reads;
    EXPECT_EQ(reads, AtSpiAddressWalk::kFieldlessReads + 1);

    // A walk cut short (a part that does not answer) is not taken as "no
    // field": the window is walked again on the next read.
    AtSpiAddressWalk cut;
    tree.nodes[{":1.9", "/popup/p0"}].children = {};
    tree.nodes[{":1.9", "/popup"}].children = QList<QString>{"/popup/late"} + panels;
    ASSERT_EQ(cut.read(tree, 900), "a.example/");
    tree.add(":1.9", "/popup/late", {.role = 39, .children = {"/popupBar/view"}});
    EXPECT_EQ(cut.read(tree, 900), std::nullopt);
}

// The website screen reads the window it covers by the name a read gave it,
// whichever window is in front meanwhile.
TEST_F(AtSpiAddressWalkTest, AWindowReadIsReadAgainByItsName)
{
    using Reading = AtSpiAddressWalk::WindowReading;
    const struct
    {
        const char *name;
        std::function<void()> meanwhile;
        std::optional<Reading> expected;
    } cases[] = {
        {"another window in front", [] {}, Reading{.shown = "a.example/"}},
        {"its page moved on",
         [this] {
             tree.nodes[{":1.9", "/w1/field"}].text = "news.example/";
         },
         Reading{.shown = "news.example/"}},
        {"the user types in its field",
         [this] {
             tree.nodes[{":1.9", "/w1/field"}].states |= bit(State::focused);
         },
         Reading{}},
        {"closed",
         [this] {
             tree.nodes[{":1.9", "/root"}].children = {"/w2"};
         },
         Reading{.closed = true}},
        {"closing",
         [this] {
             tree.nodes[{":1.9", "/w1"}].states |= bit(State::defunct);
         },
         Reading{.closed = true}},
        {"the browser left the bus", [this] { tree.apps.removeLast(); }, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tree.apps = {{":1.5", 500}, {":1.9", 900}};
        browserWithWindows({{"/w1", kFront, "a.example/"}, {"/w2", kBehind, "b.example/"}});
        AtSpiAddressWalk fresh;
        AtSpiObject window;
        ASSERT_EQ(fresh.read(tree, 900, AtSpiAddressWalk::Windows::front, {}, &window), "a.example/");
        tree.nodes[{":1.9", "/w1"}].states = kBehind;
        tree.nodes[{":1.9", "/w2"}].states = kFront;
        c.meanwhile();
        EXPECT_EQ(fresh.readWindow(tree, 900, window), c.expected);
    }
}

TEST_F(AtSpiAddressWalkTest, AHangingBrowserEndsTheWalkWithoutAnAddress)
{
    browserWithWindows({{"/w1", kFront, "a.example/"}});
    for (int answers : {0, 1, 3, 6, 10}) {
        SCOPED_TRACE(answers);
        AtSpiAddressWalk fresh;
        tree.answersLeft = answers;
        EXPECT_EQ(fresh.read(tree, 900), std::nullopt);
    }
}

TEST_F(AtSpiAddressWalkTest, AHugeWindowIsWalkedOnlySoFar)
{
    // A window of endless nested panels and no tool bar.
    QList<QString> level;
    for (int i = 0; i < 50; ++i)
        level << QStringLiteral("/w1/p%1").arg(i);
    for (const QString &path : level)
        tree.add(":1.9", path, {.role = 39, .children = level});
    tree.add(":1.9", "/w1", {.role = Role::frame, .states = kFront, .children = level});
    tree.add(":1.9", "/root", {.role = 75, .children = {"/w1"}});
    EXPECT_EQ(walk.read(tree, 900), std::nullopt);
    EXPECT_LE(tree.questions, 2 * AtSpiAddressWalk::kMaxObjects + 20);
}
