#pragma once

#include "Views/GuardianDashboardView/GuardianSheetDialog.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QAbstractButton;
class QGridLayout;
class QLabel;

namespace qm {

class GuardianIllustrationPickerModel;
class IllustrationTile;
class QMGradientButton;

// The sheet in which a guardian chooses the picture of one controlled
// user's block screen, in a dialog of 520 by 500: the automatic choice,
// then one tile per illustration the backend lists. A tap only selects;
// Save sends the choice. Tiles are made when the list arrives and
// restyled on a tap. The model is not the sheet's: a Save goes on after
// the sheet is closed.
class GuardianIllustrationPicker : public GuardianSheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 500;
    static constexpr int kColumns = 4;

    explicit GuardianIllustrationPicker(GuardianIllustrationPickerModel &model, QWidget *parent = nullptr);

    const QList<IllustrationTile *> &tiles() const { return m_tiles; }

private:
    void apply();
    void rebuildTiles();

    QPointer<GuardianIllustrationPickerModel> m_model;
    QLabel *m_title;
    QLabel *m_subtitle;
    QAbstractButton *m_close;
    QGridLayout *m_grid;
    QList<IllustrationTile *> m_tiles;
    // The keys the tiles were made for, automatic first ("").
    QStringList m_tileKeys;
    QLabel *m_failure;
    QMGradientButton *m_save;
};

} // namespace qm
