/*
 * Runs a screen on which the user picks one picture, ticks choices in a table, confirms with a
 * switch and sends the result. Subclasses supply the sections, the choices and their storage, the
 * picture check and the parameters; the code here keeps the picture and the confirmation. Picking,
 * removing, choosing and confirming change their state first and then call
 * updateContributeButtonState, which decides whether sending is possible. A press of the
 * contribute button collects the parameters, asks for a message and ends in sendImage.
 */
#include "contribution-ui/ContributionImageViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/views/Image.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "settings/ImageResize.h"
#include "settings/ThemeSettings.h"
#include "settings/Toolbox.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QDebug>
#include <QPointer>
#include <cmath>

namespace {

QString imageScreenText(const char *source)
{
    return platform::localized(QLatin1String(source));
}

constexpr double imageScreenMargin = 16;
constexpr double imageScreenRemoveWidth = 100;

} // namespace

// The caption is kept as a bare pointer and read in viewDidLoad, so the text must live at least
// until then; a string literal does.
ContributionImageViewController::ContributionImageViewController(const QSizeF &pictureSize, const char *caption, QObject *parent)
    : BaseContributionViewController(parent), m_pictureSize(pictureSize), m_caption(caption)
{
}

ContributionImageViewController::~ContributionImageViewController() = default;

void ContributionImageViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_pictureButton = new platform::Button(platform::Button::Type::Custom);
    m_pictureButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { pictureButtonDidPress(); });
    root->addSubview(m_pictureButton);
    m_captionLabel = new platform::Label;
    m_captionLabel->setTextAlignment(Qt::AlignCenter);
    root->addSubview(m_captionLabel);
    m_removeButton = new platform::Button(platform::Button::Type::Custom);
    m_removeButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { removeButtonDidPress(); });
    root->addSubview(m_removeButton);
    // No frame is given here, since viewDidLayoutSubviews places the table under the Remove
    // button.
    ContributionScreenParts::addTable(this, root, std::nullopt);
    setView(root);
}

void ContributionImageViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    tableView()->setEstimatedRowHeight(50);
    // One device pixel expressed in points: at a scale of 2 the borders are 0.5 wide.
    const double hairline = 1.0 / platform::Device::scale();
    for (platform::Button *button : {m_removeButton.data(), m_pictureButton.data()}) {
        button->setCornerRadius(5);
        button->setBorderWidth(hairline);
    }
    m_captionLabel->setFont(NamedFonts::tableViewDetailFont());
    m_captionLabel->setText(imageScreenText(m_caption));
    m_removeButton->setTitle(imageScreenText("Remove"));
    applicationThemeDidChange();
    // Until a picture is held, this leaves sending disabled and Remove hidden.
    updateContributeButtonState();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionImageViewController::viewDidLayoutSubviews()
{
    BaseContributionViewController::viewDidLayoutSubviews();
    // The picture centred at the top, its caption and Remove under it, the table below.
    const QRectF bounds = view()->bounds();
    // y runs down the screen as each view is placed. With a picture 150 high, the caption starts
    // at 16 + 150 + 4 = 170, Remove at 194 and the table at 230.
    double y = imageScreenMargin;
    m_pictureButton->setFrame(QRectF((bounds.width() - m_pictureSize.width()) / 2, y, m_pictureSize.width(), m_pictureSize.height()));
    y += m_pictureSize.height() + 4;
    m_captionLabel->setFrame(QRectF(0, y, bounds.width(), 20));
    y += 24;
    m_removeButton->setFrame(QRectF((bounds.width() - imageScreenRemoveWidth) / 2, y, imageScreenRemoveWidth, 28));
    y += 36;
    // When the views above need more than the whole height, the table gets a height of zero
    // instead of a negative one.
    tableView()->setFrame(QRectF(0, y, bounds.width(), qMax(0.0, bounds.height() - y)));
}

void ContributionImageViewController::applicationThemeDidChange()
{
    BaseContributionViewController::applicationThemeDidChange();
    // Before loadView has run there is nothing to colour. One test covers Remove and the caption
    // too, because loadView makes all three together.
    if (!m_pictureButton)
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QColor detail = themes.colorForKey(ThemeKey::MainDetailColor, theme);
    m_pictureButton->setBackgroundColor(themes.colorForKey(ThemeKey::PhotoImageViewBackgroundColor, theme));
    m_pictureButton->setBorderColor(detail);
    const QColor red = themes.colorForKey(ThemeKey::MainRedColor, theme);
    m_removeButton->setBorderColor(red);
    m_removeButton->setBackgroundColor(red);
    m_removeButton->setTitleColor(Qt::white);
    m_captionLabel->setTextColor(detail);
}

// Sending needs a picture, the confirmation and the subclass's choices, all at once. Every handler
// that changes one of these must call this afterwards, or the contribute button and the thumbnail
// show the earlier state.
void ContributionImageViewController::updateContributeButtonState()
{
    setContributeButtonEnabled(m_image.has_value() && m_confirmed && choicesComplete());
    if (!m_pictureButton)
        return;
    const QSize thumbnail = thumbnailSize().toSize();
    // Only the button gets the reduced copy; m_image keeps its full size because sendImage sends
    // it. Without a picture an empty image clears the thumbnail.
    m_pictureButton->setImage(
        m_image ? platform::Image(ImageResize::resizedImageWithSize(*m_image, thumbnail, ImageResize::InterpolationDefault))
                : platform::Image());
    m_removeButton->setHidden(!m_image);
}

void ContributionImageViewController::pictureButtonDidPress()
{
    platform::ImagePicker::Presentation presentation;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    presentation.dark = ThemeSettings::shared().applicationTheme() == ThemeKey::BlackTheme;
    // On an iPad the picker is given the picture button as its anchor and a themed popover
    // background; elsewhere both stay unset.
    if (Toolbox::isIPad()) {
        presentation.anchorView = m_pictureButton;
        presentation.popoverBackground = themes.colorForKey(ThemeKey::PopoverControllerBackgroundColor, applicationTheme());
    }
    // The picker's callback may come after this screen is gone. The guarded pointer is then null
    // and the answer is true, which lets the picker close.
    QPointer<ContributionImageViewController> self(this);
    platform::ImagePicker::shared().presentImagePicker(platform::ImagePicker::SourceType::PhotoLibrary,
                                                       platform::ImagePicker::CameraDevice::Rear, this, presentation,
                                                       [self](const platform::ImagePicker::Result &result) {
                                                           return !self || self->imagePickerDidPick(result);
                                                       });
}

// The result decides whether the picker closes: cancelling and a good picture return true, a
// refused one returns false so the user can try another. A cancelled or refused pick leaves the
// picture held before as it was.
bool ContributionImageViewController::imagePickerDidPick(const platform::ImagePicker::Result &result)
{
    if (result.isCancelled())
        return true;
    // A file that is no picture, or one too large to open, says so like a refused size.
    std::optional<QString> problem = result.image ? problemWith(*result.image) : std::optional<QString>(result.problem);
    if (problem) {
        CustomAlertController::makeWithTitle(QString(), *problem,
                                             QList<AlertAction>{{imageScreenText("OK"), AlertAction::Style::Cancel, {}}})
            ->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
        return false;
    }
    // The check has seen the picture as picked; what is stored, shown and later sent is the form
    // keptImage makes of it. The image can be dereferenced here because the code above returns
    // when there is none to check.
    m_image = keptImage(*result.image);
    updateContributeButtonState();
    return true;
}

// Only the picture goes. The choices and the confirmation stay, so picking another picture can
// enable sending again at once.
void ContributionImageViewController::removeButtonDidPress()
{
    m_image.reset();
    updateContributeButtonState();
}

int ContributionImageViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return isConfirmationSection(section) ? 1 : int(choicesInSection(section).size());
}

platform::TableViewCell *ContributionImageViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                              const platform::IndexPath &indexPath)
{
    const QString themed = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    // The confirmation and the choice rows use different reuse identifiers, so a dequeued cell is
    // of the kind its section needs.
    if (isConfirmationSection(indexPath.section())) {
        auto *cell = ViewHelpers::dequeueReusableCellIfAny<ContributionCoversTableViewCell>(tableView, themed);
        if (!cell)
            cell = new ContributionCoversTableViewCell(themed);
        cell->setDelegate(this);
        cell->titleLabel()->setText(confirmationText());
        // The switch is set from m_confirmed each time, because a reused or new cell does not know
        // the current answer.
        cell->acceptSwitch()->setOn(m_confirmed);
        return cell;
    }
    const QString identifier = themed + QStringLiteral("_language");
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell)
        cell = ContributionScreenParts::makeValueCell(identifier);
    const QList<Choice> choices = choicesInSection(indexPath.section());
    // A row past the choices shows empty (no copy of a default Choice: gcc 12 warns on its optional).
    const Choice *choice = indexPath.row() >= 0 && indexPath.row() < choices.size() ? &choices.at(indexPath.row()) : nullptr;
    cell->textLabel()->setText(choice ? choice->title : QString());
    const std::optional<QString> chosen = chosenValue(indexPath.section());
    // The test that something is chosen matters: two empty optionals compare equal, so without it
    // a choice that has no value would be ticked while nothing is chosen.
    cell->setAccessoryType(choice && chosen && choice->value == chosen ? platform::TableViewCell::AccessoryType::Checkmark
                                                            : platform::TableViewCell::AccessoryType::None);
    return cell;
}

std::optional<double> ContributionImageViewController::heightForRowAtIndexPath(platform::TableView *tableView,
                                                                              const platform::IndexPath &indexPath)
{
    if (!isConfirmationSection(indexPath.section()))
        return std::nullopt;
    // Measured with the same text the cell shows and the table's present width, so the text and
    // the height must change together.
    return ContributionCoversTableViewCell::heightForText(confirmationText(), tableView->bounds().width());
}

// Each section holds at most one choice, and tapping it again clears it. With B chosen among A, B
// and C, a tap on C stores C and redraws rows 2 and 1; a second tap on C stores none and redraws
// row 2 alone.
void ContributionImageViewController::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const int section = indexPath.section();
    if (isConfirmationSection(section))
        return;
    const QList<Choice> choices = choicesInSection(section);
    if (indexPath.row() < 0 || indexPath.row() >= choices.size())
        return;
    const std::optional<QString> tapped = choices.at(indexPath.row()).value;
    // Read before setChosenValue replaces it, as the row that loses its checkmark is found by this
    // value.
    const std::optional<QString> current = chosenValue(section);
    QList<platform::IndexPath> redraw{indexPath};
    if (current == tapped) {
        // The chosen row again: the choice goes.
        setChosenValue(section, std::nullopt);
    } else {
        if (current) {
            for (int row = int(choices.size()) - 1; row >= 0; --row)
                if (choices.at(row).value == current) {
                    redraw.append(platform::IndexPath(section, row));
                    break;
                }
        }
        setChosenValue(section, tapped);
    }
    // The redrawn cells ask chosenValue for their checkmarks, so the new value must be stored
    // before this call.
    tableView->reloadRowsAtIndexPaths(redraw, platform::TableView::RowAnimation::Fade);
    updateContributeButtonState();
}

void ContributionImageViewController::contributionCoversTableViewCell(ContributionCoversTableViewCell *, platform::Switch *acceptSwitch)
{
    m_confirmed = acceptSwitch->isOn();
    updateContributeButtonState();
}

void ContributionImageViewController::contributeDataButtonDidPress(QObject *)
{
    // A press while a contribution is still under way is ignored, so the same picture is not sent
    // twice.
    if (isContributionPending())
        return;
    // Each press builds its own parameters; the questions work on those.
    QVariantMap params = contributionParameters();
    // The question is answered later, perhaps when the screen no longer exists; then the answer is
    // dropped. The parameters travel in the callback by value, so choices changed meanwhile do not
    // alter them.
    QPointer<ContributionImageViewController> self(this);
    ContributionScreenParts::askForMessage(this, [self, params](const std::optional<QString> &message) {
        if (self)
            self->sendImage(params, message);
    });
}

void ContributionImageViewController::sendImage(QVariantMap params, const std::optional<QString> &message)
{
    // Without a message the key is left out altogether. The map is this call's own copy, so the
    // insertion reaches no other press.
    if (message)
        params.insert(QStringLiteral("usermessage"), *message);
    sendImageContribution(m_image.value_or(QImage()), QImage(), QImage(), params);
}
