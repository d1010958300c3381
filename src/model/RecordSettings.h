#pragma once

#include <QString>

// The settings that records read, in one place, through the settings store.
class RecordSettings {
public:
    static bool preferOriginalTitle();   // "kPreferOriginalTitle"
    static bool dontUseSort();           // "DontUseSort"
    static qint64 tvSeriesOnDisc();      // "dTVSeriesOnDisc"
    static bool watchedOptionExtended(); // "WatchedOptionExtended"
    // "code" of the settings language and "name" of the settings country; empty for none.
    static QString settingsLanguageCode();
    static QString settingsCountryName();
};
