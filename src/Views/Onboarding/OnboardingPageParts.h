#pragma once

// The pieces pages 6 to 12 of the first-run wizard share. The back button
// and the skip link are stand-ins until the wizard's own OnboardingBackButton
// and skipForNow are in (WIRING: replace backRow() and SkipForNowButton with
// the wizard's, keeping their object names "backButton" and "skipForNow").

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace qm::pageparts {

// The widest the page's column grows inside the wizard's 520-wide frame.
inline constexpr int kColumnWidth = 460;

// The back control at the top of the page: a round glass button with a
// chevron at the leading edge, calling onBack once per press.
QWidget *backRow(std::function<void()> onBack, const QString &accessibleName);

// The skip link: small muted text without button chrome; its action is the
// page's onContinue.
class SkipForNowButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SkipForNowButton(const QString &title, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A page's title (32 light, white) and subtitle (14, secondary), centred.
QLabel *titleLabel(const QString &text, int size = 32);
QLabel *subtitleLabel(const QString &text, int size = 14);

// The page's column: centred, at most kColumnWidth wide, spacing between rows.
QVBoxLayout *pageColumn(QWidget *page, int spacing);

// A horizontal margin of `margin` around one widget.
QWidget *padded(QWidget *inner, int left, int right, int bottom = 0);

// A symbol on a filled circle (the page icons).
class SymbolBadge : public QWidget
{
    Q_OBJECT
public:
    SymbolBadge(const QString &symbol, const QColor &tint, int diameter, int symbolSize, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_tint;
    int m_symbolSize;
};

} // namespace qm::pageparts
