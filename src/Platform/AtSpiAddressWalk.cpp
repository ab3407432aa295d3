#include "Platform/AtSpiAddressWalk.h"

#include <QSet>

#include <algorithm>

#include <utility>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr bool has(quint64 states, AtSpiTree::State state)
{
    return (states >> quint32(state)) & 1U;
}

// More windows than anyone keeps open: past this the remembered fields are
// dropped rather than kept for windows long closed.
constexpr qsizetype kRememberedWindows = 64;

// "<title> (<one word or a few>)": the title and a parenthesised suffix.
bool isTitleWithSuffix(const QString &name, const QString &title)
{
    if (!name.startsWith(title) || !name.endsWith(u')'))
        return false;
    const QStringView rest = QStringView(name).sliced(title.size());
    if (!rest.startsWith(" ("_L1))
        return false;
    const QStringView inside = rest.sliced(2).chopped(1);
    return !inside.trimmed().isEmpty() && !inside.contains(u'(') && !inside.contains(u')');
}

} // namespace

std::optional<QString> AtSpiAddressWalk::addressFromShownText(const QString &shown)
{
    const QString text = shown.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // "scheme://…" is a whole address; so are the schemes that never carry
    // a host. Anything else ("example.org/path", "localhost:8080/x") is
    // what the browser shows of an https address with the scheme left out.
    const qsizetype separator = text.indexOf("://"_L1);
    const qsizetype slash = text.indexOf(u'/');
    if (separator > 0 && (slash < 0 || separator < slash))
        return text;
    for (const auto scheme : {"about:"_L1, "data:"_L1, "javascript:"_L1, "blob:"_L1, "mailto:"_L1})
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return text;
    return u"https://"_s + text;
}

void AtSpiAddressWalk::forget()
{
    m_pidOfService.clear();
    m_fieldOfWindow.clear();
    m_fieldlessWindow.clear();
}

std::optional<QString> AtSpiAddressWalk::read(AtSpiTree &tree, qint64 pid, Windows which,
                                              const QString &frontWindowTitle, AtSpiObject *readWindow)
{
    const std::optional<QList<AtSpiObject>> children = applicationWindows(tree, pid);
    if (!children)
        return std::nullopt;

    struct Window
    {
        AtSpiObject object;
        quint64 states = 0;
    };
    QList<Window> windows;
    for (const AtSpiObject &child : *children) {
        const std::optional<quint32> role = tree.role(child);
        if (!role)
            return std::nullopt;
        if (*role != AtSpiTree::frame && *role != AtSpiTree::window)
            continue;
        const std::optional<quint64> states = tree.states(child);
        if (!states)
            return std::nullopt;
        if (!has(*states, AtSpiTree::defunct))
            windows.append({child, *states});
    }

    // The field and the window it was found in.
    std::optional<AtSpiObject> field;
    AtSpiObject fieldWindow;
    const auto takeFieldOf = [&](const AtSpiObject &window) {
        field = findAddressField(tree, window);
        if (field)
            fieldWindow = window;
        return field.has_value();
    };
    // Takes the field of the one window among these that has one: nothing
    // when none has, and `several` set when more than one has.
    const auto takeOnlyField = [&](const QList<Window> &among, bool &several) {
        std::optional<AtSpiObject> only;
        AtSpiObject onlyWindow;
        several = false;
        for (const Window &window : among) {
            std::optional<AtSpiObject> found = findAddressField(tree, window.object);
            if (!found)
                continue;
            if (only) {
                several = true;
                field.reset();
                return;
            }
            only = std::move(found);
            onlyWindow = window.object;
        }
        field = std::move(only);
        fieldWindow = onlyWindow;
    };
    const auto onScreen = [](const Window &window) {
        return has(window.states, AtSpiTree::showing) && !has(window.states, AtSpiTree::iconified);
    };

    if (which == Windows::any) {
        for (const Window &window : std::as_const(windows)) {
            if (takeFieldOf(window.object))
                break;
        }
    } else {
        QList<Window> active;
        for (const Window &window : std::as_const(windows))
            if (has(window.states, AtSpiTree::active))
                active.append(window);
        // The desktop's active window is told by its title, which the
        // browser gives its window as accessible name too. The bus's mark
        // lags behind the desktop (Chromium leaves it on the window that had
        // the keyboard last until it is used again, while a window opened
        // since is in front) and some browsers set none (Chromium with
        // several windows): a window marked active counts when its name is
        // the title, else the one window on screen that has the title, if
        // exactly one has.
        // Chromium names a private window "<title> (Incognito)" on the bus
        // (the word in the browser's language) while the desktop's title
        // lacks the suffix: such a name is that title too. A private and a
        // normal window of the same page so share the title, and neither is
        // taken by it.
        const QString title = frontWindowTitle.trimmed();
        const auto hasTitle = [&](const Window &window) -> std::optional<bool> {
            const std::optional<QString> name = tree.name(window.object);
            if (!name)
                return std::nullopt;
            const QString trimmed = name->trimmed();
            return trimmed == title || isTitleWithSuffix(trimmed, title);
        };
        QList<Window> shown;
        for (const Window &window : std::as_const(windows))
            if (onScreen(window))
                shown.append(window);
        bool decided = false;
        if (!title.isEmpty() && active.size() == 1) {
            const std::optional<bool> titled = hasTitle(active.constFirst());
            if (!titled)
                return std::nullopt;
            if (*titled) {
                takeFieldOf(active.constFirst().object);
                decided = true;
            }
        }
        if (!decided && !title.isEmpty()) {
            QList<Window> titled;
            for (const Window &window : std::as_const(shown)) {
                const std::optional<bool> match = hasTitle(window);
                if (!match)
                    return std::nullopt;
                if (*match)
                    titled.append(window);
            }
            if (titled.size() == 1) {
                takeFieldOf(titled.constFirst().object);
                decided = true;
            } else if (titled.size() > 1) {
                // One of these is in front: a mark on another window is
                // one left behind.
                active.removeIf([&titled](const Window &window) {
                    return std::none_of(titled.cbegin(), titled.cend(),
                                        [&window](const Window &other) { return other.object == window.object; });
                });
                shown = titled;
            }
        }
        // The bus's mark, where the title does not decide (a browser whose
        // names are not its titles, a desktop that tells none, windows of
        // the same title). Two marked active, each with an address field,
        // tell nothing.
        if (!decided && !active.isEmpty()) {
            bool several = false;
            takeOnlyField(active, several);
            decided = !several;
        }
        // Else the front window can still be known when only one window on
        // screen (of those the title allows) has an address field; two leave
        // it unknown.
        if (!decided) {
            bool several = false;
            takeOnlyField(shown, several);
        }
    }
    if (!field)
        return std::nullopt;
    if (readWindow)
        *readWindow = fieldWindow;
    if (which == Windows::front)
        return shownUntyped(tree, *field);
    return tree.text(*field);
}

std::optional<AtSpiAddressWalk::WindowReading> AtSpiAddressWalk::readWindow(AtSpiTree &tree, qint64 pid,
                                                                            const AtSpiObject &window)
{
    const std::optional<QList<AtSpiObject>> children = applicationWindows(tree, pid);
    if (!children)
        return std::nullopt;
    // A closed window leaves the browser's list of windows; one on its way
    // out may still be listed a moment, marked defunct.
    if (!children->contains(window))
        return WindowReading{.closed = true};
    const std::optional<quint64> states = tree.states(window);
    if (!states)
        return std::nullopt;
    if (has(*states, AtSpiTree::defunct))
        return WindowReading{.closed = true};
    const std::optional<AtSpiObject> field = findAddressField(tree, window);
    if (!field)
        return WindowReading{};
    return WindowReading{.shown = shownUntyped(tree, *field)};
}

std::optional<QString> AtSpiAddressWalk::shownUntyped(AtSpiTree &tree, const AtSpiObject &field)
{
    // While the user types in the field it shows their typing, not the
    // address of the page in front of them.
    const std::optional<quint64> states = tree.states(field);
    if (!states || has(*states, AtSpiTree::focused))
        return std::nullopt;
    return tree.text(field);
}

std::optional<QList<AtSpiObject>> AtSpiAddressWalk::applicationWindows(AtSpiTree &tree, qint64 pid)
{
    const std::optional<AtSpiObject> application = findApplication(tree, pid);
    if (!application)
        return std::nullopt;
    return tree.children(*application);
}

std::optional<AtSpiObject> AtSpiAddressWalk::findApplication(AtSpiTree &tree, qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const std::optional<QList<AtSpiObject>> applications = tree.applications();
    if (!applications)
        return std::nullopt;
    // Names that left the bus are not asked about again.
    QSet<QString> present;
    for (const AtSpiObject &application : *applications)
        present.insert(application.service);
    for (auto it = m_pidOfService.begin(); it != m_pidOfService.end();) {
        if (present.contains(it.key()))
            ++it;
        else
            it = m_pidOfService.erase(it);
    }

    for (const AtSpiObject &application : *applications) {
        auto known = m_pidOfService.constFind(application.service);
        if (known == m_pidOfService.constEnd()) {
            const std::optional<qint64> processId = tree.processIdOf(application.service);
            if (!processId)
                continue; // left the bus meanwhile, or not ours to know
            known = m_pidOfService.insert(application.service, *processId);
        }
        if (*known == pid)
            return application;
    }
    return std::nullopt;
}

bool AtSpiAddressWalk::isStillAddressField(AtSpiTree &tree, const AtSpiObject &field)
{
    const std::optional<quint32> role = tree.role(field);
    return role && (*role == AtSpiTree::entry || *role == AtSpiTree::comboBox);
}

std::optional<AtSpiObject> AtSpiAddressWalk::findAddressField(AtSpiTree &tree, const AtSpiObject &window)
{
    if (auto remembered = m_fieldOfWindow.constFind(window); remembered != m_fieldOfWindow.constEnd()) {
        const AtSpiObject field = *remembered;
        if (isStillAddressField(tree, field))
            return field;
        m_fieldOfWindow.remove(window);
    }
    if (auto fieldless = m_fieldlessWindow.find(window); fieldless != m_fieldlessWindow.end()) {
        if (fieldless->readsLeft > 0) {
            const std::optional<QList<AtSpiObject>> children = tree.children(window);
            if (!children)
                return std::nullopt;
            if (children->size() == fieldless->children) {
                --fieldless->readsLeft;
                return std::nullopt;
            }
        }
        m_fieldlessWindow.erase(fieldless);
    }

    m_walkCut = false;
    int budget = kMaxObjects;
    std::optional<AtSpiObject> field = depthFirst(
        tree, window, budget, [&](quint32 role, const AtSpiObject &object, std::optional<AtSpiObject> &found) {
            // A page's own contents can hold any number of objects and
            // never the browser's address field.
            if (role == AtSpiTree::documentWeb)
                return Look::skip;
            if (role != AtSpiTree::toolBar)
                return Look::descend;
            found = depthFirst(tree, object, budget,
                               [](quint32 inner, const AtSpiObject &, std::optional<AtSpiObject> &) {
                                   // The address field is the first entry of the tool bar: a
                                   // search box, where a browser has one, sits after it.
                                   // Firefox's is a combo box.
                                   if (inner == AtSpiTree::entry || inner == AtSpiTree::comboBox)
                                       return Look::take;
                                   return inner == AtSpiTree::documentWeb ? Look::skip : Look::descend;
                               });
            return found ? Look::take : Look::skip;
        });
    if (field) {
        if (m_fieldOfWindow.size() >= kRememberedWindows)
            m_fieldOfWindow.clear();
        m_fieldOfWindow.insert(window, *field);
    } else if (!m_walkCut) {
        if (const std::optional<QList<AtSpiObject>> children = tree.children(window)) {
            if (m_fieldlessWindow.size() >= kRememberedWindows)
                m_fieldlessWindow.clear();
            m_fieldlessWindow.insert(window, {children->size(), kFieldlessReads});
        }
    }
    return field;
}

template <typename Visit>
std::optional<AtSpiObject> AtSpiAddressWalk::depthFirst(AtSpiTree &tree, const AtSpiObject &root, int &budget,
                                                        Visit visit)
{
    // Depth first in the order each object lists its parts, so the tool bars
    // near the top of a window come before whatever lies below them. Every
    // object looked at counts against the budget, nested walks included.
    struct Step
    {
        AtSpiObject object;
        int depth = 0;
    };
    QList<Step> stack{{root, 0}};
    while (!stack.isEmpty() && budget > 0) {
        const Step step = stack.takeLast();
        --budget;
        if (step.depth > 0) {
            const std::optional<quint32> role = tree.role(step.object);
            if (!role) {
                m_walkCut = true;
                return std::nullopt;
            }
            std::optional<AtSpiObject> found;
            const Look look = visit(*role, step.object, found);
            if (look == Look::take)
                return found ? found : std::optional<AtSpiObject>(step.object);
            if (look == Look::skip)
                continue;
        }
        if (step.depth >= kMaxDepth)
            continue;
        const std::optional<QList<AtSpiObject>> children = tree.children(step.object);
        if (!children) {
            m_walkCut = true;
            return std::nullopt;
        }
        for (qsizetype i = children->size() - 1; i >= 0; --i)
            stack.append({children->at(i), step.depth + 1});
    }
    if (!stack.isEmpty())
        m_walkCut = true;
    return std::nullopt;
}

} // namespace qm
