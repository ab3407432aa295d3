#pragma once

#include "Views/Kit/TabPage.h"

namespace qm {

class QMPillPicker;
class ScreenTimeTabModel;

// The screen-time tab: the title with the period picker, then the
// placeholder while a report loads, the failure with a retry, or the
// report's totals, bars, categories and most-used applications.
class ScreenTimeTab : public TabPage
{
    Q_OBJECT
public:
    explicit ScreenTimeTab(ScreenTimeTabModel &model, QWidget *parent = nullptr);

    QMPillPicker *periodPicker() const { return m_picker; }

private:
    void redraw();

    ScreenTimeTabModel &m_model;
    QMPillPicker *m_picker = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace qm
