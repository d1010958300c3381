/*
 * Builds, colours and lays out a list row in a small or a double-size form. The static makers get
 * a cell from the registry under the theme's nib name; its constructor creates the subviews, and
 * awakeFromNib then clears the texts and applies the theme. Setters store a value and either
 * switch a separator or ask for layout, and layoutSubviews turns the stored values, plus the
 * images and texts present at that moment, into frames. Taps, long presses and button presses all
 * go to one delegate. prepareForReuse empties texts, images and separators before the cell shows
 * another row.
 */
#include "ui/cells/FVMoviesTableViewCell.h"

#include "model/CollectionItem.h"
#include "platform/foundation/Device.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/views/Registry.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "ui/controls/OutView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QTransform>
#include <cmath>

namespace {

QColor themeColor(const QString &key, const QString &theme)
{
    return FVThemeManager::sharedManager().colorForKey(key, theme);
}

platform::View *hairline(platform::View *parent)
{
    auto *line = new platform::View(parent);
    line->setUserInteractionEnabled(false);
    return line;
}

// Nib names of both forms across themes; the registry makes the cell for any of them.
const QStringList smallNibNames{QStringLiteral("MoviesTableViewCellSmall"), QStringLiteral("MoviesTableViewCellSmallBlack")};
const QStringList bigNibNames{QStringLiteral("MoviesTableViewCellBig"), QStringLiteral("MoviesTableViewCellBigBlack")};

// The theme maps the key to a nib name. If the registry does not know that name yet, both forms
// are registered under all their names first, so callers need no setup step.
FVMoviesTableViewCell *makeFromNib(const QString &key, bool doubleSize)
{
    platform::Registry &registry = platform::Registry::shared();
    const QString nib = FVThemeManager::sharedManager().nibNameForKey(key);
    if (!registry.hasView(nib))
        FVMoviesTableViewCell::registerNibs(registry);
    auto *cell = registry.makeViewOf<FVMoviesTableViewCell>(nib);
    // A null from the registry is handed on, so callers must be ready for it.
    if (cell)
        cell->setIsDoubleSize(doubleSize);
    return cell;
}

} // namespace

// The order matters: awakeFromNib writes to the labels, the cover and the separators, so it runs
// after all of them exist. The cover also needs its frame by then, because coverPlaceholder takes
// the image size from it.
FVMoviesTableViewCell::FVMoviesTableViewCell(bool doubleSize, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, {}, {}, parent)
{
    m_isDoubleSize = doubleSize;
    const double rowHeight = doubleSize ? doubleSizeCellHeight : cellHeight;
    setFrame(QRectF(0, 0, 320, rowHeight));
    platform::View *content = contentView();
    const QSizeF cover = doubleSize ? QSizeF(94, 120) : QSizeF(47, 60);
    m_coverImageView = new platform::ImageView(content);
    m_coverImageView->setFrame(QRectF(QPointF(0, 0), cover));
    m_coverImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    m_textPlaceholderImageView = new platform::ImageView(content);
    m_textPlaceholderImageView->setContentMode(platform::ImageView::ContentMode::Left);
    m_mainLabel = new platform::Label(content);
    m_mainLabel->setFont(doubleSize ? NamedFonts::tableViewTitleBoldFont() : NamedFonts::tableViewTitleFont());
    m_subLabel1 = new platform::Label(content);
    m_subLabel2 = new platform::Label(content);
    for (platform::Label *label : {m_subLabel1, m_subLabel2})
        label->setFont(doubleSize ? NamedFonts::tableViewDetailFont() : NamedFonts::tableViewSmallDetailFont());
    m_typeLabel = new platform::Label(content);
    m_typeLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_typeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const double iconHeight = doubleSize ? 18 : 14;
    const double upperY = doubleSize ? 25 : 5.5;
    // Only x is provisional here. layoutSubviews moves the type label, type icon and out badge
    // along the first row but keeps the y, width and height set in this constructor.
    m_typeLabel->setFrame(QRectF(0, upperY, 60, iconHeight));
    // Rows scroll by with the same text: their text is copied, not drawn glyph by glyph.
    for (platform::Label *label : {m_mainLabel, m_subLabel1, m_subLabel2, m_typeLabel})
        label->setKeepsDrawnText(true);
    m_typeImageView = new platform::ImageView(content);
    m_typeImageView->setFrame(QRectF(0, upperY, doubleSize ? 54 : 40, iconHeight));
    m_typeImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    m_outBackView = new OutView(QRectF(0, upperY, doubleSize ? 34 : 28, iconHeight), content);
    m_outBackView->setHidden(true);
    m_completenessImageView = new platform::ImageView(content);
    const double badge = doubleSize ? 20 : 14;
    m_completenessImageView->setFrame(QRectF(0, 0, badge, badge));
    m_completenessImageView->setHidden(true);
    m_checkedImageView = new platform::ImageView(platform::Image::named(QStringLiteral("CollectionItemCheckMark")), content);
    // Sits two points inside the cover's lower right corner: for the 47 x 60 cover the mark covers
    // x 23 to 45 and y 36 to 58.
    m_checkedImageView->setFrame(QRectF(cover.width() - 24, cover.height() - 24, 22, 22));
    m_checkedImageView->setHidden(true);
    m_actionButton = new platform::Button(platform::Button::Type::System, content);
    m_actionButton->setFrame(QRectF(0, 0, 30, 30));
    m_actionButton->setHidden(true);
    // The delegate is read at the time of the press, so one set after construction is used, and
    // without one the press does nothing.
    m_actionButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        if (m_delegate)
            m_delegate->actionButtonDidTap(this);
    });
    setBackgroundView(new platform::View);
    // The separators are children of the cell, not of the content view, so they are placed in the
    // cell's coordinates.
    m_bottomLine = hairline(this);
    m_fullLineTop = hairline(this);
    m_fullLineBottom = hairline(this);
    // A new row starts as a reused one does: no separator until its screen sets the flags.
    for (platform::View *line : {m_bottomLine, m_fullLineTop, m_fullLineBottom})
        line->setHidden(true);
    setSelectionStyle(SelectionStyle::Default);
    awakeFromNib();
    setIsDoubleSize(doubleSize);
}

FVMoviesTableViewCell *FVMoviesTableViewCell::makeCell()
{
    return makeFromNib(smallNibKey, false);
}

FVMoviesTableViewCell *FVMoviesTableViewCell::makeDoubleSizeCell()
{
    return makeFromNib(bigNibKey, true);
}

void FVMoviesTableViewCell::registerNibs(platform::Registry &registry)
{
    // Each factory fixes the form at construction, because fonts, cover size and badge sizes are
    // chosen only there; setIsDoubleSize does not change them afterwards.
    for (const QString &nib : smallNibNames)
        registry.registerView(nib, [] { return new FVMoviesTableViewCell(false); });
    for (const QString &nib : bigNibNames)
        registry.registerView(nib, [] { return new FVMoviesTableViewCell(true); });
}

platform::View *FVMoviesTableViewCell::outBackView() const
{
    return m_outBackView;
}

void FVMoviesTableViewCell::awakeFromNib()
{
    for (platform::Label *label : {m_subLabel1, m_mainLabel, m_subLabel2, m_typeLabel})
        label->setText({});
    m_coverImageView->setImage(coverPlaceholder());
    m_textPlaceholderImageView->setHidden(true);
    setupThemeColors();
}

void FVMoviesTableViewCell::setDelegate(FVMoviesTableViewCellDelegate *delegate)
{
    // Setting the same delegate again, as a reused row may do, must stop here, or each call would
    // add another pair of recognisers.
    if (delegate == m_delegate)
        return;
    m_delegate = delegate;
    // Recognisers come once per new delegate, as the row always had them.
    auto *longPress = new platform::LongPressGestureRecognizer([this](platform::GestureRecognizer *g) { longTouch(g); });
    longPress->setMinimumPressDuration(0.2);
    auto *tap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *g) { touch(g); });
    addGestureRecognizer(longPress);
    addGestureRecognizer(tap);
    m_longPress = longPress;
    m_tap = tap;
}

// Changes the flag that layoutSubviews reads for row positions and sets the text placeholder
// image. It does not ask for layout itself.
void FVMoviesTableViewCell::setIsDoubleSize(bool doubleSize)
{
    m_isDoubleSize = doubleSize;
    m_textPlaceholderImageView->setImage(textPlaceholder());
}

// The badge is shown or hidden in layoutSubviews, not here, because its presence also shortens the
// first text row.
void FVMoviesTableViewCell::setIsOut(bool out)
{
    m_isOut = out;
    setNeedsLayout();
}

// Shares m_fullLineTop with setIsFirstInTableView, so whichever is called later decides whether
// the line shows.
void FVMoviesTableViewCell::setIsFirstInTableViewSection(bool first)
{
    m_isFirstInSection = first;
    m_fullLineTop->setHidden(!first);
}

// The inset bottom line separates rows within a section, so the last row goes without it. Passing
// false shows the line.
void FVMoviesTableViewCell::setIsLastInTableViewSection(bool last)
{
    m_isLastInSection = last;
    m_bottomLine->setHidden(last);
}

void FVMoviesTableViewCell::setIsFirstInTableView(bool first)
{
    m_isFirstInTable = first;
    m_fullLineTop->setHidden(!first);
}

void FVMoviesTableViewCell::setIsLastInTableView(bool last)
{
    m_isLastInTable = last;
    m_fullLineBottom->setHidden(!last);
}

void FVMoviesTableViewCell::setIndexViewWidth(double width)
{
    m_indexViewWidth = width;
    setNeedsLayout();
}

// Lays out at once instead of asking for a later pass, so the frames already follow the new offset
// when this returns.
void FVMoviesTableViewCell::setCoverImageViewLeadingOffset(double offset)
{
    m_coverLeading = offset;
    layoutSubviews();
}

void FVMoviesTableViewCell::checkItem(const CollectionItem &item, bool animated)
{
    platform::ImageView *check = m_checkedImageView;
    if (item.userInfo().value(QStringLiteral("_checked")).toBool()) {
        if (!animated) {
            check->setHidden(false);
            return;
        }
        // The starting state must be in place without animation, or the mark would animate towards
        // being tiny before it grows. The scale is 0.001 and not 0, which keeps the matrix
        // invertible.
        platform::View::performWithoutAnimation([check] {
            check->setHidden(false);
            check->setAlpha(0);
            check->setTransform(QTransform::fromScale(0.001, 0.001));
        });
        // The completion runs later, when the row may already be deleted; the QPointer is null by
        // then and the second step is skipped.
        QPointer<platform::ImageView> guard(check);
        platform::View::animate(0.2, [check] {
            check->setTransform(QTransform::fromScale(1.5, 1.5));
            check->setAlpha(1);
        }, [guard](bool) {
            if (guard)
                platform::View::animate(0.1, [guard] { guard->setTransform(QTransform()); });
        });
        return;
    }
    if (!animated) {
        check->setHidden(true);
        check->setAlpha(1);
        return;
    }
    QPointer<platform::ImageView> guard(check);
    platform::View::animate(0.2, [check] {
        check->setAlpha(0);
        check->setTransform(QTransform::fromScale(0.001, 0.001));
    }, [guard](bool) {
        if (!guard)
            return;
        // Once the mark is invisible, its scale and alpha go back to normal, so a later unanimated
        // check only has to unhide it.
        guard->setTransform(QTransform());
        guard->setHidden(true);
        guard->setAlpha(1);
    });
}

// The rectangle is in the coordinates of the button's top-level window, not of the screen. The
// origin passes through QPoint and so is in whole units.
QRectF FVMoviesTableViewCell::actionButtonGlobalRect() const
{
    const QPoint origin = m_actionButton->mapTo(m_actionButton->window(), QPoint(0, 0));
    return QRectF(QPointF(origin), m_actionButton->bounds().size());
}

// Only a non-null result is kept, so while the theme has no image each call asks again. The cover
// view must have its frame before the first call.
platform::Image FVMoviesTableViewCell::coverPlaceholder()
{
    if (m_coverPlaceholder.isNull()) {
        const platform::Image theme = FVThemeManager::sharedManager().imageForKey(ThemeKey::CoverPlaceholder, applicationTheme());
        if (!theme.isNull()) {
            // Scaled once per cell to half the slot in device pixels.
            const double scale = platform::Device::scale();
            const QSizeF slot = m_coverImageView->bounds().size();
            // At scale 2 the 47 x 60 slot gives a box of 47 x 60 pixels, which is 23.5 x 30
            // points. The lower limit of 1 keeps a tiny slot from asking for an empty image.
            const QSize pixels(qMax(1, qRound(scale * slot.width() * 0.5)), qMax(1, qRound(scale * slot.height() * 0.5)));
            m_coverPlaceholder = platform::Image(theme.image().scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation), scale);
        }
    }
    return m_coverPlaceholder;
}

// The form is read when the image is first loaded; after that the kept image is returned.
platform::Image FVMoviesTableViewCell::textPlaceholder()
{
    if (m_textPlaceholder.isNull())
        m_textPlaceholder = FVThemeManager::sharedManager().imageForKey(
            m_isDoubleSize ? ThemeKey::ListTextPlaceholderBig : ThemeKey::ListTextPlaceholder, applicationTheme());
    return m_textPlaceholder;
}

void FVMoviesTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // Nothing can be coloured before the subviews exist. Only the main label is tested, so the
    // cover, the separators and the other labels must also be built before this is called with it
    // set.
    if (!m_mainLabel)
        return;
    const QString theme = applicationTheme();
    if (backgroundView())
        backgroundView()->setBackgroundColor(themeColor(ThemeKey::TableViewCellBackgroundColor, theme));
    for (platform::View *line : {m_bottomLine, m_fullLineTop, m_fullLineBottom})
        line->setBackgroundColor(themeColor(ThemeKey::LineSeparatorColor, theme));
    m_mainLabel->setTextColor(themeColor(ThemeKey::MainTitleColor, theme));
    for (platform::Label *label : {m_subLabel1, m_subLabel2, m_typeLabel})
        label->setTextColor(themeColor(ThemeKey::MainDetailColor, theme));
    m_coverImageView->setBackgroundColor(themeColor(ThemeKey::AdditionalMainBackgroundColor, theme));
}

// The delegate, index width, cover offset and check mark are left as they were, so a screen that
// varies them has to set them for every row.
void FVMoviesTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_coverImageView->setImage(coverPlaceholder());
    m_textPlaceholderImageView->setHidden(true);
    for (platform::Label *label : {m_subLabel1, m_mainLabel, m_subLabel2, m_typeLabel})
        label->setText({});
    setIsOut(false);
    // Passing false shows m_bottomLine as a side effect, so the hiding of the separators further
    // down must stay after these setters.
    setIsLastInTableViewSection(false);
    setIsFirstInTableView(false);
    setIsLastInTableView(false);
    m_typeImageView->setImage({});
    m_completenessImageView->setImage({});
    // A reused row shows no separator until its screen sets the flags again.
    m_bottomLine->setHidden(true);
    m_fullLineTop->setHidden(true);
    m_fullLineBottom->setHidden(true);
}

// Only the end of a tap is reported; other recogniser states are ignored.
void FVMoviesTableViewCell::touch(platform::GestureRecognizer *recognizer)
{
    if (recognizer->state() == platform::GestureRecognizer::State::Ended && m_delegate)
        m_delegate->movieCellDidTap(this);
}

// Began and Ended become the delegate's start and finish calls, and other states are dropped.
void FVMoviesTableViewCell::longTouch(platform::GestureRecognizer *recognizer)
{
    if (!m_delegate)
        return;
    if (recognizer->state() == platform::GestureRecognizer::State::Began)
        m_delegate->movieCellDidStartLongTouch(this);
    else if (recognizer->state() == platform::GestureRecognizer::State::Ended)
        m_delegate->movieCellDidFinishLongTouch(this);
}

// Works from left to right for the cover and text start, then from right to left for the items on
// the first row, and gives the labels what remains. With a 320 point content width, no offset and
// no index, the small cover ends at 47, text starts at 62 and the right limit is 305.
void FVMoviesTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF content = contentView()->bounds();
    const double W = content.width();
    const double H = content.height();
    const double I = m_indexViewWidth;
    const double p = 1.0 / platform::Device::scale();

    QRectF cover = m_coverImageView->frame();
    cover.moveLeft(m_coverLeading);
    m_coverImageView->setFrame(cover);
    const double C = cover.right();
    m_textPlaceholderImageView->setFrame(QRectF(C, 0, W - C, H));
    const double T = C + 15;
    double R = W - 15 - I;

    platform::View *background = backgroundView();
    const QSizeF backgroundSize = background ? background->bounds().size() : bounds().size();
    const double BW = backgroundSize.width();
    const double BH = backgroundSize.height();
    m_bottomLine->setFrame(QRectF(T, BH - p, BW - T - I, p));
    m_fullLineBottom->setFrame(QRectF(0, BH - p, BW, p));
    m_fullLineTop->setFrame(QRectF(0, 0, BW, p));
    if (background)
        background->setFrame(bounds());
    // Raised on each pass so that the cover and background, which are laid out in the same area,
    // do not hide the hairlines.
    for (platform::View *line : {m_bottomLine, m_fullLineTop, m_fullLineBottom})
        line->raise();

    m_outBackView->setHidden(!m_isOut);
    m_typeImageView->setHidden(m_typeImageView->image().isNull());
    // Puts a view's right edge at R, then moves R left past it and a 5 point gap. From 305, a 40
    // point icon takes 265 to 305 and leaves R at 260; a 28 point badge then takes 232 to 260 and
    // leaves R at 227.
    const auto placeAtRight = [&R](platform::View *view) {
        QRectF frame = view->frame();
        frame.moveRight(R);
        view->setFrame(frame);
        R -= frame.width() + 5;
    };
    if (!m_typeImageView->image().isNull())
        placeAtRight(m_typeImageView);
    else if (!m_typeLabel->text().isEmpty())
        placeAtRight(m_typeLabel);
    if (m_isOut)
        placeAtRight(m_outBackView);

    // A visible button or badge takes its width plus a 5 point gap from its own row; a hidden one
    // takes nothing. Both hidden flags must therefore be set before layout.
    const double A = m_actionButton->isHidden() ? 0 : m_actionButton->frame().width() + 5;
    const double B = m_completenessImageView->isHidden() ? 0 : m_completenessImageView->frame().width() + 5;
    const bool big = m_isDoubleSize;
    m_subLabel1->setFrame(QRectF(T, big ? 24 : 5, R - T, big ? 20 : 15));
    // With a visible 30 point button the small title is 320 - 62 - 15 - 35 = 208 wide and ends at
    // 270, so the button fills 275 to 305, up to the margin.
    m_mainLabel->setFrame(QRectF(T, big ? 48 : 21, W - T - 15 - A - I, big ? 25 : 18));
    m_subLabel2->setFrame(QRectF(T, big ? 77 : 40, W - T - 15 - B - I, big ? 20 : 15));

    // Needs the final label frames, so it runs last. Centring may give a y above the line: a 30
    // point button beside the small title, at y 21 and 18 high, starts at y 15.
    const auto centreAfter = [](platform::View *view, const QRectF &line) {
        QRectF frame = view->frame();
        frame.moveTopLeft(QPointF(line.right() + 5, line.y() + (line.height() - frame.height()) / 2));
        view->setFrame(frame);
    };
    centreAfter(m_actionButton, m_mainLabel->frame());
    centreAfter(m_completenessImageView, m_subLabel2->frame());
}
