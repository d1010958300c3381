/*
 * Shows a right-aligned title column beside a details column that can be several lines high, with
 * an optional bullet between them. The setters fill the views, layoutSubviews splits the width,
 * and cellHeightForDetails works out the row height before a cell exists. That height is right
 * only while it uses the same font, column share and rounding as the cell itself.
 */
#include "ui/cells/MultilineCell.h"

#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TextMeasure.h"
#include "ui/theme/ThemeKeys.h"

#include <cmath>

namespace {

// Together with detailsShare this must add up to 1 on each device kind, so that the two columns
// fill the width between the margins.
double titleShare()
{
    return platform::Device::isPad() ? 0.2 : 0.3;
}

double detailsShare()
{
    return platform::Device::isPad() ? 0.8 : 0.7;
}

// Rounded in single precision, so 290 x 0.3 gives 87.
double floorSingle(double value)
{
    return std::floor(float(value));
}

} // namespace

MultilineCell::MultilineCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : FVBaseTableViewCell(style, reuseIdentifier, {}, parent)
{
    const bool pad = platform::Device::isPad();
    m_titleLabel = new platform::Label();
    m_titleLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_titleLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainDetailColor));
    m_titleLabel->setFont(pad ? NamedFonts::tableViewDetailFont() : NamedFonts::tableViewSmallTitleFont());
    addSubview(m_titleLabel);

    m_detailsLabel = new platform::Label();
    // A provisional frame; layoutSubviews replaces it.
    m_detailsLabel->setFrame(QRectF(10, 10, 300, 10));
    m_detailsLabel->setNumberOfLines(0);
    m_detailsLabel->setTag(1);
    m_detailsLabel->setFont(pad ? NamedFonts::tableViewTitleFont() : NamedFonts::tableViewDetailFont());
    addSubview(m_detailsLabel);

    m_bulletView = new platform::ImageView();
    m_bulletView->setHidden(true);
    addSubview(m_bulletView);
}

QString MultilineCell::title() const
{
    return m_titleLabel->text();
}

void MultilineCell::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

// m_details keeps the text as given, even when empty, while the label then shows a greyed "no
// info" text in brackets. The label's colour is set only here, not in the constructor.
void MultilineCell::setDetails(const QString &details)
{
    m_details = details;
    auto &themes = FVThemeManager::sharedManager();
    if (!details.isEmpty()) {
        m_detailsLabel->setText(details);
        m_detailsLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    } else {
        m_detailsLabel->setText(QStringLiteral("(%1)").arg(platform::localized(QStringLiteral("no info"))));
        m_detailsLabel->setTextColor(themes.colorForKey(ThemeKey::TableViewDisabledTitleColor));
    }
}

void MultilineCell::setBullet(int bullet)
{
    static const QStringList images{{}, QStringLiteral("BulletGray"), QStringLiteral("BulletGreen"), QStringLiteral("BulletRed"),
                                    QStringLiteral("BulletYellow")};
    m_bullet = bullet;
    // QStringList::value gives an empty string for an index outside the list, so 0, negative
    // numbers and anything above 4 all hide the bullet.
    const QString name = images.value(bullet);
    const platform::Image image = name.isEmpty() ? platform::Image() : platform::Image::named(name);
    m_bulletView->setImage(image);
    m_bulletView->setHidden(image.isNull());
    setNeedsLayout();
}

void MultilineCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    const double content = width - 30;
    const double titleWidth = floorSingle(content * titleShare());
    m_titleLabel->setFrame(QRectF(15, 0, titleWidth, height));
    // At a width of 320 the content is 290 and the title 87 on a phone, so details start at 110;
    // their width of 203 - 8 = 195 takes them to 305, the right margin.
    double x = 15 + titleWidth + 8;
    if (!m_bulletView->isHidden()) {
        m_bulletView->setFrame(QRectF(x, (height - 16) / 2, 16, 16));
        x += 21;
    }
    // Keeps its width beside a bullet, so it then reaches 21 points further right.
    m_detailsLabel->setFrame(QRectF(x, 0, floorSingle(content * detailsShare()) - 8, height));
}

double MultilineCell::cellHeightForDetails(const QString &details, double width)
{
    const QFont font = platform::Device::isPad() ? NamedFonts::tableViewTitleFont() : NamedFonts::tableViewDetailFont();
    // Must match the width in layoutSubviews, or the text would wrap differently from what was
    // measured.
    const double textWidth = floorSingle((width - 30) * detailsShare()) - 8;
    const double measured =
        details.isEmpty() ? 0.0 : qMin(20000.0, platform::TextMeasure::size(platform::AttributedString(details), font, textWidth).height());
    // Adds 30 points of padding with a minimum of 44: a measured 50.2 gives 51 + 30 = 81, and
    // empty details give 44.
    return qMax(std::ceil(float(measured)) + 30, 44.0);
}
