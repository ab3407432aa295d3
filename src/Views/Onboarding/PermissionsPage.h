#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QVariantAnimation;

namespace qm {

class PermissionRow;
class PermissionsPageModel;
class QMButton;

// The enable button of the permissions page: the shield and its label on
// the accent gradient, with a glow that swells and fades while it shows.
class EnableProtectionButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit EnableProtectionButton(const QString &title, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // How far the glow has swollen, 0 to 1.
    qreal glow() const { return m_glow; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_pulse;
    qreal m_glow = 0;
};

// Page 6 of the first-run wizard: what protects this computer, and the one
// button that sets it up. The page draws its model's content and forwards
// the buttons; the model lives with the wizard. Building the page is the
// wizard showing it, so the page asks its model to read this computer once,
// here (a window restored from its minimised state builds nothing).
class PermissionsPage : public QWidget
{
    Q_OBJECT
public:
    PermissionsPage(PermissionsPageModel &model, std::function<void()> onContinue, std::function<void()> onBack,
                    QWidget *parent = nullptr);

    const QList<PermissionRow *> &rows() const { return m_rows; }

private:
    void redraw();

    PermissionsPageModel &m_model;
    std::function<void()> m_onContinue;
    QList<PermissionRow *> m_rows;
    QLabel *m_title;
    QLabel *m_subtitle;
    EnableProtectionButton *m_enable;
    QMButton *m_continue;
    QAbstractButton *m_skip;
};

} // namespace qm
