#pragma once

#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace platform {
class TableViewCell;
class View;
} // namespace platform

// The report of a disc title the service lacks: title, barcode, country and disc type, camera
// photos of both covers (which prove the disc exists) and optional scans the staff can use as
// covers. The screens that report a missing movie or series derive from it and keep its rows,
// cells and layout: they give their own rows, checks and command.
class FVReportMissTitleViewController : public FVBaseTableViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate,
                                        public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString titleRow = QStringLiteral("TitleRow");
    static inline const QString barcodeRow = QStringLiteral("BarcodeRow");
    static inline const QString countryRow = QStringLiteral("CountryRow");
    static inline const QString typeRow = QStringLiteral("TypeRow");
    static inline const QString explanationShownKey = QStringLiteral("reportMissTitleAlert");
    static constexpr int frontTag = 1;
    static constexpr int backTag = 2;
    static constexpr int maximumBarcodeLength = 13;
    static constexpr int maximumTitleLength = 50;

    explicit FVReportMissTitleViewController(QObject *parent = nullptr);

    QString barcode() const { return m_barcode; }
    void setBarcode(const QString &barcode) { m_barcode = barcode; }
    // Empty until chosen: the first read takes the settings country and keeps it.
    QVariantMap country();
    void setCountry(const QVariantMap &country) { m_country = country; }
    QVariantMap type() const { return m_type; }
    void setType(const QVariantMap &type) { m_type = type; }

    QImage photoFront() const { return m_photoFront; }
    QImage photoBack() const { return m_photoBack; }
    QImage scanFront() const { return m_scanFront; }
    QImage scanBack() const { return m_scanBack; }
    int imageType() const { return m_imageType; }
    const QStringList &rows() const { return m_rows; }
    // The field of "TitleRow" or "BarcodeRow", made on first use.
    platform::TextField *textField(const QString &row);

    platform::SegmentedControl *imageTypeSegmentedControl() const { return m_imageTypeSegmentedControl; }
    platform::Button *addButton(int tag) const { return tag == frontTag ? m_addFrontButton : m_addBackButton; }
    platform::Button *removeButton(int tag) const { return tag == frontTag ? m_removeFrontButton : m_removeBackButton; }
    platform::Label *frontLabel() const { return m_frontLabel; }
    platform::Label *backLabel() const { return m_backLabel; }

    // Actions.
    void submitPressed();
    void imageTypeSegmentedControlValueDidChange();
    void addButtonDidPress(int tag);
    void removeButtonDidPress(int tag);
    // Takes a picked picture, upright, at the size the staff expects, into the current pair.
    void setPickedImage(const QImage &image, bool front);

    // Asks the service whether the barcode was once reported from a price sticker; warns when
    // it was. The completion runs once on the main thread: true means do not send.
    void checkBarcode(const QString &barcode, std::function<void(bool cancelled)> completion);
    void sendReport();

    // Table.
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForFooterInSection(platform::TableView *tableView, int section) override;
    // The footer text wraps: a view of its own, as high as the text needs.
    platform::View *viewForFooterInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForFooterInSection(platform::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    // Text fields.
    bool textFieldShouldChangeCharacters(platform::TextField *field, int location, int length, const QString &replacement) override;
    bool textFieldShouldReturn(platform::TextField *field) override;

    void applicationThemeDidChange() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // What a report form asks and sends; the movie and series reports give their own.
    virtual QStringList reportRows() const;
    // The first unmet requirement as an alert title and message, or an empty title.
    virtual std::pair<QString, QString> missingInput();
    virtual QString reportCommand() const { return QStringLiteral("ReportMissingDiscTitle"); }
    virtual QVariantMap reportParameters();
    // Whether the form asks for cover pictures at all.
    virtual bool hasPictureArea() const { return true; }

    // A row of the form: caption on the left, value view after it, an optional icon between.
    platform::TableViewCell *makeFormCell(const QString &caption, platform::View *valueView, platform::View *imageView,
                                          const QString &reuseIdentifier);
    void updateUI();

private:
    void buildPictureArea();
    void showExplanationIfNeeded();
    QImage &picture(bool front);
    void showThankYou();
    platform::Label *makeFooterLabel(platform::TableView *tableView, int section);

    QString m_barcode;
    QVariantMap m_country;
    QVariantMap m_type;
    QImage m_photoFront;
    QImage m_photoBack;
    QImage m_scanFront;
    QImage m_scanBack;
    int m_imageType = 0;
    bool m_pickForFront = true;
    QStringList m_rows;
    QHash<QString, QPointer<platform::TextField>> m_textFields;

    QPointer<platform::SegmentedControl> m_imageTypeSegmentedControl;
    QPointer<platform::Button> m_addFrontButton;
    QPointer<platform::Button> m_addBackButton;
    QPointer<platform::Button> m_removeFrontButton;
    QPointer<platform::Button> m_removeBackButton;
    QPointer<platform::Label> m_frontLabel;
    QPointer<platform::Label> m_backLabel;
    QPointer<platform::View> m_pictureArea;
};
