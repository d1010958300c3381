/*
 * Gives the remote screens' theme colors shared constants, declared inline so that the header can
 * be included in many sources without duplicate definitions.
 */
#pragma once

#include <QString>

// Theme keys only the remote screens use.
namespace RemoteThemeKey {
inline const QString TextColor = QStringLiteral("kFVRemoteTextColor");
inline const QString SeparatorTintColor = QStringLiteral("kFVRemoteSeparatorTintColor");
inline const QString MenuTableViewBackgroundColor = QStringLiteral("kFVMenuTableViewBackgroundColor");
inline const QString MenuTableViewFooterBackgroundColor = QStringLiteral("kFVMenuTableViewFooterBackgroundColor");
// The constant is shorter than its key from here on, so search for both spellings when renaming:
// MouseBackgroundColor holds "kFVMouseViewControllerBackgroundColor".
inline const QString MouseBackgroundColor = QStringLiteral("kFVMouseViewControllerBackgroundColor");
inline const QString MouseArrowButtonTitleColor = QStringLiteral("kFVMouseViewControllerArrowButtonTitleColor");
inline const QString TrackpadBackgroundColor = QStringLiteral("kFVTrackpadViewControllerBackgroundColor");
inline const QString TrackpadBorderColor = QStringLiteral("kFVTrackpadViewControllerBorderColor");
} // namespace RemoteThemeKey
