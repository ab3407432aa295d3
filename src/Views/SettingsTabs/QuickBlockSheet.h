#pragma once

#include "Views/Kit/SheetDialog.h"

#include <QList>

class QLabel;

namespace qm {

class AppPicker;
class AppsOrWebsitesPane;
class QMButton;
class QMCapsuleChip;
class QMGradientButton;
class QuickBlockModel;
class WebsiteEditor;

// The quick-block sheet: a duration, then applications or websites on two
// tabs, and Start, in a window-modal sheet of 480 by 540. Pages and controls
// are made once and shown or hidden as the content says.
class QuickBlockSheet : public SheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 540;

    // The sheet for the model (which it does not own).
    explicit QuickBlockSheet(QuickBlockModel &model, QWidget *parent = nullptr);
    ~QuickBlockSheet() override;

    QuickBlockModel &model() const { return m_model; }

private:
    void apply();

    QuickBlockModel &m_model;
    QLabel *m_title;
    QLabel *m_description;
    QLabel *m_durationCaption;
    QList<QMCapsuleChip *> m_cells;
    QList<QMCapsuleChip *> m_tabs;
    AppsOrWebsitesPane *m_panes;
    AppPicker *m_picker;
    QLabel *m_websitesLabel;
    WebsiteEditor *m_websites;
    QLabel *m_websitesHint;
    QLabel *m_websitesError;
    QMButton *m_cancel;
    QMGradientButton *m_start;
};

} // namespace qm
