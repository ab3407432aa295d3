#pragma once

#include "DesignSystem/Motion/QMMotion.h"

#include <functional>
#include <utility>

namespace qm::test {

// A desktop that is asked for its motion settings and answers when the test
// says so. While it is followed (from construction to destruction) the
// override the tests run under is put aside; afterwards the desktop is
// followed no more.
class FakeMotionDesktop : public QMMotion::DesktopSource
{
public:
    FakeMotionDesktop()
        : m_desktop(std::nullopt)
    {
        QMMotion::followDesktop(*this);
    }
    ~FakeMotionDesktop() override
    {
        // Any answer still owed would land nowhere.
        Silent silent;
        QMMotion::followDesktop(silent);
    }
    FakeMotionDesktop(const FakeMotionDesktop &) = delete;
    FakeMotionDesktop &operator=(const FakeMotionDesktop &) = delete;

    void read(std::function<void(const QMMotion::DesktopSettings &)> answer) override
    {
        ++reads;
        m_answer = std::move(answer);
    }

    // The answer to the question asked.
    void answer(const QMMotion::DesktopSettings &settings)
    {
        if (auto answer = std::exchange(m_answer, {}))
            answer(settings);
    }

    // How often the desktop was asked.
    int reads = 0;

private:
    struct Silent : QMMotion::DesktopSource
    {
        void read(std::function<void(const QMMotion::DesktopSettings &)>) override { }
    };

    QMMotionOverride m_desktop;
    std::function<void(const QMMotion::DesktopSettings &)> m_answer;
};

} // namespace qm::test
