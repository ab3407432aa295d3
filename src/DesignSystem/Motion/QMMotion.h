#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace qm {

// Whether the screens move, and for how long. A desktop that asks for
// reduced motion gets every change at once: the animation jumps to its end,
// so what stays on screen is the same either way.
class QMMotion
{
public:
    // The design's short transitions: a step, a section, a chosen look.
    static constexpr int kTransitionMilliseconds = 200;

    // What the desktop says, gathered from where it says it.
    struct DesktopSettings
    {
        // The settings portal's "reduced-motion" of org.freedesktop.appearance
        // (1 asks for reduced motion).
        std::optional<uint> reducedMotion;
        // GNOME's "enable-animations" of org.gnome.desktop.interface, as the
        // portal passes it on.
        std::optional<bool> enableAnimations;
        // The text of KDE's kdeglobals; its [KDE] AnimationDurationFactor 0
        // turns animations off.
        QByteArray kdeGlobals;
    };
    static bool reducedBy(const DesktopSettings &settings);

    // Where the desktop's wish comes from. It answers later, on the main
    // thread, or never; asking never holds the caller up.
    class DesktopSource
    {
    public:
        virtual ~DesktopSource() = default;
        virtual void read(std::function<void(const DesktopSettings &)> answer) = 0;
    };
    // The session's settings portal (only one that runs already, without
    // waiting for it) and kdeglobals. Lives as long as the process.
    static DesktopSource &systemDesktop();
    // Asks `source` once, now; from its answer on, every animation follows
    // the desktop's wish. Until it comes the screens move, as they do for a
    // desktop that says nothing. A later call puts the earlier source's
    // answer aside, whether it came or not.
    static void followDesktop(DesktopSource &source);

    // The override, else the desktop's answer, else false. Never asks the
    // desktop itself: a transition must not wait on the session bus.
    static bool isReduced();
    // Puts the desktop's wish aside (tests, which render still screens);
    // nullopt goes back to the desktop.
    static void setReducedOverride(std::optional<bool> reduced);
    static std::optional<bool> reducedOverride();

    // The time an animation of `milliseconds` runs: none under reduced motion.
    static int duration(int milliseconds = kTransitionMilliseconds);
    // Runs the animation from its start over duration(milliseconds) with
    // the design's ease-out; under reduced motion it arrives at its end
    // before this returns.
    static void start(QVariantAnimation *animation, int milliseconds = kTransitionMilliseconds);
};

// Holds an override for a scope and puts the one before back.
class QMMotionOverride
{
public:
    explicit QMMotionOverride(std::optional<bool> reduced)
        : m_before(QMMotion::reducedOverride())
    {
        QMMotion::setReducedOverride(reduced);
    }
    ~QMMotionOverride() { QMMotion::setReducedOverride(m_before); }
    QMMotionOverride(const QMMotionOverride &) = delete;
    QMMotionOverride &operator=(const QMMotionOverride &) = delete;

private:
    std::optional<bool> m_before;
};

} // namespace qm
