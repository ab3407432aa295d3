#include "Views/SettingsTabs/CreateTaskSheet.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Models/CreateTaskBody.h"
#include "Services/TextLookup.h"
#include "ViewModels/FieldRefusal.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/SheetKit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// One emoji of the row: a 32 by 32 square, heavy glass behind the chosen one.
class EmojiButton : public QAbstractButton
{
public:
    explicit EmojiButton(const QString &emoji)
    {
        setText(emoji);
        setAccessibleName(emoji);
        setCheckable(true);
        setFixedSize(32, 32);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF shape(rect());
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Color::qmGlassHeavy());
            p.drawRoundedRect(shape, 6, 6);
        }
        p.setFont(SystemFont::font(20));
        p.setPen(Color::qmTextPrimary());
        p.drawText(shape, Qt::AlignCenter, text());
        p.drawFocusRing(shape, 6);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }
};

QLineEdit *field(const QString &placeholder, int fontSize, const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    edit->setFont(SystemFont::font(fontSize));
    edit->setFrame(false);
    const QColor glass = Color::qmGlass();
    edit->setStyleSheet(u"QLineEdit { background: rgba(%1, %2, %3, %4); border-radius: 10px; padding: 12px;"
                        " color: %5; }"_s.arg(glass.red())
                            .arg(glass.green())
                            .arg(glass.blue())
                            .arg(glass.alphaF())
                            .arg(Color::qmTextPrimary().name()));
    return edit;
}

} // namespace

CreateTaskSheet::CreateTaskSheet(CreateTaskSheetModel::Create create, const TextLookup &t, QWidget *parent)
    : QDialog(parent)
    , m_model(new CreateTaskSheetModel(std::move(create), this))
{
    setObjectName(u"createTaskSheet"_s);
    setWindowTitle(t(u"tasks.createTask"_s));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Color::qmBgPrimary());
    setPalette(palette);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);

    column->addWidget(plainLabel(t(u"tasks.createTask"_s), SystemFont::font(18, QFont::Medium), Color::qmTextPrimary(),
                                 "sheetTitle"));

    auto *emojiRow = sheet::row(6);
    m_emojis = new QButtonGroup(this);
    m_emojis->setExclusive(true);
    for (const QString &emoji : CreateTaskSheetModel::emojis()) {
        auto *button = new EmojiButton(emoji);
        m_emojis->addButton(button);
        emojiRow->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, emoji] { m_model->setEmoji(emoji); });
    }
    emojiRow->addStretch(1);
    column->addLayout(emojiRow);

    // Neither field has a commit action: Return creates nothing.
    m_title = field(t(u"tasks.taskName"_s), 16, "taskTitleField");
    m_title->setMaxLength(kTaskTitleLimit);
    connect(m_title, &QLineEdit::textEdited, m_model, &CreateTaskSheetModel::setTitle);
    // The title with how much of it is used, and why the backend refused it,
    // close under it.
    auto *titleBox = new QVBoxLayout;
    titleBox->setContentsMargins(0, 0, 0, 0);
    titleBox->setSpacing(4);
    titleBox->addWidget(m_title);
    auto *titleNotes = sheet::row(8);
    m_titleProblem = oneLineLabel({}, SystemFont::font(11), Color::qmDanger(), "taskTitleProblem");
    m_titleProblem->hide();
    titleNotes->addWidget(m_titleProblem, 1);
    titleNotes->addStretch();
    m_titleCounter = plainLabel({}, SystemFont::font(11), Color::qmTextMuted(), "taskTitleCounter");
    titleNotes->addWidget(m_titleCounter);
    titleBox->addLayout(titleNotes);
    column->addLayout(titleBox);
    m_titleRefused = t(u"tasks.titleRefused"_s, {{u"limit"_s, QString::number(kTaskTitleLimit)}});
    m_description = field(t(u"tasks.description"_s), 14, "taskDescriptionField");
    connect(m_description, &QLineEdit::textEdited, m_model, &CreateTaskSheetModel::setDescription);
    column->addWidget(m_description);

    auto *reward = new QVBoxLayout;
    reward->setContentsMargins(0, 0, 0, 0);
    reward->setSpacing(8);
    auto *rewardHead = sheet::row(8);
    rewardHead->addWidget(plainLabel(t(u"common.reward"_s), SystemFont::font(12), Color::qmTextSecondary()));
    rewardHead->addStretch(1);
    QFont rounded = SystemFont::font(14, QFont::Medium);
    rounded.setStyleHint(QFont::SansSerif);
    m_reward = plainLabel({}, rounded, Qt::white, "taskRewardValue");
    rewardHead->addWidget(m_reward);
    reward->addLayout(rewardHead);
    // The slider counts steps of five minutes: 0 to 24 steps is 0 to 2 hours.
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(u"taskRewardSlider"_s);
    m_slider->setRange(0, CreateTaskSheetModel::kRewardMaximum / CreateTaskSheetModel::kRewardStep);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setAccessibleName(t(u"common.reward"_s));
    QPalette tint = m_slider->palette();
    tint.setColor(QPalette::Highlight, Color::qmAccent());
    m_slider->setPalette(tint);
    connect(m_slider, &QSlider::valueChanged, m_model,
            [this](int steps) { m_model->setRewardMinutes(steps * CreateTaskSheetModel::kRewardStep); });
    reward->addWidget(m_slider);
    auto *ends = sheet::row(8);
    ends->addWidget(plainLabel(u"0m"_s, SystemFont::font(10), Color::qmTextMuted()));
    ends->addStretch(1);
    ends->addWidget(plainLabel(u"2h"_s, SystemFont::font(10), Color::qmTextMuted()));
    reward->addLayout(ends);
    column->addLayout(reward);

    auto *repeatRow = sheet::row(8);
    repeatRow->addWidget(plainLabel(t(u"tasks.repeat"_s), SystemFont::font(12), Color::qmTextSecondary()));
    m_repeats = new QButtonGroup(this);
    m_repeats->setExclusive(true);
    for (const QString &repeat : CreateTaskSheetModel::repeatTypes()) {
        auto *chip
            = new QMCapsuleChip(t(CreateTaskSheetModel::repeatLabelKey(repeat)), {}, QMCapsuleChip::accentTint(), 12);
        chip->setObjectName(u"repeat_"_s + repeat);
        chip->setPadding(10, 5);
        m_repeats->addButton(chip);
        repeatRow->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, repeat] { m_model->setRepeatType(repeat); });
    }
    repeatRow->addStretch(1);
    column->addLayout(repeatRow);

    auto *proof = new RoundedPanel(Color::qmGlass(), 10);
    proof->setObjectName(u"taskProofRow"_s);
    auto *proofRow = new QHBoxLayout(proof);
    proofRow->setContentsMargins(10, 10, 10, 10);
    proofRow->setSpacing(12);
    auto *camera = new QLabel;
    camera->setFixedWidth(18);
    camera->setAlignment(Qt::AlignCenter);
    camera->setPixmap(SystemSymbol::pixmap(u"camera.fill"_s, 13, Color::qmTextMuted(), devicePixelRatioF()));
    proofRow->addWidget(camera);
    auto *proofTexts = new QVBoxLayout;
    proofTexts->setContentsMargins(0, 0, 0, 0);
    proofTexts->setSpacing(1);
    proofTexts->addWidget(
        plainLabel(t(u"tasks.proofRequired"_s), SystemFont::font(13, QFont::Medium), Color::qmTextPrimary()));
    proofTexts->addWidget(plainLabel(t(u"controller.requiresProof"_s), SystemFont::font(11), Color::qmTextMuted()));
    proofRow->addLayout(proofTexts, 1);
    m_proof = new QMSwitch(t(u"tasks.proofRequired"_s), false, Color::qmAccent());
    m_proof->setObjectName(u"taskProofSwitch"_s);
    connect(m_proof, &QAbstractButton::toggled, m_model, &CreateTaskSheetModel::setRequiresProof);
    proofRow->addWidget(m_proof, 0, Qt::AlignVCenter);
    column->addWidget(proof);

    column->addStretch(1);

    // One line, whole in its tooltip: a long failure must not squeeze the
    // form out of the sheet's fixed size.
    m_error = oneLineLabel({}, SystemFont::font(12), Color::qmDanger(), "taskCreateError");
    column->addWidget(m_error);

    auto *buttons = sheet::row(12);
    m_cancel = new QMButton(t(u"common.cancel"_s), {}, QMButton::Style::ghost);
    m_cancel->setObjectName(u"cancelButton"_s);
    m_create = new QMButton(t(u"schedule.create"_s), {}, QMButton::Style::primary);
    m_create->setObjectName(u"createButton"_s);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_create);
    column->addLayout(buttons);
    // Cancel sends nothing; a create already sent goes on without the sheet.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_create, &QAbstractButton::clicked, m_model, &CreateTaskSheetModel::createTask);
    connect(m_model, &CreateTaskSheetModel::created, this, &QDialog::accept);
    connect(m_model, &CreateTaskSheetModel::changed, this, &CreateTaskSheet::redraw);

    redraw();
    m_title->setFocus();
}

void CreateTaskSheet::redraw()
{
    const CreateTaskSheetModel &model = *m_model;
    for (QAbstractButton *button : m_emojis->buttons())
        button->setChecked(button->text() == model.emoji());
    if (m_title->text() != model.title())
        m_title->setText(model.title());
    if (m_description->text() != model.description())
        m_description->setText(model.description());
    m_reward->setText(model.rewardText());
    {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(model.rewardMinutes() / CreateTaskSheetModel::kRewardStep);
    }
    for (QAbstractButton *chip : m_repeats->buttons())
        chip->setChecked(chip->objectName() == u"repeat_"_s + model.repeatType());
    if (m_proof->isChecked() != model.requiresProof())
        m_proof->setChecked(model.requiresProof());
    m_titleCounter->setText(u"%1/%2"_s.arg(m_title->text().size()).arg(kTaskTitleLimit));
    const bool titleRefused = isLengthRefusal(model.error(), u"title");
    m_titleProblem->setText(titleRefused ? m_titleRefused : QString());
    m_titleProblem->setVisible(titleRefused);
    sheet::showFailure(m_error, titleRefused ? std::exception_ptr() : model.error());
    m_create->setEnabled(model.canCreate());
}

} // namespace qm
