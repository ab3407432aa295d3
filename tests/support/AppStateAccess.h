/*
 * Gives tests direct access to the parts of AppState they cannot reach through its normal
 * interface: its setters, its cache save and load, and two in-flight flags. Each member is a
 * static one-line forward to the AppState passed in and keeps no state of its own. A test can fill
 * the store field by field, round-trip it through the cache, or read whether a guardian check or
 * budget fetch is still pending.
 */
#pragma once

#include "State/AppState.h"

#include <optional>

namespace qm::test {

// The store's private setters, for tests that put it in a state without the
// backend's help or check one of its steps alone.
struct AppStateAccess
{
    static void setIsAuthenticated(AppState &s, bool value) { s.setIsAuthenticated(value); }
    static void setGuardianRulesForMe(AppState &s, QList<GuardianBlockRule> v)
    {
        // The list is moved into the setter, so the caller's copy is given up.
        s.setGuardianRulesForMe(std::move(v));
    }
    static void setDevices(AppState &s, QList<QMDevice> v) { s.setDevices(std::move(v)); }
    static void setTasks(AppState &s, QList<QMTask> v) { s.setTasks(std::move(v)); }
    static void setStreak(AppState &s, Streak v) { s.setStreak(std::move(v)); }
    static void setBudget(AppState &s, std::optional<ScreenTimeBudget> v) { s.setBudget(std::move(v)); }
    static void setConnections(AppState &s, QList<SharingConnection> v) { s.setConnections(std::move(v)); }
    static void setSharingCode(AppState &s, std::optional<QString> v) { s.setSharingCode(std::move(v)); }
    static void setIsMaintenanceMode(AppState &s, bool v) { s.setIsMaintenanceMode(v); }
    static void setRequiredVersion(AppState &s, std::optional<QString> v) { s.setRequiredVersion(std::move(v)); }
    static void setMaintenanceMessage(AppState &s, std::optional<QString> v) { s.setMaintenanceMessage(std::move(v)); }
    static void setForceUpdateMessage(AppState &s, std::optional<QString> v) { s.setForceUpdateMessage(std::move(v)); }
    static void setForceUpdateUrl(AppState &s, std::optional<QString> v) { s.setForceUpdateUrl(std::move(v)); }
    static void setCurrentDeviceId(AppState &s, std::optional<QString> v) { s.setCurrentDeviceId(std::move(v)); }
    // Calling saveToCache and then loadFromCache, on the same store or a fresh one, lets a test
    // check that each set field survives the cache.
    static void saveToCache(AppState &s) { s.saveToCache(); }
    static void loadFromCache(AppState &s) { s.loadFromCache(); }
    // These read the flags directly, so a test can see whether a request was started and has not
    // yet ended.
    static bool guardianCheckInFlight(const AppState &s) { return s.m_guardianCheckInFlight; }
    static bool budgetFetchInFlight(const AppState &s) { return s.m_budgetFetchInFlight; }
};

} // namespace qm::test
