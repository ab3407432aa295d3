#include "Views/SettingsTabs/CreateRuleSheet.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Colors/DarkTheme.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/CreateRuleModel.h"
#include "ViewModels/UserErrorText.h"
#include "Views/SettingsTabs/AppPicker.h"
#include "Views/SettingsTabs/CategoryCell.h"
#include "Views/SettingsTabs/PolicyCard.h"
#include "Views/SettingsTabs/RoundedPanel.h"
#include "Views/SettingsTabs/StepIndicator.h"
#include "Views/SettingsTabs/WebsiteEditor.h"
#include "Views/ShellContext.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

QVBoxLayout *header(QLabel *title, QLabel *description)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(title);
    column->addWidget(description);
    return column;
}

QLabel *titleLabel(const char *name)
{
    return plainLabel({}, SystemFont::font(18, QFont::Medium), Qt::white, name);
}

QLabel *descriptionLabel(const char *name)
{
    return wrappedPlainLabel({}, SystemFont::font(14), Color::qmTextSecondary(), Qt::AlignLeft, name);
}

QHBoxLayout *bottomBar(QWidget *leading, QWidget *trailing)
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

void setSymbol(QLabel *label, const QString &symbol)
{
    label->setPixmap(SystemSymbol::pixmap(symbol, 12, Color::qmTextSecondary(), label->devicePixelRatioF()));
}

// A summary line: a symbol before its text.
QHBoxLayout *symbolLine(QLabel *icon, QLabel *text)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(icon);
    line->addWidget(text);
    return line;
}

} // namespace

CreateRuleSheet::CreateRuleSheet(CreateRuleModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("createRuleSheet"));
    setFixedSize(kWidth, kHeight);
    setPalette(DarkTheme::palette());
    setAutoFillBackground(false);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *indicatorRow = new QHBoxLayout;
    indicatorRow->setContentsMargins(24, 20, 24, 0);
    m_steps = new StepIndicator(3);
    m_steps->setObjectName(QStringLiteral("steps"));
    indicatorRow->addWidget(m_steps);
    root->addLayout(indicatorRow);

    m_pages = new QStackedWidget;
    m_pages->addWidget(buildCategoryStep());
    m_pages->addWidget(buildContentStep());
    m_pages->addWidget(buildPolicyStep());
    root->addWidget(m_pages, 1);

    m_picker->setApps(m_model.input().installedApps);
    connect(&m_model, &CreateRuleModel::contentChanged, this, &CreateRuleSheet::apply);
    connect(&m_model, &CreateRuleModel::finished, this, &QDialog::accept);
    apply();
}

CreateRuleSheet::~CreateRuleSheet()
{
    // The fields report their last edits while they are taken down; the
    // sheet no longer listens by then.
    disconnect(&m_model, nullptr, this, nullptr);
    m_customName->disconnect(this);
    m_websites->disconnect(this);
    m_picker->disconnect(this);
}

CreateRuleSheet *CreateRuleSheet::present(ShellContext &context, QWidget *parent)
{
    auto *model = new CreateRuleModel({context.state, context.services.catalogue, context.services.clock});
    auto *sheet = new CreateRuleSheet(*model, parent);
    model->setParent(sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
    return sheet;
}

QWidget *CreateRuleSheet::buildCategoryStep()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    m_categoryTitle = titleLabel("categoryTitle");
    m_categoryDescription = descriptionLabel("categoryDescription");
    column->addLayout(header(m_categoryTitle, m_categoryDescription));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    const CreateRuleContent &content = m_model.content();
    for (qsizetype i = 0; i < content.categories.size(); ++i) {
        const CreateRuleContent::Category &category = content.categories.at(i);
        auto *cell = new CategoryCell(category.emoji, category.label);
        cell->setObjectName(QStringLiteral("category_") + category.key);
        connect(cell, &QAbstractButton::clicked, this, [this, key = category.key] { m_model.chooseCategory(key); });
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
    QPalette fieldPalette = m_customName->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, Qt::white);
    fieldPalette.setColor(QPalette::PlaceholderText, Color::qmTextMuted());
    m_customName->setPalette(fieldPalette);
    nameLayout->addWidget(m_customName);
    connect(m_customName, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setCustomName(text); });
    column->addWidget(m_customNamePanel);

    column->addStretch();
    m_cancel = ghostButton("cancel");
    m_categoryNext = gradientButton(QStringLiteral("arrow.right"), 140, "categoryNext");
    connect(m_cancel, &QAbstractButton::clicked, this, &CreateRuleSheet::reject);
    connect(m_categoryNext, &QAbstractButton::clicked, this, [this] { m_model.next(); });
    column->addLayout(bottomBar(m_cancel, m_categoryNext));
    return page;
}

QWidget *CreateRuleSheet::buildContentStep()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    m_contentTitle = titleLabel("contentTitle");
    m_contentDescription = descriptionLabel("contentDescription");
    column->addLayout(header(m_contentTitle, m_contentDescription));

    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(8);
    for (const CreateRuleContent::Mode &mode : m_model.content().modes) {
        auto *chip = new QMCapsuleChip(mode.label, mode.symbol, QMCapsuleChip::accentTint(), 12);
        chip->setObjectName(QStringLiteral("mode_") + mode.key);
        connect(chip, &QAbstractButton::clicked, this, [this, key = mode.key] { m_model.chooseMode(key); });
        modeRow->addWidget(chip);
        m_modes << chip;
    }
    modeRow->addStretch();
    column->addLayout(modeRow);

    m_modePages = new QStackedWidget;
    m_picker = new AppPicker;
    m_picker->setSpacing(16);
    connect(m_picker, &AppPicker::appToggled, this, [this](const QString &id) { m_model.toggleApp(id); });
    connect(m_picker, &AppPicker::searchTextEdited, this,
            [this](const QString &text) { m_model.setAppSearchText(text); });
    m_modePages->addWidget(m_picker);

    const WebsitesPane websites = WebsitesPane::make();
    QWidget *websitesPane = websites.pane;
    QVBoxLayout *websitesColumn = websites.column;
    m_websitesLabel = websites.caption;
    m_websites = websites.editor;
    connect(m_websites, &QPlainTextEdit::textChanged, this,
            [this] { m_model.setCustomDomains(m_websites->toPlainText()); });
    m_websitesError = wrappedPlainLabel({}, SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft, "websitesError");
    websitesColumn->addWidget(m_websitesError);
    m_modePages->addWidget(websitesPane);
    column->addWidget(m_modePages, 1);

    m_contentBack = ghostButton("contentBack");
    m_contentNext = gradientButton(QStringLiteral("arrow.right"), 140, "contentNext");
    connect(m_contentBack, &QAbstractButton::clicked, this, [this] { m_model.back(); });
    connect(m_contentNext, &QAbstractButton::clicked, this, [this] { m_model.next(); });
    column->addLayout(bottomBar(m_contentBack, m_contentNext));
    return page;
}

QWidget *CreateRuleSheet::buildPolicyStep()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("policyScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    m_policyTitle = titleLabel("policyTitle");
    m_policyDescription = descriptionLabel("policyDescription");
    column->addLayout(header(m_policyTitle, m_policyDescription));

    auto *cards = new QVBoxLayout;
    cards->setSpacing(10);
    for (const CreateRuleContent::Policy &policy : m_model.content().policies) {
        auto *card = new PolicyCard(policy.symbol, policy.title, policy.description);
        card->setObjectName(QStringLiteral("policy_") + policy.key);
        connect(card, &QAbstractButton::clicked, this, [this, key = policy.key] { m_model.choosePolicy(key); });
        cards->addWidget(card);
        m_policies << card;
    }
    column->addLayout(cards);

    m_cooldown = new QWidget;
    auto *cooldownColumn = new QVBoxLayout(m_cooldown);
    cooldownColumn->setContentsMargins(0, 0, 0, 0);
    cooldownColumn->setSpacing(8);
    QFont captionFont = SystemFont::font(10, QFont::Medium);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    m_cooldownCaption = plainLabel({}, captionFont, Color::qmTextMuted(), "cooldownCaption");
    cooldownColumn->addWidget(m_cooldownCaption);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const CreateRuleContent::CooldownChoice &choice : m_model.content().cooldownChoices) {
        auto *chip = new QMCapsuleChip(choice.label, {}, QMCapsuleChip::accentSolid(), 13);
        chip->setObjectName(QStringLiteral("hours_") + QString::number(choice.hours));
        connect(chip, &QAbstractButton::clicked, this,
                [this, hours = choice.hours] { m_model.chooseCooldownHours(hours); });
        chips->addWidget(chip);
        m_cooldownChips << chip;
    }
    chips->addStretch();
    cooldownColumn->addLayout(chips);
    column->addWidget(m_cooldown);

    auto *summary = new RoundedPanel(Color::qmGlass(), 10);
    summary->setObjectName(QStringLiteral("summary"));
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(14, 14, 14, 14);
    summaryColumn->setSpacing(8);
    m_summaryHeading = plainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), "summaryHeading");
    summaryColumn->addWidget(m_summaryHeading);
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(16);
    const QFont summaryFont = SystemFont::font(12);
    auto *categoryIcon = new QLabel;
    setSymbol(categoryIcon, QStringLiteral("tag"));
    m_summaryCategory = plainLabel({}, summaryFont, Color::qmTextSecondary(), "summaryCategory");
    m_summaryContentIcon = new QLabel;
    m_summaryContent = plainLabel({}, summaryFont, Color::qmTextSecondary(), "summaryContent");
    auto *policyIcon = new QLabel;
    setSymbol(policyIcon, QStringLiteral("lock"));
    m_summaryPolicy = plainLabel({}, summaryFont, Color::qmTextSecondary(), "summaryPolicy");
    summaryRow->addLayout(symbolLine(categoryIcon, m_summaryCategory));
    summaryRow->addLayout(symbolLine(m_summaryContentIcon, m_summaryContent));
    summaryRow->addLayout(symbolLine(policyIcon, m_summaryPolicy));
    summaryRow->addStretch();
    summaryColumn->addLayout(summaryRow);
    column->addWidget(summary);
    column->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    m_failure = wrappedPlainLabel({}, SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft, "failure");
    m_failure->setContentsMargins(24, 8, 24, 0);
    outer->addWidget(m_failure);

    auto *barHolder = new QVBoxLayout;
    barHolder->setContentsMargins(24, 12, 24, 20);
    m_policyBack = ghostButton("policyBack");
    m_create = gradientButton(QStringLiteral("checkmark"), 200, "create");
    connect(m_policyBack, &QAbstractButton::clicked, this, [this] { m_model.back(); });
    connect(m_create, &QAbstractButton::clicked, this, [this] { m_model.create(); });
    barHolder->addLayout(bottomBar(m_policyBack, m_create));
    outer->addLayout(barHolder);
    return page;
}

void CreateRuleSheet::apply()
{
    const CreateRuleContent &c = m_model.content();
    const CreateRuleInput &in = m_model.input();

    m_steps->setFilled(c.filledSteps);
    m_pages->setCurrentIndex(c.step - 1);

    m_cancel->setTitle(c.cancelTitle);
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
    m_categoryNext->setTitle(c.nextTitle);

    m_contentTitle->setText(c.contentTitle);
    m_contentDescription->setText(c.contentDescription);
    for (qsizetype i = 0; i < m_modes.size() && i < c.modes.size(); ++i) {
        m_modes[i]->setTitle(c.modes[i].label);
        m_modes[i]->setChecked(c.modes[i].current);
    }
    m_modePages->setCurrentIndex(c.showsPicker ? 0 : 1);
    m_picker->setContent(c.picker);
    m_picker->setChosen(in.selectedApps);
    m_picker->setSearchText(in.appSearchText);
    m_websitesLabel->setText(c.websitesLabel);
    if (m_websites->toPlainText() != in.customDomains)
        m_websites->setPlainText(in.customDomains);
    m_websites->setInvalidLines(c.invalidWebsiteLines);
    m_websitesError->setText(c.websitesError.value_or(QString()));
    m_websitesError->setVisible(c.websitesError.has_value());
    m_contentBack->setTitle(c.backTitle);
    m_contentNext->setTitle(c.nextTitle);
    m_contentNext->setEnabled(c.contentNextEnabled);

    m_policyTitle->setText(c.policyTitle);
    m_policyDescription->setText(c.policyDescription);
    for (qsizetype i = 0; i < m_policies.size() && i < c.policies.size(); ++i) {
        m_policies[i]->setTexts(c.policies[i].title, c.policies[i].description);
        m_policies[i]->setSelected(c.policies[i].selected);
    }
    m_cooldown->setVisible(c.showsCooldown);
    m_cooldownCaption->setText(c.cooldownCaption);
    for (qsizetype i = 0; i < m_cooldownChips.size() && i < c.cooldownChoices.size(); ++i)
        m_cooldownChips[i]->setChecked(c.cooldownChoices[i].selected);
    m_summaryHeading->setText(c.summary.heading);
    m_summaryCategory->setText(c.summary.category);
    setSymbol(m_summaryContentIcon, c.summary.contentSymbol);
    m_summaryContent->setText(c.summary.content);
    m_summaryPolicy->setText(c.summary.policy);
    m_failure->setText(c.failure ? userErrorText(c.failure) : QString());
    m_failure->setVisible(bool(c.failure));
    m_policyBack->setTitle(c.backTitle);
    m_policyBack->setEnabled(c.canLeave);
    m_create->setTitle(c.createTitle);
    m_create->setSymbol(c.createSymbol);
    m_create->setEnabled(c.createEnabled);
}

void CreateRuleSheet::reject()
{
    // While the backend is deciding, the sheet stays: its choices are what
    // a failure lets the user try again with.
    if (!m_model.content().canLeave)
        return;
    QDialog::reject();
}

void CreateRuleSheet::closeEvent(QCloseEvent *event)
{
    if (!m_model.content().canLeave) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CreateRuleSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::qmBgPrimary());
}

} // namespace qm
