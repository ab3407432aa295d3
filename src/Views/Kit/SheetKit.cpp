/*
 * Builds the pieces the sheets share: layouts with set margins and spacing, labels in fixed fonts
 * and colours, the step bar, ghost and main gradient buttons, glass field panels and a frameless
 * scroll area. It also holds helpers that copy model state into fields, lines and pickers. Only
 * column installs its layout on a widget; row, heading and buttonBar return layouts for the caller
 * to place. gradientButton marks its button as the main one, so Return in a sheet presses it.
 * onMainButton ties such a button to the model's operation and to the website editor.
 */
#include "Views/Kit/SheetKit.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/AppPicker.h"
#include "Views/Kit/MainButton.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/StepIndicator.h"
#include "Views/Kit/WebsiteEditor.h"
#include "Views/Kit/WheelScrollsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm::sheet {

QVBoxLayout *column(QWidget *owner, int margin, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    // The same margin on all four sides.
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLabel *title(const char *name, const QString &text)
{
    return plainLabel(text, SystemFont::font(18, QFont::Medium), Qt::white, name);
}

QLabel *description(const char *name)
{
    return wrappedPlainLabel({}, SystemFont::font(14), Color::qmTextSecondary(), Qt::AlignLeft, name);
}

QVBoxLayout *heading(QLabel *title, QLabel *description)
{
    auto *layout = new QVBoxLayout;
    layout->setSpacing(6);
    layout->addWidget(title);
    layout->addWidget(description);
    return layout;
}

QLabel *caption(const char *name)
{
    QFont font = SystemFont::font(10, QFont::Medium);
    // Adds 1 pixel of fixed space between the letters.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    return plainLabel({}, font, Color::qmTextMuted(), name);
}

QLabel *failureLine(const char *name)
{
    return wrappedPlainLabel({}, SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft, name);
}

QLabel *websitesProblemLine(const char *name)
{
    auto *line = oneLineLabel({}, SystemFont::font(12), Color::qmDanger(), name);
    // Starts hidden and takes no room until shown, for instance by showText with a value.
    line->hide();
    return line;
}

StepIndicator *addStepIndicator(QVBoxLayout *root, int steps)
{
    auto *row = new QHBoxLayout;
    // Inset 24 on each side and 20 from the top, with no bottom margin.
    row->setContentsMargins(24, 20, 24, 0);
    auto *indicator = new StepIndicator(steps);
    indicator->setObjectName(QStringLiteral("steps"));
    row->addWidget(indicator);
    root->addLayout(row);
    return indicator;
}

QMButton *ghostButton(const char *name)
{
    auto *button = new QMButton({}, {}, QMButton::Style::ghost);
    button->setObjectName(QLatin1String(name));
    return button;
}

QMGradientButton *gradientButton(const QString &symbol, int width, const char *name)
{
    auto *button = new QMGradientButton({}, symbol, true);
    // At least width wide, wider when its title needs it: a title in a
    // longer language is never cut short.
    button->setMinimumWidth(width);
    // Minimum lets the layout widen the button but never shrink it below its hint; Fixed holds its
    // height.
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setObjectName(QLatin1String(name));
    // Lets pressMainButton find this button when Return reaches the sheet.
    markMainButton(button);
    return button;
}

QHBoxLayout *buttonBar(QWidget *leading, QWidget *trailing)
{
    auto *bar = new QHBoxLayout;
    bar->addWidget(leading);
    // The stretch pushes the two widgets to opposite ends of the row.
    bar->addStretch();
    bar->addWidget(trailing);
    return bar;
}

void onMainButton(QAbstractButton *button, WebsiteEditor *editor, std::function<void()> press)
{
    // With editor as the context, the click is ignored once the editor is destroyed. The QPointer
    // also catches the editor being destroyed while press runs.
    QObject::connect(button, &QAbstractButton::clicked, editor, [editor = QPointer(editor), press = std::move(press)] {
        press();
        // A press that went on leaves no line marked, or the editor gone
        // from view with its sheet or step.
        if (editor && editor->isVisible())
            editor->showFirstInvalidLine();
    });
}

void clearField(QWidget *field)
{
    QPalette palette = field->palette();
    // A transparent base lets the glass panel behind show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, Color::qmTextMuted());
    field->setPalette(palette);
}

RoundedPanel *fieldPanel(QLineEdit *field, const QFont &font, int padding, int radius)
{
    auto *panel = new RoundedPanel(Color::qmGlass(), radius);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(padding, padding, padding, padding);
    // The panel draws the visible frame, so the field draws none.
    field->setFrame(false);
    field->setFont(font);
    clearField(field);
    layout->addWidget(field);
    // Draws the field's focus ring along the panel's outline, not around the bare field.
    panel->showFocusRingOf(field);
    return panel;
}

QScrollArea *scrollArea(QWidget *body, const char *name, Qt::ScrollBarPolicy vertical)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QLatin1String(name));
    scroll->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: it would hold the focus unseen. It follows the
    // focus down to the sheet's controls instead.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The body is resized to the viewport, and with no horizontal bar its content must fit the
    // width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(vertical);
    // A transparent viewport lets the sheet's own background show through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    letWheelScrollPage(scroll);
    return scroll;
}

void syncText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

void syncText(QPlainTextEdit *field, const QString &text)
{
    // Besides moving the cursor, setPlainText clears the undo history, which is another reason to
    // skip it when nothing changed.
    if (field->toPlainText() != text)
        field->setPlainText(text);
}

void showText(QLabel *line, const std::optional<QString> &text)
{
    line->setText(text.value_or(QString()));
    // An empty string still shows the line; only std::nullopt hides it.
    line->setVisible(text.has_value());
}

void showPicker(AppPicker *picker, const AppPickerContent &content, const QSet<QString> &chosen,
                const QString &searchText)
{
    picker->setContent(content);
    picker->setChosen(chosen);
    picker->setSearchText(searchText);
}

} // namespace qm::sheet
