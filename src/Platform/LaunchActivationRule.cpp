/*
 * Tells launches by a per-application announced flag and activations by the remembered front
 * application, which replace() swaps without counting a move.
 */
#include "Platform/LaunchActivationRule.h"

#include <utility>

namespace qm {

bool LaunchActivationRule::isLaunch(WindowedApplication &application)
{
    // Sets the flag and returns its old value, so this is true only the first time.
    return !std::exchange(application.m_announced, true);
}

bool LaunchActivationRule::isActivation(const RunningApplicationPtr &front)
{
    if (front == m_front)
        return false;
    m_front = front;
    return front != nullptr;
}

void LaunchActivationRule::replace(const RunningApplicationPtr &before, const RunningApplicationPtr &after)
{
    if (m_front == before)
        m_front = after;
}

} // namespace qm
