/*
 * Shows the devices tab by rebuilding its whole body from the model's content each time the model
 * emits contentChanged. The constructor connects that signal before the first redraw, so no change
 * is missed. Each redraw builds a fresh body, either the empty state or one DeviceRow per row in
 * content order, then retires the previous body and adds the new one.
 */
#include "Views/SettingsWindow/DevicesTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsWindow/DevicesTabModel.h"
#include "Views/Kit/SymbolIcon.h"
#include "Views/SettingsWindow/DeviceRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

DevicesTab::DevicesTab(DevicesTabModel &model, QWidget *parent)
    : TabPage(model.content().title, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("devicesTab"));
    connect(&m_model, &DevicesTabModel::contentChanged, this, &DevicesTab::redraw);
    redraw();
}

void DevicesTab::redraw()
{
    const DevicesTabContent &c = m_model.content();
    // The title is set again on every redraw because the content's title can change; the
    // constructor's title is only the first.
    titleLabel()->setText(c.title);

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("devicesBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    if (c.rows.isEmpty()) {
        column->setSpacing(12);
        column->addSpacing(24);
        column->addWidget(new SymbolIcon(QLatin1String(DevicesTabContent::kEmptySymbol), 40, Color::qmTextMuted()), 0,
                          Qt::AlignHCenter);
        column->addWidget(wrappedPlainLabel(c.emptyText, SystemFont::font(14), Color::qmTextSecondary(),
                                            Qt::AlignCenter, "devicesEmpty"));
    } else {
        column->setSpacing(8);
        for (const DevicesTabContent::Row &row : c.rows)
            column->addWidget(new DeviceRow(row));
    }

    // Display only: the rows are drawn again from the new list.
    if (m_body) {
        // Hiding at once keeps the old body off screen beside the new one until deleteLater
        // destroys it from the event loop.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    addWidget(body);
}

} // namespace qm
