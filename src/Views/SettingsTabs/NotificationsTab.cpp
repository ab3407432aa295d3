/*
 * Builds the notifications tab from NotificationsTabModel: a skeleton placeholder, an error banner
 * with retry, and a column of toggles ending in a save button. The toggles are made once from the
 * first content's rows, and each passes its flips to setPreference with its index. redraw runs at
 * construction and on each contentChanged, setting which parts show, the banner's message, every
 * toggle's state and the save button's title and enabled state.
 */
#include "Views/SettingsTabs/NotificationsTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Skeleton/NotificationsSkeletonView.h"
#include "ViewModels/SettingsTabs/NotificationsTabModel.h"
#include "Views/Kit/ErrorBanner.h"
#include "Views/Kit/TintColor.h"
#include "Views/SettingsTabs/NotificationToggle.h"

#include <QVBoxLayout>

namespace qm {

namespace {

} // namespace

NotificationsTab::NotificationsTab(NotificationsTabModel &model, QWidget *parent)
    : TabPage(model.content().title, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("notificationsTab"));
    const NotificationsTabContent &content = model.content();
    setSubtitle(content.subtitle);

    m_placeholder = new NotificationsSkeletonView;
    addWidget(m_placeholder);

    m_banner = new ErrorBanner(content.retryTitle);
    // Retry calls the model's load directly.
    connect(m_banner, &ErrorBanner::retryClicked, &m_model, &NotificationsTabModel::load);
    addWidget(m_banner);

    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("notificationRows"));
    auto *column = new QVBoxLayout(m_rows);
    column->setContentsMargins(0, 0, 0, 0);
    // 2 between the rows and 1 above and below each.
    column->setSpacing(4);
    for (int i = 0; i < content.rows.size(); ++i) {
        const auto &row = content.rows.at(i);
        auto *toggle = new NotificationToggle(row.icon, row.title, row.subtitle, row.isOn, tintColor(row.tint));
        // i is captured by value, so each toggle reports its own row; with the model as context
        // the connection ends when the model is destroyed.
        connect(toggle, &NotificationToggle::flipped, &m_model,
                [this, i](bool isOn) { m_model.setPreference(i, isOn); });
        column->addWidget(toggle);
        m_toggles.append(toggle);
    }
    // 8 more above the save button, added to the column's spacing of 4.
    column->addSpacing(8);
    m_save = new QMButton(content.saveTitle, QStringLiteral("checkmark"), QMButton::Style::primary, true);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QMButton::clicked, &m_model, &NotificationsTabModel::save);
    column->addWidget(m_save);
    addWidget(m_rows);

    connect(&m_model, &NotificationsTabModel::contentChanged, this, &NotificationsTab::redraw);
    redraw();
}

void NotificationsTab::redraw()
{
    const NotificationsTabContent &content = m_model.content();
    m_placeholder->setVisible(content.showsPlaceholder);
    m_banner->setMessage(content.errorText);
    m_banner->setRetryVisible(content.showsRetry);
    m_rows->setVisible(content.showsRows);
    // Bounded by both lists: rows that later content adds get no toggle, and toggles without a row
    // keep their state.
    for (int i = 0; i < m_toggles.size() && i < content.rows.size(); ++i)
        m_toggles.at(i)->setOn(content.rows.at(i).isOn);
    m_save->setTitle(content.saveTitle);
    // Whether saving is possible is decided by the model's content, not by the tab.
    m_save->setEnabled(content.saveEnabled);
}

} // namespace qm
