#pragma once

// The pieces the sheets are built from, so that every sheet draws its
// titles, fields, failure lines and buttons alike.

#include "DesignSystem/Components/QMCapsuleChip.h"

#include <QFont>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace qm {

class AppPicker;
struct AppPickerContent;
class QMButton;
class QMGradientButton;
class RoundedPanel;
class StepIndicator;
class WebsiteEditor;

namespace sheet {

// A column laid out on owner: margin on every side, spacing between.
QVBoxLayout *column(QWidget *owner, int margin, int spacing);
// A row without margins, spacing between.
QHBoxLayout *row(int spacing);

// A step's title: 18, medium, white.
QLabel *title(const char *name, const QString &text = {});
// The wrapped line under a step's title: 14, secondary.
QLabel *description(const char *name);
// Title over description, 6 apart.
QVBoxLayout *heading(QLabel *title, QLabel *description);
// The small spaced capitals over a row of choices: 10, medium, muted.
QLabel *caption(const char *name);
// A wrapped line in the danger colour, 12: why something cannot go on.
QLabel *failureLine(const char *name);
// Why typed websites cannot be saved: one line in the danger colour, 12, cut
// short with "…" and whole in its tooltip. It names the lines as typed, and
// a long line without a blank cannot wrap: it would run off the sheet.
QLabel *websitesProblemLine(const char *name);

// The step bar at the top of a sheet of steps, in its own row of root.
StepIndicator *addStepIndicator(QVBoxLayout *root, int steps);

// A ghost button (its title comes with the content).
QMButton *ghostButton(const char *name);
// A gradient button with its shadow, width wide, leading with symbol: the
// sheet's main button, which Return presses (on the step shown).
QMGradientButton *gradientButton(const QString &symbol, int width, const char *name);
// leading at the start of a row, trailing at its end.
QHBoxLayout *buttonBar(QWidget *leading, QWidget *trailing);

// The main button of a sheet that takes websites (the rule editor's Next,
// the quick block's Start, the guardian rule sheet's Create): a click runs
// press, the model's operation. The button is never held off for a line
// that is no website; the model goes on only once every line that goes is
// one, and a press it refused over such a line leaves the line marked in
// the editor shown: the line is then selected and the editor takes the
// keyboard, so that what holds the sheet is typed over at once.
void onMainButton(QAbstractButton *button, WebsiteEditor *editor, std::function<void()> press);

// A text field drawn on the glass behind it: no fill of its own, white
// text, muted placeholder.
void clearField(QWidget *field);
// field, frameless in font, on a glass panel padding around it; the panel
// draws the field's focus ring.
RoundedPanel *fieldPanel(QLineEdit *field, const QFont &font, int padding, int radius = 8);

// A scroll area without frame, fill or horizontal bar around body.
QScrollArea *scrollArea(QWidget *body, const char *name, Qt::ScrollBarPolicy vertical);

// Writes what the model holds into a field only where it differs, so the
// field being typed in keeps its cursor.
void syncText(QLineEdit *field, const QString &text);
void syncText(QPlainTextEdit *field, const QString &text);

// The text; the line is shown only while there is one.
void showText(QLabel *line, const std::optional<QString> &text);

// The picker's texts, and the chosen applications and search text as the
// model holds them.
void showPicker(AppPicker *picker, const AppPickerContent &content, const QSet<QString> &chosen,
                const QString &searchText);

// Each chip's title and whether it is checked, from the items in the same
// order (a mode, a tab, a type).
template <typename Item>
void showChips(const QList<QMCapsuleChip *> &chips, const QList<Item> &items, QString Item::*title, bool Item::*checked)
{
    for (qsizetype i = 0; i < chips.size() && i < items.size(); ++i) {
        chips[i]->setTitle(items[i].*title);
        chips[i]->setChecked(items[i].*checked);
    }
}

} // namespace sheet
} // namespace qm
