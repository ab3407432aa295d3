#pragma once

#include <functional>

class QWidget;

namespace qm {

struct ShellContext;

// The makers of the main window's tabs, by tag. A maker builds its tab anew,
// in its initial state, each time the tab is chosen; the window owns and
// retires what it gets.
class SettingsPages
{
public:
    // Builds the view for a tag that has a row (0 to 11).
    using Maker = std::function<QWidget *(int tag)>;

    // The application's tabs, made from what the shell hands the window.
    static SettingsPages standard(ShellContext &context);

    explicit SettingsPages(Maker maker)
        : m_maker(std::move(maker))
    {
    }

    // The view for a selection: the tag's own tab, and the dashboard for
    // every tag without a row.
    QWidget *make(int selectedTab) const;

private:
    Maker m_maker;
};

} // namespace qm
