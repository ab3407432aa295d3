#include "Views/GuardianDashboardView/GuardianRuleSheet.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Colors/DarkTheme.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetModel.h"
#include "ViewModels/UserErrorText.h"
#include "Views/GuardianDashboardView/SymbolCategoryCell.h"
#include "Views/SettingsTabs/AppPicker.h"
#include "Views/SettingsTabs/RoundedPanel.h"
#include "Views/SettingsTabs/StepIndicator.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

QHBoxLayout *buttonRow(QWidget *leading, QWidget *trailing)
{
    auto *bar = new QHBoxLayout;
    bar->addWidget(leading);
    bar->addStretch();
    bar->addWidget(trailing);
    return bar;
}

QMGradientButton *gradientButton(const QString &symbol, int width, const char *name)
{
    auto *button = new QMGradientButton({}, symbol, true);
    button->setFixedWidth(width);
    button->setObjectName(QLatin1String(name));
    return button;
}

QMButton *ghostButton(const char *name)
{
    auto *button = new QMButton({}, {}, QMButton::Style::ghost);
    button->setObjectName(QLatin1String(name));
    return button;
}

QLabel *failureLabel(const char *name)
{
    QLabel *label = wrappedPlainLabel({}, SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft, name);
    label->hide();
    return label;
}

void transparentField(QWidget *field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, Color::qmTextMuted());
    field->setPalette(palette);
}

} // namespace

GuardianRuleSheet::GuardianRuleSheet(GuardianRuleSheetModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(&model)
{
    setObjectName(QStringLiteral("guardianRuleSheet"));
    setFixedSize(kWidth, kHeight);
    setPalette(DarkTheme::palette());
    setAutoFillBackground(false);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *barRow = new QHBoxLayout;
    barRow->setContentsMargins(24, 20, 24, 0);
    m_steps = new StepIndicator(2);
    m_steps->setObjectName(QStringLiteral("steps"));
    barRow->addWidget(m_steps);
    root->addLayout(barRow);

    m_pages = new QStackedWidget;
    m_pages->addWidget(buildCategoryStep());
    m_pages->addWidget(buildContentStep());
    root->addWidget(m_pages, 1);

    m_picker->setApps(model.input().installedApps);
    connect(&model, &GuardianRuleSheetModel::contentChanged, this, &GuardianRuleSheet::apply);
    connect(&model, &GuardianRuleSheetModel::finished, this, &QDialog::accept);
    // A sheet whose model went with its owner has nothing left to show.
    connect(&model, &QObject::destroyed, this, &QDialog::reject);
    apply();
}

GuardianRuleSheet::~GuardianRuleSheet()
{
    // The fields report their last edits while they are taken down; nobody
    // listens by then.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_customName->disconnect(this);
    m_domains->disconnect(this);
    m_picker->disconnect(this);
}

void GuardianRuleSheet::done(int result)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    QDialog::done(result);
}

QWidget *GuardianRuleSheet::buildCategoryStep()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    m_categoryTitle = plainLabel({}, SystemFont::font(18, QFont::Medium), Qt::white, "categoryTitle");
    m_categoryDescription
        = wrappedPlainLabel({}, SystemFont::font(14), Color::qmTextSecondary(), Qt::AlignLeft, "categoryDescription");
    heading->addWidget(m_categoryTitle);
    heading->addWidget(m_categoryDescription);
    column->addLayout(heading);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    const auto &categories = m_model->content().categories;
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const auto &category = categories.at(i);
        auto *cell = new SymbolCategoryCell(category.symbol, category.label);
        cell->setObjectName(QStringLiteral("category_") + category.key);
        connect(cell, &QAbstractButton::clicked, this, [this, key = category.key] {
            if (m_model)
                m_model->chooseCategory(key);
        });
        grid->addWidget(cell, int(i / 3), int(i % 3));
        m_categories << cell;
    }
    column->addLayout(grid);

    m_customNamePanel = new RoundedPanel(Color::qmGlass(), 8);
    auto *nameLayout = new QHBoxLayout(m_customNamePanel);
    nameLayout->setContentsMargins(10, 10, 10, 10);
    m_customName = new QLineEdit;
    m_customName->setObjectName(QStringLiteral("customName"));
    m_customName->setFrame(false);
    m_customName->setFont(SystemFont::font(13));
    transparentField(m_customName);
    nameLayout->addWidget(m_customName);
    connect(m_customName, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setCustomName(text);
    });
    column->addWidget(m_customNamePanel);

    column->addStretch();
    m_categoryFailure = failureLabel("categoryFailure");
    column->addWidget(m_categoryFailure);
    m_cancel = ghostButton("cancel");
    m_next = gradientButton(QStringLiteral("arrow.right"), 130, "next");
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->next();
    });
    column->addLayout(buttonRow(m_cancel, m_next));
    return page;
}

QWidget *GuardianRuleSheet::buildContentStep()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    m_contentTitle = plainLabel({}, SystemFont::font(18, QFont::Medium), Qt::white, "contentTitle");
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
    transparentField(m_domains);
    domainsLayout->addWidget(m_domains);
    connect(m_domains, &QPlainTextEdit::textChanged, this, [this] {
        if (m_model)
            m_model->setCustomDomains(m_domains->toPlainText());
    });
    m_modePages->addWidget(domainsPanel);
    column->addWidget(m_modePages, 1);

    m_contentFailure = failureLabel("contentFailure");
    column->addWidget(m_contentFailure);
    m_back = ghostButton("back");
    m_create = gradientButton(QStringLiteral("checkmark"), 160, "create");
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->back();
    });
    connect(m_create, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->create();
    });
    column->addLayout(buttonRow(m_back, m_create));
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

    m_categoryTitle->setText(c.categoryTitle);
    m_categoryDescription->setText(c.categoryDescription);
    for (qsizetype i = 0; i < m_categories.size() && i < c.categories.size(); ++i) {
        m_categories[i]->setLabel(c.categories[i].label);
        m_categories[i]->setChosen(c.categories[i].chosen);
    }
    m_customNamePanel->setVisible(c.showsCustomName);
    m_customName->setPlaceholderText(c.customNamePlaceholder);
    if (m_customName->text() != in.customName)
        m_customName->setText(in.customName);
    m_cancel->setTitle(c.cancelTitle);
    m_next->setTitle(c.nextTitle);

    m_contentTitle->setText(c.contentTitle);
    for (qsizetype i = 0; i < m_modes.size() && i < c.modes.size(); ++i) {
        m_modes[i]->setTitle(c.modes[i].label);
        m_modes[i]->setChecked(c.modes[i].current);
    }
    m_modePages->setCurrentIndex(c.showsApps ? 0 : 1);
    m_picker->setContent(c.picker);
    m_picker->setChosen(in.selectedApps);
    m_picker->setSearchText(in.appSearchText);
    if (m_domains->toPlainText() != in.customDomains)
        m_domains->setPlainText(in.customDomains);
    m_back->setTitle(c.backTitle);
    m_create->setTitle(c.createTitle);
    m_create->setSymbol(c.createSymbol);
    m_create->setEnabled(c.createEnabled);

    const QString failure = c.failure ? userErrorText(c.failure) : QString();
    for (QLabel *label : {m_categoryFailure, m_contentFailure}) {
        label->setText(failure);
        label->setVisible(bool(c.failure));
    }
}

void GuardianRuleSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::qmBgPrimary());
}

} // namespace qm
