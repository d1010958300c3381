/*
 * Builds and places the cover area of the title form: two thumbnails with captions, a remove
 * button over each, and one wide import button below. It creates the views and gives them their
 * colours and frames, but connects no presses; outside code reaches the buttons through the
 * getters and can tell them apart by tag. The height it reports and the frames it sets rest on the
 * same constants and spacings, so a change to one must be carried into the other.
 */
#include "adding/CreateTitleHeader.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace {

constexpr double coverWidth = 100;
constexpr double coverHeight = 140;
constexpr double labelHeight = 21;
constexpr double importHeight = 34;

platform::Button *coverButton(int tag, platform::View *parent)
{
    auto *button = new platform::Button(platform::Button::Type::Custom, parent);
    button->setTag(tag);
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    // One device pixel whatever the screen density: at a scale of 2 the border is 0.5 units wide.
    button->setBorderWidth(1.0 / platform::Device::scale());
    return button;
}

platform::Button *removeButton(int tag, platform::View *parent)
{
    auto *button = new platform::Button(platform::Button::Type::Custom, parent);
    button->setTag(tag);
    button->setTitle(platform::localized(QStringLiteral("Remove")));
    button->setTitleColor(Qt::white);
    button->setTitleFont(NamedFonts::tableViewSmallDetailFont());
    button->setCornerRadius(5);
    button->setBorderWidth(1.0 / platform::Device::scale());
    // Starts hidden, and nothing in this class shows it; that is up to the code holding the
    // button.
    button->setHidden(true);
    return button;
}

platform::Label *coverLabel(const QString &text, platform::View *parent)
{
    auto *label = new platform::Label(parent);
    label->setText(platform::localized(text));
    label->setFont(NamedFonts::tableViewDetailFont());
    label->setTextAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Members are initialised in the order they are declared, so the remove buttons are created after
// the covers they overlap.
CreateTitleHeader::CreateTitleHeader(QWidget *parent)
    : platform::View(parent)
    , m_coverFrontButton(coverButton(1, this))
    , m_coverBackButton(coverButton(2, this))
    , m_coverFrontRemoveButton(removeButton(1, this))
    , m_coverBackRemoveButton(removeButton(2, this))
    , m_importFullCoverButton(new platform::Button(platform::Button::Type::System, this))
    , m_coverFrontLabel(coverLabel(QStringLiteral("Cover Front"), this))
    , m_coverBackLabel(coverLabel(QStringLiteral("Cover Back"), this))
{
    m_importFullCoverButton->setTag(3);
    m_importFullCoverButton->setTitle(platform::localized(QStringLiteral("Import Full Cover Scan")));
    m_importFullCoverButton->setTitleFont(NamedFonts::tableViewTitleFont());
    setBackgroundColor(Qt::transparent);
    applyThemeColors();
}

double CreateTitleHeader::preferredHeight()
{
    // Adds up the rows of layoutSubviews from top to bottom: 12 + 21 + 4 + 140 + 6 + 34 + 8 = 225.
    return 12 + labelHeight + 4 + coverHeight + 6 + importHeight + 8;
}

// Sets colours only, so it can be called again after a theme change without touching texts, frames
// or visibility.
void CreateTitleHeader::applyThemeColors()
{
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    const QColor detail = theme.colorForKey(ThemeKey::MainDetailColor);
    const QColor red = theme.colorForKey(ThemeKey::MainRedColor);
    for (platform::Button *cover : {m_coverFrontButton, m_coverBackButton}) {
        cover->setBackgroundColor(theme.colorForKey(ThemeKey::PhotoImageViewBackgroundColor));
        cover->setBorderColor(detail);
    }
    for (platform::Button *remove : {m_coverFrontRemoveButton, m_coverBackRemoveButton}) {
        remove->setBorderColor(red);
        remove->setBackgroundColor(red);
    }
    m_importFullCoverButton->setTitleColor(theme.colorForKey(ThemeKey::MainTitleColor));
    m_coverFrontLabel->setTextColor(detail);
    m_coverBackLabel->setTextColor(detail);
}

void CreateTitleHeader::layoutSubviews()
{
    // Front on the left, back on the right, centred as a pair.
    const double width = bounds().width();
    const double gap = platform::Device::isPad() ? 60 : 40;
    // With a width of 320 and a gap of 40 the margin is (320 - 200 - 40) / 2 = 40, which puts the
    // covers at 40 and 180.
    const double left = (width - 2 * coverWidth - gap) / 2;
    const double labelTop = 12;
    const double coverTop = labelTop + labelHeight + 4;
    const double pairs[2] = {left, left + coverWidth + gap};
    platform::Label *labels[2] = {m_coverFrontLabel, m_coverBackLabel};
    platform::Button *covers[2] = {m_coverFrontButton, m_coverBackButton};
    platform::Button *removes[2] = {m_coverFrontRemoveButton, m_coverBackRemoveButton};
    for (int i = 0; i < 2; ++i) {
        // A caption reaches 20 beyond its cover on both sides to fit longer translations. With the
        // gap of 40 the two captions just meet, so a smaller gap would make them overlap.
        labels[i]->setFrame(QRectF(pairs[i] - 20, labelTop, coverWidth + 40, labelHeight));
        covers[i]->setFrame(QRectF(pairs[i], coverTop, coverWidth, coverHeight));
        // Lies over the lower part of the cover, inset by 15 at the sides and ending 6 above the
        // bottom edge.
        removes[i]->setFrame(QRectF(pairs[i] + 15, coverTop + coverHeight - 30, coverWidth - 30, 24));
    }
    m_importFullCoverButton->setFrame(QRectF(15, coverTop + coverHeight + 6, width - 30, importHeight));
}
