/*
 * Builds the task sheet's controls once from CreateTaskSheetModel's content and keeps them in step
 * with the model. Each control sends its change to a model setter, and contentChanged runs redraw,
 * which sets the controls back from the model's content and input. redraw writes a text field or
 * the switch only where it differs, and sets the slider with its signals blocked. Emoji and repeat
 * buttons sit in exclusive QButtonGroups and are matched to the content's lists by position. The
 * model's created signal accepts the dialog.
 */
#include "Views/SettingsTabs/CreateTaskSheet.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMSlider.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Models/CreateTaskBody.h"
#include "ViewModels/SettingsTabs/CreateTaskSheetModel.h"
#include "Views/Kit/MainButton.h"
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
    // Checkable, so the exclusive group can keep exactly one emoji checked.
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
        // The heavy glass square is painted only behind the checked emoji.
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
        // ControlPainter learns of the press before the button's own press handling runs.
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
    // The background is built from the glass colour's components, with the alpha as 0 to 1, which
    // is the range CSS rgba takes.
    edit->setStyleSheet(u"QLineEdit { background: rgba(%1, %2, %3, %4); border-radius: 10px; padding: 12px;"
                        " color: %5; }"_s.arg(glass.red())
                            .arg(glass.green())
                            .arg(glass.blue())
                            .arg(glass.alphaF())
                            .arg(Color::qmTextPrimary().name()));
    return edit;
}

} // namespace

CreateTaskSheet::CreateTaskSheet(CreateTaskSheetModel &model, QWidget *parent)
    : SheetDialog(u"createTaskSheet"_s, QSize(kWidth, kHeight), parent)
    , m_model(model)
{
    const CreateTaskSheetContent &c = m_model.content();
    // The window title is set once here; redraw does not update it.
    setWindowTitle(c.title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);

    column->addWidget(plainLabel(c.title, SystemFont::font(18, QFont::Medium), Color::qmTextPrimary(), "sheetTitle"));

    auto *emojiRow = sheet::row(6);
    // Exclusive, so checking one emoji unchecks the others at once, even before redraw sets the
    // chosen one from the model.
    m_emojis = new QButtonGroup(this);
    m_emojis->setExclusive(true);
    for (const CreateTaskSheetContent::Choice &emoji : c.emojis) {
        auto *button = new EmojiButton(emoji.value);
        m_emojis->addButton(button);
        emojiRow->addWidget(button);
        // Each button captures its own emoji value for setEmoji.
        connect(button, &QAbstractButton::clicked, this, [this, emoji = emoji.value] { m_model.setEmoji(emoji); });
    }
    emojiRow->addStretch(1);
    column->addLayout(emojiRow);

    m_title = field(c.titlePlaceholder, 16, "taskTitleField");
    // The length limit stops both typing and pasting past kTaskTitleLimit; the counter under the
    // field shows how much of it is used.
    m_title->setMaxLength(kTaskTitleLimit);
    // textEdited only carries the user's edits, so redraw's setText does not reach setTitle again.
    connect(m_title, &QLineEdit::textEdited, &m_model, &CreateTaskSheetModel::setTitle);
    // The title with how much of it is used, and why the backend refused it,
    // close under it.
    auto *titleBox = new QVBoxLayout;
    titleBox->setContentsMargins(0, 0, 0, 0);
    titleBox->setSpacing(4);
    titleBox->addWidget(m_title);
    auto *titleNotes = sheet::row(8);
    m_titleProblem = oneLineLabel({}, SystemFont::font(11), Color::qmDanger(), "taskTitleProblem");
    // Hidden until redraw finds a title problem in the content.
    m_titleProblem->hide();
    titleNotes->addWidget(m_titleProblem, 1);
    titleNotes->addStretch();
    m_titleCounter = plainLabel({}, SystemFont::font(11), Color::qmTextMuted(), "taskTitleCounter");
    titleNotes->addWidget(m_titleCounter);
    titleBox->addLayout(titleNotes);
    column->addLayout(titleBox);
    m_description = field(c.descriptionPlaceholder, 14, "taskDescriptionField");
    connect(m_description, &QLineEdit::textEdited, &m_model, &CreateTaskSheetModel::setDescription);
    column->addWidget(m_description);

    auto *reward = new QVBoxLayout;
    reward->setContentsMargins(0, 0, 0, 0);
    reward->setSpacing(8);
    auto *rewardHead = sheet::row(8);
    rewardHead->addWidget(plainLabel(c.rewardCaption, SystemFont::font(12), Color::qmTextSecondary()));
    rewardHead->addStretch(1);
    QFont rounded = SystemFont::font(14, QFont::Medium);
    rounded.setStyleHint(QFont::SansSerif);
    m_reward = plainLabel({}, rounded, Qt::white, "taskRewardValue");
    rewardHead->addWidget(m_reward);
    reward->addLayout(rewardHead);
    // The slider counts steps of five minutes: 0 to 24 steps is 0 to 2 hours.
    m_slider = new QMSlider(Qt::Horizontal);
    m_slider->setObjectName(u"taskRewardSlider"_s);
    m_slider->setRange(0, CreateTaskSheetModel::kRewardMaximum / CreateTaskSheetModel::kRewardStep);
    m_slider->setSingleStep(1);
    // The page step equals the single step, so clicking the track also moves one step of five
    // minutes.
    m_slider->setPageStep(1);
    m_slider->setAccessibleName(c.rewardCaption);
    QPalette tint = m_slider->palette();
    tint.setColor(QPalette::Highlight, Color::qmAccent());
    m_slider->setPalette(tint);
    connect(m_slider, &QSlider::valueChanged, &m_model,
            [this](int steps) { m_model.setRewardMinutes(steps * CreateTaskSheetModel::kRewardStep); });
    reward->addWidget(m_slider);
    auto *ends = sheet::row(8);
    ends->addWidget(plainLabel(u"0m"_s, SystemFont::font(10), Color::qmTextMuted()));
    ends->addStretch(1);
    ends->addWidget(plainLabel(u"2h"_s, SystemFont::font(10), Color::qmTextMuted()));
    reward->addLayout(ends);
    column->addLayout(reward);

    auto *repeatRow = sheet::row(8);
    repeatRow->addWidget(plainLabel(c.repeatCaption, SystemFont::font(12), Color::qmTextSecondary()));
    m_repeats = new QButtonGroup(this);
    m_repeats->setExclusive(true);
    for (const CreateTaskSheetContent::Choice &repeat : c.repeats) {
        auto *chip = new QMCapsuleChip(repeat.label, {}, QMCapsuleChip::accentTint(), 12);
        chip->setObjectName(u"repeat_"_s + repeat.value);
        chip->setPadding(10, 5);
        m_repeats->addButton(chip);
        repeatRow->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, value = repeat.value] { m_model.setRepeatType(value); });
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
    proofTexts->addWidget(plainLabel(c.proofTitle, SystemFont::font(13, QFont::Medium), Color::qmTextPrimary()));
    proofTexts->addWidget(plainLabel(c.proofNote, SystemFont::font(11), Color::qmTextMuted()));
    proofRow->addLayout(proofTexts, 1);
    m_proof = new QMSwitch(c.proofTitle, false, Color::qmAccent());
    m_proof->setObjectName(u"taskProofSwitch"_s);
    // toggled also fires on setChecked, which is why redraw changes the switch only when it
    // differs from the model.
    connect(m_proof, &QAbstractButton::toggled, &m_model, &CreateTaskSheetModel::setRequiresProof);
    proofRow->addWidget(m_proof, 0, Qt::AlignVCenter);
    column->addWidget(proof);

    // The stretch keeps the failure line and buttons at the bottom when the form is shorter than
    // the sheet.
    column->addStretch(1);

    // One line, whole in its tooltip: a long failure must not push the form
    // down the sheet.
    m_error = oneLineLabel({}, SystemFont::font(12), Color::qmDanger(), "taskCreateError");
    column->addWidget(m_error);

    auto *buttons = sheet::row(12);
    m_cancel = new QMButton(c.cancelTitle, {}, QMButton::Style::ghost);
    m_cancel->setObjectName(u"cancelButton"_s);
    m_create = new QMButton(c.createTitle, {}, QMButton::Style::primary);
    m_create->setObjectName(u"createButton"_s);
    markMainButton(m_create);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_create);
    column->addLayout(buttons);
    // Cancel sends nothing; a create already sent goes on without the sheet.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // Create goes straight to the model's createTask; the sheet closes only when created arrives.
    connect(m_create, &QAbstractButton::clicked, &m_model, &CreateTaskSheetModel::createTask);
    connect(&m_model, &CreateTaskSheetModel::created, this, &QDialog::accept);
    connect(&m_model, &CreateTaskSheetModel::contentChanged, this, &CreateTaskSheet::redraw);

    redraw();
    // Focus starts in the title field.
    m_title->setFocus();
}

void CreateTaskSheet::redraw()
{
    const CreateTaskSheetContent &c = m_model.content();
    const CreateTaskSheetInput &in = m_model.input();
    const QList<QAbstractButton *> emojis = m_emojis->buttons();
    // Emoji buttons and content entries are matched by position up to the shorter of the two
    // lists.
    for (qsizetype i = 0; i < emojis.size() && i < c.emojis.size(); ++i)
        emojis[i]->setChecked(c.emojis[i].chosen);
    // Only a differing text is written, because setText resets the cursor and clears the undo
    // history of a field the user may be typing in.
    if (m_title->text() != in.title)
        m_title->setText(in.title);
    if (m_description->text() != in.description)
        m_description->setText(in.description);
    m_reward->setText(c.rewardText);
    {
        // While the blocker lives, setValue emits no valueChanged, so showing the model's steps
        // does not send them back as setRewardMinutes.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(c.rewardSteps);
    }
    const QList<QAbstractButton *> repeats = m_repeats->buttons();
    for (qsizetype i = 0; i < repeats.size() && i < c.repeats.size(); ++i)
        repeats[i]->setChecked(c.repeats[i].chosen);
    // Only a differing state is set, so toggled does not run setRequiresProof with the value the
    // model already holds.
    if (m_proof->isChecked() != c.requiresProof)
        m_proof->setChecked(c.requiresProof);
    m_titleCounter->setText(c.titleCounter);
    // With no title problem the text is cleared and the line hidden.
    m_titleProblem->setText(c.titleProblem.value_or(QString()));
    m_titleProblem->setVisible(c.titleProblem.has_value());
    sheet::showText(m_error, c.failureText);
    m_create->setEnabled(c.createEnabled);
    // The sheet's height is refitted to what is now shown, such as the title problem line that
    // appears and disappears.
    fitHeightToContent();
}

} // namespace qm
