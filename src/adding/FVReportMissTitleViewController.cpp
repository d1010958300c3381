// The report form: its rows and cells, the picture area and the input rules. Submitting, the
// sticker check and the upload are in FVReportMissTitleSending.cpp.
#include "adding/FVReportMissTitleViewController.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/devices/ImagePicker.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "settings/ImageResize.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/Chooser.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QRegularExpression>
#include <memory>

namespace {

QString formText(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

// Sizes shared by the code that builds the views and the code that places them, so a change here
// moves both.
constexpr double formRowHeight = 44;
constexpr double formCaptionWidth = 85;
const QSize pictureButtonSize(100, 140);
// Holds the whole column laid out in viewDidLayoutSubviews: buttons start at 58 and end at 198,
// captions run from 204 to 244, which leaves 18 below them.
constexpr double pictureAreaHeight = 262;

} // namespace

FVReportMissTitleViewController::FVReportMissTitleViewController(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent)
{
}

// Falls back to the country from the settings as long as none is chosen, and keeps the result in
// m_country. An empty map counts as not chosen, so clearing the choice brings the default back at
// the next call.
QVariantMap FVReportMissTitleViewController::country()
{
    if (m_country.isEmpty())
        m_country = TitleDefaultsSettings::shared().settingsCountry();
    return m_country;
}

// Rows are known by string and not by position, so the table code compares names and a different
// order or selection needs no change there.
QStringList FVReportMissTitleViewController::reportRows() const
{
    return {titleRow, barcodeRow, countryRow, typeRow};
}

// The order matters: the picture area must exist before updateUI and the theme pass fill it, and
// the rows and their cells must be registered before the theme pass ends by reloading the table.
void FVReportMissTitleViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    tableView()->setRowHeight(formRowHeight);
    if (hasPictureArea())
        buildPictureArea();
    setTitle(formText("Missing Title"));
    navigationItem()->setTitle(title());
    QPointer<FVReportMissTitleViewController> self(this);
    // The button's handler can outlive the form, so it goes through a guarded pointer, as do the
    // other handlers set up here.
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        formText("Send"), platform::BarButtonItem::Style::Done, [self](platform::BarButtonItem *) {
            if (self)
                self->submitPressed();
        }));
    // Fixed once at loading; the row count, the cells and the selection all read this list and so
    // agree on what an index means.
    m_rows = reportRows();
    // One pooled row per text field, so the field and what was typed live as long as the form.
    for (const QString &row : {titleRow, barcodeRow}) {
        // The row's name doubles as the reuse identifier, which is how cellForRowAtIndexPath gets
        // the cell holding the matching text field.
        tableView()->registerCell(row, [self, row]() -> platform::TableViewCell * {
            platform::TableViewCell *cell =
                self->makeFormCell(row == titleRow ? formText("Title") : formText("Barcode"), self->textField(row), nullptr, row);
            // Tapping these rows edits text and didSelectRowAtIndexPath ignores them, so they show
            // no selection.
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            return cell;
        });
    }
    showExplanationIfNeeded();
    updateUI();
    applicationThemeDidChange();
}

void FVReportMissTitleViewController::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void FVReportMissTitleViewController::showExplanationIfNeeded()
{
    platform::SettingsStore &store = platform::SettingsStore::standard();
    // Any stored value counts as shown, whatever it is, because the test is for presence and not
    // for true.
    if (store.value(explanationShownKey).isValid())
        return;
    // Shown once the form is on screen, over it.
    platform::DispatchQueue::main().async([] {
    // Nothing of the form is captured, so the alert does not depend on the form still being there
    // when the task runs.
    CustomAlertController::makeWithTitle(
        QString(),
        formText("If you have one or more disc titles you cannot locate in our database, you can report the titles as "
             "missing to our staff, who will create the titles for you.\n\nAs an alternative, you can also use the "
             "create title option to create the titles yourself and contribute them to the service from the actions "
             "menu on the details page, allowing you to add more data than what our staff can do though a missing "
             "title report."),
        QList<AlertAction>{{formText("OK"), AlertAction::Style::Default, {}}})
        ->show();
    });
    // Recorded when the alert is queued and not when it is dismissed, so a form opened in the
    // meantime does not queue a second one.
    store.setValue(explanationShownKey, true);
}

// Creates the views of the picture area without placing them: apart from the area itself, frames
// are set in viewDidLayoutSubviews, colours in applicationThemeDidChange, and thumbnails and
// captions in updateUI.
void FVReportMissTitleViewController::buildPictureArea()
{
    auto *area = new platform::View(QRectF(0, 0, tableView()->bounds().width(), pictureAreaHeight));
    m_imageTypeSegmentedControl = new platform::SegmentedControl({formText("Photos"), formText("Scans")}, area);
    // Segment 0 is photos and segment 1 is scans; picture() and addButtonDidPress rely on these
    // indexes.
    m_imageTypeSegmentedControl->setSelectedSegmentIndex(0);
    QPointer<FVReportMissTitleViewController> self(this);
    m_imageTypeSegmentedControl->addAction(platform::Control::ValueChanged, [self](platform::Control *) {
        if (self)
            self->imageTypeSegmentedControlValueDidChange();
    });
    // One device pixel expressed in points: at a scale of 2 this is 0.5.
    const double hairline = 1.0 / platform::Device::scale();
    for (const int tag : {frontTag, backTag}) {
        auto *add = new platform::Button(platform::Button::Type::Custom, area);
        add->setTag(tag);
        add->setCornerRadius(5);
        add->setBorderWidth(hairline);
        add->setClipsToBounds(true);
        // The tag is captured by value, so the handler knows its side without looking at the
        // button that sent the event.
        add->addAction(platform::Control::TouchUpInside, [self, tag](platform::Control *) {
            if (self)
                self->addButtonDidPress(tag);
        });
        auto *remove = new platform::Button(platform::Button::Type::Custom, area);
        remove->setTag(tag);
        remove->setTitle(formText("Remove"));
        remove->setTitleColor(Qt::white);
        remove->setTitleFont(NamedFonts::labelSmallFont());
        remove->setCornerRadius(5);
        remove->setBorderWidth(hairline);
        remove->addAction(platform::Control::TouchUpInside, [self, tag](platform::Control *) {
            if (self)
                self->removeButtonDidPress(tag);
        });
        auto *caption = new platform::Label(area);
        caption->setFont(NamedFonts::tableViewDetailFont());
        caption->setNumberOfLines(2);
        caption->setTextAlignment(Qt::AlignCenter);
        (tag == frontTag ? m_addFrontButton : m_addBackButton) = add;
        (tag == frontTag ? m_removeFrontButton : m_removeBackButton) = remove;
        (tag == frontTag ? m_frontLabel : m_backLabel) = caption;
    }
    // A non-null m_pictureArea tells the layout, theme and update code that the buttons and labels
    // exist, so it is set after all of them.
    m_pictureArea = area;
    tableView()->setTableHeaderView(area);
}

// Places the picture area from the table's current width, so a turned device gets a new layout.
// Forms without the area stop after the base class's part.
void FVReportMissTitleViewController::viewDidLayoutSubviews()
{
    FVBaseTableViewController::viewDidLayoutSubviews();
    if (!m_pictureArea)
        return;
    const double width = tableView()->bounds().width();
    // The header is resized and handed to the table again when the width differs, and left alone
    // in the other layout passes.
    if (!qFuzzyCompare(m_pictureArea->bounds().width(), width)) {
        m_pictureArea->setFrame(QRectF(0, 0, width, pictureAreaHeight));
        tableView()->setTableHeaderView(m_pictureArea);
    }
    m_imageTypeSegmentedControl->setFrame(QRectF((width - 220) / 2, 14, 220, 30));
    const double gap = 40;
    // Centres the two buttons as a pair. At a width of 375 the front one starts at (375 - 200 -
    // 40) / 2 = 67.5 and the back one at 207.5, ending at 307.5 with the same margin on the right.
    const double left = (width - 2 * pictureButtonSize.width() - gap) / 2;
    for (const int tag : {frontTag, backTag}) {
        const double x = left + (tag == frontTag ? 0 : pictureButtonSize.width() + gap);
        // Captions reach 20 beyond the button on both sides. With a gap of 40 the two captions
        // meet exactly, so widening them or narrowing the gap makes them overlap.
        const QRectF button(QPointF(x, 58), QSizeF(pictureButtonSize));
        addButton(tag)->setFrame(button);
        // Sits in the top right corner over the picture, 4 from the top and 4 from the right edge:
        // 66 back from the edge with a width of 62.
        removeButton(tag)->setFrame(QRectF(button.right() - 66, button.top() + 4, 62, 22));
        (tag == frontTag ? m_frontLabel : m_backLabel)->setFrame(QRectF(x - 20, button.bottom() + 6, button.width() + 40, 40));
    }
}

void FVReportMissTitleViewController::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    // The theme may change before the table exists; viewDidLoad calls this method itself, so
    // nothing is lost by leaving early.
    if (!isViewLoaded())
        return;
    FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const auto color = [&](const QString &key) { return themes.colorForKey(key, theme); };
    // Fields outlive a reload and must be recoloured in place. Entries are guarded pointers and
    // may be null if a field was destroyed.
    for (const auto &field : std::as_const(m_textFields)) {
        if (!field)
            continue;
        field->setTextColor(color(ThemeKey::MainTitleColor));
        field->setPlaceholderColor(color(ThemeKey::PlaceholderTextColor));
    }
    if (m_pictureArea) {
        for (const int tag : {frontTag, backTag}) {
            removeButton(tag)->setBorderColor(color(ThemeKey::MainRedColor));
            removeButton(tag)->setBackgroundColor(color(ThemeKey::MainRedColor));
            addButton(tag)->setBackgroundColor(color(ThemeKey::PhotoImageViewBackgroundColor));
            addButton(tag)->setBorderColor(color(ThemeKey::MainDetailColor));
        }
        m_frontLabel->setTextColor(color(ThemeKey::MainDetailColor));
        m_backLabel->setTextColor(color(ThemeKey::MainDetailColor));
    }
    // Comes last: country and type cells are built anew with the current colours, and the text
    // rows get their background again as they are dequeued.
    tableView()->reloadData();
}

// ---- pictures

QImage &FVReportMissTitleViewController::picture(bool front)
{
    // Gives a reference to the stored picture, so callers can assign through it. The segment on
    // show decides the pair, and a value other than 1 means photos.
    if (m_imageType == 1)
        return front ? m_scanFront : m_scanBack;
    return front ? m_photoFront : m_photoBack;
}

// Brings thumbnails, Remove buttons and captions in line with the stored pictures and the chosen
// segment. Code that changes either must call it, since nothing here observes them.
void FVReportMissTitleViewController::updateUI()
{
    if (!m_pictureArea)
        return;
    const bool scans = m_imageType == 1;
    for (const int tag : {frontTag, backTag}) {
        const QImage &shown = picture(tag == frontTag);
        platform::Image thumbnail;
        if (!shown.isNull()) {
            // Both targets fill the button's width of 100. A stored 750 by 563 picture is asked
            // for at 100 by 75, a 563 by 750 one at 100 by 140; a square one takes the upright
            // size.
            const QSize size = shown.width() > shown.height() ? QSize(100, 75) : QSize(100, 140);
            thumbnail = platform::Image(ImageResize::resizedImageWithSize(shown, size, ImageResize::InterpolationDefault, 1.0));
        }
        // An empty slot passes an empty image, which takes away the thumbnail left from the other
        // segment or from a removed picture.
        addButton(tag)->setImage(thumbnail, platform::Control::Normal);
        removeButton(tag)->setHidden(shown.isNull());
    }
    m_frontLabel->setText(scans ? formText("Front Cover \nScan") : formText("Photo of \nFront Cover"));
    m_backLabel->setText(scans ? formText("Back Cover \nScan") : formText("Photo of \nBack Cover"));
}

void FVReportMissTitleViewController::imageTypeSegmentedControlValueDidChange()
{
    // Switching segments changes which pair is displayed and edited; the pictures of the other
    // pair stay stored and are still sent.
    m_imageType = m_imageTypeSegmentedControl ? m_imageTypeSegmentedControl->selectedSegmentIndex() : 0;
    updateUI();
}

void FVReportMissTitleViewController::addButtonDidPress(int tag)
{
    m_pickForFront = tag == frontTag;
    using Picker = platform::ImagePicker;
    Picker &picker = Picker::shared();
    // Photos come from the camera when there is one. Scans, and photos on a device without a
    // camera, are picked from the library.
    const bool camera = m_imageType == 0 && picker.isSourceTypeAvailable(Picker::SourceType::Camera);
    QPointer<FVReportMissTitleViewController> self(this);
    // The side is copied for the callback, so a later press that changes m_pickForFront cannot
    // redirect this result.
    const bool front = m_pickForFront;
    picker.pickImage(camera ? Picker::SourceType::Camera : Picker::SourceType::PhotoLibrary, Picker::CameraDevice::Rear, this,
                     [self, front](const Picker::Result &result) {
                         if (!self)
                             return;
                         // A problem takes precedence over an image. With neither, the stored
                         // picture stays as it was.
                         if (!result.problem.isEmpty())
                             CustomAlertController::makeWithTitle(result.problem, QString())->show();
                         else if (result.image)
                             self->setPickedImage(*result.image, front);
                     });
}

void FVReportMissTitleViewController::setPickedImage(const QImage &image, bool front)
{
    // The staff's tools take exactly these sizes, whatever the picture's proportions.
    const QSize size = image.width() > image.height() ? QSize(750, 563) : QSize(563, 750);
    // Wider than tall gives 750 by 563, so 4000 by 3000 lands there; a square picture is not wider
    // and becomes 563 by 750. This resized copy is the one uploaded.
    picture(front) = ImageResize::resizedImageWithSize(image, size, ImageResize::InterpolationDefault, 1.0);
    updateUI();
}

void FVReportMissTitleViewController::removeButtonDidPress(int tag)
{
    // A null image marks the slot as empty: sendReport skips it, and for photos missingInput asks
    // for it again when there is a camera.
    picture(tag == frontTag) = QImage();
    updateUI();
}

// ---- rows

platform::TextField *FVReportMissTitleViewController::textField(const QString &row)
{
    // Rows without a text field give null, so callers that use the result directly must pass the
    // title or barcode row.
    if (row != titleRow && row != barcodeRow)
        return nullptr;
    // Held by reference, so the field created below is stored in the map. The guarded pointer
    // turns null if the field is destroyed, and the next call makes a new one.
    QPointer<platform::TextField> &field = m_textFields[row];
    if (!field) {
        field = new platform::TextField;
        field->setFont(NamedFonts::textFieldFont());
        field->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
        field->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
        field->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
        field->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
        field->setPlaceholder(formText("(required)"));
        // The form as delegate is what applies the length and digit rules and closes the keyboard
        // on return.
        field->setDelegate(this);
        if (row == barcodeRow) {
            field->setKeyboardType(platform::TextField::KeyboardType::NumberPad);
            // Fills in the barcode held by the form, which the user can still edit.
            field->setText(m_barcode);
        }
        // Coloured here as well as in the theme pass, since a field made after that pass would
        // otherwise wait for the next change of theme.
        const QString theme = applicationTheme();
        field->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor, theme));
        field->setPlaceholderColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PlaceholderTextColor, theme));
    }
    return field;
}

int FVReportMissTitleViewController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_rows.size());
}

// Builds a row of caption, optional icon and value. The passed views are reparented into the
// cell's content view, so the caller gives them up. Text rows pass their name as identifier, the
// rebuilt rows an empty one.
platform::TableViewCell *FVReportMissTitleViewController::makeFormCell(const QString &caption, platform::View *valueView,
                                                                       platform::View *imageView, const QString &reuseIdentifier)
{
    FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, reuseIdentifier);
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    cell->setFrame(QRectF(0, 0, tableView()->bounds().width(), formRowHeight));
    auto *label = new platform::Label(caption, cell->contentView());
    label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(NamedFonts::labelSmallFont());
    label->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    valueView->setParent(cell->contentView());
    valueView->show();
    if (imageView) {
        imageView->setParent(cell->contentView());
        imageView->show();
    }
    // Caption at its width, then the value stretching to the end; an icon sits between.
    QPointer<platform::View> value(valueView);
    QPointer<platform::View> icon(imageView);
    QPointer<platform::Label> left(label);
    cell->contentView()->setLayoutHooks({}, [value, icon, left] {
        if (!left || !value)
            return;
        const QRectF area = left->superview()->bounds();
        const auto centred = [&area](double x, double width, double height) {
            return QRectF(x, (area.height() - height) / 2, width, height);
        };
        left->setFrame(centred(15, formCaptionWidth, area.height()));
        // The value starts at 15 + 85 + 10 = 110. An icon 40 wide takes that place and moves the
        // value to 110 + 40 + 6 = 156.
        double x = 15 + formCaptionWidth + 10;
        if (icon) {
            const QSizeF size = icon->bounds().size();
            icon->setFrame(centred(x, size.width(), size.height()));
            x += size.width() + 6;
        }
        // The value takes the remaining width, for instance 375 - 110 = 265; the lower bound keeps
        // it from going negative in a very narrow cell.
        value->setFrame(centred(x, qMax(0.0, area.width() - x), area.height()));
    });
    return cell;
}

// Text rows come from the pool with their field and typed text, while country and type rows are
// built at every request. A reload is therefore enough to show a new choice.
platform::TableViewCell *FVReportMissTitleViewController::cellForRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const QString row = m_rows.value(indexPath.row());
    FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    if (row == titleRow || row == barcodeRow) {
        // These rows live as long as their fields: the theme may have changed since they were made.
        platform::TableViewCell *cell = tableView()->dequeueReusableCell(row, indexPath);
        if (cell)
            cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
        return cell;
    }
    auto *value = new platform::Label;
    value->setFont(NamedFonts::labelFont());
    QString shown;
    platform::ImageView *flag = nullptr;
    if (row == countryRow) {
        const QVariantMap chosen = country();
        shown = chosen.value(QStringLiteral("name_localized")).toString();
        const platform::Image image = platform::Image::named(chosen.value(QStringLiteral("icon_name")).toString());
        if (!image.isNull()) {
            // The flag is scaled down to the row height of 44 with its proportions kept: 96 by 64
            // becomes 66 by 44. Smaller images keep their size, and a height of zero gives zero
            // width instead of a division by zero.
            const double height = qMin(image.size().height(), formRowHeight);
            const double width = image.size().height() > 0 ? image.size().width() * height / image.size().height() : 0;
            flag = new platform::ImageView(image);
            flag->setContentMode(platform::ImageView::ContentMode::AspectFit);
            flag->setFrame(QRectF(0, 0, width, height));
        }
    } else if (row == typeRow) {
        shown = m_type.value(QStringLiteral("name")).toString();
    }
    // Without a choice the row shows the same hint, in the same placeholder colour, as an empty
    // text field.
    value->setText(shown.isEmpty() ? formText("(required)") : shown);
    value->setTextColor(themes.colorForKey(shown.isEmpty() ? ThemeKey::PlaceholderTextColor : ThemeKey::MainTitleColor, theme));
    platform::TableViewCell *cell = makeFormCell(row == countryRow ? formText("Country") : formText("Type"), value, flag, {});
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

QString FVReportMissTitleViewController::titleForFooterInSection(platform::TableView *, int)
{
    return formText("The photos must be camera photos. For confirmation reasons, it is important that the supplied images are "
                "sharp, and the barcode is clearly visible.\n\nIf you additionally are able to provide scanned covers, "
                "which can be used on the created profile, please click the 'Scans' button and add scans here.");
}

// Used both to show the footer and to measure it, so the reported height matches the text. At a
// table width of 375 the text wraps at 343; the 10000 is just a generous height to measure within.
platform::Label *FVReportMissTitleViewController::makeFooterLabel(platform::TableView *tableView, int section)
{
    constexpr double inset = 16;
    auto *label = new platform::Label(titleForFooterInSection(tableView, section));
    label->setNumberOfLines(0);
    label->setFont(NamedFonts::tableViewFooterAndHeaderFont());
    label->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainDetailColor, applicationTheme()));
    const double width = tableView->bounds().width() - 2 * inset;
    label->setFrame(QRectF(inset, 8, width, label->sizeThatFits(QSizeF(width, 10000)).height()));
    return label;
}

platform::View *FVReportMissTitleViewController::viewForFooterInSection(platform::TableView *tableView, int section)
{
    auto *footer = new platform::View;
    platform::Label *label = makeFooterLabel(tableView, section);
    footer->addSubview(label);
    // The margin of 8 below equals the one above the label. heightForFooterInSection adds the same
    // 8, and the two must change together.
    footer->setFrame(QRectF(0, 0, tableView->bounds().width(), label->frame().bottom() + 8));
    // The table keeps the footer when its width changes (the device turned): the text follows.
    label->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    return footer;
}

std::optional<double> FVReportMissTitleViewController::heightForFooterInSection(platform::TableView *tableView, int section)
{
    // This label is never put into a view, so the unique_ptr deletes it after the measuring.
    const std::unique_ptr<platform::Label> measured(makeFooterLabel(tableView, section));
    return measured->frame().bottom() + 8;
}

void FVReportMissTitleViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const QString row = m_rows.value(indexPath.row());
    // Text rows are edited in place and need no chooser, and without a navigation controller there
    // is nowhere to push one.
    if ((row != countryRow && row != typeRow) || !navigationController())
        return;
    const bool isCountry = row == countryRow;
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    // For the country this may be the default from the settings, so the chooser opens with it
    // selected. An empty map is passed as an empty list, not as one empty entry.
    const QVariantMap current = isCountry ? country() : m_type;
    QPointer<FVReportMissTitleViewController> self(this);
    auto *chooser = new Chooser(
        isCountry ? db.lookups().getAllCountries() : db.lookups().getAllDiscItemTypes(),
        isCountry ? QStringLiteral("name_localized") : QStringLiteral("name"),
        isCountry ? QStringLiteral("icon_name") : QString(), current.isEmpty() ? QVariantList() : QVariantList{current},
        current.isEmpty(), [self, isCountry](const QVariantList &chosen, bool) {
            if (!self)
                return;
            // The last entry wins if several come back. An empty list clears the type, and for the
            // country it leads back to the default through country().
            const QVariantMap last = chosen.isEmpty() ? QVariantMap() : chosen.last().toMap();
            if (isCountry)
                self->m_country = last;
            else
                self->m_type = last;
            if (self->navigationController())
                self->navigationController()->popViewController(true);
            // The chosen name appears through the reload, which also leaves the typed title and
            // barcode intact.
            self->tableView()->reloadData();
        });
    chooser->setTitle(isCountry ? formText("Country") : formText("Type"));
    chooser->navigationItem()->setTitle(chooser->title());
    navigationController()->pushViewController(chooser, true);
}

// ---- input rules

bool FVReportMissTitleViewController::textFieldShouldChangeCharacters(platform::TextField *field, int location, int length,
                                                                      const QString &replacement)
{
    // The text the change would leave, so a paste is held to the same rules as typing.
    const QString result = field->text().replace(location, length, replacement);
    if (field == m_textFields.value(barcodeRow)) {
        // An empty text matches too, so the field can be cleared. Short barcodes must pass here
        // because they are still being typed; missingInput refuses them on sending.
        static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
        return result.size() <= maximumBarcodeLength && digits.match(result).hasMatch();
    }
    if (field == m_textFields.value(titleRow))
        return result.size() <= maximumTitleLength;
    // Fields other than title and barcode have no rule here, so their edits are accepted.
    return true;
}

bool FVReportMissTitleViewController::textFieldShouldReturn(platform::TextField *field)
{
    // Done puts the keyboard away; it neither sends the form nor moves to the next field.
    field->resignFirstResponder();
    return false;
}
