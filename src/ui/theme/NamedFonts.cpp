/*
 * Supplies the interface's fixed fonts by asking the platform label for its system font at a given
 * size. The regular fonts go through one local helper that chooses between a phone and a tablet
 * size; the bold title font bypasses it, because the helper has no weight argument. Nothing is
 * stored between calls.
 */
#include "ui/theme/NamedFonts.h"

#include "platform/foundation/Device.h"
#include "platform/views/Label.h"

namespace {

// A pad size of 0, the default, means there is no separate tablet size: system(13) gives 13 on
// every device, while system(11, 20) gives 20 on the tablet and 11 elsewhere.
QFont system(double phone, double pad = 0)
{
    return platform::Label::systemFont(pad > 0 && platform::Device::isPad() ? pad : phone);
}

} // namespace

QFont NamedFonts::tableViewSmallTitleFont()
{
    return system(13);
}

QFont NamedFonts::tableViewTitleFont()
{
    return system(15);
}

QFont NamedFonts::tableViewTitleBoldFont()
{
    return platform::Label::systemFont(15, true);
}

QFont NamedFonts::tableViewSmallDetailFont()
{
    return system(12);
}

QFont NamedFonts::tableViewDetailFont()
{
    return system(14);
}

QFont NamedFonts::tableViewSmallFooterAndHeaderFont()
{
    return system(12);
}

QFont NamedFonts::tableViewFooterAndHeaderFont()
{
    return system(14);
}

QFont NamedFonts::tableViewBigFooterAndHeaderFont()
{
    return system(17);
}

QFont NamedFonts::textFieldFont()
{
    return system(15);
}

QFont NamedFonts::labelSmallFont()
{
    return system(13);
}

QFont NamedFonts::labelFont()
{
    return system(15);
}

QFont NamedFonts::noticeLabelFont()
{
    return system(11);
}

QFont NamedFonts::noticeViewFont()
{
    return system(11, 20);
}

QFont NamedFonts::detailsTitleFont()
{
    return system(17, 30);
}

QFont NamedFonts::detailsDetailsFont()
{
    return system(12, 20);
}

QFont NamedFonts::loginTextFieldFont()
{
    return system(13, 14);
}

QFont NamedFonts::loginButtonFont()
{
    return system(13, 14);
}

QFont NamedFonts::loginDescriptionFont()
{
    return system(12);
}

QFont NamedFonts::passcodeCheckerDigitFont()
{
    return system(35);
}

QFont NamedFonts::wallLabelFont()
{
    return system(11);
}

QFont NamedFonts::wallHeaderLabelFont()
{
    return system(13);
}

QFont NamedFonts::addToCollectionSegmentedControlFont()
{
    return system(11);
}
