#pragma once

namespace platform {
class ViewController;
}

// Registers both scanners (each in a navigation controller) and the kit scanner's overlay.
void registerScannerScreens();

// The scanner the setting "BarcodeScannerTypeDefaultsKey" chooses, in its navigation controller,
// made to be presented full screen.
platform::ViewController *makeChosenBarcodeScanner();
