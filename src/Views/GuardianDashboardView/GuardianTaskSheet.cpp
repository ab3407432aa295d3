/*
 * Builds the task sheet in which a guardian assigns a task, and keeps it in step with its model.
 * The constructor lays out a header with a templates chip and a scrolling body: template rows,
 * emoji and title fields with a problem line and counter, a description, a reward slider with
 * quick choices, a proof switch and unlock rule rows. Below come a failure line and the Cancel and
 * Assign buttons. Inputs go to model setters behind the QPointer check, and apply writes content
 * and input back on each contentChanged. Template rows are remade when their list changes; quick
 * choices and unlock rows are made once and only restyled.
 */
#include "Views/GuardianDashboardView/GuardianTaskSheet.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Components/QMSlider.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Models/CreateTaskBody.h"
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetModel.h"
#include "Views/GuardianDashboardView/TaskTemplateButton.h"
#include "Views/GuardianDashboardView/UnlockRuleRow.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/SheetKit.h"
#include "Views/Kit/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace qm {

using namespace Qt::Literals::StringLiterals;

GuardianTaskSheet::GuardianTaskSheet(GuardianTaskSheetModel &model, QWidget *parent)
    : GuardianSheetDialog(model, u"guardianTaskSheet"_s, {kWidth, kHeight}, parent)
    , m_model(&model)
{
    // Read once for the lists that decide which widgets exist; every text that can change is set
    // again in apply.
    const GuardianTaskSheetContent &c = model.content();

    QVBoxLayout *root = sheet::column(this, 0, 0);

    auto *header = sheet::row(8);
    header->setContentsMargins(24, 24, 24, 24);
    header->addWidget(sheet::title("heading", c.heading));
    header->addStretch();
    const QMCapsuleChip::Colors glassAccent{Color::qmGlass(), Color::qmAccent(), Color::qmGlass(), Color::qmAccent()};
    m_templatesButton = new QMCapsuleChip(c.templatesTitle, u"doc.text"_s, glassAccent, 11);
    m_templatesButton->setObjectName(u"templatesButton"_s);
    // Not checkable, so the chip acts as a plain button; whether the templates show comes from
    // showsTemplates in apply.
    m_templatesButton->setCheckable(false);
    m_templatesButton->setFocusPolicy(Qt::StrongFocus);
    m_templatesButton->setPadding(10, 5);
    connect(m_templatesButton, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->toggleTemplates();
    });
    header->addWidget(m_templatesButton);
    root->addLayout(header);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 0, 24, 16);
    column->setSpacing(16);
    // The templates come after the sheet is shown: their height must reach
    // the scroll area then, or the rows are squeezed instead of scrolled.
    column->setSizeConstraint(QLayout::SetMinimumSize);

    m_templates = new QWidget;
    m_templates->setObjectName(u"templates"_s);
    m_templatesColumn = new QVBoxLayout(m_templates);
    m_templatesColumn->setContentsMargins(0, 0, 0, 0);
    m_templatesColumn->setSpacing(4);
    column->addWidget(m_templates);

    auto *names = sheet::row(8);
    m_emoji = new QLineEdit;
    m_emoji->setObjectName(u"emoji"_s);
    m_emoji->setAlignment(Qt::AlignCenter);
    RoundedPanel *emojiPanel = sheet::fieldPanel(m_emoji, SystemFont::font(22), 0);
    emojiPanel->setFixedSize(40, 40);
    names->addWidget(emojiPanel);
    m_title = new QLineEdit;
    m_title->setObjectName(u"title"_s);
    // The field refuses typing past kTaskTitleLimit characters; the counter below shows how many
    // are used.
    m_title->setMaxLength(kTaskTitleLimit);
    names->addWidget(sheet::fieldPanel(m_title, SystemFont::font(15), 10), 1);
    column->addLayout(names);
    // Why the backend refused the title, and how much of it is used.
    auto *titleNotes = sheet::row(8);
    m_titleProblem = sheet::failureLine("titleProblem");
    titleNotes->addWidget(m_titleProblem, 1);
    titleNotes->addStretch();
    m_titleCounter = plainLabel({}, SystemFont::font(11), Color::qmTextMuted(), "titleCounter");
    titleNotes->addWidget(m_titleCounter, 0, Qt::AlignTop);
    column->addLayout(titleNotes);
    // Runs on every change, typed or set by apply; a 12-character title shows 12 over the limit.
    connect(m_title, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_titleCounter->setText(u"%1/%2"_s.arg(text.size()).arg(kTaskTitleLimit)); });
    m_description = new QLineEdit;
    m_description->setObjectName(u"description"_s);
    column->addWidget(sheet::fieldPanel(m_description, SystemFont::font(13), 10));
    // textEdited reports only typing, so the texts apply writes into these fields through syncText
    // are not sent back to the model.
    connect(m_emoji, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setEmoji(text);
    });
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setTitle(text);
    });
    connect(m_description, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setDescription(text);
    });

    auto *reward = new QVBoxLayout;
    reward->setSpacing(6);
    auto *rewardHead = sheet::row(8);
    m_rewardLabel = plainLabel({}, SystemFont::font(12, QFont::Medium), Color::qmTextMuted(), "rewardLabel");
    m_reward = plainLabel({}, SystemFont::font(13, QFont::Medium), Color::qmSuccess(), "reward");
    rewardHead->addWidget(m_rewardLabel);
    rewardHead->addStretch();
    rewardHead->addWidget(m_reward);
    reward->addLayout(rewardHead);
    // Counts steps of five minutes: 0 to 24 steps is 0 to 2 hours.
    m_slider = new QMSlider(Qt::Horizontal);
    m_slider->setObjectName(u"rewardSlider"_s);
    // The value is a count of steps, not minutes: kSliderMaximum / kSliderStep steps at most.
    m_slider->setRange(0, GuardianTaskSheetContent::kSliderMaximum / GuardianTaskSheetContent::kSliderStep);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    QPalette tint = m_slider->palette();
    tint.setColor(QPalette::Highlight, Color::qmSuccess());
    m_slider->setPalette(tint);
    // Steps become the reward by multiplying by kSliderStep; 6 steps at 5 minutes each send 30.
    connect(m_slider, &QSlider::valueChanged, this, [this](int steps) {
        if (m_model)
            m_model->setRewardFromSlider(steps * GuardianTaskSheetContent::kSliderStep);
    });
    reward->addWidget(m_slider);
    auto *quick = sheet::row(6);
    quick->addStretch();
    const QMCapsuleChip::Colors quickColors{Color::withOpacity(Color::qmSuccess(), 0.2), Color::qmSuccess(),
                                            Color::qmGlass(), Color::qmTextSecondary()};
    for (const auto &choice : c.quickChoices) {
        auto *chip = new QMCapsuleChip(choice.label, {}, quickColors, 10);
        chip->setPadding(8, 4);
        // Named quick_ plus its minutes, so a 30-minute choice is quick_30.
        chip->setObjectName(u"quick_"_s + QString::number(choice.minutes));
        connect(chip, &QAbstractButton::clicked, this, [this, minutes = choice.minutes] {
            if (m_model)
                m_model->chooseQuickReward(minutes);
        });
        quick->addWidget(chip);
        m_quickChoices << chip;
    }
    quick->addStretch();
    reward->addLayout(quick);
    column->addLayout(reward);

    auto *proof = new RoundedPanel(Color::qmGlass(), 10);
    proof->setObjectName(u"proofRow"_s);
    auto *proofRow = new QHBoxLayout(proof);
    proofRow->setContentsMargins(12, 12, 12, 12);
    proofRow->setSpacing(10);
    proofRow->addWidget(new SymbolIcon(u"camera"_s, 14, Color::qmAccent()));
    m_proofLabel = plainLabel({}, SystemFont::font(13), Qt::white, "proofLabel");
    proofRow->addWidget(m_proofLabel, 1);
    m_proof = new QMSwitch(c.proofLabel, false, Color::qmAccent());
    m_proof->setObjectName(u"proof"_s);
    // toggled fires for changes made by code too, which is why apply only calls setChecked when
    // the value differs.
    connect(m_proof, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_model)
            m_model->setRequiresProof(on);
    });
    proofRow->addWidget(m_proof, 0, Qt::AlignVCenter);
    column->addWidget(proof);

    // The rules are the card's, fixed for this presentation: the rows are
    // made once.
    m_unlock = new QWidget;
    m_unlock->setObjectName(u"unlock"_s);
    auto *unlockColumn = new QVBoxLayout(m_unlock);
    unlockColumn->setContentsMargins(0, 0, 0, 0);
    unlockColumn->setSpacing(6);
    m_unlockCaption = plainLabel({}, SystemFont::font(12, QFont::Medium), Color::qmTextMuted(), "unlockCaption");
    unlockColumn->addWidget(m_unlockCaption);
    for (const auto &unlock : c.unlockRows) {
        auto *rule = new UnlockRuleRow(unlock.category, unlock.name);
        // A rule without an id is named unlock_none; the lambda passes the optional unchanged,
        // empty included, to chooseUnlockRule.
        rule->setObjectName(u"unlock_"_s + unlock.ruleId.value_or(u"none"_s));
        connect(rule, &QAbstractButton::clicked, this, [this, id = unlock.ruleId] {
            if (m_model)
                m_model->chooseUnlockRule(id);
        });
        unlockColumn->addWidget(rule);
        m_unlockRows << rule;
    }
    column->addWidget(m_unlock);
    column->addStretch();
    root->addWidget(sheet::scrollArea(body, "taskScroll", Qt::ScrollBarAlwaysOff), 1);

    m_failure = sheet::failureLine("failure");
    m_failure->setContentsMargins(24, 8, 24, 0);
    root->addWidget(m_failure);

    m_cancel = sheet::ghostButton("cancel");
    m_assign = sheet::gradientButton(u"paperplane"_s, 160, "assign");
    QHBoxLayout *footer = sheet::buttonBar(m_cancel, m_assign);
    footer->setContentsMargins(24, 24, 24, 24);
    footer->setSpacing(8);
    root->addLayout(footer);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_assign, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->assign();
    });

    connect(&model, &GuardianTaskSheetModel::contentChanged, this, &GuardianTaskSheet::apply);
    apply();
    // Focus goes to the title after the first apply, so typing starts there.
    m_title->setFocus();
}

// As in the rule sheet, the fields, slider and switch are disconnected from this sheet before its
// children are destroyed, so signals they send while being taken down reach none of its lambdas.
GuardianTaskSheet::~GuardianTaskSheet()
{
    for (QLineEdit *field : {m_emoji, m_title, m_description})
        field->disconnect(this);
    m_slider->disconnect(this);
    m_proof->disconnect(this);
}

// Rows are keyed by their titles in order, so a template whose emoji or reward changes under the
// same title keeps its old row. Titles "A" and "B" with two rows already made return at once.
void GuardianTaskSheet::rebuildTemplates()
{
    const GuardianTaskSheetContent &c = m_model->content();
    QStringList titles;
    for (const auto &item : c.templates)
        titles << item.title;
    if (titles == m_templateTitles && m_templateRows.size() == c.templates.size())
        return;
    // Only a new list from the backend gets here, never a click on a row.
    for (TaskTemplateButton *old : std::as_const(m_templateRows))
        old->deleteLater();
    m_templateRows.clear();
    for (qsizetype i = 0; i < c.templates.size(); ++i) {
        const auto &item = c.templates.at(i);
        auto *button = new TaskTemplateButton(item.emoji, item.title, item.reward);
        button->setObjectName(u"template_"_s + QString::number(i));
        // The row passes its position, not its title; rows are remade whenever the titles change,
        // so the position matches the current list.
        connect(button, &QAbstractButton::clicked, this, [this, index = int(i)] {
            if (m_model)
                m_model->chooseTemplate(index);
        });
        m_templatesColumn->addWidget(button);
        m_templateRows << button;
    }
    m_templateTitles = titles;
}

void GuardianTaskSheet::apply()
{
    if (!m_model)
        return;
    const GuardianTaskSheetContent &c = m_model->content();
    const GuardianTaskSheetInput &in = m_model->input();

    m_templatesButton->setTitle(c.templatesTitle);
    rebuildTemplates();
    // Rows can exist while hidden; only the content decides visibility.
    m_templates->setVisible(c.showsTemplates);

    sheet::syncText(m_emoji, in.emoji);
    sheet::syncText(m_title, in.title);
    sheet::syncText(m_description, in.description);
    m_title->setPlaceholderText(c.titlePlaceholder);
    m_emoji->setAccessibleName(c.emojiName);
    m_description->setPlaceholderText(c.descriptionPlaceholder);

    m_rewardLabel->setText(c.rewardLabel);
    m_reward->setText(c.rewardText);
    {
        // The slider only shows the reward: moving it here must not write
        // its clamped value back over a template's.
        const QSignalBlocker quiet(m_slider);
        // The reward in minutes becomes slider steps; 45 minutes at 5 per step sets the slider to
        // 9.
        m_slider->setValue(c.sliderValue / GuardianTaskSheetContent::kSliderStep);
    }
    m_slider->setAccessibleName(c.rewardLabel);
    // Both bounds keep the loop inside both lists; the chips were made from the content at
    // construction.
    for (qsizetype i = 0; i < m_quickChoices.size() && i < c.quickChoices.size(); ++i)
        m_quickChoices[i]->setChecked(c.quickChoices[i].selected);

    m_proofLabel->setText(c.proofLabel);
    // When the value differs, setChecked emits toggled and setRequiresProof receives the value the
    // model already holds.
    if (m_proof->isChecked() != c.requiresProof)
        m_proof->setChecked(c.requiresProof);

    m_unlock->setVisible(c.showsUnlockBlock);
    m_unlockCaption->setText(c.unlockCaption);
    // The rows keep their order from construction; only their names and chosen state change here.
    for (qsizetype i = 0; i < m_unlockRows.size() && i < c.unlockRows.size(); ++i) {
        m_unlockRows[i]->setName(c.unlockRows[i].name);
        m_unlockRows[i]->setChosen(c.unlockRows[i].selected);
    }

    sheet::showText(m_failure, c.failureText);
    sheet::showText(m_titleProblem, c.titleProblem);
    // Set here as well, because an unchanged title emits no textChanged; on the first apply an
    // empty title still gets 0 over the limit.
    m_titleCounter->setText(u"%1/%2"_s.arg(m_title->text().size()).arg(kTaskTitleLimit));
    m_cancel->setTitle(c.cancelTitle);
    m_assign->setTitle(c.assignTitle);
    m_assign->setSymbol(c.assignSymbol);
    m_assign->setEnabled(c.assignEnabled);
}

} // namespace qm
