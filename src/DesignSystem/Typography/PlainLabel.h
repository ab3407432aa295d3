#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

namespace qm {

// A label that never reads its text as markup: what the screens show often
// comes from outside (the backend, a guardian, a rule's name). Its text in
// the given font and colour; the object name when one is given.
// A label's font, colour and object name (when one is given), as every
// label made here sets them; the label keeps room for the marks above and
// below its letters (AccentRoom.h).
void styleLabel(QLabel *label, const QFont &font, const QColor &color, const char *objectName = nullptr);

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, const char *objectName = nullptr);

// The same, wrapping its lines and aligned as asked.
QLabel *wrappedPlainLabel(const QString &text, const QFont &font, const QColor &color,
                          Qt::Alignment alignment = Qt::AlignCenter, const char *objectName = nullptr);

} // namespace qm
