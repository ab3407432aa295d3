#include "Views/Kit/WebsiteEditor.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QFontDatabase>
#include <QTextBlock>

namespace qm {

WebsiteEditor::WebsiteEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(SystemFont::font(12).pixelSize());
    setFont(font);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next control: a website never holds a tab.
    setTabChangesFocus(true);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Qt::white);
    setPalette(p);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void WebsiteEditor::setInvalidLines(const QList<int> &lines)
{
    // Marked anew even when the same lines stay wrong: a mark's cursors move
    // with the text, so one left in place grows over whatever is typed at the
    // end of its line, the next lines included.
    m_invalidLines = lines;
    QList<QTextEdit::ExtraSelection> marks;
    for (const int line : lines) {
        const QTextBlock block = document()->findBlockByNumber(line);
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(Color::qmDanger());
        mark.format.setForeground(Color::qmDanger());
        marks << mark;
    }
    setExtraSelections(marks);
}

bool WebsiteEditor::showFirstInvalidLine()
{
    if (m_invalidLines.isEmpty())
        return false;
    const QTextBlock block = document()->findBlockByNumber(m_invalidLines.front());
    if (!block.isValid())
        return false;
    QTextCursor line(block);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(line);
    ensureCursorVisible();
    setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace qm
