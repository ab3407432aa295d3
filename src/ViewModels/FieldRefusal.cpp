/*
 * Tells a backend refusal of one field's length apart from any other failure by rethrowing the
 * captured exception and reading the APIError it holds.
 */
#include "ViewModels/FieldRefusal.h"

#include "Services/APIError.h"

namespace qm {

bool isLengthRefusal(const std::exception_ptr &failure, QStringView field)
{
    if (!failure || field.isEmpty())
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        const bool refused
            = error.kind() == APIError::Kind::server && (error.statusCode() == 400 || error.statusCode() == 422);
        const QString &message = error.message();
        // The character after the field name must be a space, so field "title" does not match a
        // message that begins "titles must be at most 5".
        return refused && message.startsWith(field) && message.size() > field.size() && message.at(field.size()) == u' '
            && message.contains(QLatin1StringView(" at most "));
    } catch (...) {
        return false;
    }
}

} // namespace qm
