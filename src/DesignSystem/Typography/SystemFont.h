#pragma once

#include <QFont>

namespace qm {

// The system font at a size in layout units (device-independent pixels), the
// unit every size of the design system is given in.
class SystemFont
{
public:
    static QFont font(int size, QFont::Weight weight = QFont::Normal);
};

} // namespace qm
