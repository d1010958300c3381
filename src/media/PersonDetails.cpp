/*
 * Shows a person's name as the screen title and in a centred label. The name may be set before or
 * after the view loads, and both ways end in loadPersonContent.
 */
#include "media/PersonDetails.h"

#include "platform/foundation/Device.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

PersonDetails::PersonDetails(QObject *parent) : FVBaseViewController(parent) {}

void PersonDetails::setPersonName(const std::optional<QString> &name)
{
    if (name == m_personName)
        return;
    m_personName = name;
    // The label does not exist before loadView, so an earlier name waits for viewDidLoad.
    if (isViewLoaded())
        loadPersonContent();
}

void PersonDetails::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_nameLabel = new platform::Label(root);
    m_nameLabel->setFont(platform::Label::systemFont(20, true));
    m_nameLabel->setTextAlignment(Qt::AlignCenter);
    m_nameLabel->setNumberOfLines(0);
    // Leaves 20 on either side: a root 400 wide gives a label 360 wide.
    m_nameLabel->setFrame(QRectF(20, 40, root->bounds().width() - 40, 60));
    m_nameLabel->setAutoresizingMask(platform::View::FlexibleWidth);
    setView(root);
}

void PersonDetails::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    applicationThemeDidChange();
    m_nameLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor));
    loadPersonContent();
}

void PersonDetails::loadPersonContent()
{
    // No name gives an empty title and label.
    const QString name = m_personName.value_or(QString());
    setTitle(name);
    m_nameLabel->setText(name);
}
