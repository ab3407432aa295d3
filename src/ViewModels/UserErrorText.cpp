#include "ViewModels/UserErrorText.h"
#include "Services/APIError.h"

#include <optional>

namespace qm {

namespace {

struct KnownMessage
{
    const char16_t *said;
    const char *key;
};

// What the backend says in its own words (English) where a screen has the
// same words in every language it ships: the refusals of a sharing code.
constexpr KnownMessage kKnownMessages[] = {
    {u"This code is unknown or has expired", trKey("errors.sharingCodeUnknown")},
    {u"This is your own code", trKey("errors.sharingCodeOwn")},
    {u"You are already linked with this person", trKey("errors.sharingAlreadyLinked")},
};

// Whether the lookup's texts are in the backend's language. A lookup
// without a language of its own (the keys, a table of a test) reads as the
// C locale, which writes as English does.
bool speaksTheBackendsLanguage(const TextLookup &t)
{
    const QLocale::Language language = t.casing().language();
    return language == QLocale::English || language == QLocale::C;
}

// What follows the generic sentence: a failed connection in the user's
// language (the platform describes it in English, and only the log keeps
// that); the backend's message in the user's language where it is a known
// one, as sent where the user reads the backend's language, and nothing
// otherwise (half a sentence in another language helps nobody). Every other
// failure says what it says of itself.
std::optional<QString> whatItSays(const std::exception_ptr &error, const TextLookup &t)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError &e) {
        if (e.kind() == APIError::Kind::transport)
            return connectionFailureText(error, t);
        if (e.kind() != APIError::Kind::server)
            return e.errorDescription();
        const QString said = e.message().trimmed();
        for (const KnownMessage &known : kKnownMessages) {
            if (said == QStringView(known.said))
                return t(QString::fromLatin1(known.key));
        }
        if (speaksTheBackendsLanguage(t))
            return e.errorDescription();
        return std::nullopt;
    } catch (...) {
    }
    return userFacingDescription(error);
}

} // namespace

std::optional<QString> connectionFailureText(const std::exception_ptr &error, const TextLookup &t)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError &e) {
        if (e.kind() == APIError::Kind::transport)
            return t(QString::fromLatin1(trKey("errors.connection")));
    } catch (...) {
    }
    return std::nullopt;
}

QString userErrorText(const std::exception_ptr &error, const TextLookup &t)
{
    const QString generic = t(QString::fromLatin1(trKey("errors.generic")));
    const std::optional<QString> said = whatItSays(error, t);
    return said ? generic + u' ' + *said : generic;
}

} // namespace qm
