/*
 * Keeps a form as sections of row values in m_tableContent and acts as both data source and
 * delegate of the table showing them. Edits come back through the cell delegate interfaces, which
 * hand over a cell instead of an index path, so the cell has to be matched to its content row
 * before anything is stored. Sending, its progress state and the evidence image belong to the
 * ContributionSender the controller owns. FVBaseViewController must stay first in the base list,
 * since Qt's moc expects the QObject base there.
 */
#pragma once

#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution-ui/ContributionConfirmationRows.h"
#include "contribution-ui/ContributionConfirmationSwitchTableViewCell.h"
#include "contribution-ui/ContributionConfirmationTextFieldWithButtonCell.h"
#include "contribution-ui/ContributionCoversTableViewCell.h"
#include "contribution-ui/ContributionSender.h"
#include "details/DetailsLinkedScreens.h"
#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/LinkButton.h"
#include "platform/views/View.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/cells/DetailsTextFieldTableViewCell.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/SeguePerforming.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class KeyboardHandler;

// The last step of sending a title the user made to the service: its title, barcode, country and
// IMDb id for a last check, two confirmations, then the upload of the personal title and, once
// that succeeded, the contribution of the title, with an optional evidence image and message
// (ContributionSender).
class ContributionConfirmationViewController : public FVBaseViewController,
                                               public platform::SegueSource,
                                               public SeguePerforming,
                                               public CollectionItemScreen,
                                               public platform::TableViewDataSource,
                                               public platform::TableViewDelegate,
                                               public DetailsTextFieldTableViewCellDelegate,
                                               public ContributionConfirmationTextFieldWithButtonCellDelegate,
                                               public ContributionConfirmationSwitchTableViewCellDelegate,
                                               public ContributionCoversTableViewCellDelegate,
                                               public ContributionChooserViewControllerDelegate {
    Q_OBJECT
public:
    using RowType = ContributionConfirmationRowType;
    using Content = ContributionConfirmationContent;

    explicit ContributionConfirmationViewController(QObject *parent = nullptr);
    // Has to be defined where KeyboardHandler is a complete type: m_keyboardHandler is a
    // unique_ptr to a class that is only forward declared here, and an inline or defaulted
    // destructor in this header could not delete it.
    ~ContributionConfirmationViewController() override;

    // The maker's guide page: the configured prefix, the language number ("1033") and ".aspx".
    static QString contributionGuidelinesURLString();

    const CollectionItemPtr &collectionItem() const { return m_collectionItem; }
    // Only stores the item. Rows already in m_tableContent are left as they are, so a new item
    // does not show in the table through this call alone.
    void setCollectionItem(const CollectionItemPtr &item) override { m_collectionItem = item; }
    // Refers to the live content, not a snapshot: later row edits show through it. Copy a row that
    // has to outlive the next edit.
    const Content::Sections &tableContent() const { return m_tableContent; }
    // Null once the button has been destroyed, because the member behind it is a QPointer; callers
    // have to check.
    platform::BarButtonItem *contributeBarButtonItem() const { return m_contributeBarButtonItem; }
    platform::LinkButton *contributeItemGuidelinesButton() const { return m_contributeItemGuidelinesButton; }
    // The image is held by the sender, so the reference is good only as long as that sender
    // exists. An empty optional means there is no evidence image. Like isSending(), this
    // dereferences m_sender without a check and so needs it to be set.
    const std::optional<QImage> &contributeItemEvidenceImage() const { return m_sender->evidenceImage(); }
    bool isCancelled() const { return m_isCancelled; }
    // From the queued upload until the contribution's stop, or a failure before it.
    bool isSending() const { return m_sender->isSending(); }

    void contributeDataButtonDidPress(QObject *sender);
    void contributeHelpButtonDidPress(QObject *sender);
    void cancelButtonDidPress(QObject *sender);
    void contributeItemGuidelinesButtonDidPress(QObject *sender);
    void applicationThemeDidChange() override;

    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;

    // Counts each section of the content, even one without rows, so section numbers are the same
    // in m_tableContent and in the table: content with 3 sections gives the table sections 0 to 2.
    // Row numbers get no such promise from this and go through shownIndexPath and
    // contentPositionOf.
    int numberOfSections(platform::TableView *) override { return int(m_tableContent.size()); }
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    // The optional keeps "no height given" apart from a height of 0.
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    // This and the other cell callbacks below identify the row by the cell alone.
    // contentPositionOf gives the matching place in the content, and its {-1, -1} has to be ruled
    // out before it is used as an index into m_tableContent.
    void detailsTextFieldTableViewCellTextFieldDidBeginEditing(DetailsTextFieldTableViewCell *cell, platform::TextField *) override;
    void detailsTextFieldTableViewCellTextFieldValueDidChangeIn(DetailsTextFieldTableViewCell *cell, platform::TextField *field) override;
    bool detailsTextFieldTableViewCellTextFieldShouldEndEditing(DetailsTextFieldTableViewCell *cell, platform::TextField *field) override;
    void confirmationTextFieldCellIMDBButtonDidTap(ContributionConfirmationTextFieldWithButtonCell *cell) override;
    void confirmationTextFieldCell(ContributionConfirmationTextFieldWithButtonCell *cell, platform::TextField *field) override;
    void confirmationTextFieldCellTextFieldDidBeginEditing(ContributionConfirmationTextFieldWithButtonCell *cell) override;
    bool confirmationTextFieldCellShouldEndEditing(ContributionConfirmationTextFieldWithButtonCell *cell, platform::TextField *field) override;
    void confirmationSwitchCell(ContributionConfirmationSwitchTableViewCell *cell, platform::Switch *switchButton) override;
    void contributionCoversTableViewCell(ContributionCoversTableViewCell *cell, platform::Switch *acceptSwitch) override;
    void contributionChooserViewController(ContributionChooserViewController *chooser, const ContributionSelectRowModels &choosedItems) override;
    // The IMDb browser handed back the id of the page the user walked to.
    void imdbIdWasChosen(const QString &imdbId);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Row edits: the rows are values; an edit replaces one at its place.
    void replaceRow(int section, int row, const Content::Row &model);
    // The opposite direction of contentPositionOf: takes a place in m_tableContent and answers
    // with the table's index path. Keep the two kinds of position apart when calling either one.
    platform::IndexPath shownIndexPath(int section, int row) const;
    // The content row a cell of the table shows; {-1, -1} when the table has no such cell.
    std::pair<int, int> contentPositionOf(platform::TableViewCell *cell) const;
    void storeFieldText(platform::TableViewCell *cell, const QString &typed);
    void refreshContributeButton();
    void setEditingRowModel(platform::TableViewCell *cell, GeneralDataFieldType::Base fieldType);
    void restoreEditingRowModel(platform::TableViewCell *cell, GeneralDataFieldType::Base fieldType);
    void showBarcodeConfirmationRow();
    void hideBarcodeConfirmationRow();
    void setBarcodeConfirmationHidden(bool hidden);
    // The enabled state comes as its own argument next to the row, so one and the same row value
    // can be shown either way without being edited first.
    void configureImdbCell(ContributionConfirmationTextFieldWithButtonCell *cell, const ContributionConfirmationTextRow &row, bool enabled);
    void showContributionGuidelines();

    CollectionItemPtr m_collectionItem;
    Content::Sections m_tableContent;
    // A row held by value, apart from m_tableContent, so replacing the row in the content does not
    // alter it. There is room for one row at a time, and the optional is empty until one has been
    // set.
    std::optional<Content::Row> m_editingRowModel;
    // The three QPointers here do not own what they point to. Each turns null when its object is
    // deleted elsewhere, so test it before use.
    QPointer<platform::BarButtonItem> m_contributeBarButtonItem;
    QPointer<platform::LinkButton> m_contributeItemGuidelinesButton;
    QPointer<platform::View> m_contributeItemGuidelinesView;
    // Sole owner of the sender. evidenceImage() and isSending() are read through it, so replacing
    // or resetting it drops that state and ends the life of references handed out earlier.
    std::unique_ptr<ContributionSender> m_sender;
    std::unique_ptr<KeyboardHandler> m_keyboardHandler;
    // What the keyboard covers of the content.
    double m_contentViewBottom = 0;
    // Separate from the sender's state: isCancelled() reads this flag alone and isSending() never
    // looks at it, so neither answer can be derived from the other.
    bool m_isCancelled = false;
    QList<platform::NotificationToken> m_observers;
};
