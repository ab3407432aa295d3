#pragma once

// The fixed texts that the records' string fields take, in one place. Every
// value is compared exactly (case-sensitive); a value outside a vocabulary is
// kept and sent back unchanged, and only the places that name a value
// interpret it.

#include <QString>

#include <array>
#include <optional>

namespace qm::vocab {

using namespace Qt::Literals::StringLiterals;

// --- platforms ---------------------------------------------------------------
// What the backend knows this application as: the device platform it registers
// with, and the one key of a rule's application map that it reads.
inline constexpr QLatin1StringView kPlatformMacos = "macos"_L1;
// Other device platforms that the devices list tells apart.
inline constexpr QLatin1StringView kPlatformIos = "ios"_L1;
inline constexpr QLatin1StringView kPlatformWindows = "windows"_L1;
inline constexpr QLatin1StringView kPlatformChrome = "chrome"_L1;
// The push-token registration's platform value.
inline constexpr QLatin1StringView kPushPlatformApns = "apns"_L1;

// --- device-code sign-in ----------------------------------------------------
inline constexpr QLatin1StringView kPollStatusApproved = "approved"_L1;
inline constexpr QLatin1StringView kPollStatusPending = "pending"_L1;
inline constexpr QLatin1StringView kPollStatusDenied = "denied"_L1;

// --- rule categories --------------------------------------------------------
inline constexpr QLatin1StringView kCategorySocialMedia = "social_media"_L1;
inline constexpr QLatin1StringView kCategoryGambling = "gambling"_L1;
inline constexpr QLatin1StringView kCategoryAdult = "adult"_L1;
inline constexpr QLatin1StringView kCategoryGaming = "gaming"_L1;
inline constexpr QLatin1StringView kCategoryNews = "news"_L1;
inline constexpr QLatin1StringView kCategoryStreaming = "streaming"_L1;
inline constexpr QLatin1StringView kCategoryShopping = "shopping"_L1;
inline constexpr QLatin1StringView kCategoryCustom = "custom"_L1;

struct CategoryInfo
{
    QLatin1StringView id;
    QLatin1StringView displayName;
    // Name of the bundled block list with the category's domains; empty for
    // "custom", which blocks only its own domains and applications.
    QLatin1StringView blockListResource;
};

// In the order in which a rule's display name is looked up.
inline constexpr std::array<CategoryInfo, 7> kBlockListCategories{{
    {kCategoryGambling, "Gambling & Betting"_L1, "gambling"_L1},
    {kCategorySocialMedia, "Social Media"_L1, "social-media"_L1},
    {kCategoryAdult, "Adult Content"_L1, "adult"_L1},
    {kCategoryGaming, "Gaming"_L1, "gaming"_L1},
    {kCategoryNews, "News & Distraction"_L1, "news"_L1},
    {kCategoryStreaming, "Streaming & Video"_L1, "streaming"_L1},
    {kCategoryShopping, "Shopping"_L1, "shopping"_L1},
}};
inline constexpr QLatin1StringView kCustomCategoryDisplayName = "Custom"_L1;
inline constexpr QLatin1StringView kUnknownCategoryDisplayName = "Unknown"_L1;

// The category with a block list, or nothing (also for "custom").
inline const CategoryInfo *blockListCategory(QStringView id)
{
    for (const CategoryInfo &info : kBlockListCategories) {
        if (id == info.id)
            return &info;
    }
    return nullptr;
}

// The rule editor's and the guardian rule sheet's order; the onboarding
// wizard offers the first seven (without "custom").
inline constexpr std::array<QLatin1StringView, 8> kCategoryEditorOrder{
    kCategorySocialMedia, kCategoryGaming, kCategoryStreaming, kCategoryGambling,
    kCategoryShopping,    kCategoryAdult,  kCategoryNews,      kCategoryCustom,
};
inline constexpr std::array<QLatin1StringView, 7> kCategoryOnboardingOrder{
    kCategorySocialMedia, kCategoryGaming, kCategoryStreaming, kCategoryGambling,
    kCategoryShopping,    kCategoryAdult,  kCategoryNews,
};
inline constexpr QLatin1StringView kCategoryPreselected = kCategorySocialMedia;

// --- unblock policies -------------------------------------------------------
inline constexpr QLatin1StringView kPolicyFlexible = "flexible"_L1;
inline constexpr QLatin1StringView kPolicyPermanent = "permanent"_L1;
inline constexpr QLatin1StringView kPolicyCooldown = "cooldown"_L1; // carries cooldownHours
inline constexpr QLatin1StringView kPolicyTimed = "timed"_L1;
inline constexpr QLatin1StringView kPolicyGroupApproval = "group_approval"_L1;

inline constexpr std::array<QLatin1StringView, 4> kPolicyEditorOrder{kPolicyFlexible, kPolicyCooldown, kPolicyPermanent,
                                                                     kPolicyGroupApproval};
inline constexpr QLatin1StringView kPolicyEditorDefault = kPolicyFlexible;
inline constexpr std::array<QLatin1StringView, 4> kPolicyOnboardingOrder{kPolicyPermanent, kPolicyCooldown,
                                                                         kPolicyTimed, kPolicyGroupApproval};

// Cooling-off periods offered, in hours.
inline constexpr std::array<qint64, 6> kCooldownHoursEditor{1, 2, 4, 8, 24, 48};
inline constexpr qint64 kCooldownHoursEditorDefault = 24;
inline constexpr std::array<qint64, 3> kCooldownHoursOnboarding{24, 48, 72};

// --- schedules --------------------------------------------------------------
inline constexpr QLatin1StringView kScheduleTypeAlways = "always"_L1;
inline constexpr QLatin1StringView kScheduleTypeRecurring = "recurring"_L1;

// Index 0 of a day selector is Monday; schedules list their days in this order.
inline constexpr std::array<QLatin1StringView, 7> kDayCodes{"mon"_L1, "tue"_L1, "wed"_L1, "thu"_L1,
                                                            "fri"_L1, "sat"_L1, "sun"_L1};

// The schedule editor's starting values: recurring, Monday to Friday, 09:00 to 17:00.
inline constexpr QLatin1StringView kScheduleEditorDefaultType = kScheduleTypeRecurring;
inline constexpr int kScheduleEditorDefaultDayCount = 5; // the first five day codes
inline constexpr QLatin1StringView kScheduleEditorDefaultStart = "09:00"_L1;
inline constexpr QLatin1StringView kScheduleEditorDefaultEnd = "17:00"_L1;

// The onboarding wizard's own schedule choices (not schedule types).
inline constexpr QLatin1StringView kOnboardingScheduleAlways = "always"_L1;
inline constexpr QLatin1StringView kOnboardingScheduleWork = "work"_L1;     // recurring mon-fri 09:00-17:00
inline constexpr QLatin1StringView kOnboardingScheduleNight = "night"_L1;   // recurring mon-sun 22:00-07:00
inline constexpr QLatin1StringView kOnboardingScheduleCustom = "custom"_L1; // recurring, no days, chosen times

// --- rule origins -----------------------------------------------------------
inline constexpr QLatin1StringView kRuleOriginGuardian = "guardian"_L1;

// --- tasks ------------------------------------------------------------------
inline constexpr QLatin1StringView kTaskStatusPending = "pending"_L1;
inline constexpr QLatin1StringView kTaskStatusCompleted = "completed"_L1; // awaiting the assigner
inline constexpr QLatin1StringView kTaskStatusApproved = "approved"_L1;
inline constexpr QLatin1StringView kTaskStatusRejected = "rejected"_L1;

// In the order the task-creation sheet offers them.
inline constexpr QLatin1StringView kRepeatOnce = "once"_L1;
inline constexpr QLatin1StringView kRepeatDaily = "daily"_L1;
inline constexpr QLatin1StringView kRepeatWeekly = "weekly"_L1;
inline constexpr std::array<QLatin1StringView, 3> kRepeatOrder{kRepeatOnce, kRepeatDaily, kRepeatWeekly};

// --- screen time ------------------------------------------------------------
inline constexpr QLatin1StringView kPeriodWeek = "week"_L1;
inline constexpr QLatin1StringView kPeriodMonth = "month"_L1;
// The identity of a day without a device.
inline constexpr QLatin1StringView kUnknownDeviceId = "unknown"_L1;

// --- onboarding -------------------------------------------------------------
inline constexpr std::array<QLatin1StringView, 5> kUserTypes{"student"_L1, "professional"_L1, "parent"_L1, "addict"_L1,
                                                             "healthy"_L1};

// --- sharing and guardians --------------------------------------------------
// The signed-in user is the controlled side of the connection; the only role
// value the application compares.
inline constexpr QLatin1StringView kRoleControlled = "controlled"_L1;

inline constexpr QLatin1StringView kFlexibilityFlexible = "flexible"_L1;
inline constexpr QLatin1StringView kFlexibilityPermanent = "permanent"_L1;

// An absent or empty flexibility mode is read as "flexible" everywhere.
inline QString flexibilityModeOrDefault(const std::optional<QString> &mode)
{
    return mode && !mode->isEmpty() ? *mode : QString(kFlexibilityFlexible);
}

// Activity-log event types that have an icon of their own.
inline constexpr QLatin1StringView kEventRuleAdded = "rule_added"_L1;
inline constexpr QLatin1StringView kEventRuleRemoved = "rule_removed"_L1;
inline constexpr QLatin1StringView kEventRuleToggled = "rule_toggled"_L1;
inline constexpr QLatin1StringView kEventTaskAssigned = "task_assigned"_L1;
inline constexpr QLatin1StringView kEventTaskCompleted = "task_completed"_L1;
inline constexpr QLatin1StringView kEventTaskApproved = "task_approved"_L1;
inline constexpr QLatin1StringView kEventTaskRejected = "task_rejected"_L1;
inline constexpr QLatin1StringView kEventModeChanged = "mode_changed"_L1;
inline constexpr QLatin1StringView kEventLimitChanged = "limit_changed"_L1;
inline constexpr QLatin1StringView kEventBypassAttempt = "bypass_attempt"_L1;
inline constexpr QLatin1StringView kEventTamperingDetected = "tampering_detected"_L1;
// Reported by this application through the tamper report.
inline constexpr QLatin1StringView kEventAppDeletionAttempt = "app_deletion_attempt"_L1;

// --- process monitor --------------------------------------------------------
// The process monitor's own categories, not rule categories.
inline constexpr QLatin1StringView kProcessCategoryTerminal = "terminal"_L1;
inline constexpr QLatin1StringView kProcessCategoryIde = "ide"_L1;

} // namespace qm::vocab
