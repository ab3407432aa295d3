#pragma once

#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "Views/SettingsWindow/SettingsPages.h"

namespace qm {

class SettingsWindow;
struct ShellContext;

// The main window's twelve tabs, each maker paired with its tag: a maker
// makes the tab's model from what that model needs out of context (which
// must outlive the pages) and hands it to the tab's view, which owns it.
SettingsPages standardSettingsPages(ShellContext &context);

// The main window as the shell builds it, opening on startTab: a model over
// the store's signed-in user in the application's language, handed to the
// window, which owns it.
SettingsWindow *makeSettingsWindow(ShellContext &context, SettingsTab::Tag startTab);

} // namespace qm
