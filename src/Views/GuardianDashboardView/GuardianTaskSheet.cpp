#include "Views/GuardianDashboardView/GuardianTaskSheet.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Colors/DarkTheme.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetModel.h"
#include "ViewModels/UserErrorText.h"
#include "Views/GuardianDashboardView/TaskTemplateButton.h"
#include "Views/GuardianDashboardView/UnlockRuleRow.h"
#include "Views/SettingsTabs/RoundedPanel.h"
#include "Views/SettingsTabs/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A one-line field on a glass rounded panel.
RoundedPanel *fieldPanel(QLineEdit *field, int fontSize, int padding)
{
    auto *panel = new RoundedPanel(Color::qmGlass(), 8);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(padding, padding, padding, padding);
    field->setFrame(false);
    field->setFont(SystemFont::font(fontSize));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, Color::qmTextMuted());
    field->setPalette(palette);
    layout->addWidget(field);
    return panel;
}

} // namespace

GuardianTaskSheet::GuardianTaskSheet(GuardianTaskSheetModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(&model)
{
    setObjectName(u"guardianTaskSheet"_s);
    setFixedSize(kWidth, kHeight);
    setPalette(DarkTheme::palette());
    setAutoFillBackground(false);
    const GuardianTaskSheetContent &c = model.content();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = row(8);
    header->setContentsMargins(24, 24, 24, 24);
    header->addWidget(plainLabel(c.heading, SystemFont::font(18, QFont::Medium), Qt::white, "heading"));
    header->addStretch();
    const QMCapsuleChip::Colors glassAccent{Color::qmGlass(), Color::qmAccent(), Color::qmGlass(), Color::qmAccent()};
    m_templatesButton = new QMCapsuleChip(c.templatesTitle, u"doc.text"_s, glassAccent, 11);
    m_templatesButton->setObjectName(u"templatesButton"_s);
    m_templatesButton->setCheckable(false);
    m_templatesButton->setFocusPolicy(Qt::StrongFocus);
    m_templatesButton->setPadding(10, 5);
    connect(m_templatesButton, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->toggleTemplates();
    });
    header->addWidget(m_templatesButton);
    root->addLayout(header);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"taskScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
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

    auto *names = row(8);
    m_emoji = new QLineEdit;
    m_emoji->setObjectName(u"emoji"_s);
    m_emoji->setAlignment(Qt::AlignCenter);
    RoundedPanel *emojiPanel = fieldPanel(m_emoji, 22, 0);
    emojiPanel->setFixedSize(40, 40);
    names->addWidget(emojiPanel);
    m_title = new QLineEdit;
    m_title->setObjectName(u"title"_s);
    names->addWidget(fieldPanel(m_title, 15, 10), 1);
    column->addLayout(names);
    m_description = new QLineEdit;
    m_description->setObjectName(u"description"_s);
    column->addWidget(fieldPanel(m_description, 13, 10));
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
    auto *rewardHead = row(8);
    m_rewardLabel = plainLabel({}, SystemFont::font(12, QFont::Medium), Color::qmTextMuted(), "rewardLabel");
    m_reward = plainLabel({}, SystemFont::font(13, QFont::Medium), Color::qmSuccess(), "reward");
    rewardHead->addWidget(m_rewardLabel);
    rewardHead->addStretch();
    rewardHead->addWidget(m_reward);
    reward->addLayout(rewardHead);
    // Counts steps of five minutes: 0 to 24 steps is 0 to 2 hours.
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(u"rewardSlider"_s);
    m_slider->setRange(0, GuardianTaskSheetContent::kSliderMaximum / GuardianTaskSheetContent::kSliderStep);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    QPalette tint = m_slider->palette();
    tint.setColor(QPalette::Highlight, Color::qmSuccess());
    m_slider->setPalette(tint);
    connect(m_slider, &QSlider::valueChanged, this, [this](int steps) {
        if (m_model)
            m_model->setRewardFromSlider(steps * GuardianTaskSheetContent::kSliderStep);
    });
    reward->addWidget(m_slider);
    auto *quick = row(6);
    quick->addStretch();
    const QMCapsuleChip::Colors quickColors{Color::withOpacity(Color::qmSuccess(), 0.2), Color::qmSuccess(),
                                            Color::qmGlass(), Color::qmTextSecondary()};
    for (const auto &choice : c.quickChoices) {
        auto *chip = new QMCapsuleChip(choice.label, {}, quickColors, 10);
        chip->setPadding(8, 4);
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
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    m_failure = wrappedPlainLabel({}, SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft, "failure");
    m_failure->setContentsMargins(24, 8, 24, 0);
    m_failure->hide();
    root->addWidget(m_failure);

    auto *footer = row(8);
    footer->setContentsMargins(24, 24, 24, 24);
    m_cancel = new QMButton({}, {}, QMButton::Style::ghost);
    m_cancel->setObjectName(u"cancel"_s);
    m_assign = new QMGradientButton({}, u"paperplane"_s, true);
    m_assign->setObjectName(u"assign"_s);
    m_assign->setFixedWidth(160);
    footer->addWidget(m_cancel);
    footer->addStretch();
    footer->addWidget(m_assign);
    root->addLayout(footer);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_assign, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->assign();
    });

    connect(&model, &GuardianTaskSheetModel::contentChanged, this, &GuardianTaskSheet::apply);
    connect(&model, &GuardianTaskSheetModel::finished, this, &QDialog::accept);
    connect(&model, &QObject::destroyed, this, &QDialog::reject);
    apply();
    m_title->setFocus();
}

GuardianTaskSheet::~GuardianTaskSheet()
{
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
        m_model->stopLoading();
    }
    for (QLineEdit *field : {m_emoji, m_title, m_description})
        field->disconnect(this);
    m_slider->disconnect(this);
    m_proof->disconnect(this);
}

void GuardianTaskSheet::done(int result)
{
    // The templates are for this presentation only; the Assign goes on.
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
        m_model->stopLoading();
    }
    QDialog::done(result);
}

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
    m_templates->setVisible(c.showsTemplates);

    if (m_emoji->text() != in.emoji)
        m_emoji->setText(in.emoji);
    if (m_title->text() != in.title)
        m_title->setText(in.title);
    if (m_description->text() != in.description)
        m_description->setText(in.description);
    m_title->setPlaceholderText(c.titlePlaceholder);
    m_description->setPlaceholderText(c.descriptionPlaceholder);

    m_rewardLabel->setText(c.rewardLabel);
    m_reward->setText(c.rewardText);
    {
        // The slider only shows the reward: moving it here must not write
        // its clamped value back over a template's.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(c.sliderValue / GuardianTaskSheetContent::kSliderStep);
    }
    m_slider->setAccessibleName(c.rewardLabel);
    for (qsizetype i = 0; i < m_quickChoices.size() && i < c.quickChoices.size(); ++i)
        m_quickChoices[i]->setChecked(c.quickChoices[i].selected);

    m_proofLabel->setText(c.proofLabel);
    if (m_proof->isChecked() != c.requiresProof)
        m_proof->setChecked(c.requiresProof);

    m_unlock->setVisible(c.showsUnlockBlock);
    m_unlockCaption->setText(c.unlockCaption);
    for (qsizetype i = 0; i < m_unlockRows.size() && i < c.unlockRows.size(); ++i) {
        m_unlockRows[i]->setName(c.unlockRows[i].name);
        m_unlockRows[i]->setChosen(c.unlockRows[i].selected);
    }

    m_failure->setText(c.failure ? userErrorText(c.failure) : QString());
    m_failure->setVisible(bool(c.failure));
    m_cancel->setTitle(c.cancelTitle);
    m_assign->setTitle(c.assignTitle);
    m_assign->setSymbol(c.assignSymbol);
    m_assign->setEnabled(c.assignEnabled);
}

void GuardianTaskSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::qmBgPrimary());
}

} // namespace qm
