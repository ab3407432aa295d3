/*
 * Builds the account page: a profile card, an error banner, a divider, the export and sign-out
 * actions, then a tinted danger zone holding the delete action. The constructor lays these out
 * once and keeps pointers to the parts that change. redraw copies the model's content into them on
 * every contentChanged signal and once at construction. Export and deletion each pass through an
 * asynchronous step, a path chooser or a confirmation. Their callbacks hold the model only through
 * a QPointer, so an answer that comes after the model is gone does nothing.
 */
#include "Views/SettingsWindow/AccountTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMTitledButton.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsWindow/AccountTabModel.h"
#include "Views/Kit/DeleteConfirmation.h"
#include "Views/Kit/ErrorBanner.h"
#include "Views/Kit/RoundedPanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainterPath>
#include <QPointer>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace qm {

namespace {

// A plain action of the tab: the symbol and the text in one colour, on an
// optional tinted capsule.
class ActionButton : public QMTitledButton
{
public:
    // ink colours the symbol and the text. A fill with zero alpha draws no capsule, leaving only
    // the label and the focus ring.
    ActionButton(const QString &title, const QString &symbol, const QColor &ink, int padding, const QColor &fill,
                 const char *objectName)
        : QMTitledButton(title, symbol, false, padding, 0, nullptr)
        , m_ink(ink)
        , m_fill(fill)
    {
        setObjectName(QLatin1String(objectName));
    }

protected:
    // Filled buttons are capsules, with a radius of half their height (28 px tall gives 14).
    // Unfilled ones use 6. The same radius shapes the focus ring.
    qreal cornerRadius() const override { return m_fill.alpha() ? height() / 2.0 : 6; }
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF shape = QRectF(rect());
        // The export and sign-out buttons pass Qt::transparent, whose alpha is 0, so only the
        // delete button gets a capsule.
        if (m_fill.alpha()) {
            QPainterPath capsule;
            capsule.addRoundedRect(shape, cornerRadius(), cornerRadius());
            p.fillPath(capsule, m_fill);
        }
        paintLabel(p, m_ink);
        p.drawFocusRing(shape, cornerRadius());
    }

private:
    QColor m_ink;
    QColor m_fill;
};

} // namespace

QString AccountTab::suggestedExportPath()
{
    // The documents folder where there is one: a file dialog given a folder
    // that does not exist opens in the program's working folder instead.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("quillmoor-export.json"));
}

AccountTab::ExportPathChooser AccountTab::fileDialogChooser()
{
    // The chooser returns at once. The dialog is shown with open(), which does not wait, and the
    // chosen path arrives later through the callback.
    return [](QWidget *parent, const QString &title, const QString &suggestedPath,
              std::function<void(const QString &)> chosen) {
        auto *dialog = new QFileDialog(parent, title, suggestedPath, QStringLiteral("JSON (*.json)"));
        dialog->setObjectName(QStringLiteral("exportDialog"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The dialog deletes itself when it closes. Its connection uses the dialog as context, so
        // it goes with it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                         [chosen = std::move(chosen)](const QString &path) { chosen(path); });
        dialog->open();
    };
}

AccountTab::AccountTab(AccountTabModel &model, ExportPathChooser chooseExportPath, QWidget *parent)
    : TabPage(model.content().title, parent)
    , m_model(model)
    , m_chooseExportPath(std::move(chooseExportPath))
{
    setObjectName(QStringLiteral("accountTab"));
    const AccountTabContent &content = model.content();

    auto *profile = new RoundedPanel(Color::qmBgSecondary(), 12);
    profile->setObjectName(QStringLiteral("profileCard"));
    auto *profileColumn = new QVBoxLayout(profile);
    profileColumn->setContentsMargins(16, 16, 16, 16);
    profileColumn->setSpacing(8);
    // Created empty; redraw fills the profile line and the display name.
    m_profileLine = plainLabel(QString(), SystemFont::font(16, QFont::Medium), Color::qmTextPrimary(), "profileLine");
    // Selectable with the mouse, so the profile line can be copied.
    m_profileLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_displayName = plainLabel(QString(), SystemFont::font(12), Color::qmTextSecondary(), "displayName");
    profileColumn->addWidget(m_profileLine);
    profileColumn->addWidget(m_displayName);
    addWidget(profile);

    m_banner = new ErrorBanner;
    addWidget(m_banner);

    auto *divider = new QWidget;
    divider->setObjectName(QStringLiteral("accountDivider"));
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, Color::qmBorder());
    divider->setPalette(dividerPalette);
    addWidget(divider);

    m_export = new ActionButton(content.exportTitle, QStringLiteral("square.and.arrow.up"), Color::qmTextSecondary(), 4,
                                Qt::transparent, "exportButton");
    connect(m_export, &QMTitledButton::clicked, this, &AccountTab::askForExportPath);
    addWidget(m_export);
    // Left alignment keeps the button at its own width rather than stretched across the column.
    column()->setAlignment(m_export, Qt::AlignLeft);
    m_exportNotice = wrappedPlainLabel({}, SystemFont::font(12), Color::qmSuccess(), Qt::AlignLeft, "exportNotice");
    // Hidden until the content carries an export notice; redraw decides from then on.
    m_exportNotice->hide();
    addWidget(m_exportNotice);

    m_signOut = new ActionButton(content.signOutTitle, QStringLiteral("rectangle.portrait.and.arrow.right"),
                                 Color::qmDanger(), 4, Qt::transparent, "signOutButton");
    // The store's sign-out may retire this tab: the click ends with it.
    connect(m_signOut, &QMTitledButton::clicked, &m_model, &AccountTabModel::signOut);
    addWidget(m_signOut);
    column()->setAlignment(m_signOut, Qt::AlignLeft);

    // The 32 pixels are inserted at count() - 1, in front of the item that ends the column at this
    // point, not appended at its end.
    column()->insertSpacing(column()->count() - 1, 32);

    // A faint danger tint (3% opacity) with a thin half-pixel border at 10%, marking off the
    // destructive action.
    auto *danger = new RoundedPanel(Color::withOpacity(Color::qmDanger(), 0.03), 12);
    danger->setBorder(Color::withOpacity(Color::qmDanger(), 0.1), 0.5);
    danger->setObjectName(QStringLiteral("dangerZone"));
    auto *dangerColumn = new QVBoxLayout(danger);
    dangerColumn->setContentsMargins(16, 16, 16, 16);
    dangerColumn->setSpacing(12);
    m_dangerTitle
        = plainLabel(content.dangerZoneTitle, SystemFont::font(13, QFont::Medium), Color::qmDanger(), "dangerTitle");
    dangerColumn->addWidget(m_dangerTitle);
    m_delete = new ActionButton(content.deleteTitle, QStringLiteral("trash"), Color::qmDanger(), 16,
                                Color::withOpacity(Color::qmDanger(), 0.1), "deleteButton");
    m_delete->setFont(SystemFont::font(13));
    connect(m_delete, &QMTitledButton::clicked, this, &AccountTab::confirmDeletion);
    dangerColumn->addWidget(m_delete, 0, Qt::AlignLeft);
    dangerColumn->addWidget(wrappedPlainLabel(content.deleteMessage, SystemFont::font(11), Color::qmTextMuted(),
                                              Qt::AlignLeft, "deleteMessage"));
    addWidget(danger);

    // Connect first, then draw once, so the initial content shows and every later change is picked
    // up.
    connect(&m_model, &AccountTabModel::contentChanged, this, &AccountTab::redraw);
    redraw();
}

void AccountTab::redraw()
{
    const AccountTabContent &content = m_model.content();
    m_profileLine->setText(content.profileLine);
    // The label is shown exactly when a display name is present. A present but empty name still
    // shows an empty label.
    m_displayName->setText(content.displayName.value_or(QString()));
    m_displayName->setVisible(content.displayName.has_value());
    m_banner->setMessage(content.errorText);
    m_export->setTitle(content.exportTitle);
    // The model alone decides whether export and delete can be clicked. redraw applies its flags
    // on every change.
    m_export->setEnabled(content.exportEnabled);
    m_exportNotice->setText(content.exportNotice.value_or(QString()));
    // As with the display name, the notice's visibility follows whether a value is present, not
    // whether its text is empty.
    m_exportNotice->setVisible(content.exportNotice.has_value());
    m_delete->setTitle(content.deleteTitle);
    m_delete->setEnabled(content.deleteEnabled);
}

void AccountTab::askForExportPath()
{
    // The answer may come after the tab was retired: the model then no
    // longer exists either, and the choice is dropped.
    QPointer<AccountTabModel> model(&m_model);
    m_chooseExportPath(this, m_model.content().exportDialogTitle, suggestedExportPath(), [model](const QString &path) {
        if (model)
            model->exportTo(path);
    });
}

// The content is read at click time, so the confirmation shows the model's current texts.
void AccountTab::confirmDeletion()
{
    const AccountTabContent &content = m_model.content();
    // Held by QPointer for the same reason as in askForExportPath. The callback deletes the
    // account only if the model still exists.
    QPointer<AccountTabModel> model(&m_model);
    openDeleteConfirmation(this, content.confirmTitle, content.confirmMessage, content.confirmCancelText,
                           content.confirmDeleteText, [model] {
                               if (model)
                                   model->deleteAccount();
                           });
}

} // namespace qm
