#pragma once

#include <QPainter>

class QWidget;

namespace qm {

// The painter every control of the theme draws itself with: antialiased,
// and the whole control dimmed when it is disabled.
class ControlPainter : public QPainter
{
public:
    explicit ControlPainter(QWidget *control);
};

} // namespace qm
