/*
 * Offers title lists a row that a screen fills directly through the getters for its labels and
 * images, and adjusts through setters for separators, index width and cover offset. The delegate
 * interface carries the user's taps, long presses and button presses back to the screen, with the
 * cell as argument. Flags and offsets are kept in the cell and take visible effect through the
 * separators' hidden state or the next layout. Cells are normally obtained from the static makers,
 * which follow the current theme.
 */
#pragma once

#include "platform/views/Image.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <memory>

class CollectionItem;
class FVMoviesTableViewCell;
class OutView;

namespace platform {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class Registry;
class View;
} // namespace platform

// Only the tap must be implemented; the other calls have empty bodies, so a screen overrides just
// those it needs.
class FVMoviesTableViewCellDelegate {
public:
    virtual ~FVMoviesTableViewCellDelegate() = default;
    virtual void movieCellDidTap(FVMoviesTableViewCell *cell) = 0;
    virtual void movieCellDidStartLongTouch(FVMoviesTableViewCell *) {}
    virtual void movieCellDidFinishLongTouch(FVMoviesTableViewCell *) {}
    virtual void actionButtonDidTap(FVMoviesTableViewCell *) {}
};

// The row of a title in every title list: cover, title, two configurable rows, type icon or
// text, lent-out badge, completeness badge, check mark and its own hairline separators. Small
// rows are 60 points high, double-size rows 120.
class FVMoviesTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    // The two heights set the starting frame in the constructor, which is 320 points wide.
    static constexpr double cellHeight = 60;
    static constexpr double doubleSizeCellHeight = 120;
    // These are theme keys, not nib names: the theme manager turns them into the name used with
    // the registry.
    static inline const QString smallNibKey = ThemeKey::MoviesTableViewCellSmallNibName;
    static inline const QString bigNibKey = ThemeKey::MoviesTableViewCellBigNibName;

    explicit FVMoviesTableViewCell(bool doubleSize = false, QWidget *parent = nullptr);

    // Made through the registry under the theme's nib names.
    static FVMoviesTableViewCell *makeCell();
    static FVMoviesTableViewCell *makeDoubleSizeCell();
    // Registers both forms under the nib names of every theme and device.
    static void registerNibs(platform::Registry &registry);

    // The getters hand out the cell's own subviews, which callers must not delete. Layout depends
    // on whether the type icon has an image, whether the type text is empty and whether the button
    // and completeness badge are hidden, so set these before the row is laid out.
    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *subLabel1() const { return m_subLabel1; }
    platform::Label *subLabel2() const { return m_subLabel2; }
    platform::Label *typeLabel() const { return m_typeLabel; }
    platform::ImageView *coverImageView() const { return m_coverImageView; }
    platform::ImageView *completenessImageView() const { return m_completenessImageView; }
    platform::ImageView *typeImageView() const { return m_typeImageView; }
    platform::ImageView *checkedImageView() const { return m_checkedImageView; }
    platform::ImageView *textPlaceholderImageView() const { return m_textPlaceholderImageView; }
    platform::View *outBackView() const;
    platform::View *bottomLine() const { return m_bottomLine; }
    platform::View *fullLineTop() const { return m_fullLineTop; }
    platform::View *fullLineBottom() const { return m_fullLineBottom; }
    platform::Button *actionButton() const { return m_actionButton; }

    FVMoviesTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(FVMoviesTableViewCellDelegate *delegate);
    bool isDoubleSize() const { return m_isDoubleSize; }
    void setIsDoubleSize(bool doubleSize);
    bool isOut() const { return m_isOut; }
    void setIsOut(bool out);
    bool isFirstInTableViewSection() const { return m_isFirstInSection; }
    void setIsFirstInTableViewSection(bool first);
    bool isLastInTableViewSection() const { return m_isLastInSection; }
    void setIsLastInTableViewSection(bool last);
    bool isFirstInTableView() const { return m_isFirstInTable; }
    void setIsFirstInTableView(bool first);
    bool isLastInTableView() const { return m_isLastInTable; }
    void setIsLastInTableView(bool last);
    double indexViewWidth() const { return m_indexViewWidth; }
    void setIndexViewWidth(double width);
    double coverImageViewLeadingOffset() const { return m_coverLeading; }
    void setCoverImageViewLeadingOffset(double offset);

    void checkItem(const CollectionItem &item, bool animated);
    QRectF actionButtonGlobalRect() const;
    // Not const, because the first successful call loads the image and keeps it in the cell.
    platform::Image coverPlaceholder();
    platform::Image textPlaceholder();

    void setupThemeColors() override;
    void prepareForReuse() override;

    // The recognisers the cell added for its delegate (tests drive them).
    platform::GestureRecognizer *tapRecognizer() const { return m_tap; }
    // Null until a delegate is first set, then the recogniser from the latest change of delegate.
    platform::GestureRecognizer *longPressRecognizer() const { return m_longPress; }
    void touch(platform::GestureRecognizer *recognizer);
    void longTouch(platform::GestureRecognizer *recognizer);

protected:
    void layoutSubviews() override;

private:
    void awakeFromNib();

    // Not owned: a delegate that goes away before the cell must be replaced or set to null first.
    FVMoviesTableViewCellDelegate *m_delegate = nullptr;
    bool m_isDoubleSize = false;
    bool m_isOut = false;
    // The four position flags only serve the getters. What is drawn depends on the hidden state of
    // the separators, so both must change together, as the setters do.
    bool m_isFirstInSection = false;
    bool m_isLastInSection = false;
    bool m_isFirstInTable = false;
    bool m_isLastInTable = false;
    // Points kept free at the right edge; texts, badges and the inset bottom line all end before
    // them.
    double m_indexViewWidth = 0;
    // The cover's left edge, which the text follows: 40 moves the text start of a small row from
    // 62 to 102.
    double m_coverLeading = 0;
    // Null means not loaded yet. A theme change does not clear these two images.
    platform::Image m_coverPlaceholder;
    platform::Image m_textPlaceholder;

    // The constructor creates the subviews with the content view as parent, or with the cell for
    // the three separators, so Qt's parent ownership deletes them and the destructor needs no
    // code.
    platform::Label *m_mainLabel = nullptr;
    platform::Label *m_subLabel1 = nullptr;
    platform::Label *m_subLabel2 = nullptr;
    platform::Label *m_typeLabel = nullptr;
    platform::ImageView *m_coverImageView = nullptr;
    platform::ImageView *m_completenessImageView = nullptr;
    platform::ImageView *m_typeImageView = nullptr;
    platform::ImageView *m_checkedImageView = nullptr;
    platform::ImageView *m_textPlaceholderImageView = nullptr;
    OutView *m_outBackView = nullptr;
    platform::View *m_bottomLine = nullptr;
    platform::View *m_fullLineTop = nullptr;
    platform::View *m_fullLineBottom = nullptr;
    platform::Button *m_actionButton = nullptr;
    platform::GestureRecognizer *m_tap = nullptr;
    platform::GestureRecognizer *m_longPress = nullptr;
};
