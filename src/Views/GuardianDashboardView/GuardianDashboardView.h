#pragma once

#include "ViewModels/GuardianDashboardView/GuardianDashboardContent.h"
#include "Views/GuardianDashboardView/GuardianCardDialogs.h"
#include "Views/Kit/KeyedRows.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/TabPage.h"

#include <QAbstractButton>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace qm {

class GuardianDashboardModel;
class GuardianUserCard;
class QMButton;

// A symbol-only plain button, optionally centred in a filled circle.
class GuardianSymbolButton : public QAbstractButton
{
    Q_OBJECT
public:
    GuardianSymbolButton(const QString &symbol, int symbolSize, const QColor &color, int circle = 0,
                         QWidget *parent = nullptr);
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_symbol;
    int m_symbolSize;
    QColor m_color;
    int m_circle;
};

// One person who controls this user: avatar, name, limit and mode, and the
// way to end the link unless it is permanent.
class GuardianControllerRowView : public RoundedPanel
{
    Q_OBJECT
public:
    explicit GuardianControllerRowView(const GuardianControllerRow &row, QWidget *parent = nullptr);
    void setRow(const GuardianControllerRow &row);
    const GuardianControllerRow &row() const { return m_row; }
    // None for a permanent link.
    QAbstractButton *disconnectButton() const { return m_disconnect; }
    bool showsLock() const;

signals:
    void disconnectClicked(const QString &connectionId);

private:
    void build();

    GuardianControllerRow m_row;
    QAbstractButton *m_disconnect = nullptr;
    QWidget *m_lock = nullptr;
};

// The guardian tab: the header with its refresh button, the sharing code,
// the link field, one card per controlled user (kept by the user's id), and
// the people who control this user. It draws the model and forwards input.
class GuardianDashboardView : public TabPage
{
    Q_OBJECT
public:
    // Each card opens its sheets through `dialogs`.
    explicit GuardianDashboardView(GuardianDashboardModel &model, GuardianCardDialogs dialogs = {},
                                   QWidget *parent = nullptr);

    GuardianDashboardModel &model() const { return m_model; }
    GuardianUserCard *card(const QString &userId) const { return m_cards.value(userId); }
    QList<GuardianUserCard *> cards() const { return m_cards.ordered(); }
    QList<GuardianControllerRowView *> controllerRows() const { return m_controllerRows.ordered(); }

    QAbstractButton *refreshButton() const { return m_refresh; }
    QAbstractButton *copyButton() const { return m_copy; }
    QMButton *generateButton() const { return m_generate; }
    QLineEdit *linkField() const { return m_linkField; }
    QMButton *connectButton() const { return m_connect; }
    QLabel *linkErrorLabel() const { return m_linkError; }
    QLabel *codeLabel() const { return m_code; }
    QWidget *loadingView() const { return m_loading; }
    QWidget *emptyState() const { return m_empty; }
    QWidget *controllersSection() const { return m_controllers; }

private:
    void redraw();
    void redrawCards();
    void redrawControllers(const QList<GuardianControllerRow> &rows);

    GuardianDashboardModel &m_model;
    GuardianCardDialogs m_dialogs;
    QAbstractButton *m_refresh = nullptr;
    QLabel *m_code = nullptr;
    QAbstractButton *m_copy = nullptr;
    QMButton *m_generate = nullptr;
    QLineEdit *m_linkField = nullptr;
    QMButton *m_connect = nullptr;
    QLabel *m_linkError = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    KeyedRows<GuardianUserCard> m_cards;
    QWidget *m_controllers = nullptr;
    QVBoxLayout *m_controllersColumn = nullptr;
    KeyedRows<GuardianControllerRowView> m_controllerRows;
};

} // namespace qm
