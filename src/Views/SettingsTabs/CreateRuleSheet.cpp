/*
 * Builds the three-step rule sheet once and then drives it entirely from CreateRuleModel. Each
 * click or edit calls a model method, and the model's contentChanged signal runs apply, which
 * copies the model's content and input back into the controls of all three pages. The pages sit in
 * a QStackedWidget that a StepCrossfade switches to the model's current step as apply's last act.
 * Controls made from the content's lists carry their item's key in their object name and are
 * matched to the content by position in apply. finished accepts the dialog, while reject and
 * closeEvent refuse to leave whenever the content says the sheet cannot.
 */
#include "Views/SettingsTabs/CreateRuleSheet.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/CreateRuleModel.h"
#include "Views/Kit/AppPicker.h"
#include "Views/Kit/AppsOrWebsitesPane.h"
#include "Views/Kit/CategoryCell.h"
#include "Views/Kit/CategoryStep.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/SheetKit.h"
#include "Views/Kit/StepCrossfade.h"
#include "Views/Kit/StepIndicator.h"
#include "Views/Kit/WebsiteEditor.h"
#include "Views/SettingsTabs/PolicyCard.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// The symbol is rendered at 12, in the secondary text colour, for the label's own device pixel
// ratio.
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
    : SheetDialog(QStringLiteral("createRuleSheet"), {kWidth, kHeight}, parent)
    , m_model(model)
{
    // The root column has no margins; each page sets its own.
    QVBoxLayout *root = sheet::column(this, 0, 0);
    // Three capsules, one per page.
    m_steps = sheet::addStepIndicator(root, 3);

    m_pages = new QStackedWidget;
    // The order of addWidget gives the pages indexes 0, 1 and 2, which apply's fadeTo(c.step - 1)
    // relies on: step 1 is the category page.
    m_pages->addWidget(buildCategoryStep());
    m_pages->addWidget(buildContentStep());
    m_pages->addWidget(buildPolicyStep());
    root->addWidget(m_pages, 1);
    // The crossfade works over the stacked pages against the sheet's primary background colour.
    m_stepChange = new StepCrossfade(m_pages, Color::qmBgPrimary());

    // m_picker only exists once buildContentStep has run. The installed apps are handed over once
    // here, while apply refreshes the selection and search on every change.
    m_picker->setApps(m_model.input().installedApps);
    connect(&m_model, &CreateRuleModel::contentChanged, this, &CreateRuleSheet::apply);
    connect(&m_model, &CreateRuleModel::finished, this, &QDialog::accept);
    // The controls were built without their texts; this first apply fills them and shows step 1.
    apply();
}

CreateRuleSheet::~CreateRuleSheet()
{
    // The fields report their last edits while they are taken down; the
    // sheet no longer listens by then.
    disconnect(&m_model, nullptr, this, nullptr);
    // Only the connections to this sheet are cut; other listeners on these fields keep theirs.
    m_categoryStep.customName->disconnect(this);
    m_websites->disconnect(this);
    m_picker->disconnect(this);
}

QWidget *CreateRuleSheet::buildCategoryStep()
{
    QList<GlyphCell *> cells;
    // One cell per category, in content order. Each click sends the category's key, and the object
    // name is category_ followed by the key.
    for (const CreateRuleContent::Category &category : m_model.content().categories) {
        auto *cell = new CategoryCell(category.emoji, category.label);
        cell->setObjectName(QStringLiteral("category_") + category.key);
        connect(cell, &QAbstractButton::clicked, this, [this, key = category.key] { m_model.chooseCategory(key); });
        cells << cell;
    }
    m_categoryStep = CategoryStep::make(cells);
    // textEdited fires only for the user's edits, not when apply writes the model's name back, so
    // the field does not echo into setCustomName.
    connect(m_categoryStep.customName, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model.setCustomName(text); });

    m_cancel = sheet::ghostButton("cancel");
    m_categoryNext = sheet::gradientButton(QStringLiteral("arrow.right"), 140, "categoryNext");
    connect(m_cancel, &QAbstractButton::clicked, this, &CreateRuleSheet::reject);
    // Next only asks the model. Whether the step advances is the model's decision, and the page
    // change arrives through contentChanged.
    connect(m_categoryNext, &QAbstractButton::clicked, this, [this] { m_model.next(); });
    m_categoryStep.column->addLayout(sheet::buttonBar(m_cancel, m_categoryNext));
    return m_categoryStep.page;
}

QWidget *CreateRuleSheet::buildContentStep()
{
    auto *page = new QWidget;
    QVBoxLayout *column = sheet::column(page, 24, 16);
    m_contentTitle = sheet::title("contentTitle");
    m_contentDescription = sheet::description("contentDescription");
    column->addLayout(sheet::heading(m_contentTitle, m_contentDescription));

    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(8);
    for (const CreateRuleContent::Mode &mode : m_model.content().modes) {
        auto *chip = new QMCapsuleChip(mode.label, mode.symbol, QMCapsuleChip::accentTint(), 12);
        chip->setObjectName(QStringLiteral("mode_") + mode.key);
        // Each mode chip sends its key; apply later marks the current one through
        // sheet::showChips.
        connect(chip, &QAbstractButton::clicked, this, [this, key = mode.key] { m_model.chooseMode(key); });
        modeRow->addWidget(chip);
        m_modes << chip;
    }
    modeRow->addStretch();
    column->addLayout(modeRow);

    m_modePages = new AppsOrWebsitesPane;
    // The picker, caption and editor belong to the pane; the sheet keeps pointers for the
    // connections and for apply.
    m_picker = m_modePages->picker();
    m_picker->setSpacing(16);
    connect(m_picker, &AppPicker::appToggled, this, [this](const QString &id) { m_model.toggleApp(id); });
    connect(m_picker, &AppPicker::searchTextEdited, this,
            [this](const QString &text) { m_model.setAppSearchText(text); });

    m_websitesLabel = m_modePages->caption();
    m_websites = m_modePages->editor();
    // Each change of the editor's text, typed or set, sends the whole text to the model as one
    // string.
    connect(m_websites, &QPlainTextEdit::textChanged, this,
            [this] { m_model.setCustomDomains(m_websites->toPlainText()); });
    m_websitesError = sheet::websitesProblemLine("websitesError");
    // The websites problem line goes under the editor, in the pane's websites column.
    m_modePages->websitesColumn()->addWidget(m_websitesError);
    column->addWidget(m_modePages, 1);

    m_contentBack = sheet::ghostButton("contentBack");
    m_contentNext = sheet::gradientButton(QStringLiteral("arrow.right"), 140, "contentNext");
    connect(m_contentBack, &QAbstractButton::clicked, this, [this] { m_model.back(); });
    sheet::onMainButton(m_contentNext, m_websites, [this] { m_model.next(); });
    column->addLayout(sheet::buttonBar(m_contentBack, m_contentNext));
    return page;
}

QWidget *CreateRuleSheet::buildPolicyStep()
{
    auto *page = new QWidget;
    // The outer column is unpadded. The body inside the scroll area has the 24 margins, and the
    // failure line and button bar below get their own, so they stay fixed under the scrolling
    // part.
    QVBoxLayout *outer = sheet::column(page, 0, 0);
    auto *body = new QWidget;
    QVBoxLayout *column = sheet::column(body, 24, 20);
    m_policyTitle = sheet::title("policyTitle");
    m_policyDescription = sheet::description("policyDescription");
    column->addLayout(sheet::heading(m_policyTitle, m_policyDescription));

    auto *cards = new QVBoxLayout;
    cards->setSpacing(10);
    for (const CreateRuleContent::Policy &policy : m_model.content().policies) {
        auto *card = new PolicyCard(policy.symbol, policy.title, policy.description);
        card->setObjectName(QStringLiteral("policy_") + policy.key);
        // A policy card's click sends the policy's key; apply sets which card is selected.
        connect(card, &QAbstractButton::clicked, this, [this, key = policy.key] { m_model.choosePolicy(key); });
        cards->addWidget(card);
        m_policies << card;
    }
    column->addLayout(cards);

    m_cooldown = new QWidget;
    auto *cooldownColumn = new QVBoxLayout(m_cooldown);
    cooldownColumn->setContentsMargins(0, 0, 0, 0);
    cooldownColumn->setSpacing(8);
    m_cooldownCaption = sheet::caption("cooldownCaption");
    cooldownColumn->addWidget(m_cooldownCaption);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const CreateRuleContent::CooldownChoice &choice : m_model.content().cooldownChoices) {
        auto *chip = new QMCapsuleChip(choice.label, {}, QMCapsuleChip::accentSolid(), 13);
        // Cooldown chips are named hours_ followed by the number of hours, and each click sends
        // that number.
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
    // Only the content icon is a member, because apply changes its symbol per content; the
    // category and policy icons are fixed tag and lock.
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
    // Stretch 1 gives the scroll area all the height that the failure line and button bar leave.
    outer->addWidget(sheet::scrollArea(body, "policyScroll", Qt::ScrollBarAlwaysOff), 1);

    m_failure = sheet::failureLine("failure");
    // The side margins of 24 line the failure text up with the body column above.
    m_failure->setContentsMargins(24, 8, 24, 0);
    outer->addWidget(m_failure);

    auto *barHolder = new QVBoxLayout;
    barHolder->setContentsMargins(24, 12, 24, 20);
    m_policyBack = sheet::ghostButton("policyBack");
    m_create = sheet::gradientButton(QStringLiteral("checkmark"), 200, "create");
    connect(m_policyBack, &QAbstractButton::clicked, this, [this] { m_model.back(); });
    // Create only asks the model to save. Leaving happens when the model emits finished.
    connect(m_create, &QAbstractButton::clicked, this, [this] { m_model.create(); });
    barHolder->addLayout(sheet::buttonBar(m_policyBack, m_create));
    outer->addLayout(barHolder);
    return page;
}

void CreateRuleSheet::apply()
{
    const CreateRuleContent &c = m_model.content();
    const CreateRuleInput &in = m_model.input();

    // The capsules follow the step at once; the step's content cross-fades
    // once everything it shows is set (at the end).
    m_steps->setFilled(c.filledSteps);

    m_cancel->setTitle(c.cancelTitle);
    // The custom name field shows the model's input.customName and is visible only while
    // c.showsCustomName holds.
    m_categoryStep.show(c.categoryTitle, c.categoryDescription, c.showsCustomName, c.customNamePlaceholder,
                        in.customName);
    m_categoryStep.showCategories(c.categories);
    m_categoryNext->setTitle(c.nextTitle);

    m_contentTitle->setText(c.contentTitle);
    m_contentDescription->setText(c.contentDescription);
    // Chip titles come from Mode::label and the checked state from Mode::current, matched to
    // m_modes by position.
    sheet::showChips(m_modes, c.modes, &CreateRuleContent::Mode::label, &CreateRuleContent::Mode::current);
    // The pane shows either the app picker or the websites editor, as c.showsPicker says.
    m_modePages->showApps(c.showsPicker);
    sheet::showPicker(m_picker, c.picker, in.selectedApps, in.appSearchText);
    m_websitesLabel->setText(c.websitesLabel);
    sheet::syncText(m_websites, in.customDomains);
    // The editor marks the lines the model found invalid, next to the problem text below it.
    m_websites->setInvalidLines(c.invalidWebsiteLines);
    sheet::showText(m_websitesError, c.websitesError);
    m_contentBack->setTitle(c.backTitle);
    m_contentNext->setTitle(c.nextTitle);
    m_contentNext->setEnabled(c.contentNextEnabled);

    m_policyTitle->setText(c.policyTitle);
    m_policyDescription->setText(c.policyDescription);
    // Both bounds hold: the cards were made from the content's policies at build time. If the list
    // length differs, the extra cards or entries on either side are left as they are.
    for (qsizetype i = 0; i < m_policies.size() && i < c.policies.size(); ++i) {
        m_policies[i]->setTexts(c.policies[i].title, c.policies[i].description);
        m_policies[i]->setSelected(c.policies[i].selected);
    }
    // The whole cooldown group, caption and chips, shows only for policies the content marks with
    // showsCooldown.
    m_cooldown->setVisible(c.showsCooldown);
    m_cooldownCaption->setText(c.cooldownCaption);
    for (qsizetype i = 0; i < m_cooldownChips.size() && i < c.cooldownChoices.size(); ++i)
        m_cooldownChips[i]->setChecked(c.cooldownChoices[i].selected);
    m_summaryHeading->setText(c.summary.heading);
    m_summaryCategory->setText(c.summary.category);
    setSymbol(m_summaryContentIcon, c.summary.contentSymbol);
    m_summaryContent->setText(c.summary.content);
    m_summaryPolicy->setText(c.summary.policy);
    sheet::showText(m_failure, c.failureText);
    m_policyBack->setTitle(c.backTitle);
    // Back uses the same canLeave flag as reject and closeEvent, so the user cannot step away from
    // a save in progress.
    m_policyBack->setEnabled(c.canLeave);
    m_create->setTitle(c.createTitle);
    m_create->setSymbol(c.createSymbol);
    m_create->setEnabled(c.createEnabled);
    // The fade comes last so the incoming page is shown with its texts already set. The model's
    // step is 1-based and the page index 0-based, so step 3 fades to page 2.
    m_stepChange->fadeTo(c.step - 1);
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
    // The window's close button lands here rather than in reject, so it needs the same canLeave
    // check. Ignoring the event keeps the sheet open.
    if (!m_model.content().canLeave) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace qm
