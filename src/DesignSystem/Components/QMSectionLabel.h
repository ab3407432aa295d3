#pragma once

#include <QLabel>

namespace qm {

// A section heading: the text in QMLabelStyle with 4 units of room on either
// side. The text is shown as plain text, upper-cased in the label's language
// (the application's, unless the label is given another).
class QMSectionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QMSectionLabel(const QString &text = {}, QWidget *parent = nullptr);

    // The text as given; text() is what the label shows.
    QString sourceText() const { return m_source; }
    void setText(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showSource();

    QString m_source;
};

} // namespace qm
