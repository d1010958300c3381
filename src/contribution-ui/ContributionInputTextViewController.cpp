/*
 * Runs two screens that take typed values for a collection item: one with a text field for each
 * data key, the other with a single field and a switch that replaces it. The controllers make the
 * text fields and keep them for the life of the screen, while table cells only host them. Each
 * edit leads to updateContributeButtonState, and fillCollectionItem later writes the values into
 * the item under the model's keys. Both screens share the field styling, the cell building, the
 * header text and the keyboard handling. The model must be set before the view loads, because
 * viewDidLoad uses it without a test.
 */
#include "contribution-ui/ContributionInputTextViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "platform/foundation/Device.h"
#include "platform/views/Control.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QMarginsF>
#include <QRegularExpression>
#include <QVariant>
#include <algorithm>

namespace {

constexpr double textFieldInset = 10;
constexpr double extraFeaturesBarHeight = 64;

// The placeholder is set only when there is a text and the theme has a valid colour for it;
// otherwise the field stays without one.
void styleValueTextField(platform::TextField *field, const std::optional<QString> &placeholder, const QString &theme)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    field->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    field->setFont(NamedFonts::tableViewTitleFont());
    field->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
    field->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
    const QColor placeholderColor = themes.colorForKey(ThemeKey::PlaceholderTextColor, theme);
    // No placeholder where the row has none.
    if (placeholderColor.isValid() && placeholder && !placeholder->isEmpty()) {
        field->setPlaceholder(*placeholder);
        field->setPlaceholderColor(placeholderColor);
    }
}

// Puts a field that already exists into a cell, instead of making a field for each cell. The typed
// text therefore survives when cells are reused or the table is reloaded.
platform::TableViewCell *valueTextFieldCell(platform::TableView *tableView, platform::TextField *field, const QString &theme)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier);
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    // A reused cell may still hold another row's field.
    for (platform::TextField *other : cell->contentView()->findChildren<platform::TextField *>(Qt::FindDirectChildrenOnly))
        if (other != field)
            other->removeFromSuperview();
    const QRectF bounds = cell->contentView()->bounds();
    // The field keeps 10 points free on both sides: a content view 320 wide gives a field 300 wide
    // at x = 10. A very narrow cell gives a width of zero, not a negative one.
    field->setFrame(QRectF(textFieldInset, 0, std::max(0.0, bounds.width() - 2 * textFieldInset), bounds.height()));
    // The field was sized for the cell's present bounds, so it has to stretch with them when the
    // cell is laid out at another size.
    field->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    cell->contentView()->addSubview(field);
    return cell;
}

// Only the first section has the help text, and only when both the model and the item are there.
// In the other cases the header is empty.
QString textEditorHelpHeader(const BaseContributionViewController &screen, int section)
{
    if (section != 0 || !screen.contributionMainModel() || !screen.collectionItem())
        return {};
    return screen.contributionMainModel()->generateHelpTextForCollectionItem(*screen.collectionItem()).value_or(QString());
}

// Observes both keyboard notifications with one handler, whose flag is true for showing and false
// for hiding. The handlers passed in use the screen directly, so the guarded pointer is tested
// before each call. The caller keeps the returned tokens as members of the screen.
QList<platform::NotificationToken> observeTextEditorKeyboard(QObject *screen, std::function<void(const platform::Notification &, bool)> handler)
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    QPointer<QObject> self(screen);
    return {center.addObserver(platform::Keyboard::willShowNotification(), nullptr,
                               [self, handler](const platform::Notification &notification) {
                                   if (self)
                                       handler(notification, true);
                               }),
            center.addObserver(platform::Keyboard::willHideNotification(), nullptr,
                               [self, handler](const platform::Notification &notification) {
                                   if (self)
                                       handler(notification, false);
                               })};
}

} // namespace

// Reads a whole decimal number with an optional sign, or gives none. "-12" gives -12 and "+7"
// gives 7, while an empty text, "1.5" and "12a" give none. The button state and fillCollectionItem
// both use it, so they agree on what counts as a number.
std::optional<qint64> contributionNumber(const QString &text)
{
    // The pattern is stricter than toLongLong, which would skip leading spaces: " 5" is refused
    // here.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    if (!wholeNumber.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    // Digits alone are not enough: 9223372036854775808 matches the pattern but is one more than a
    // qint64 holds, so the conversion fails and the result is none.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// ---- keyboard

std::optional<double> ContributionKeyboardInset::overlap(const platform::Notification &notification, platform::View *view)
{
    // A notification without a usable frame gives none, which the callers treat differently from
    // an overlap of zero: they leave the table alone.
    const QVariant frame = notification.userInfo.value(platform::Keyboard::frameEndUserInfoKey());
    if (!frame.canConvert<QRectF>())
        return std::nullopt;
    // The frame has to be in the view's own coordinates before it can be compared with the view's
    // bounds.
    const QRectF inView = view->convertRectFrom(frame.toRectF(), nullptr);
    // In a view 800 high, a keyboard whose top is at 500 covers 300. One that starts at or below
    // the bottom edge covers 0.
    return std::max(0.0, view->bounds().height() - inView.top());
}

void ContributionKeyboardInset::keyboardWillShow(const platform::Notification &notification, platform::View *view,
                                                 platform::TableView *table)
{
    // Showing can be announced again while the keyboard is up. The flag lets only the first one
    // through, so the inset is not added twice.
    if (m_keyboardOnScreen)
        return;
    m_keyboardOnScreen = true;
    const std::optional<double> covered = overlap(notification, view);
    if (!covered)
        return;
    QMarginsF inset = table->contentInset();
    // The covered height is added to the inset the table already has, so space reserved for other
    // reasons is kept.
    inset.setBottom(inset.bottom() + *covered);
    table->setContentInset(inset);
    const QPointF offset = table->contentOffset();
    // The furthest the content may scroll with the new inset. For content 1000 high in a table 600
    // high with a bottom inset of 300 and none at the top, the limit is 1000 - 300 = 700: an
    // offset of 200 moves to 500, and one of 500 stops at 700. Content that fits gives a limit of
    // 0.
    const double limit = std::max(0.0, table->contentSize().height() - (table->bounds().height() - inset.top() - inset.bottom()));
    table->setContentOffset(QPointF(offset.x(), std::min(offset.y() + *covered, limit)), true);
}

void ContributionKeyboardInset::keyboardWillHide(const platform::Notification &notification, platform::View *view,
                                                 platform::TableView *table)
{
    // Hiding counts only after a show, so a stray notification does not change the inset.
    if (!m_keyboardOnScreen)
        return;
    m_keyboardOnScreen = false;
    const std::optional<double> covered = overlap(notification, view);
    if (!covered)
        return;
    QMarginsF inset = table->contentInset();
    inset.setBottom(inset.bottom() - *covered);
    table->setContentInset(inset);
}

// ---- text fields

ContributionInputTextViewController::ContributionInputTextViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionInputTextViewController::~ContributionInputTextViewController() = default;

void ContributionInputTextViewController::loadView()
{
    ContributionScreenParts::loadRootWithTable(this);
}

void ContributionInputTextViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    // The tokens are kept in a member, so the observation is tied to this screen and not to this
    // call.
    m_keyboardObservers = observeTextEditorKeyboard(this, [this](const platform::Notification &notification, bool show) {
        if (show)
            m_keyboard.keyboardWillShow(notification, view(), tableView());
        else
            m_keyboard.keyboardWillHide(notification, view(), tableView());
    });
    const QStringList keys = contributionMainModel()->dataKeys();
    m_types = contributionMainModel()->inputTextDataTypes();
    const QList<std::optional<QString>> placeholders = contributionMainModel()->inputTextPlaceholders();
    // The loop below reads both lists at every key's index, so a shorter one would be read past
    // its end. Such a model is a programming error and ends the program here; extra entries are
    // ignored.
    if (m_types.size() < keys.size() || placeholders.size() < keys.size())
        qFatal("%s: the row's keys, kinds and placeholders differ in length", metaObject()->className());
    // Fields, strings and kinds run in parallel: the same index means the same data key, and also
    // the same table row. Nothing may be added to one list without the others.
    for (qsizetype index = 0; index < keys.size(); ++index) {
        auto *field = new platform::TextField;
        // The cast holds because this action is added to text fields only.
        field->addAction(platform::Control::EditingChanged,
                         [this](platform::Control *sender) { textFieldTextDidChange(static_cast<platform::TextField *>(sender)); });
        field->setDelegate(this);
        styleValueTextField(field, placeholders.at(index), applicationTheme());
        field->setKeyboardType(m_types.at(index) == InputTextDataType::number ? platform::TextField::KeyboardType::NumberPad
                                                                              : platform::TextField::KeyboardType::Default);
        m_valueTextFields.append(field);
        m_valueStrings.append(QString());
    }
    // The rows are built from m_valueTextFields, so the table is reloaded only once the fields
    // exist.
    tableView()->reloadData();
    setupBarButtonItems(true);
    applicationThemeDidChange();
    updateContributeButtonState();
}

void ContributionInputTextViewController::textFieldTextDidChange(platform::TextField *field)
{
    const qsizetype index = m_valueTextFields.indexOf(field);
    // A field that is not in the list is ignored, as it has no string to update.
    if (index < 0)
        return;
    // The button state and fillCollectionItem read these strings and not the fields, so a text set
    // without the editing event would have to be copied here too.
    m_valueStrings[index] = field->text();
    updateContributeButtonState();
}

// The return key closes the keyboard; it does not move to the next field or send anything.
bool ContributionInputTextViewController::textFieldShouldReturn(platform::TextField *textField)
{
    textField->resignFirstResponder();
    return true;
}

void ContributionInputTextViewController::updateContributeButtonState()
{
    // A number field that does not hold a whole number would be dropped without a word.
    bool complete = true;
    // The loop ends at the first field that is empty or no number. With a text and a number field,
    // "Dune" and "12" enable sending, "Dune" and "12a" do not.
    for (qsizetype index = 0; complete && index < m_valueStrings.size(); ++index)
        complete = !m_valueStrings.at(index).isEmpty()
                   && (m_types.value(index) != InputTextDataType::number || contributionNumber(m_valueStrings.at(index)));
    setContributeButtonEnabled(complete);
}

// Relies on viewDidLoad having filled the strings and kinds, since it reads them at each key's
// index. The values go into the item under the same keys from which the fields were made.
void ContributionInputTextViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    for (qsizetype index = 0; index < keys.size(); ++index) {
        const QString &text = m_valueStrings.at(index);
        QVariant value = text;
        // A number field is stored as a 64-bit integer and not as its text. Text that is no number
        // becomes a null value, though the button state keeps such a text from being sent.
        if (m_types.at(index) == InputTextDataType::number) {
            const std::optional<qint64> number = contributionNumber(text);
            value = number ? QVariant(*number) : QVariant();
        }
        collectionItem()->setDataValue(value, keys.at(index));
    }
}

platform::TableViewCell *ContributionInputTextViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                   const platform::IndexPath &indexPath)
{
    // The row is used directly as the index of the field, so the table must not have more rows
    // than there are data keys.
    return valueTextFieldCell(tableView, m_valueTextFields.at(indexPath.row()), applicationTheme());
}

QString ContributionInputTextViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    return textEditorHelpHeader(*this, section);
}

// ---- text field with switch

ContributionInputTextViewWithCheckboxViewController::ContributionInputTextViewWithCheckboxViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionInputTextViewWithCheckboxViewController::~ContributionInputTextViewWithCheckboxViewController() = default;

// Splits the screen into the table and a bar of 64 points at the bottom that holds the switch and
// its label. On a screen 800 high the table gets 736, and the bar starts there.
void ContributionInputTextViewWithCheckboxViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    const QRectF bounds = root->bounds();
    ContributionScreenParts::addTable(this, root, QRectF(0, 0, bounds.width(), bounds.height() - extraFeaturesBarHeight));
    m_extraFeaturesView = new platform::View(QRectF(0, bounds.height() - extraFeaturesBarHeight, bounds.width(), extraFeaturesBarHeight));
    // The flexible top margin keeps the bar at the bottom edge with its height unchanged when the
    // root view is resized.
    m_extraFeaturesView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleTopMargin);
    m_extraFeaturesSwitch = new platform::Switch;
    const QSizeF switchSize = m_extraFeaturesSwitch->frame().size();
    // The switch keeps its own size, 15 points from the right edge and centred in the bar's
    // height.
    m_extraFeaturesSwitch->setFrame(
        QRectF(QPointF(bounds.width() - 15 - switchSize.width(), (extraFeaturesBarHeight - switchSize.height()) / 2), switchSize));
    m_extraFeaturesSwitch->setAutoresizingMask(platform::View::FlexibleLeftMargin);
    m_extraFeaturesSwitch->addAction(platform::Control::ValueChanged, [this](platform::Control *) { extraFeatureValueDidChange(); });
    m_extraFeaturesView->addSubview(m_extraFeaturesSwitch);
    m_extraFeaturesLabel = new platform::Label;
    m_extraFeaturesLabel->setNumberOfLines(0);
    // The 45 is three gaps of 15: left of the label, between label and switch, and right of the
    // switch. On a bar 320 wide with a switch 50 wide the label runs from 15 to 240 and the switch
    // starts at 255.
    m_extraFeaturesLabel->setFrame(QRectF(15, 0, bounds.width() - 45 - switchSize.width(), extraFeaturesBarHeight));
    m_extraFeaturesLabel->setAutoresizingMask(platform::View::FlexibleWidth);
    m_extraFeaturesView->addSubview(m_extraFeaturesLabel);
    m_lineView = new platform::View(QRectF(0, 0, bounds.width(), 1));
    m_lineView->setAutoresizingMask(platform::View::FlexibleWidth);
    m_extraFeaturesView->addSubview(m_lineView);
    root->addSubview(m_extraFeaturesView);
    setView(root);
}

void ContributionInputTextViewWithCheckboxViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    m_keyboardObservers = observeTextEditorKeyboard(this, [this](const platform::Notification &notification, bool show) {
        if (show)
            m_keyboard.keyboardWillShow(notification, view(), tableView());
        else
            m_keyboard.keyboardWillHide(notification, view(), tableView());
    });
    // The field has to exist before the table is reloaded and before the button state is worked
    // out, because both use it without a test.
    m_valueTextField = new platform::TextField;
    m_valueTextField->addAction(platform::Control::EditingChanged, [this](platform::Control *) { textFieldTextDidChange(); });
    m_valueTextField->setDelegate(this);
    // The empty text stands for no placeholder, which the styling then leaves unset.
    styleValueTextField(m_valueTextField, QString(), applicationTheme());
    // Replaces the provisional height of 1 from loadView with one device pixel: at a scale of 3
    // that is a third of a point.
    m_lineViewHeight = 1.0 / platform::Device::scale();
    m_lineView->setFrame(QRectF(0, 0, m_extraFeaturesView->bounds().width(), m_lineViewHeight));
    m_extraFeaturesLabel->setFont(NamedFonts::tableViewTitleFont());
    m_extraFeaturesLabel->setText(contributionMainModel()->checkboxTitle().value_or(QString()));
    tableView()->reloadData();
    setupBarButtonItems(true);
    applicationThemeDidChange();
    updateContributeButtonState();
}

void ContributionInputTextViewWithCheckboxViewController::applicationThemeDidChange()
{
    BaseContributionViewController::applicationThemeDidChange();
    // Before loadView has run there is no bar. The label, switch and line are made in the same
    // method, so this one test covers them.
    if (!m_extraFeaturesView)
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    m_lineView->setBackgroundColor(screenThemeColor(ThemeKey::LineShadowColor));
    m_extraFeaturesLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, applicationTheme()));
    const QColor onTint = themes.colorForKey(ThemeKey::SwitchOnTintColor, applicationTheme());
    // A theme without a valid colour for the switch passes none, so that an invalid colour is not
    // set as the tint.
    m_extraFeaturesSwitch->setOnTintColor(onTint.isValid() ? std::optional<QColor>(onTint) : std::nullopt);
    m_extraFeaturesView->setBackgroundColor(screenThemeColor(ThemeKey::AdditionalMainBackgroundColor));
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
}

bool ContributionInputTextViewWithCheckboxViewController::textFieldShouldReturn(platform::TextField *textField)
{
    textField->resignFirstResponder();
    return true;
}

// The switch and the text exclude each other. Turning the switch on empties and locks the field,
// and sending is possible at once; turning it off unlocks the field, which is still empty, so
// sending waits for new text.
void ContributionInputTextViewWithCheckboxViewController::updateContributeButtonState()
{
    if (m_extraFeaturesSwitch->isOn()) {
        m_valueTextField->setText(QString());
        m_valueTextField->setEnabled(false);
        setContributeButtonEnabled(true);
        return;
    }
    m_valueTextField->setEnabled(true);
    setContributeButtonEnabled(!m_valueTextField->text().isEmpty());
}

// The row needs two keys: the first takes the text and the last the state of the switch. With a
// single key the second write would replace the first.
void ContributionInputTextViewWithCheckboxViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    // With the switch on the field is empty, and an empty text is what the service expects then.
    const QString text = m_valueTextField->text();
    // With the switch off, an empty field is stored as a null value and not as a text.
    collectionItem()->setDataValue(m_extraFeaturesSwitch->isOn() ? QVariant(QString(""))
                                   : text.isEmpty()              ? QVariant()
                                                                 : QVariant(text),
                                   keys.first());
    collectionItem()->setDataValue(QVariant(m_extraFeaturesSwitch->isOn()), keys.last());
}

platform::TableViewCell *ContributionInputTextViewWithCheckboxViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                                   const platform::IndexPath &)
{
    // Whatever the row, the cell gets the one field, and a view has a single parent, so this table
    // is meant for one row.
    return valueTextFieldCell(tableView, m_valueTextField, applicationTheme());
}

QString ContributionInputTextViewWithCheckboxViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    return textEditorHelpHeader(*this, section);
}
