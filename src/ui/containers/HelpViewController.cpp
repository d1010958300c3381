#include "ui/containers/HelpViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/TableView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QtGlobal>
#include <cmath>

namespace {

constexpr double helpIconSide = 30;
constexpr double helpRowMargin = 15;
constexpr double tapHintHeight = 40;

} // namespace

HelpTableViewCell::HelpTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, {}, parent)
{
    auto *icon = new platform::ImageView;
    icon->setContentMode(platform::ImageView::ContentMode::AspectFit);
    contentView()->addSubview(icon);
    m_iconImageView = icon;
    auto *title = new platform::Label;
    title->setNumberOfLines(0);
    title->setFont(NamedFonts::labelFont());
    contentView()->addSubview(title);
    m_titleLabel = title;
    setSelectionStyle(SelectionStyle::None);
    setupThemeColors();
}

void HelpTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_iconImageView->setImage(platform::Image());
    m_titleLabel->setText(QString());
}

void HelpTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (m_titleLabel)
        m_titleLabel->setTextColor(
            FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor, applicationTheme()));
    setBackgroundColor(Qt::transparent);
}

double HelpTableViewCell::textHeightForWidth(double width) const
{
    const double textWidth = width - 3 * helpRowMargin - helpIconSide;
    return qMax(30.0, std::ceil(m_titleLabel->sizeThatFits(QSizeF(textWidth, 0)).height()) + 2 * 8);
}

void HelpTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    m_iconImageView->setFrame(QRectF(helpRowMargin, (area.height() - helpIconSide) / 2, helpIconSide, helpIconSide));
    const double left = 2 * helpRowMargin + helpIconSide;
    m_titleLabel->setFrame(QRectF(left, 0, qMax(0.0, area.width() - left - helpRowMargin), area.height()));
}

HelpViewController::HelpViewController(QObject *parent) : FVBaseViewController(parent) {}

void HelpViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    auto *table = new platform::TableView(platform::TableView::Style::Plain);
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    root->addSubview(table);
    setTableView(table);
    auto *hint = new platform::Label;
    hint->setTextAlignment(Qt::AlignCenter);
    root->addSubview(hint);
    m_tapToCloseLabel = hint;
    // A tap anywhere, a row included, closes the help.
    root->addGestureRecognizer(new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { viewDidTap(); }));
    setView(root);
}

void HelpViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_contentSizeObserver = connect(tableView(), &platform::ScrollView::contentSizeChanged, this,
                                    [this](const QSizeF &size) { centreContent(size.height()); });
    m_tapToCloseLabel->setFont(NamedFonts::noticeLabelFont());
    m_tapToCloseLabel->setText(platform::localized(QStringLiteral("Tap to close")));
    applicationThemeDidChange();
}

void HelpViewController::centreContent(double contentHeight)
{
    const double x = qMax(0.0, (view()->bounds().height() - contentHeight) / 2);
    const double before = tableView()->contentInset().top();
    tableView()->setContentInset(QMarginsF(0, x, 0, -x));
    if (x <= 0 || x == before)
        return;
    // Short content does not scroll: it stands at its centre also when the view was resized (a
    // popover sizes the screen after its first layout, which left the rows out of sight). Once
    // the sizes have settled, so the table is not laid out in the middle of a change.
    QPointer<HelpViewController> self(this);
    platform::DispatchQueue::main().async([self] {
        if (!self || !self->tableView())
            return;
        const double top = self->tableView()->contentInset().top();
        if (top > 0 && self->tableView()->contentOffset() != QPointF(0, -top))
            self->tableView()->setContentOffset(QPointF(0, -top));
    });
}

void HelpViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF area = view()->bounds();
    tableView()->setFrame(QRectF(0, 0, area.width(), area.height() - tapHintHeight));
    m_tapToCloseLabel->setFrame(QRectF(0, area.height() - tapHintHeight, area.width(), tapHintHeight));
    centreContent(tableView()->contentSize().height());
}

void HelpViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    m_tapToCloseLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    QColor background = themes.colorForKey(ThemeKey::MainBackgroundColor, theme);
    background.setAlphaF(0.95f);
    view()->setBackgroundColor(background);
    tableView()->setBackgroundColor(Qt::transparent);
}

void HelpViewController::viewDidTap()
{
    dismiss(true);
}

int HelpViewController::numberOfRowsInSection(platform::TableView *, int)
{
    if (!m_helpItems)
        qFatal("HelpViewController: help items must be set before the table loads");
    return int(m_helpItems->size());
}

platform::TableViewCell *HelpViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                  const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = qobject_cast<HelpTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new HelpTableViewCell(identifier);
    const HelpItem item = m_helpItems->value(indexPath.row());
    cell->titleLabel()->setText(item.itemTitle);
    cell->iconImageView()->setImage(item.itemIcon);
    cell->iconImageView()->setHidden(item.itemIcon.isNull());
    return cell;
}

std::optional<double> HelpViewController::heightForRowAtIndexPath(platform::TableView *tableView,
                                                                 const platform::IndexPath &indexPath)
{
    HelpTableViewCell sizing(QString{});
    sizing.titleLabel()->setText(m_helpItems->value(indexPath.row()).itemTitle);
    return sizing.textHeightForWidth(tableView->bounds().width());
}
