/*
 * Explains the three scanner marks in a legend: viewDidLoad builds a wrapping label and a mark
 * image for each case, viewDidLayoutSubviews stacks the pairs as a vertically centred block, and a
 * tap dismisses the screen. Labels and images are matched by position alone, so both must be
 * listed in the same order. Colours are kept apart from construction, in
 * applicationThemeDidChange, which viewDidLoad calls once at its end.
 */
#include "adding/FVScannerHelpViewController.h"

#include "adding/ResultMarks.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TapGestureRecognizer.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace {

constexpr double legendMarkSide = 22;
constexpr double legendMargin = 20;

} // namespace

FVScannerHelpViewController::FVScannerHelpViewController(QObject *parent) : FVBaseViewController(parent) {}

void FVScannerHelpViewController::loadView()
{
    setView(new platform::View(QRectF(QPointF(), platform::Device::screenSize())));
}

void FVScannerHelpViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    const auto label = [this](const char *text, const QFont &font) {
        auto *made = new platform::Label(platform::localized(QString::fromUtf8(text)), view());
        made->setFont(font);
        made->setNumberOfLines(0);
        return made;
    };
    m_notInCollectionLabel = label("The title does not yet exist in your collection, nor does the movie exist in your collection.",
                                   NamedFonts::labelFont());
    m_sameIMDBIdLabel = label("Another title with the same movie already exists in your collection. You can add the title to "
                              "your collection, and you will simply have multiple editions of the same movie.",
                              NamedFonts::labelFont());
    m_inCollectionLabel = label("The title already exists in your collection. The same title can only be in your "
                                "collection once.",
                                NamedFonts::labelFont());
    m_tapToCloseLabel = label("Tap to close", NamedFonts::noticeLabelFont());
    m_tapToCloseLabel->setTextAlignment(Qt::AlignCenter);
    // The order follows the labels above: selected for a new title, yellow for another edition,
    // denied for one already owned. Layout pairs m_marks[i] with the i-th label.
    for (const platform::Image &mark : {ResultMarks::markImage(ResultMarks::selectedImage),
                                        ResultMarks::markImage(ResultMarks::selectedYellowImage),
                                        ResultMarks::markImage(ResultMarks::deniedImage)}) {
        auto *image = new platform::ImageView(mark, view());
        image->setContentMode(platform::ImageView::ContentMode::AspectFit);
        m_marks.append(image);
    }
    view()->addGestureRecognizer(new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { viewDidTap(); }));
    // Gives the first colours. It has to come after the labels are made, because the method
    // returns early without them.
    applicationThemeDidChange();
}

void FVScannerHelpViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // The column is capped at 560 less a margin of 20 on each side: a view 375 wide gives 335, and
    // one 1000 wide gives 520 starting at 240.
    const double width = qMin(view()->bounds().width(), 560.0) - 2 * legendMargin;
    const double left = (view()->bounds().width() - width) / 2;
    const double textX = left + legendMarkSide + 12;
    const double textWidth = width - legendMarkSide - 12;
    const QList<QPointer<platform::Label>> rows{m_notInCollectionLabel, m_sameIMDBIdLabel, m_inCollectionLabel};
    double height = 0;
    // Heights are measured with the same text width the frames get below; another width would wrap
    // the text differently and cut it off or shift the block.
    for (const auto &row : rows)
        height += row->sizeThatFits(QSizeF(textWidth, 10000)).height() + 24;
    // The 40 is the room of the closing line: 16 of space and its height of 24.
    double y = (view()->bounds().height() - height - 40) / 2;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const double rowHeight = rows[i]->sizeThatFits(QSizeF(textWidth, 10000)).height();
        rows[i]->setFrame(QRectF(textX, y, textWidth, rowHeight));
        // The mark is centred on its text, so a row 60 high puts it 19 below the top. For a row
        // lower than the mark, qMax keeps it from rising above the row.
        m_marks[i]->setFrame(QRectF(left, y + qMax(0.0, (rowHeight - legendMarkSide) / 2), legendMarkSide, legendMarkSide));
        y += rowHeight + 24;
    }
    m_tapToCloseLabel->setFrame(QRectF(left, y + 16, width, 24));
}

void FVScannerHelpViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // Before viewDidLoad there is nothing to colour. The closing label is the last one made, so
    // once it exists the other three do too.
    if (!isViewLoaded() || !m_tapToCloseLabel)
        return;
    QColor background = screenThemeColor(ThemeKey::MainBackgroundColor);
    background.setAlphaF(0.95f);
    view()->setBackgroundColor(background);
    for (platform::Label *label : {m_notInCollectionLabel.data(), m_sameIMDBIdLabel.data(), m_inCollectionLabel.data()})
        label->setTextColor(screenThemeColor(ThemeKey::MainTitleColor));
    m_tapToCloseLabel->setTextColor(screenThemeColor(ThemeKey::MainDetailColor));
}

void FVScannerHelpViewController::viewDidTap()
{
    dismiss(true);
}
