#include "Views/SettingsWindow/SettingsWindow.h"

#include "Platform/AppEvents.h"
#include "Views/Shell/PlaceholderView.h"
#include "Views/ShellContext.h"

#include <QVBoxLayout>

namespace qm {

SettingsWindow::SettingsWindow(ShellContext &context, int startTab, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Quillmoor"));
    setMinimumSize(700, 500);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PlaceholderView(QStringLiteral("Quillmoor"), this));
    selectTab(startTab);
    connect(&m_context.events, &AppEvents::qmNavigateToTab, this, &SettingsWindow::selectTab);
}

void SettingsWindow::selectTab(int tag)
{
    m_tab = tag;
}

} // namespace qm
