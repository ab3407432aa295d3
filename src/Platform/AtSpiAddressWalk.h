#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

// One accessible object on the accessibility bus: the bus name of the
// program that serves it and its object path there.
struct AtSpiObject
{
    QString service;
    QString path;

    bool operator==(const AtSpiObject &) const = default;
    bool isNull() const { return service.isEmpty() || path.isEmpty(); }
};

inline size_t qHash(const AtSpiObject &object, size_t seed = 0)
{
    return qHashMulti(seed, object.service, object.path);
}

// The few questions the address walk asks of the accessibility bus. Each
// answers nothing when the object is gone, the program does not answer in
// time or the walk's time is up: the walk then ends without an address.
class AtSpiTree
{
public:
    // Roles and states by their numbers on the bus.
    enum Role : quint32 { comboBox = 11, frame = 23, toolBar = 63, window = 69, entry = 79, documentWeb = 95 };
    enum State : quint32 { active = 1, defunct = 6, focused = 12, iconified = 15, showing = 25 };

    virtual ~AtSpiTree() = default;

    // The applications registered with the bus (the desktop's children).
    virtual std::optional<QList<AtSpiObject>> applications() = 0;
    // The process id behind a bus name, as the bus itself knows it.
    virtual std::optional<qint64> processIdOf(const QString &service) = 0;
    virtual std::optional<QList<AtSpiObject>> children(const AtSpiObject &object) = 0;
    virtual std::optional<quint32> role(const AtSpiObject &object) = 0;
    // The state set as a bit mask (bit n = state n).
    virtual std::optional<quint64> states(const AtSpiObject &object) = 0;
    // The whole text of an object with the text interface.
    virtual std::optional<QString> text(const AtSpiObject &object) = 0;
    // Its accessible name (a browser window's is its title).
    virtual std::optional<QString> name(const AtSpiObject &object) = 0;
};

// Finds what a browser's address field shows: in the application whose
// process is the browser's, its front window (the one the bus marks active,
// else the one named as the desktop's active window is titled), the first
// tool bar of that window that holds an entry (an editable combo
// box where the field offers suggestions as one), and that entry.
// No part of a window is matched by name: names are translated with the
// browser's language. Remembers where it found each window's entry, so a read while the
// same window stays in front asks a handful of questions instead of walking
// the window again.
//
// One thread at a time: the reader's worker owns it.
class AtSpiAddressWalk
{
public:
    // Bounds on one window's walk, so that a strange or huge tree cannot
    // keep the walk going: the tool bar sits a few levels below the window
    // in every browser that has one.
    static constexpr int kMaxDepth = 12;
    static constexpr int kMaxObjects = 600;
    // Reads for which a window without an address field is taken to still
    // have none while its parts stay the same in number.
    static constexpr int kFieldlessReads = 4;

    enum class Windows {
        // Only the window in front (the active one; without one marked
        // active, the one window titled as the desktop's active window, else
        // the only window that shows an address field).
        front,
        // Any window: is the browser readable at all.
        any,
    };

    // The text the address field of the browser with this process id shows;
    // nothing when the browser is not on the bus, has no window with an
    // address field, or the user is typing in it (what it shows then is
    // not the tab's address). frontWindowTitle is the title of the
    // desktop's active window, when known. readWindow, when given, is set to
    // the window whose field was read.
    std::optional<QString> read(AtSpiTree &tree, qint64 pid, Windows windows = Windows::front,
                                const QString &frontWindowTitle = {}, AtSpiObject *readWindow = nullptr);

    // What one window of the browser shows, the window as read() gave it.
    struct WindowReading
    {
        // The browser no longer lists the window: it was closed.
        bool closed = false;
        // What its address field shows; nothing when it has none or the
        // user is typing in it.
        std::optional<QString> shown;

        bool operator==(const WindowReading &) const = default;
    };
    // Nothing when the browser's windows could not be listed (the browser
    // is not on the bus, or did not answer in time).
    std::optional<WindowReading> readWindow(AtSpiTree &tree, qint64 pid, const AtSpiObject &window);

    // Turns what an address field shows into an address: browsers leave out
    // "https://" (and a leading "www."), so text without a scheme is taken
    // as an https address. Nothing for empty text.
    static std::optional<QString> addressFromShownText(const QString &shown);

    // Forgets everything remembered (a new bus connection).
    void forget();

private:
    std::optional<AtSpiObject> findApplication(AtSpiTree &tree, qint64 pid);
    // The windows the application of pid lists, or nothing when it or its
    // list cannot be read.
    std::optional<QList<AtSpiObject>> applicationWindows(AtSpiTree &tree, qint64 pid);
    std::optional<AtSpiObject> findAddressField(AtSpiTree &tree, const AtSpiObject &window);
    // What a walk does with an object it meets: takes it (or what the visit
    // found below it), passes over its parts, or goes on into them.
    enum class Look { take, skip, descend };
    template <typename Visit>
    std::optional<AtSpiObject> depthFirst(AtSpiTree &tree, const AtSpiObject &root, int &budget, Visit visit);
    bool isStillAddressField(AtSpiTree &tree, const AtSpiObject &field);
    // What the field shows, unless the user is typing in it.
    static std::optional<QString> shownUntyped(AtSpiTree &tree, const AtSpiObject &field);

    // Bus names are never given out twice on one bus: a name's process
    // stays the same for as long as the name is registered.
    QHash<QString, qint64> m_pidOfService;
    // Window -> its address field, as last found.
    QHash<AtSpiObject, AtSpiObject> m_fieldOfWindow;
    // Windows a whole walk found no field in (a browser's pop-ups and
    // helper windows): walked again once their parts change in number or
    // after a few reads, in case their tool bar was still being built.
    struct Fieldless
    {
        qsizetype children = 0;
        int readsLeft = 0;
    };
    QHash<AtSpiObject, Fieldless> m_fieldlessWindow;
    // Set by a walk that stopped before it had looked at everything (a
    // question went unanswered or the budget ran out).
    bool m_walkCut = false;
};

} // namespace qm
