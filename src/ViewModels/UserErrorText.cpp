#include "ViewModels/UserErrorText.h"
#include "Services/APIError.h"

namespace qm {

QString userErrorText(const std::exception_ptr &error, const TextLookup &t)
{
    return t(QString::fromLatin1(trKey("errors.generic"))) + u' ' + userFacingDescription(error);
}

} // namespace qm
