#pragma once

#include <QString>
#include <QVariant>

// The settings that records read, in one place, under their stored key names.
class RecordSettings {
public:
    static bool preferOriginalTitle();   // "kPreferOriginalTitle"
    static bool dontUseSort();           // "DontUseSort"
    static qint64 tvSeriesOnDisc();      // "dTVSeriesOnDisc"
    static bool watchedOptionExtended(); // "WatchedOptionExtended"

    static QVariant value(const QString &key);
};
