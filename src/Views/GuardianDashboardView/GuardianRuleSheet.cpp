/*
 * Builds the two-step rule sheet and mirrors its model. The constructor puts both pages, the
 * category step and the content step, into a stacked widget. It gives the picker the installed
 * apps, then applies the content now and on every contentChanged. Each input is forwarded to a
 * model method behind the QPointer check. apply writes content and input back, choosing the page,
 * the chips' state and the texts. The destructor disconnects the text fields and the picker from
 * this sheet before its children are taken down.
 */
#include "Views/GuardianDashboardView/GuardianRuleSheet.h"

#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetModel.h"
#include "Views/GuardianDashboardView/SymbolCategoryCell.h"
#include "Views/Kit/AppPicker.h"
#include "Views/Kit/AppsOrWebsitesPane.h"
#include "Views/Kit/CategoryStep.h"
#include "Views/Kit/SheetKit.h"
#include "Views/Kit/StepIndicator.h"
#include "Views/Kit/WebsiteEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qm {

GuardianRuleSheet::GuardianRuleSheet(GuardianRuleSheetModel &model, QWidget *parent)
    : GuardianSheetDialog(model, QStringLiteral("guardianRuleSheet"), {kWidth, kHeight}, parent)
    , m_model(&model)
{
    QVBoxLayout *root = sheet::column(this, 0, 0);
    // The indicator counts two steps, one per page of m_pages.
    m_steps = sheet::addStepIndicator(root, 2);

    m_pages = new QStackedWidget;
    // The order fixes the indices apply relies on: 0 is the category step, 1 is the content step.
    m_pages->addWidget(buildCategoryStep());
    m_pages->addWidget(buildContentStep());
    root->addWidget(m_pages, 1);

    // The installed apps are handed over once here; apply afterwards passes only the picker
    // content, the selection and the search text.
    m_picker->setApps(model.input().installedApps);
    connect(&model, &GuardianRuleSheetModel::contentChanged, this, &GuardianRuleSheet::apply);
    apply();
}

GuardianRuleSheet::~GuardianRuleSheet()
{
    // The fields report their last edits while they are taken down; nobody
    // listens by then.
    m_categoryStep.customName->disconnect(this);
    m_domains->disconnect(this);
    m_picker->disconnect(this);
}

// The cells are made once from the categories the content holds now, and apply later passes the
// full list to showCategories. Each cell is named category_ plus its key, so key k gives
// category_k.
QWidget *GuardianRuleSheet::buildCategoryStep()
{
    QList<GlyphCell *> cells;
    for (const auto &category : m_model->content().categories) {
        auto *cell = new SymbolCategoryCell(category.symbol, category.label);
        cell->setObjectName(QStringLiteral("category_") + category.key);
        connect(cell, &QAbstractButton::clicked, this, [this, key = category.key] {
            if (m_model)
                m_model->chooseCategory(key);
        });
        cells << cell;
    }
    m_categoryStep = CategoryStep::make(cells);
    // textEdited reports only typing, not text set by code, so the name apply puts into the field
    // through show does not echo back to the model.
    connect(m_categoryStep.customName, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setCustomName(text);
    });

    m_categoryFailure = sheet::failureLine("categoryFailure");
    m_categoryStep.column->addWidget(m_categoryFailure);
    m_cancel = sheet::ghostButton("cancel");
    m_next = sheet::gradientButton(QStringLiteral("arrow.right"), 130, "next");
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // Next only asks the model; the page changes when the content reports step 2 and apply runs.
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->next();
    });
    m_categoryStep.column->addLayout(sheet::buttonBar(m_cancel, m_next));
    return m_categoryStep.page;
}

QWidget *GuardianRuleSheet::buildContentStep()
{
    auto *page = new QWidget;
    QVBoxLayout *column = sheet::column(page, 24, 14);
    m_contentTitle = sheet::title("contentTitle");
    column->addWidget(m_contentTitle);

    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(8);
    // One chip per mode, made once and named mode_ plus the key; apply sets their labels and
    // current state through showChips.
    for (const auto &mode : m_model->content().modes) {
        auto *chip = new QMCapsuleChip(mode.label, mode.symbol, QMCapsuleChip::accentTint(), 12);
        chip->setPadding(12, 7);
        chip->setObjectName(QStringLiteral("mode_") + mode.key);
        connect(chip, &QAbstractButton::clicked, this, [this, key = mode.key] {
            if (m_model)
                m_model->chooseMode(key);
        });
        modeRow->addWidget(chip);
        m_modes << chip;
    }
    modeRow->addStretch();
    column->addLayout(modeRow);

    m_modePages = new AppsOrWebsitesPane;
    m_picker = m_modePages->picker();
    connect(m_picker, &AppPicker::appToggled, this, [this](const QString &id) {
        if (m_model)
            m_model->toggleApp(id);
    });
    connect(m_picker, &AppPicker::searchTextEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setAppSearchText(text);
    });

    // This sheet shows the field without a caption.
    m_modePages->caption()->hide();
    m_domains = m_modePages->editor();
    m_domains->setObjectName(QStringLiteral("domains"));
    // QPlainTextEdit has no edit-only signal, so this fires for any change of the text, and the
    // whole text is sent each time.
    connect(m_domains, &QPlainTextEdit::textChanged, this, [this] {
        if (m_model)
            m_model->setCustomDomains(m_domains->toPlainText());
    });
    m_websitesError = sheet::websitesProblemLine("websitesError");
    m_modePages->websitesColumn()->addWidget(m_websitesError);
    column->addWidget(m_modePages, 1);

    m_contentFailure = sheet::failureLine("contentFailure");
    column->addWidget(m_contentFailure);
    m_back = sheet::ghostButton("back");
    m_create = sheet::gradientButton(QStringLiteral("checkmark"), 160, "create");
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->back();
    });
    sheet::onMainButton(m_create, m_domains, [this] {
        if (m_model)
            m_model->create();
    });
    column->addLayout(sheet::buttonBar(m_back, m_create));
    return page;
}

void GuardianRuleSheet::apply()
{
    if (!m_model)
        return;
    const GuardianRuleSheetContent &c = m_model->content();
    const GuardianRuleSheetInput &in = m_model->input();

    m_steps->setFilled(c.filledSteps);
    // Step 2 shows the content page; any other value, such as 1, shows the category page.
    m_pages->setCurrentIndex(c.step == 2 ? 1 : 0);

    m_categoryStep.show(c.categoryTitle, c.categoryDescription, c.showsCustomName, c.customNamePlaceholder,
                        in.customName);
    m_categoryStep.showCategories(c.categories);
    m_cancel->setTitle(c.cancelTitle);
    m_next->setTitle(c.nextTitle);

    m_contentTitle->setText(c.contentTitle);
    // The member pointers tell showChips which field of each mode gives the label and which marks
    // the current one, matched to m_modes by position.
    sheet::showChips(m_modes, c.modes, &GuardianRuleSheetContent::Mode::label,
                     &GuardianRuleSheetContent::Mode::current);
    m_modePages->showApps(c.showsApps);
    sheet::showPicker(m_picker, c.picker, in.selectedApps, in.appSearchText);
    sheet::syncText(m_domains, in.customDomains);
    m_domains->setInvalidLines(c.invalidWebsiteLines);
    sheet::showText(m_websitesError, c.websitesError);
    m_back->setTitle(c.backTitle);
    m_create->setTitle(c.createTitle);
    m_create->setSymbol(c.createSymbol);
    m_create->setEnabled(c.createEnabled);

    // The same failure text goes to both pages, so it is visible whichever page is current.
    sheet::showText(m_categoryFailure, c.failureText);
    sheet::showText(m_contentFailure, c.failureText);
}

} // namespace qm
