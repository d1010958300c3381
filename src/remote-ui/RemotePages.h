#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class ViewController;
}

// The button pages of the remote screen, built in code and registered in the screen registry
// under their identifiers, in the storyboards "Remote_iPhone" and "Remote_iPad". Every button
// and label carries the tag the key table knows it by.
namespace RemotePages {

inline const QString phoneStoryboard = QStringLiteral("Remote_iPhone");
inline const QString tabletStoryboard = QStringLiteral("Remote_iPad");
inline const QString wmcFirst = QStringLiteral("FVRemoteWMCFirstViewControllerStoryboardIdentifier");
inline const QString wmcSecond = QStringLiteral("FVRemoteWMCSecondViewControllerStoryboardIdentifier");
inline const QString duneFirst = QStringLiteral("FVRemoteDuneFirstViewControllerStoryboardIdentifier");
inline const QString duneSecond = QStringLiteral("FVRemoteDuneSecondViewControllerStoryboardIdentifier");
inline const QString duneFirstMedium = QStringLiteral("FVRemoteDuneFirstMediumViewControllerStoryboardIdentifier");
inline const QString duneSecondMedium = QStringLiteral("FVRemoteDuneSecondMediumViewControllerStoryboardIdentifier");
inline const QString duneFirstSimple = QStringLiteral("FVRemoteDuneFirstSimpleViewControllerStoryboardIdentifier");
inline const QString customButtons = QStringLiteral("FVRemoteCustomButtonsViewControllerStoryboardIdentifier");

// Every page identifier except the custom-buttons page.
QStringList buttonPageIdentifiers();
// Registers the pages once; repeated calls do nothing.
void registerPages();
platform::ViewController *makePage(const QString &identifier, bool tablet);

} // namespace RemotePages
