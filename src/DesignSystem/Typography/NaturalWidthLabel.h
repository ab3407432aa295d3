#pragma once

#include <QLabel>

namespace qm {

// A wrapped label that asks its row for the width of its text on one line,
// and wraps only where the row gives it less. Qt's own wrapped label asks for
// a narrow, roughly golden-ratio box whatever room there is, so a short
// subtitle beside a flexible space would break into a column of short lines
// with the row empty next to it. It still gives way down to its longest
// word, and is as high as its lines at the width it is given.
class NaturalWidthLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NaturalWidthLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};

// A NaturalWidthLabel with plain text in font and colour, aligned as asked,
// named when a name is given.
NaturalWidthLabel *naturalWidthLabel(const QString &text, const QFont &font, const QColor &color,
                                     Qt::Alignment alignment = Qt::AlignLeft, const char *objectName = nullptr);

} // namespace qm
