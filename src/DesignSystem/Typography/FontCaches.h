#pragma once

#include <QObject>

namespace qm {

// Qt keeps every font engine it made (a face at a size, with the glyphs it
// drew) for as long as they all take less than 4 MiB, and cannot let go of
// only those no window draws with any more. When the main window closes,
// release() lets go of them all; the surfaces that must come up at once (the
// popover, the block screen) are told, and draw themselves again off the
// screen, so that what stays is what they need and not what the window did.
class FontCaches : public QObject
{
    Q_OBJECT
public:
    static FontCaches &shared();

    // Drops the font engines of the calling (the GUI) thread; text drawn
    // afterwards finds its fonts again. Emits released().
    void release();

signals:
    // The fonts were let go of: a surface kept ready draws itself once more.
    void released();
};

} // namespace qm
