#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace qm {

class QMButton;

// The message banner of a tab: what failed, in words the user can read (the
// text the tab's content made of the failure, as plain text), in the danger
// colour on a faint danger-tinted rounded rectangle; optionally a retry
// button at its trailing end. Hidden while there is no failure.
class ErrorBanner : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorBanner(const QString &retryTitle = {}, QWidget *parent = nullptr);

    // Shows the failure's text, or hides the banner when there is none.
    void setMessage(const std::optional<QString> &message);
    void setRetryVisible(bool visible);

    QString text() const;
    QMButton *retryButton() const { return m_retry; }

signals:
    void retryClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    QMButton *m_retry = nullptr;
};

} // namespace qm
