/*
 * Tests how WindowChoice decides which windows to open and close as the store's gate flags change.
 * The helpers turn short letter strings into WindowStateSnapshot and WindowMemory values and turn
 * the returned WindowStep list into one space-separated string, so each case compares a single
 * line of text. firstWindow picks a window from a fresh load, WindowMemory::startingFrom seeds the
 * memory from that load, and tick then changes the memory in place and returns the steps for each
 * later store change.
 */
#include "ViewModels/Shell/WindowChoice.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// The store in letters: M maintenance, F update required, O onboarding
// pending, A signed in, R reloading after a gate cleared.
WindowStateSnapshot state(const char *letters)
{
    // Each capital letter sets one field, in the snapshot's field order, so the order of letters
    // does not matter ("AM" equals "MA") and an empty string gives all false.
    const QString s = QString::fromLatin1(letters);
    return {s.contains(u'M'), s.contains(u'F'), s.contains(u'O'), s.contains(u'A'), s.contains(u'R')};
}

// The memory in letters: m, f, o, a for wasMaintenance ... wasAuthenticated,
// w for a sign-in that follows the wizard.
WindowMemory memory(const char *letters)
{
    // Matching is case-sensitive, so only lower-case letters count here and the same string cannot
    // fill in a snapshot by mistake.
    const QString s = QString::fromLatin1(letters);
    return {s.contains(u'm'), s.contains(u'f'), s.contains(u'o'), s.contains(u'a'), s.contains(u'w')};
}

// A window step prints as its kind and window id, for example "open:auth"; the two steps that have
// no window print as single words.
QString text(const WindowStep &step)
{
    switch (step.kind) {
    case WindowStep::Kind::Close:
        return u"close:"_s + step.windowId;
    case WindowStep::Kind::Open:
        return u"open:"_s + step.windowId;
    case WindowStep::Kind::StartServices:
        return u"start"_s;
    case WindowStep::Kind::OpenDashboard:
        return u"dashboard"_s;
    }
    // Reached only for a kind value outside the four cases, which then prints as an empty string.
    return {};
}

QString text(const QList<WindowStep> &steps)
{
    QStringList parts;
    for (const WindowStep &step : steps)
        parts << text(step);
    // An empty step list joins to an empty string, which is how the cases write "nothing happens".
    return parts.join(u' ');
}

} // namespace

// The order of the cases follows the precedence: maintenance, then the required update, then
// onboarding, then signed in, which opens no window, and otherwise sign-in.
TEST(WindowChoice, FirstWindowAfterALoad)
{
    const struct
    {
        const char *name;
        const char *store;
        const char *expected;
    } cases[] = {
        {"maintenance comes before everything", "MFOA", "open:maintenance"},
        {"then the required update", "FOA", "open:force-update"},
        {"then pending onboarding, even with tokens", "OA", "open:onboarding"},
        {"signed in opens nothing and starts the services", "A", "start"},
        {"signed out opens sign-in", "", "open:auth"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(WindowChoice::firstWindow(state(c.store))), QString::fromLatin1(c.expected));
    }
}

// The memory records the gates as already handled but never the sign-in, so a signed-in load
// starts from empty memory and its first tick gives "close:auth start".
TEST(WindowChoice, MemoryStartsFromTheGatesWithNobodySignedIn)
{
    EXPECT_EQ(WindowMemory::startingFrom(state("MFOA")), memory("mfo"));
    EXPECT_EQ(WindowMemory::startingFrom(state("A")), memory(""));
}

// Example trace: memory "o" with store "A" closes onboarding and opens sign-in, marking a sign-in
// after the wizard; being signed in then closes sign-in, starts the services and opens the
// dashboard, so the memory ends as "a".
TEST(WindowChoice, TickMovesBetweenWindowsAsTheStoreChanges)
{
    const struct
    {
        const char *name;
        const char *before; // memory
        const char *store;
        const char *steps;
        const char *after; // memory
    } cases[] = {
        {"nothing changed", "", "", "", ""},
        {"onboarding finished opens sign-in", "o", "", "close:onboarding open:auth", "w"},
        {"sign-in after the wizard leads on to the dashboard", "w", "A", "close:auth start dashboard", "a"},
        {"signed in closes sign-in and starts the services", "", "A", "close:auth start", "a"},
        {"still signed in does nothing more", "a", "A", "", "a"},
        {"signed out opens sign-in", "a", "", "open:auth", ""},
        {"onboarding finished and signed in at once", "o", "A", "close:onboarding open:auth close:auth start dashboard",
         "a"},
        {"maintenance switched on while signed in", "a", "MA", "close:auth open:maintenance", "ma"},
        {"maintenance holds back the sign-out", "ma", "M", "", "ma"},
        {"maintenance switched off while signed in", "ma", "A", "close:maintenance", "a"},
        {"maintenance switched off while signed out", "m", "", "close:maintenance open:auth", ""},
        {"maintenance off with onboarding pending opens sign-in, not onboarding", "mo", "O",
         "close:maintenance open:auth", "o"},
        {"maintenance off while the store loads again waits for the load", "m", "R", "close:maintenance", ""},
        {"maintenance and update together open both", "", "MF",
         "close:auth open:maintenance close:auth open:force-update", "mf"},
        {"an update holds back onboarding and sign-in", "fo", "FA", "", "fo"},
        {"a withdrawn update leaves its window and lets the rest go on", "fo", "", "close:onboarding open:auth", "fw"},
        {"an update still required opens nothing more", "f", "F", "", "f"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own memory, because tick changes it, and the result is checked
        // after the steps.
        WindowMemory m = memory(c.before);
        EXPECT_EQ(text(WindowChoice::tick(m, state(c.store))), QString::fromLatin1(c.steps));
        EXPECT_EQ(m, memory(c.after));
    }
}
