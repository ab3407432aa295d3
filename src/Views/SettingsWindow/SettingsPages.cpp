/*
 * Maps an integer selection to its tag, then asks the maker for that view.
 */
#include "Views/SettingsWindow/SettingsPages.h"

namespace qm {

QWidget *SettingsPages::make(int selectedTab) const
{
    return m_maker(SettingsTab::tagOf(selectedTab));
}

} // namespace qm
