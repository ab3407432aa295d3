#pragma once

#include "Views/Kit/TabPage.h"

namespace qm {

class DevicesTabModel;

// The devices tab: its title, then one row per device of the account, or
// the empty state. Display only: it draws its model's content again when
// the content changes.
class DevicesTab : public TabPage
{
    Q_OBJECT
public:
    explicit DevicesTab(DevicesTabModel &model, QWidget *parent = nullptr);

private:
    void redraw();

    DevicesTabModel &m_model;
    QWidget *m_body = nullptr;
};

} // namespace qm
