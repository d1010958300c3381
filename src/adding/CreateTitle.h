#pragma once

#include "adding/CreateTitleCoverPicker.h"
#include "adding/CreateTitleFields.h"
#include "model/DiscItem.h"
#include "platform/foundation/Error.h"
#include "platform/views/InteractionBlock.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class CreateTitleHeader;
namespace platform {
class BarButtonItem;
class Button;
} // namespace platform

// The form of a disc title the user makes (one the title service lacks) or changes: a header
// with the front and back cover above twenty field rows. "Create" or "Update" sends the fields
// as a title document with the covers; on success the title is loaded from the service into
// the catalogue and the form closes. The send runs on a thread of its own while input is
// blocked; every failure keeps the form's values for another try.
class CreateTitle : public FVBaseTableViewController,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate,
                    public platform::TextFieldDelegate {
    Q_OBJECT
public:
    // The tags of the rows, in row order.
    static const QStringList &keys() { return CreateTitleFields::keys(); }
    static const QSet<QString> &requiredKeys() { return CreateTitleFields::requiredKeys(); }
    static const QSet<QString> &selectorKeys() { return CreateTitleFields::selectorKeys(); }
    static const QSet<QString> &numberFields() { return CreateTitleFields::numberFields(); }
    // Shown once per installation; the flag lives in the platform's user-defaults store.
    static inline const QString createTitleAlertKey = QStringLiteral("createTitleAlert");
    static constexpr int textFieldTagBase = 100;

    // A record with a service id is changed, anything else makes a new title.
    explicit CreateTitle(const std::shared_ptr<DiscItem> &title, QObject *parent = nullptr);
    ~CreateTitle() override;

    // Set by the opener before the view loads.
    bool cancelButton() const { return m_cancelButton; }
    void setCancelButton(bool show) { m_cancelButton = show; }
    bool dismissAfterDone() const { return m_dismissAfterDone; }
    void setDismissAfterDone(bool dismiss) { m_dismissAfterDone = dismiss; }

    std::shared_ptr<DiscItem> titleObj() const { return m_titleObj; }
    bool isExistingTitle() const { return !m_titleObj->serviceId().isEmpty(); }
    const QVariantMap &dataToSend() const { return m_dataToSend; }
    bool infoChanged() const { return m_infoChanged; }
    bool coversChanged() const { return m_coversChanged; }
    bool imdbIDChanged() const { return m_imdbIDChanged; }
    platform::BarButtonItem *submitButton() const { return m_submitButton; }
    platform::TextField *imdbIdInputField() const { return m_imdbIdInputField; }
    CreateTitleHeader *header() const { return m_header; }
    // The inheritance entries the form offers.
    static QVariantMap inheritanceEntry(bool inherited) { return CreateTitleFields::inheritanceEntry(inherited); }

    void loadInfoWithIdOnServer();
    void loadInfoWithDefaults();
    void renewCells();
    void updateUI();

    void submitPressed();
    void cancelPressed();
    void dataSent(const std::optional<platform::Error> &error);
    // The request a submit sends, or none when the IMDb id is refused (the alert is shown).
    std::optional<QVariantMap> makeSendRequest();

    // Row editors and their results.
    void openEditorForTag(const QString &tag);
    void chooserChoosedItems(const QVariantList &choosedItems, const QString &tag);
    void storeValue(const QString &tag, const QVariant &value);
    void searchImdbPressed();
    void openSearchInIMDBWebBrowserViewController();
    // The IMDb browser handed back the id shown on its page.
    void searchInIMDBWebBrowserViewControllerDidSelectExistingTitleWithIMDBID(const QString &imdbId);
    void showInheritCastAndCrewAlertIfNeeded();
    // Makes the IMDb browser on the IMDb start page, with its instructions, for a disc title,
    // handing the id shown on its page to `didSelect`; it closes itself. The adding screens'
    // registration installs it; without it the IMDb button does nothing.
    using IMDbBrowserMaker = std::function<platform::ViewController *(std::function<void(const QString &imdbId)> didSelect)>;
    static void setIMDbBrowserMaker(IMDbBrowserMaker maker);

    // Covers.
    CreateTitleCoverPicker &covers() { return m_covers; }
    QImage frontCover() const { return m_covers.frontCover(); }
    QImage backCover() const { return m_covers.backCover(); }
    int pickerType() const { return m_covers.pickerType(); }
    void setPickerType(int type) { m_covers.setPickerType(type); }
    FVActionSheetViewController *currentActionSheet() const { return m_covers.currentActionSheet(); }
    void coverPressed(platform::Button *button) { m_covers.coverPressed(button); }
    void coverRemovePressed(platform::Button *button) { m_covers.coverRemovePressed(button); }
    void imagePickerDidFinishPickingImage(const QImage &image) { m_covers.imagePickerDidFinishPickingImage(image); }

    void applicationThemeDidChange() override;

    // Table.
    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    // Text rows.
    bool textFieldShouldReturn(platform::TextField *textField) override;
    bool textFieldShouldChangeCharacters(platform::TextField *textField, int start, int length, const QString &replacement) override;
    void textFieldDidEndEditing(platform::TextField *textField) override;
    void textChanged(platform::TextField *textField);
    // Whether a number-keys field may hold this text.
    static bool isAcceptedNumberText(const QString &text);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    QString tagOfTextField(platform::TextField *textField) const;
    void resignActiveTextField();
    void changed();
    void pushEditor(platform::ViewController *editor, const QString &title);
    void popEditor();
    void showAlert(const QString &title, const QString &message = {});
    void showCreateTitleAlertIfNeeded();
    void _sendData(const QVariantMap &request);

    std::shared_ptr<DiscItem> m_titleObj;
    QVariantMap m_dataToSend;
    bool m_infoChanged = false;
    bool m_coversChanged = false;
    bool m_imdbIDChanged = false;
    bool m_cancelButton = false;
    bool m_dismissAfterDone = false;
    // Held from the start of a send until its outcome arrives (or the form goes).
    std::optional<platform::InteractionBlock> m_inputBlock;
    QPointer<platform::TextField> m_imdbIdInputField;
    QPointer<platform::BarButtonItem> m_submitButton;
    CreateTitleHeader *m_header = nullptr;
    CreateTitleCoverPicker m_covers;
};
