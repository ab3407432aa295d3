#pragma once

#include "ViewModels/AppGate/MaintenanceContent.h"

#include <QWidget>

class QLabel;

namespace qm {

class ParagraphLabel;
class MaintenanceModel;

// The maintenance window's screen: the wrench emblem, the title, the
// backend's message (or ours) and a status pill, on the aurora backdrop.
class MaintenanceView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 520;

    // Draws the model's content, following it as it changes.
    explicit MaintenanceView(MaintenanceModel &model, QWidget *parent = nullptr);
    // A still picture of the content (renders and tests).
    explicit MaintenanceView(const MaintenanceContent &content, QWidget *parent = nullptr);

    const MaintenanceContent &content() const { return m_content; }
    void setContent(const MaintenanceContent &content);

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

private:
    MaintenanceContent m_content;
    QLabel *m_title;
    ParagraphLabel *m_message;
    QLabel *m_pillText;
};

} // namespace qm
