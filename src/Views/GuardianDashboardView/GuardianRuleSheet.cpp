#include "Views/GuardianDashboardView/GuardianRuleSheet.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetModel.h"
#include "Views/GuardianDashboardView/SymbolCategoryCell.h"
#include "Views/Kit/AppPicker.h"
#include "Views/Kit/CategoryStep.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/SheetKit.h"
#include "Views/Kit/StepIndicator.h"

#include <QFontDatabase>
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
    m_steps = sheet::addStepIndicator(root, 2);

    m_pages = new QStackedWidget;
    m_pages->addWidget(buildCategoryStep());
    m_pages->addWidget(buildContentStep());
    root->addWidget(m_pages, 1);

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
    connect(m_categoryStep.customName, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setCustomName(text);
    });

    m_categoryFailure = sheet::failureLine("categoryFailure");
    m_categoryStep.column->addWidget(m_categoryFailure);
    m_cancel = sheet::ghostButton("cancel");
    m_next = sheet::gradientButton(QStringLiteral("arrow.right"), 130, "next");
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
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

    m_modePages = new QStackedWidget;
    m_picker = new AppPicker;
    connect(m_picker, &AppPicker::appToggled, this, [this](const QString &id) {
        if (m_model)
            m_model->toggleApp(id);
    });
    connect(m_picker, &AppPicker::searchTextEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setAppSearchText(text);
    });
    m_modePages->addWidget(m_picker);

    auto *domainsPanel = new RoundedPanel(Color::qmGlass(), 8);
    auto *domainsLayout = new QVBoxLayout(domainsPanel);
    domainsLayout->setContentsMargins(8, 8, 8, 8);
    m_domains = new QPlainTextEdit;
    m_domains->setObjectName(QStringLiteral("domains"));
    m_domains->setFrameShape(QFrame::NoFrame);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    m_domains->setFont(mono);
    m_domains->setTabChangesFocus(true);
    m_domains->viewport()->setAutoFillBackground(false);
    sheet::clearField(m_domains);
    domainsLayout->addWidget(m_domains);
    connect(m_domains, &QPlainTextEdit::textChanged, this, [this] {
        if (m_model)
            m_model->setCustomDomains(m_domains->toPlainText());
    });
    m_modePages->addWidget(domainsPanel);
    column->addWidget(m_modePages, 1);

    m_contentFailure = sheet::failureLine("contentFailure");
    column->addWidget(m_contentFailure);
    m_back = sheet::ghostButton("back");
    m_create = sheet::gradientButton(QStringLiteral("checkmark"), 160, "create");
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->back();
    });
    connect(m_create, &QAbstractButton::clicked, this, [this] {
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
    m_pages->setCurrentIndex(c.step == 2 ? 1 : 0);

    m_categoryStep.show(c.categoryTitle, c.categoryDescription, c.showsCustomName, c.customNamePlaceholder,
                        in.customName);
    m_categoryStep.showCategories(c.categories);
    m_cancel->setTitle(c.cancelTitle);
    m_next->setTitle(c.nextTitle);

    m_contentTitle->setText(c.contentTitle);
    sheet::showChips(m_modes, c.modes, &GuardianRuleSheetContent::Mode::label,
                     &GuardianRuleSheetContent::Mode::current);
    m_modePages->setCurrentIndex(c.showsApps ? 0 : 1);
    sheet::showPicker(m_picker, c.picker, in.selectedApps, in.appSearchText);
    sheet::syncText(m_domains, in.customDomains);
    m_back->setTitle(c.backTitle);
    m_create->setTitle(c.createTitle);
    m_create->setSymbol(c.createSymbol);
    m_create->setEnabled(c.createEnabled);

    sheet::showText(m_categoryFailure, c.failureText);
    sheet::showText(m_contentFailure, c.failureText);
}

} // namespace qm
