#pragma once

#include <QStringList>

namespace qm::test {

// The font files this process has mapped now (the fonts Qt keeps loaded in
// some thread), by path, in order.
QStringList mappedFontFiles();

} // namespace qm::test
