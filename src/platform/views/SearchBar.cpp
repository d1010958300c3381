/*
 * Joins a text field and a cancel button in one bar and reports what happens in both to a single
 * search bar delegate. Editing start, end and Return arrive through the field's own delegate,
 * while text changes and cancel presses arrive as control actions. Colours are read from the
 * shared appearance at construction and again at each change of it. Showing or hiding the button
 * lays the bar out again, as the field takes the width the button leaves.
 */
#include "platform/views/SearchBar.h"

#include "platform/views/Appearance.h"
#include "platform/views/Button.h"
#include "platform/views/TextField.h"

#include <QKeyEvent>

namespace platform {

namespace {
constexpr double kSearchBarMargin = 8;
constexpr double kFieldHeight = 30;
} // namespace

// Passes the field's editing events on as the search bar's.
class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar *bar) : m_bar(bar) {}
    bool textFieldShouldBeginEditing(TextField *) override
    {
        // Without a delegate, editing may begin.
        return !m_bar->m_delegate || m_bar->m_delegate->searchBarShouldBeginEditing(m_bar);
    }
    void textFieldDidBeginEditing(TextField *) override
    {
        if (m_bar->m_delegate)
            m_bar->m_delegate->searchBarTextDidBeginEditing(m_bar);
    }
    void textFieldDidEndEditing(TextField *) override
    {
        if (m_bar->m_delegate)
            m_bar->m_delegate->searchBarTextDidEndEditing(m_bar);
    }
    bool textFieldShouldReturn(TextField *) override
    {
        if (m_bar->m_delegate)
            m_bar->m_delegate->searchBarSearchButtonClicked(m_bar);
        return true;
    }

private:
    SearchBar *m_bar;
};

SearchBar::SearchBar(QWidget *parent)
    : View(parent), m_field(new TextField(this)), m_cancel(new Button(Button::Type::System, this)),
      m_fieldDelegate(new FieldDelegate(this))
{
    setBackgroundColor(QColor(240, 240, 244));
    m_field->setBorderStyleRoundedRect(true);
    m_field->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
    m_field->setPlaceholder(QStringLiteral("Search"));
    m_field->setDelegate(m_fieldDelegate);
    m_field->addAction(Control::EditingChanged, [this](Control *) {
        if (m_delegate)
            m_delegate->searchBarTextDidChange(this, m_field->text());
    });
    m_cancel->setTitle(QStringLiteral("Cancel"));
    m_cancel->setHidden(true);
    m_cancel->addAction(Control::TouchUpInside, [this](Control *) {
        if (m_delegate)
            m_delegate->searchBarCancelButtonClicked(this);
    });
    // The pointer is captured by value because the bar's own members are gone by the time
    // destroyed() is emitted.
    connect(this, &QObject::destroyed, [delegate = m_fieldDelegate] { delete delegate; });
    applyAppearance();
    // The tint is looked up in the shared values rather than stored here, so a change there has to
    // be announced as well.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        applyAppearance();
        notifyTintChanged();
    });
}

QColor SearchBar::appearanceTintColor() const
{
    return Appearance::shared().values().searchBarTintColor;
}

void SearchBar::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape with the button shown and enabled cancels; other keys go on to the base
    // class.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier || !m_showsCancel || !m_cancel->isEnabled()) {
        View::keyPressEvent(event);
        return;
    }
    event->accept();
    // Sends the button's own action, so key and click reach the delegate the same way.
    m_cancel->sendActions(Control::TouchUpInside);
}

void SearchBar::applyAppearance()
{
    const AppearanceValues &look = Appearance::shared().values();
    // An invalid colour leaves the current one in place.
    if (look.searchFieldTextColor.isValid())
        m_field->setTextColor(look.searchFieldTextColor);
    if (look.searchBarButtonTitleColor.isValid())
        m_cancel->setTitleColor(look.searchBarButtonTitleColor);
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString &text)
{
    m_field->setText(text);
}

QString SearchBar::placeholder() const
{
    return m_field->placeholder();
}

void SearchBar::setPlaceholder(const QString &placeholder)
{
    m_field->setPlaceholder(placeholder);
}

void SearchBar::setShowsCancelButton(bool shows, bool animated)
{
    if (m_showsCancel == shows)
        return;
    // Set before the layout below, which reads it to divide the width.
    m_showsCancel = shows;
    m_cancel->setHidden(!shows);
    View::animate(animated ? 0.25 : 0.0, [this] { layoutSubviews(); });
}

void SearchBar::layoutSubviews()
{
    const QRectF area = bounds();
    // The right edge still free. In a 320 by 44 bar with a button 60 wide it starts at 312, the
    // button takes 252 to 312, and 244 remains: the field is 236 wide at x 8, y 7. Without the
    // button it is 304 wide.
    double right = area.width() - kSearchBarMargin;
    if (m_showsCancel) {
        const double w = m_cancel->sizeThatFits(QSizeF()).width();
        m_cancel->setFrame(QRectF(right - w, 0, w, area.height()));
        right -= w + kSearchBarMargin;
    }
    // A bar too narrow for both gives the field zero width, not a negative one.
    m_field->setFrame(QRectF(kSearchBarMargin, (area.height() - kFieldHeight) / 2, qMax(0.0, right - kSearchBarMargin), kFieldHeight));
}

} // namespace platform
