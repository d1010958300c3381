/*
 * Declares the covers screen, which is its own table data source, table delegate and cell
 * delegate, so the rows, their heights and their switches all meet in one object. The controller
 * holds the picked images and the answers; the views are reached through pointers that turn null
 * when the views are deleted. Image handling runs one way: a button press sets the picker type,
 * the picker answers, and the image is stored under that type until sending reads it.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionCoversTableViewCell.h"
#include "platform/devices/ImagePicker.h"
#include "platform/views/Button.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace platform {
class Label;
class View;
} // namespace platform
class FVActionSheetViewController;

// The covers of a disc title: a front cover (required) and a back cover, one by one or cut from
// one full cover scan, four confirmations, and on sending an optional evidence image and message.
class ContributionCoversViewController : public BaseContributionViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate,
                                         public ContributionCoversTableViewCellDelegate {
    Q_OBJECT
public:
    // The order on screen is set by m_rowTypes, not by these numbers. Zero doubles as the
    // fallback: a lookup past that list's end gives notCameraConfirmation.
    enum class RowType { notCameraConfirmation = 0, barcodeConfirmation = 1, stickersConfirmation = 2, boxConfirmation = 3 };
    // These are not the button tags: tag 1 becomes front (0), tag 2 back (1) and tag 3
    // fullCoverScan (3). Evidence has no button of its own and is set while sending.
    enum class PickerType { front = 0, back = 1, evidence = 2, fullCoverScan = 3 };

    explicit ContributionCoversViewController(QObject *parent = nullptr);
    ~ContributionCoversViewController() override;

    platform::Button *coverFrontButton() const { return m_coverFrontButton; }
    platform::Button *coverBackButton() const { return m_coverBackButton; }
    platform::Button *coverFrontRemoveButton() const { return m_coverFrontRemoveButton; }
    platform::Button *coverBackRemoveButton() const { return m_coverBackRemoveButton; }
    platform::Button *importFullCoverButton() const { return m_importFullCoverButton; }
    platform::Label *coverFrontLabel() const { return m_coverFrontLabel; }
    platform::Label *coverBackLabel() const { return m_coverBackLabel; }
    const QList<RowType> &rowTypes() const { return m_rowTypes; }
    const std::optional<QImage> &frontCover() const { return m_frontCover; }
    const std::optional<QImage> &backCover() const { return m_backCover; }
    const std::optional<QImage> &evidenceImage() const { return m_evidenceImage; }
    const QList<bool> &confirmationValues() const { return m_confirmationValues; }
    std::optional<PickerType> pickerType() const { return m_pickerType; }

    QString confirmationTitle(RowType row) const;
    // A photo whose metadata names the maker "Apple" came from a phone camera.
    static bool checkIsDeviceCameraPhoto(const QByteArray &imageData);

    void updateContributeButtonState() override;
    void applicationThemeDidChange() override;
    void contributeDataButtonDidPress(QObject *sender) override;
    void coverButonDidPress(platform::Button *sender);
    void removeCoverButtonDidPress(platform::Button *sender);
    // The caller does the camera check, so this can be given an image without its file data.
    void handlePickedImage(bool isDeviceCameraPhoto, PickerType pickerType, const QImage &image);

    // Zero until viewDidLoad fills the list.
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_rowTypes.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void contributionCoversTableViewCell(ContributionCoversTableViewCell *cell, platform::Switch *acceptSwitch) override;

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewDidLoad() override;

private:
    void layOutCovers();
    // `anchor`: the pressed button the tablet's popover points at; none anchors it at Contribute.
    void presentImagePicker(platform::ImagePicker::SourceType source, platform::View *anchor = nullptr);
    void pickerDidFinish(const platform::ImagePicker::Result &result);
    void showEvidenceImageSourceChooser();
    void showCoversMessagePrompt();
    void sendCoversContribution(const std::optional<QString> &userMessage);

    // Buttons and labels belong to the view they are added to. QPointer turns null once they are
    // deleted, which is what the null tests rely on.
    QPointer<platform::Button> m_coverFrontButton;
    QPointer<platform::Button> m_coverBackButton;
    QPointer<platform::Button> m_coverFrontRemoveButton;
    QPointer<platform::Button> m_coverBackRemoveButton;
    QPointer<platform::Button> m_importFullCoverButton;
    QPointer<platform::Label> m_coverFrontLabel;
    QPointer<platform::Label> m_coverBackLabel;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
    QList<RowType> m_rowTypes;
    std::optional<QImage> m_frontCover;
    std::optional<QImage> m_backCover;
    // Belongs to one attempt: reset when the user answers No or starts a new evidence pick.
    std::optional<QImage> m_evidenceImage;
    // One answer per row, found by row number, so length and order must match m_rowTypes. All
    // start off, so each statement has to be confirmed by hand.
    QList<bool> m_confirmationValues{false, false, false, false};
    // Empty until a pick is started; a picker result that finds it empty is ignored.
    std::optional<PickerType> m_pickerType;
};
