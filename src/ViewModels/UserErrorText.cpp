#include "ViewModels/UserErrorText.h"

#include "Services/APIError.h"
#include "Services/LocalizationManager.h"

namespace qm {

QString userErrorText(const std::exception_ptr &error)
{
    return L.t("errors.generic") + u' ' + userFacingDescription(error);
}

} // namespace qm
