#pragma once

#include "ViewModels/SettingsWindow/SettingsTab.h"

#include <functional>

class QWidget;

namespace qm {

// The makers of the main window's tabs, by tag. A maker builds its tab anew,
// in its initial state, each time the tab is chosen; the window owns and
// retires what it gets. The application's makers are in App/Screens.
class SettingsPages
{
public:
    // Builds the view for a tag.
    using Maker = std::function<QWidget *(SettingsTab::Tag tag)>;

    explicit SettingsPages(Maker maker)
        : m_maker(std::move(maker))
    {
    }

    // The view for a selection: the tag's own tab, and the dashboard for
    // every integer without a row.
    QWidget *make(int selectedTab) const;

private:
    Maker m_maker;
};

} // namespace qm
