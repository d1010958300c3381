/*
 * Ties scanner identifiers to factories in the shared registry and builds the scanner that the
 * stored setting selects. Registration has to come first, because the choice is made purely by
 * identifier.
 */
#include "adding/ScannerScreens.h"

#include "adding/FVBarcodeScannerViewController.h"
#include "adding/ScannerFlow.h"
#include "adding/ScannerKitOverlayViewController.h"
#include "adding/ScannerKitViewController.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Registry.h"
#include "ui/containers/FVBaseNavigationController.h"

void registerScannerScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    // The registry gets a factory, not a screen, so each call of it builds a fresh scanner in a
    // fresh navigation controller.
    registry.registerController(ScannerIdentifiers::cameraScanner,
                                [] { return new FVBaseNavigationController(new FVBarcodeScannerViewController()); });
    registry.registerController(ScannerIdentifiers::kitScanner,
                                [] { return new FVBaseNavigationController(new ScannerKitViewController()); });
    registry.registerController(ScannerIdentifiers::kitOverlay, [] { return new ScannerKitOverlayViewController(); });
}

platform::ViewController *makeChosenBarcodeScanner()
{
    // Only the value 1 selects the camera scanner; a value that is not a number converts to 0 and
    // so selects the kit scanner.
    const bool camera = platform::SettingsStore::standard().value(ScannerFlow::scannerTypeKey).toLongLong() == 1;
    platform::ViewController *scanner =
        platform::Registry::shared().makeController(camera ? ScannerIdentifiers::cameraScanner : ScannerIdentifiers::kitScanner);
    if (scanner)
        scanner->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    return scanner;
}
