#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionCoversTableViewCell.h"
#include "platform/devices/ImagePicker.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <optional>

// What the poster and backdrop screens share: one picture with its button, Remove and caption;
// a table of choice lists and one confirmation; the picture's check while the picker stays open;
// and the sending of the picture with the screen's parameters after the message question.
class ContributionImageViewController : public BaseContributionViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate,
                                        public ContributionCoversTableViewCellDelegate {
    Q_OBJECT
public:
    // A row of a choice list: the text shown and the value sent.
    struct Choice {
        QString title;
        std::optional<QString> value;
    };

    ~ContributionImageViewController() override;

    const std::optional<QImage> &image() const { return m_image; }
    bool isConfirmed() const { return m_confirmed; }

    void pictureButtonDidPress();
    void removeButtonDidPress();
    // A pick from the open picker: true takes it (the picker closes), false shows why not above it.
    bool imagePickerDidPick(const platform::ImagePicker::Result &result);

    void applicationThemeDidChange() override;
    void updateContributeButtonState() override;
    void contributeDataButtonDidPress(QObject *sender) override;

    int numberOfSections(platform::TableView *) override { return sectionCount(); }
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void contributionCoversTableViewCell(ContributionCoversTableViewCell *cell, platform::Switch *acceptSwitch) override;

protected:
    // `pictureSize` is the picture button's size; `caption` the label's text before translation.
    ContributionImageViewController(const QSizeF &pictureSize, const char *caption, QObject *parent);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    platform::Button *pictureButton() const { return m_pictureButton; }
    platform::Button *removeButton() const { return m_removeButton; }
    platform::Label *captionLabel() const { return m_captionLabel; }

    virtual int sectionCount() const = 0;
    virtual bool isConfirmationSection(int section) const = 0;
    virtual QString confirmationText() const = 0;
    virtual QList<Choice> choicesInSection(int section) = 0;
    virtual std::optional<QString> chosenValue(int section) const = 0;
    virtual void setChosenValue(int section, const std::optional<QString> &value) = 0;
    // Every choice the contribution needs is made.
    virtual bool choicesComplete() const = 0;
    // Why the picture cannot be sent; none when it passes.
    virtual std::optional<QString> problemWith(const QImage &picture) const = 0;
    // The picture as it is kept and sent.
    virtual QImage keptImage(const QImage &picture) const = 0;
    virtual QSizeF thumbnailSize() const = 0;
    // The command's parameters of this press, "usermessage" aside.
    virtual QVariantMap contributionParameters() const = 0;

private:
    void sendImage(QVariantMap params, const std::optional<QString> &message);

    QSizeF m_pictureSize;
    const char *m_caption;
    QPointer<platform::Button> m_pictureButton;
    QPointer<platform::Button> m_removeButton;
    QPointer<platform::Label> m_captionLabel;
    std::optional<QImage> m_image;
    bool m_confirmed = false;
};
