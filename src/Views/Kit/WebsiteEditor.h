#pragma once

#include <QList>
#include <QPlainTextEdit>

namespace qm {

// The multi-line field websites are typed into, one per line, in the
// monospaced font on the glass behind it. Lines that are no website are
// marked with a red underline until they are mended.
class WebsiteEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit WebsiteEditor(QWidget *parent = nullptr);

    // Marks these lines (by index, as the editor counts them) and no others.
    void setInvalidLines(const QList<int> &lines);
    const QList<int> &invalidLines() const { return m_invalidLines; }
    // Takes the focus and selects the first marked line, scrolled into view,
    // so that what keeps the sheet from going on can be typed over at once.
    // False when no line is marked.
    bool showFirstInvalidLine();

private:
    QList<int> m_invalidLines;
};

} // namespace qm
