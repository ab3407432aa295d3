/*
 * Tests userErrorText, which always puts the generic error sentence, one space, and then what the
 * failure says. The first test covers each kind of failure: server errors, an expired session,
 * transport errors, decoding errors, other standard exceptions, and thrown values that are not
 * exceptions. The second test uses English and Turkish lookups built from the bundled translation
 * files. It checks that a server message with a known translation is shown in the screen's
 * language, while an unknown one is dropped outside English. The third test checks that the
 * platform's connection detail never reaches the screen and is logged only once however often the
 * text is built.
 */
#include "ViewModels/UserErrorText.h"

#include "Models/Json.h"
#include "Platform/ResourceBundle.h"
#include "Services/APIError.h"
#include "Services/LocalizationManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

TEST(UserErrorText, IsTheGenericSentenceAndWhatTheFailureSays)
{
    // The generic sentence is read through the same lookup, so the expectations hold in whatever
    // language that lookup uses.
    const TextLookup text = TextLookup::translated();
    const QString generic = text(u"errors.generic"_s);
    // Each case pairs a thrown value with the part expected after the generic sentence and its
    // space.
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
         text(u"errors.connection"_s)},
        {"coding error",
         std::make_exception_ptr(DecodingError(QStringLiteral("user.id"), QStringLiteral("required key is missing"))),
         DecodingError(QStringLiteral("user.id"), QStringLiteral("required key is missing")).message()},
        {"other exception", std::make_exception_ptr(std::runtime_error("disk full")), QStringLiteral("disk full")},
        {"not an exception", std::make_exception_ptr(42), QStringLiteral("unknown error")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is built the same way: the generic sentence, one space, then what the failure
        // says.
        EXPECT_EQ(userErrorText(c.error, text), generic + u' ' + c.said);
    }
}

// A server message the texts know is said in the screen's language; one
// they do not know is left out of a screen in another language than the
// backend's (English), never shown half in one and half in the other. The
// client's own texts stay as they are.
TEST(UserErrorText, SaysAKnownServerMessageInTheScreensLanguageAndLeavesOutAnUnknownOne)
{
    // Both managers read the same bundled folder with the C locale, so only the language code
    // differs between them.
    const QString folder = ResourceBundle::module().resourcePath(u"i18n"_s);
    const TextLookup english = TextLookup::of(LocalizationManager(folder, u"en"_s, QLocale::c()));
    const TextLookup turkish = TextLookup::of(LocalizationManager(folder, u"tr"_s, QLocale::c()));
    const QString en = english(u"errors.generic"_s);
    const QString tr = turkish(u"errors.generic"_s);
    // If both languages gave the same generic sentence, the cases below could not tell the two
    // lookups apart.
    ASSERT_NE(en, tr);
    // Builds a server error from a UTF-16 literal, which keeps the non-ASCII expectations in the
    // same encoding.
    const auto server = [](int status, const char16_t *message) {
        return std::make_exception_ptr(APIError::server(status, QString::fromUtf16(message)));
    };
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QString inEnglish;
        QString inTurkish;
    } cases[] = {
        {"sharing code unknown", server(404, u"This code is unknown or has expired"),
         en + u" This code is unknown or has expired"_s, tr + u" Bu kod bilinmiyor ya da süresi dolmuş"_s},
        {"own sharing code", server(400, u"This is your own code"), en + u" This is your own code"_s,
         tr + u" Bu sizin kendi kodunuz"_s},
        {"linked already", server(409, u"You are already linked with this person"),
         en + u" You are already linked with this person"_s, tr + u" Bu kişiyle zaten bağlısınız"_s},
        {"unknown server message", server(500, u"Rule store is down"), en + u" Rule store is down"_s, tr},
        {"session expired", std::make_exception_ptr(APIError::unauthorized()), en + u" Session expired"_s,
         tr + u" Session expired"_s},
        {"dropped connection", std::make_exception_ptr(APIError::transport(u"Connection closed"_s)),
         en + u" There was a problem with the connection to the server. Check your internet connection."_s,
         tr + u" Sunucuyla bağlantıda bir sorun oluştu. İnternet bağlantınızı kontrol edin."_s},
    };
    // An unknown server message in Turkish leaves only the generic sentence, with no trailing
    // space. "Session expired" stays in English in both languages.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(userErrorText(c.error, english), c.inEnglish);
        EXPECT_EQ(userErrorText(c.error, turkish), c.inTurkish);
    }
}

// The platform's description of a failed connection is English whatever the
// screen's language: the log keeps it, once, however often a screen says the
// failure.
TEST(UserErrorText, TheLogKeepsTheDescriptionOfAFailedConnectionOnce)
{
    // Captures log output while the test runs, so lines containing the connection detail can be
    // counted.
    test::LogCapture log;
    const std::exception_ptr error = std::make_exception_ptr(APIError::transport(u"Connection closed"_s));
    const TextLookup text = TextLookup::translated();
    // Three builds of the text for one failure; none of them shows the platform's detail.
    for (int shown = 0; shown < 3; ++shown)
        EXPECT_FALSE(userErrorText(error, text).contains(u"Connection closed"_s));
    // The same error object logged once across three calls, not three times.
    EXPECT_EQ(log.countContaining(u"Connection closed"_s), 1);
}
