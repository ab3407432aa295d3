// A screen made in one language tells its failures in that language from the
// first word: the generic sentence comes from the screen's own lookup, never
// from the language the process happens to run in.

#include "Models/ControlledUserSummary.h"
#include "Platform/ResourceBundle.h"
#include "Services/APIError.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/GuardianDashboardView/GuardianCardSectionsContent.h"
#include "ViewModels/SettingsTabs/NotificationsTabContent.h"
#include "ViewModels/SettingsTabs/TasksTabContent.h"
#include "ViewModels/SettingsWindow/AccountTabContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

TEST(ScreenErrorTexts, AScreenInTurkishStartsItsErrorsInTurkish)
{
    const QString folder = ResourceBundle::module().resourcePath(u"i18n"_s);
    const TextLookup turkish = TextLookup::of(LocalizationManager(folder, u"tr"_s, QLocale::c()));
    const QString turkishGeneric = turkish(u"errors.generic"_s);
    // The process itself runs in another language: an error that took its
    // sentence from there would not start with the Turkish one.
    ASSERT_NE(L.t("errors.generic"), turkishGeneric);
    ASSERT_NE(turkishGeneric, u"errors.generic"_s);

    const std::exception_ptr failure = std::make_exception_ptr(APIError::server(503, u"Store offline"_s));
    const struct
    {
        const char *screen;
        // The error line the screen's content shows for `failure`.
        std::function<std::optional<QString>()> errorLine;
    } cases[] = {
        {"tasks tab, failed load",
         [&] {
             return std::optional(
                 TasksTabContent::make({.isLoading = false, .loadError = failure}, turkish).loadErrorText);
         }},
        {"guardian card, failed save",
         [&] { return GuardianCardSectionsContent::make({.saveError = failure}, turkish).saveErrorText; }},
        {"account banner", [&] { return AccountTabContent::make({.error = failure}, turkish).errorText; }},
        {"notifications tab, failed load",
         [&] {
             return NotificationsTabContent::make({.phase = NotificationsTabContent::Phase::failed, .error = failure},
                                                  turkish)
                 .errorText;
         }},
        {"notifications tab, failed save",
         [&] {
             return NotificationsTabContent::make({.phase = NotificationsTabContent::Phase::loaded, .error = failure},
                                                  turkish)
                 .errorText;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        const std::optional<QString> line = c.errorLine();
        ASSERT_TRUE(line.has_value());
        EXPECT_TRUE(line->startsWith(turkishGeneric)) << line->toStdString();
        // The backend's own words, which the texts do not know, are English:
        // they are left out rather than end a Turkish line.
        EXPECT_EQ(line->toStdString(), turkishGeneric.toStdString());
    }
}
