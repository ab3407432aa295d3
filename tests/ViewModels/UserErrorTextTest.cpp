#include "ViewModels/UserErrorText.h"

#include "Models/Json.h"
#include "Services/APIError.h"
#include "Services/LocalizationManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

TEST(UserErrorText, IsTheGenericSentenceAndWhatTheFailureSays)
{
    const TextLookup text = TextLookup::translated();
    const QString generic = text(u"errors.generic"_s);
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QString said;
    } cases[] = {
        {"server message", std::make_exception_ptr(APIError::server(500, QStringLiteral("Rule store is down"))),
         QStringLiteral("Rule store is down")},
        {"session expired", std::make_exception_ptr(APIError::unauthorized()), QStringLiteral("Session expired")},
        {"transport", std::make_exception_ptr(APIError::transport(QStringLiteral("refused"))),
         QStringLiteral("Network error: refused")},
        {"coding error",
         std::make_exception_ptr(DecodingError(QStringLiteral("user.id"), QStringLiteral("required key is missing"))),
         DecodingError(QStringLiteral("user.id"), QStringLiteral("required key is missing")).message()},
        {"other exception", std::make_exception_ptr(std::runtime_error("disk full")), QStringLiteral("disk full")},
        {"not an exception", std::make_exception_ptr(42), QStringLiteral("unknown error")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(userErrorText(c.error, text), generic + u' ' + c.said);
    }
}
