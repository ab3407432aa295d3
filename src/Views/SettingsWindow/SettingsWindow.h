#pragma once

#include <QWidget>

namespace qm {

struct ShellContext;

// The main window. It starts on the given tab and, while it exists, follows
// the requests to show another tab.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    SettingsWindow(ShellContext &context, int startTab, QWidget *parent = nullptr);

    void selectTab(int tag);

private:
    ShellContext &m_context;
    int m_tab = 0;
};

} // namespace qm
