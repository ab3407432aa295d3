/*
 * Sets up the shared sheet base: loads report to a separate object that stopLoading destroys, and
 * the request redraws through changed().
 */
#include "ViewModels/GuardianDashboardView/GuardianSheetModel.h"

namespace qm {

GuardianSheetModel::GuardianSheetModel(QObject *parent)
    : QObject(parent)
    , m_loads(std::make_unique<QObject>())
    , m_request(
          this, [this] { changed(); }, SheetRequest::AfterSuccess::staysBusy)
{
}

GuardianSheetModel::~GuardianSheetModel() = default;

void GuardianSheetModel::stopLoading()
{
    m_loads.reset();
}

} // namespace qm
