/*
 * Stacks two pages: first the AppPicker, then a column holding a caption over the WebsiteEditor,
 * inside a glass panel whose focus ring follows the editor. showApps switches between them, and
 * the column is handed out so a sheet can add widgets below the field.
 */
#include "Views/Kit/AppsOrWebsitesPane.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/AppPicker.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/WebsiteEditor.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

AppsOrWebsitesPane::AppsOrWebsitesPane(QWidget *parent)
    : QStackedWidget(parent)
{
    m_picker = new AppPicker;
    addWidget(m_picker);

    auto *websites = new QWidget;
    m_websitesColumn = new QVBoxLayout(websites);
    m_websitesColumn->setContentsMargins(0, 0, 0, 0);
    m_websitesColumn->setSpacing(8);
    m_caption = plainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), "websitesLabel");
    m_websitesColumn->addWidget(m_caption);
    auto *field = new RoundedPanel(Color::qmGlass(), 8);
    auto *fieldLayout = new QVBoxLayout(field);
    fieldLayout->setContentsMargins(8, 8, 8, 8);
    m_editor = new WebsiteEditor;
    m_editor->setObjectName(QStringLiteral("websites"));
    fieldLayout->addWidget(m_editor);
    field->showFocusRingOf(m_editor);
    // Stretch 1 gives the editor's panel the column's spare height.
    m_websitesColumn->addWidget(field, 1);
    addWidget(websites);
}

void AppsOrWebsitesPane::showApps(bool apps)
{
    // Relies on the order the pages were added: index 0 is the picker, index 1 the websites page.
    setCurrentIndex(apps ? 0 : 1);
}

} // namespace qm
