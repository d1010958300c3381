#pragma once

#include <QVariant>
#include <functional>

// The catalogue's parental settings as the title-list filter reads them.
struct ParentalSettings {
    bool parentalDeactivated = true;
    bool parentalAllowUnrated = true;
    qint64 parentalMaxAllowed = 0;
    qint64 parentalSerieMaxAllowed = 0;
};

// Filters the three title lists of a parsed title-list reply by the parental settings.
class ParentalFilter {
public:
    using Provider = std::function<ParentalSettings()>;
    // Until the catalogue supplies its settings, filtering is off.
    static void setProvider(Provider provider);
    // Installs the catalogue's own parental settings as the provider.
    static void installCatalogueSettings();
    static ParentalSettings currentSettings();

    // A map with exactly "discItems", "serieItems" and "movieItems", keeping the titles whose
    // rating lies in the allowed range. A title without a rating counts as unrated (0).
    static QVariantMap filter(const QVariantMap &lists, const ParentalSettings &settings);
};
