/*
 * Builds the schedule sheet once and mirrors CreateScheduleModel in both directions. Edits and
 * clicks call model setters, and contentChanged runs apply, which writes the model's input back
 * into the fields and its content into labels, borders and problem lines, then refits the sheet's
 * height. The recurring group of days and the two time fields stays built while it is hidden, so
 * switching the type back shows the same controls with their values. finished accepts the dialog,
 * and Cancel rejects at any time.
 */
#include "Views/SettingsTabs/CreateScheduleSheet.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMDaySelector.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/CreateScheduleModel.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/SheetKit.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qm {

namespace {

QLineEdit *namedField(const char *name)
{
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    return field;
}

QFont timeFont()
{
    // Fixed-width digits keep typed times such as 09:00 lined up, at the same pixel size as the
    // 14-point system font.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(SystemFont::font(14).pixelSize());
    return font;
}

} // namespace

CreateScheduleSheet::CreateScheduleSheet(CreateScheduleModel &model, QWidget *parent)
    : SheetDialog(QStringLiteral("createScheduleSheet"), {kWidth, kHeight}, parent)
    , m_model(model)
{
    QVBoxLayout *column = sheet::column(this, 24, 20);
    m_title = sheet::title("title");
    column->addWidget(m_title);

    m_name = namedField("name");
    RoundedPanel *namePanel = sheet::fieldPanel(m_name, SystemFont::font(13), 12, 10);
    m_namePanel = namePanel;
    // textEdited fires only for typing, so apply's write of the model's name does not come back
    // into setName.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setName(text); });
    // The name and why it is refused, 6 apart.
    auto *nameBox = new QVBoxLayout;
    nameBox->setSpacing(6);
    nameBox->addWidget(namePanel);
    m_nameProblem = sheet::failureLine("nameProblem");
    nameBox->addWidget(m_nameProblem);
    column->addLayout(nameBox);

    auto *types = new QHBoxLayout;
    types->setSpacing(8);
    for (const CreateScheduleContent::TypePill &type : m_model.content().types) {
        auto *pill = new QMCapsuleChip(type.label, {}, QMCapsuleChip::whiteSolid(), 14);
        // Type pills are named type_ followed by their value, and each click sends that value.
        pill->setObjectName(QStringLiteral("type_") + type.value);
        connect(pill, &QAbstractButton::clicked, this, [this, value = type.value] { m_model.chooseType(value); });
        types->addWidget(pill);
        m_types << pill;
    }
    types->addStretch();
    column->addLayout(types);

    m_recurring = new QWidget;
    auto *recurring = new QVBoxLayout(m_recurring);
    recurring->setContentsMargins(0, 0, 0, 0);
    recurring->setSpacing(20);
    // The selector starts with the model's days; later changes reach it through apply.
    m_days = new QMDaySelector(m_model.input().selectedDays);
    m_days->setObjectName(QStringLiteral("days"));
    connect(m_days, &QMDaySelector::selectedDaysChanged, this,
            [this](const QSet<int> &days) { m_model.setSelectedDays(days); });
    recurring->addWidget(m_days, 0, Qt::AlignLeft);
    auto *times = new QHBoxLayout;
    times->setSpacing(16);
    // The lambda builds one caption-over-field column and fills the member pointers passed by
    // reference. Each time panel is fixed at 100 wide in the time font.
    const auto timeColumn = [&](QLabel *&label, RoundedPanel *&panel, QLineEdit *&field, const char *labelName,
                                const char *fieldName, const QString &placeholder) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        label = plainLabel({}, SystemFont::font(12), Color::qmTextMuted(), labelName);
        field = namedField(fieldName);
        field->setPlaceholderText(placeholder);
        panel = sheet::fieldPanel(field, timeFont(), 10);
        panel->setFixedWidth(100);
        box->addWidget(label);
        box->addWidget(panel);
        times->addLayout(box);
    };
    // The placeholders are fixed clock times; only the captions come from the model.
    timeColumn(m_fromLabel, m_startPanel, m_start, "fromLabel", "startTime", QStringLiteral("09:00"));
    timeColumn(m_toLabel, m_endPanel, m_end, "toLabel", "endTime", QStringLiteral("17:00"));
    times->addStretch();
    auto *timesBox = new QVBoxLayout;
    timesBox->setSpacing(6);
    timesBox->addLayout(times);
    // A single problem line under both time fields.
    m_timeProblem = sheet::failureLine("timeProblem");
    timesBox->addWidget(m_timeProblem);
    recurring->addLayout(timesBox);
    // textEdited, as with the name, carries only the user's typing to the model.
    connect(m_start, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setStartTime(text); });
    connect(m_end, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setEndTime(text); });
    column->addWidget(m_recurring);

    column->addStretch();
    // One line, its whole text in the tooltip: a long refusal must not push
    // the fields out of the sheet's fixed height.
    m_failure = oneLineLabel({}, SystemFont::font(12), Color::qmDanger(), "failure");

    m_cancel = sheet::ghostButton("cancel");
    m_create = sheet::gradientButton(QStringLiteral("checkmark"), 160, "create");
    // Cancel closes also while the backend decides: the store still lists
    // the schedule when it is saved.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_create, &QAbstractButton::clicked, this, [this] { m_model.create(); });
    // The refusal stands on the bar, between its buttons: the sheet's fixed
    // height has no row to spare, and a row of its own squeezed the time
    // fields to slivers.
    QHBoxLayout *bar = sheet::buttonBar(m_cancel, m_create);
    // The failure line goes in at index 1, after Cancel, with stretch 1 so it takes the free width
    // of the bar.
    bar->insertWidget(1, m_failure, 1);
    // After the insert, index 2 holds what was second in the bar; clearing its stretch leaves all
    // the spare width to the failure line.
    bar->setStretch(2, 0);
    column->addLayout(bar);

    connect(&m_model, &CreateScheduleModel::contentChanged, this, &CreateScheduleSheet::apply);
    connect(&m_model, &CreateScheduleModel::finished, this, &QDialog::accept);
    // The first apply fills the texts and the chosen type.
    apply();
}

CreateScheduleSheet::~CreateScheduleSheet()
{
    // The fields report their last edits while they are taken down; the
    // sheet no longer listens by then.
    disconnect(&m_model, nullptr, this, nullptr);
    // Each field drops only its connections to this sheet.
    m_name->disconnect(this);
    m_start->disconnect(this);
    m_end->disconnect(this);
    m_days->disconnect(this);
}

void CreateScheduleSheet::apply()
{
    const CreateScheduleContent &c = m_model.content();
    const CreateScheduleInput &in = m_model.input();
    m_title->setText(c.title);
    m_name->setPlaceholderText(c.namePlaceholder);
    sheet::syncText(m_name, in.name);
    sheet::showChips(m_types, c.types, &CreateScheduleContent::TypePill::label,
                     &CreateScheduleContent::TypePill::selected);
    m_recurring->setVisible(c.showsRecurring);
    // Only a different set is written, so a selector that already shows the model's days is left
    // alone.
    if (m_days->selectedDays() != in.selectedDays)
        m_days->setSelectedDays(in.selectedDays);
    m_fromLabel->setText(c.fromLabel);
    m_toLabel->setText(c.toLabel);
    sheet::syncText(m_start, in.startTime);
    sheet::syncText(m_end, in.endTime);
    // A time that is no clock time is outlined in red.
    m_startPanel->setBorder(c.startTimeInvalid ? Color::qmDanger() : QColor(), 1);
    m_endPanel->setBorder(c.endTimeInvalid ? Color::qmDanger() : QColor(), 1);
    // The name panel is outlined in red exactly while the content carries a name problem, which
    // also shows in the line under it.
    m_namePanel->setBorder(c.nameProblem ? Color::qmDanger() : QColor(), 1);
    sheet::showText(m_nameProblem, c.nameProblem);
    sheet::showText(m_timeProblem, c.timeProblem);
    sheet::showText(m_failure, c.failureText);
    m_cancel->setTitle(c.cancelTitle);
    m_create->setTitle(c.createTitle);
    m_create->setSymbol(c.createSymbol);
    m_create->setEnabled(c.createEnabled);
    // The height follows what is visible: the hidden recurring group and the problem lines that
    // appear change how tall the sheet must be.
    fitHeightToContent();
}

} // namespace qm
