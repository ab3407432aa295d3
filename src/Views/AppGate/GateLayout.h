#pragma once

#include <QMargins>

class QColor;
class QFont;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace qm {

class ParagraphLabel;

// What the windows that stand before the main window share: the
// aurora filling the whole view with one column on it, and a title over a
// message, both plain text.
namespace GateLayout {

// Fills `view` with the aurora and returns the column laid on it.
QVBoxLayout *auroraColumn(QWidget *view, QMargins margins, int spacing);

struct TitleAndMessage
{
    QLabel *title;
    ParagraphLabel *message;
};

// Adds the centred title (32, light) and the message paragraph under it.
TitleAndMessage addTitleAndMessage(QVBoxLayout *column);

} // namespace GateLayout

} // namespace qm
