// Keys of the theme file: colours, fonts, images, identifiers and the themes themselves.
// A misspelt constant fails to compile; a misspelt literal silently fell back to black.

#pragma once

#include <QString>

namespace ThemeKey {

// Each text is the constant's own name with kFV in front, and the entries stand in alphabetical
// order; a new one should keep both habits. The text is what gets looked up in the theme data, so
// changing it here without changing the data makes the lookup miss. Being inline, each constant is
// one object shared by all the sources that include this header.
inline const QString ActionSheetViewControllerBackgroundColor = QStringLiteral("kFVActionSheetViewControllerBackgroundColor");
inline const QString AdditionalMainBackgroundColor = QStringLiteral("kFVAdditionalMainBackgroundColor");
// Names a whole theme, so it belongs in the theme argument of a lookup and not in the key
// argument. FVThemeManager::blackTheme is initialised from it, which works at start-up because the
// manager's header includes this one ahead of its class.
inline const QString BlackTheme = QStringLiteral("kFVBlackTheme");
// A colour key the theme lacks fails softly: FVThemeManager::colorForKey returns an invalid
// QColor, so callers test isValid() before they use the result.
inline const QString BoxesPlaceholderColor = QStringLiteral("kFVBoxesPlaceholderColor");
// This is a key and not a reuse identifier: FVThemeManager::identifierForKey turns such a key into
// the identifier the theme gives, and stops the program when the theme has none.
inline const QString CellIdentifier = QStringLiteral("kFVCellIdentifier");
inline const QString CellIdentifierBig = QStringLiteral("kFVCellIdentifierBig");
inline const QString ColorsKey = QStringLiteral("kFVColorsKey");
inline const QString CountIndicatorViewBadgeBackgroundColor = QStringLiteral("kFVCountIndicatorViewBadgeBackgroundColor");
inline const QString CountIndicatorViewBadgeTextColor = QStringLiteral("kFVCountIndicatorViewBadgeTextColor");
inline const QString CoverBackgroundGradientFirst = QStringLiteral("kFVCoverBackgroundGradientFirst");
inline const QString CoverBackgroundGradientSecond = QStringLiteral("kFVCoverBackgroundGradientSecond");
inline const QString CoverPlaceholder = QStringLiteral("kFVCoverPlaceholder");
inline const QString CoverPreviewBackgroundColor = QStringLiteral("kFVCoverPreviewBackgroundColor");
inline const QString DetailsBackdropTintColor = QStringLiteral("kFVDetailsBackdropTintColor");
inline const QString DetailsCellBackgroundColor = QStringLiteral("kFVDetailsCellBackgroundColor");
inline const QString EpisodeDetailsNoImageTextColor = QStringLiteral("kFVEpisodeDetailsNoImageTextColor");
inline const QString FontsKey = QStringLiteral("kFVFontsKey");
inline const QString HeaderViewBackgroundColor = QStringLiteral("kFVHeaderViewBackgroundColor");
inline const QString HelpViewBackgroundColor = QStringLiteral("kFVHelpViewBackgroundColor");
inline const QString HelpViewButtonBackgroundColor = QStringLiteral("kFVHelpViewButtonBackgroundColor");
inline const QString HelpViewButtonTitleColor = QStringLiteral("kFVHelpViewButtonTitleColor");
inline const QString HelpViewImageTintColor = QStringLiteral("kFVHelpViewImageTintColor");
inline const QString IdentifiersKey = QStringLiteral("kFVIdentifiersKey");
inline const QString ImageNameKey = QStringLiteral("kFVImageNameKey");
inline const QString ImagesKey = QStringLiteral("kFVImagesKey");
inline const QString InfinityScrollViewBackgroundColor = QStringLiteral("kFVInfinityScrollViewBackgroundColor");
inline const QString InfinityScrollViewDecorationLineColor = QStringLiteral("kFVInfinityScrollViewDecorationLineColor");
inline const QString IpadKey = QStringLiteral("kFVIpadKey");
inline const QString IphoneKey = QStringLiteral("kFVIphoneKey");
inline const QString LeftCapWidthKey = QStringLiteral("kFVLeftCapWidthKey");
// ThemedColors::themeTable uses this for the separators of tables; themeCollection does not read
// it.
inline const QString LineSeparatorColor = QStringLiteral("kFVLineSeparatorColor");
inline const QString LineShadowColor = QStringLiteral("kFVLineShadowColor");
inline const QString ListTextPlaceholder = QStringLiteral("kFVListTextPlaceholder");
inline const QString ListTextPlaceholderBig = QStringLiteral("kFVListTextPlaceholderBig");
// Background of both tables and collections in ThemedColors. Rows take theirs from
// TableViewCellBackgroundColor, so the two can differ within one table.
inline const QString MainBackgroundColor = QStringLiteral("kFVMainBackgroundColor");
inline const QString MainDetailColor = QStringLiteral("kFVMainDetailColor");
inline const QString MainGreenColor = QStringLiteral("kFVMainGreenColor");
inline const QString MainMenuBackgroundColor = QStringLiteral("kFVMainMenuBackgroundColor");
inline const QString MainMenuLineShadowColor = QStringLiteral("kFVMainMenuLineShadowColor");
inline const QString MainMenuTableViewCellSelectedBackgroundColor = QStringLiteral("kFVMainMenuTableViewCellSelectedBackgroundColor");
inline const QString MainOrangeColor = QStringLiteral("kFVMainOrangeColor");
inline const QString MainRedColor = QStringLiteral("kFVMainRedColor");
// ThemedColors sets this as the tint of tables and collections before their background; when the
// theme lacks it, the earlier tint stays.
inline const QString MainTintColor = QStringLiteral("kFVMainTintColor");
inline const QString MainTitleColor = QStringLiteral("kFVMainTitleColor");
inline const QString MenuContainerViewBackgroundColor = QStringLiteral("kFVMenuContainerViewBackgroundColor");
inline const QString MenuTableViewBackgroundColor = QStringLiteral("kFVMenuTableViewBackgroundColor");
inline const QString MenuTableViewFooterBackgroundColor = QStringLiteral("kFVMenuTableViewFooterBackgroundColor");
// Image lookups are strict, unlike colour lookups: FVThemeManager::imageForKey stops with an
// assertion when the theme has no entry, so an image key has to be present in each theme it is
// asked of.
inline const QString MovieDetailsDisclosureImage = QStringLiteral("kFVMovieDetailsDisclosureImage");
inline const QString MovieDetailsDownDisclosureImage = QStringLiteral("kFVMovieDetailsDownDisclosureImage");
// FVThemeManager::nibNameForKey has no overload that takes a theme, so a nib name comes from the
// current theme, while colours, images and identifiers can also be asked of a named one.
inline const QString MoviesTableViewCellBigNibName = QStringLiteral("kFVMoviesTableViewCellBigNibName");
inline const QString MoviesTableViewCellSmallNibName = QStringLiteral("kFVMoviesTableViewCellSmallNibName");
inline const QString NibsKey = QStringLiteral("kFVNibsKey");
inline const QString NoticeViewBackgroundColor = QStringLiteral("kFVNoticeViewBackgroundColor");
inline const QString PersonDetailsCellBackgroundColor = QStringLiteral("kFVPersonDetailsCellBackgroundColor");
inline const QString PersonDetailsTableViewBackgroundColor = QStringLiteral("kFVPersonDetailsTableViewBackgroundColor");
inline const QString PhotoImageViewBackgroundColor = QStringLiteral("kFVPhotoImageViewBackgroundColor");
inline const QString PlaceholderTextColor = QStringLiteral("kFVPlaceholderTextColor");
// ThemedColors::themePopover applies this only to a popover whose background colour is already
// valid; other popovers keep their look.
inline const QString PopoverControllerBackgroundColor = QStringLiteral("kFVPopoverControllerBackgroundColor");
inline const QString PopoverWithTextFieldBackgroundColor = QStringLiteral("kFVPopoverWithTextFieldBackgroundColor");
inline const QString RatingViewBackgroundColor = QStringLiteral("kFVRatingViewBackgroundColor");
inline const QString ReusableViewIdentifier = QStringLiteral("kFVReusableViewIdentifier");
inline const QString SectionIndexViewBackgroundColor = QStringLiteral("kFVSectionIndexViewBackgroundColor");
inline const QString SectionIndexViewHighlightedBackgroundColor = QStringLiteral("kFVSectionIndexViewHighlightedBackgroundColor");
inline const QString SectionIndexViewHighlightedTextColor = QStringLiteral("kFVSectionIndexViewHighlightedTextColor");
inline const QString SectionIndexViewTextColor = QStringLiteral("kFVSectionIndexViewTextColor");
inline const QString SegmentedControlSelectedTitleColor = QStringLiteral("kFVSegmentedControlSelectedTitleColor");
inline const QString StatusBarStyleKey = QStringLiteral("kFVStatusBarStyleKey");
inline const QString SwitchOnTintColor = QStringLiteral("kFVSwitchOnTintColor");
inline const QString TableViewButtonColor = QStringLiteral("kFVTableViewButtonColor");
// ThemedCellColors reads this and the selected colour separately, so a theme lacking this one
// still gets its selected background.
inline const QString TableViewCellBackgroundColor = QStringLiteral("kFVTableViewCellBackgroundColor");
// Without this colour ThemedCellColors returns before it creates or replaces the selected
// background view.
inline const QString TableViewCellSelectedBackgroundColor = QStringLiteral("kFVTableViewCellSelectedBackgroundColor");
inline const QString TableViewDisabledButtonColor = QStringLiteral("kFVTableViewDisabledButtonColor");
inline const QString TableViewDisabledDetailColor = QStringLiteral("kFVTableViewDisabledDetailColor");
inline const QString TableViewDisabledTitleColor = QStringLiteral("kFVTableViewDisabledTitleColor");
inline const QString TextViewBackgroundColor = QStringLiteral("kFVTextViewBackgroundColor");
inline const QString TopCapHeightKey = QStringLiteral("kFVTopCapHeightKey");
inline const QString WHSTableViewCellNibName = QStringLiteral("kFVWHSTableViewCellNibName");
// The counterpart of BlackTheme, also a theme name and not an entry within one;
// FVThemeManager::whiteTheme is initialised from it.
inline const QString WhiteTheme = QStringLiteral("kFVWhiteTheme");

} // namespace ThemeKey
