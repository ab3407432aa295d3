/*
 * Checks how a failed save is told apart and worded. `isLengthRefusal` decides whether a failure
 * is the backend refusing one named field's length. The card's message section and the task sheet
 * then turn such a refusal into a localized line beside that field. Every other failure is left to
 * the general failure display.
 */
#include "ViewModels/FieldRefusal.h"

#include "Platform/ResourceBundle.h"
#include "Services/APIError.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/GuardianDashboardView/GuardianCardSectionsContent.h"
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetContent.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Wraps a server error in an `exception_ptr`, the form in which failures reach `isLengthRefusal`
// and the content builders.
std::exception_ptr serverSays(int status, const QString &message)
{
    return std::make_exception_ptr(APIError::server(status, message));
}

} // namespace

// A refusal of a field's length names the field first and its limit; only
// then is it said beside that field.
TEST(FieldRefusal, IsTheBackendRefusingThatFieldsLength)
{
    // Each row is checked against both field names. Only a 400 or 422 whose text is "<field> must
    // be at most N characters" counts. An empty-value refusal, a field that merely begins with
    // "title", a 503, a transport error, a non-`APIError` exception and a null failure all give
    // false.
    const struct
    {
        const char *name;
        std::exception_ptr failure;
        bool title, message;
    } cases[] = {
        {"none", nullptr, false, false},
        {"title too long", serverSays(400, u"title must be at most 200 characters"_s), true, false},
        {"message too long", serverSays(400, u"customBlockMessage must be at most 500 characters"_s), false, true},
        {"unprocessable title", serverSays(422, u"title must be at most 200 characters"_s), true, false},
        {"empty title", serverSays(400, u"title must not be empty"_s), false, false},
        {"another field", serverSays(400, u"titleColour must be at most 3 characters"_s), false, false},
        {"server down", serverSays(503, u"title must be at most 200 characters"_s), false, false},
        {"transport", std::make_exception_ptr(APIError::transport(u"title"_s)), false, false},
        {"not ours", std::make_exception_ptr(std::runtime_error("title")), false, false},
    };
    for (const auto &c : cases) {
        // Names the row in any failure report, since all rows run in one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLengthRefusal(c.failure, u"title"), c.title);
        EXPECT_EQ(isLengthRefusal(c.failure, u"customBlockMessage"), c.message);
    }
}

// The refusal is said in the user's language, and the sheet's own failure
// line is left for failures of another kind.
TEST(FieldRefusal, IsSaidInTheUsersLanguage)
{
    // Both lookups read the module's i18n folder with the C locale, so only the language differs
    // between them.
    const QString folder = ResourceBundle::module().resourcePath(u"i18n"_s);
    const TextLookup english = TextLookup::of(LocalizationManager(folder, u"en"_s, QLocale::c()));
    const TextLookup turkish = TextLookup::of(LocalizationManager(folder, u"tr"_s, QLocale::c()));

    const std::exception_ptr message = serverSays(400, u"customBlockMessage must be at most 500 characters"_s);
    EXPECT_EQ(GuardianCardSectionsContent::messageRefusal(message, english),
              u"The message was not saved: it can be at most 500 characters."_s);
    EXPECT_EQ(GuardianCardSectionsContent::messageRefusal(message, turkish),
              u"Mesaj kaydedilmedi: en fazla 500 karakter olabilir."_s);
    // A 500 is not a length refusal, so the message section has no refusal line to show.
    EXPECT_EQ(GuardianCardSectionsContent::messageRefusal(serverSays(500, u"down"_s), english), std::nullopt);
    // The counter is the typed length over the 500-character limit, e.g. 120 typed gives
    // "120/500".
    EXPECT_EQ(GuardianCardSectionsContent::messageCounter(120), u"120/500"_s);

    GuardianTaskSheetInput in;
    in.failure = serverSays(400, u"title must be at most 200 characters"_s);
    // A title refusal fills `titleProblem` in Turkish and clears the sheet's general failure flag;
    // the 503 below does the reverse.
    GuardianTaskSheetContent refused = GuardianTaskSheetContent::make(in, turkish);
    EXPECT_EQ(refused.titleProblem, u"Kaydedilmedi: başlık en fazla 200 karakter olabilir."_s);
    EXPECT_FALSE(refused.failure);
    in.failure = serverSays(503, u"Down for a moment"_s);
    const GuardianTaskSheetContent down = GuardianTaskSheetContent::make(in, english);
    EXPECT_EQ(down.titleProblem, std::nullopt);
    EXPECT_TRUE(down.failure);
}
