#include "episodes-ui/EpisodesControllerCell.h"

#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

EpisodesControllerCell::EpisodesControllerCell(const QString &reuseIdentifier, const QString &applicationTheme, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_textLabel = new platform::Label;
    m_textLabel->setFont(NamedFonts::tableViewTitleFont());
    m_textLabel->setBackgroundColor(Qt::transparent);
    m_textLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_detailTextLabel = new platform::Label;
    m_detailTextLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_detailTextLabel->setBackgroundColor(Qt::transparent);
    m_detailTextLabel->setNumberOfLines(1);
    m_imageView = new platform::ImageView;
    m_imageView->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
    m_actionButton = new platform::Button(platform::Button::Type::System);
    m_activityView = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium);
    m_activityView->setHidesWhenStopped(true);
    m_activityView->stopAnimating();
    for (platform::View *view : std::initializer_list<platform::View *>{m_textLabel, m_detailTextLabel, m_imageView,
                                                                        m_actionButton, m_activityView})
        contentView()->addSubview(view);
    setupThemeColors();
}

void EpisodesControllerCell::setIsGrayed(bool grayed)
{
    if (grayed == m_isGrayed)
        return;
    m_isGrayed = grayed;
    setupThemeColors();
}

void EpisodesControllerCell::setTrailingInset(double inset)
{
    if (qFuzzyCompare(inset + 1, m_trailingInset + 1))
        return;
    m_trailingInset = inset;
    setNeedsLayout();
}

void EpisodesControllerCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (!m_textLabel)
        return;
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    const QString name = applicationTheme();
    m_textLabel->setTextColor(theme.colorForKey(
        m_isGrayed ? ThemeKey::TableViewDisabledTitleColor : ThemeKey::MainTitleColor, name));
    m_detailTextLabel->setTextColor(theme.colorForKey(
        m_isGrayed ? ThemeKey::TableViewDisabledDetailColor : ThemeKey::MainDetailColor, name));
    m_actionButton->setTintColor(theme.colorForKey(ThemeKey::MainTintColor, name));
}

void EpisodesControllerCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF content = contentView()->bounds();
    const double width = content.width() - m_trailingInset;
    const double height = content.height();
    double reserve = 0;
    if (!m_actionButton->isHidden()) {
        m_actionButton->setFrame(QRectF(width - 44, 0, 44, height));
        reserve = 44;
    }
    if (!m_activityView->isHidden()) {
        m_activityView->setFrame(QRectF(width - reserve - 44, 0, 44, height));
        reserve += 44;
    }
    if (!m_imageView->image().isNull()) {
        m_imageView->setFrame(QRectF(width - reserve - 21, (height - 16) / 2, 16, 16));
        reserve += 26;
    }
    const double labelWidth = width - reserve - 10;
    m_textLabel->setFrame(QRectF(10, 5, labelWidth, m_detailTextLabel->text().isEmpty() ? 34 : 18));
    m_detailTextLabel->setFrame(QRectF(10, 23, labelWidth, 15));
}
