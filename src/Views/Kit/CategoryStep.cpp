/*
 * make builds the page and returns a CategoryStep that points at its parts; show and
 * showCategories then push the content's texts and choices into those parts, so make has to run
 * first.
 */
#include "Views/Kit/CategoryStep.h"

#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/SheetKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kColumns = 3;

} // namespace

CategoryStep CategoryStep::make(const QList<GlyphCell *> &cells)
{
    CategoryStep step;
    step.cells = cells;
    step.page = new QWidget;
    step.column = sheet::column(step.page, 24, 20);
    step.title = sheet::title("categoryTitle");
    step.description = sheet::description("categoryDescription");
    step.column->addLayout(sheet::heading(step.title, step.description));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    for (qsizetype i = 0; i < cells.size(); ++i)
        grid->addWidget(cells.at(i), int(i / kColumns), int(i % kColumns));
    step.column->addLayout(grid);

    step.customName = new QLineEdit;
    step.customName->setObjectName(QStringLiteral("customName"));
    step.customNamePanel = sheet::fieldPanel(step.customName, SystemFont::font(13), 10);
    step.column->addWidget(step.customNamePanel);
    step.column->addStretch();
    return step;
}

void CategoryStep::show(const QString &titleText, const QString &descriptionText, bool showsCustomName,
                        const QString &customNamePlaceholder, const QString &name) const
{
    title->setText(titleText);
    description->setText(descriptionText);
    customNamePanel->setVisible(showsCustomName);
    customName->setPlaceholderText(customNamePlaceholder);
    // The field is synced to the model's name whether or not the panel is visible.
    sheet::syncText(customName, name);
}

} // namespace qm
