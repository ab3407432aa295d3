#pragma once

#include <QFont>
#include <QMargins>

class QLabel;

namespace qm {

// A font's ascent and descent leave out the marks that stand above a
// capital and below the line: the dots of Ö, Ü and İ reach a pixel or two
// past the ascent of the system's sans serif at the kit's sizes. A line of
// text placed at its ascent, in a box of the font's height, loses them at
// the box's edge.
//
// The room a line of text in font needs above its ascent (top) and below
// its descent (bottom) for such marks; no sides.
QMargins accentRoom(const QFont &font);

// Keeps label's contents margins that much wider above and below for its
// font (as it is now), whatever margins it is given later, so that the
// label asks its layout for the room and draws its text inside it.
void keepAccentRoom(QLabel *label);

} // namespace qm
