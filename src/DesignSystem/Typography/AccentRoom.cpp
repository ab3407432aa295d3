#include "DesignSystem/Typography/AccentRoom.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>

#include <algorithm>

namespace qm {

namespace {

// The tallest marks over capitals and the deepest under the line that the
// program's languages write.
const QString kMarks = QString::fromUtf16(u"ÖÜİŞÇĞÅÉÂçşğ");

// Adds the room for the label's font to the margins the label is given.
class AccentRoomKeeper final : public QObject
{
public:
    static constexpr char16_t kName[] = u"accentRoom";

    explicit AccentRoomKeeper(QLabel *label)
        : QObject(label)
        , m_label(label)
        , m_given(label->contentsMargins())
    {
        setObjectName(QString::fromUtf16(kName));
        label->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ContentsRectChange:
            // Margins set from outside are the ones given; the room goes on
            // top of them.
            if (!m_applying) {
                m_given = m_label->contentsMargins();
                apply();
            }
            break;
        case QEvent::Polish:
            // Whether its text can be selected is known by now.
            apply();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void apply()
    {
        // A label whose text can be selected lays it out through Qt's text
        // document, whose height at a width a box layout does not measure
        // with these margins alike: it would get less height than it asks.
        // Such labels (codes, addresses) go without the room.
        const QMargins room
            = m_label->textInteractionFlags() & Qt::TextSelectableByMouse ? QMargins() : accentRoom(m_label->font());
        const QMargins wanted(m_given.left(), m_given.top() + room.top(), m_given.right(),
                              m_given.bottom() + room.bottom());
        if (m_label->contentsMargins() == wanted)
            return;
        m_applying = true;
        m_label->setContentsMargins(wanted);
        m_applying = false;
    }

    QLabel *m_label;
    QMargins m_given;
    bool m_applying = false;
};

} // namespace

QMargins accentRoom(const QFont &font)
{
    // Rows are drawn many times over in few fonts: each is measured once.
    // Fonts are used on the main thread only.
    static QHash<QString, QMargins> measured;
    const QString key = font.key();
    if (const auto known = measured.constFind(key); known != measured.cend())
        return *known;
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(kMarks);
    // One row more on each side: a line centred in its box stands up to
    // half a pixel off its whole-pixel ascent, and antialiasing spreads the
    // mark's edge over that row.
    const QMargins room(0, std::max(0, -ink.top() - metrics.ascent()) + 1, 0,
                        std::max(0, ink.bottom() + 1 - metrics.descent()) + 1);
    measured.insert(key, room);
    return room;
}

void keepAccentRoom(QLabel *label)
{
    if (!label->findChild<QObject *>(QString::fromUtf16(AccentRoomKeeper::kName), Qt::FindDirectChildrenOnly))
        new AccentRoomKeeper(label);
}

} // namespace qm
