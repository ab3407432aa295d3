#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace qm {

// The small capitals of section headings: 11-unit medium text, 0.8 units of
// letter spacing, shown in upper case, muted.
class QMLabelStyle
{
public:
    static QFont font();
    static QColor color();
    // Gives widget (a label, or any widget holding text) the style.
    static void apply(QWidget *widget);
};

} // namespace qm
