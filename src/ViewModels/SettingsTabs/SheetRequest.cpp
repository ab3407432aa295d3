/*
 * Stores the owner, the remake callback and the success rule that every send uses.
 */
#include "ViewModels/SettingsTabs/SheetRequest.h"

namespace qm {

SheetRequest::SheetRequest(QObject *owner, std::function<void()> remake, AfterSuccess afterSuccess)
    : m_owner(owner)
    , m_remake(std::move(remake))
    , m_afterSuccess(afterSuccess)
{
}

} // namespace qm
