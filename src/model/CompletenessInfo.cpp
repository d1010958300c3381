/*
 * Words a completeness result for the screen: a headline that depends on whether the value is
 * exactly 100, and one line that joins the collected labels. CompletenessRules stores the labels
 * already localized, so only the headings and sentences are translated here.
 */
#include "model/CompletenessInfo.h"

#include "platform/foundation/Localization.h"

QString CompletenessInfo::completenessTitle() const
{
    using platform::localized;
    if (isDataCompleted()) {
        QString title = QStringLiteral("%1% %2").arg(completenessValue).arg(localized(QStringLiteral("Complete.")));
        if (isImprovableFieldsExist())
            title = title % QLatin1Char(' ') % localized(QStringLiteral("This profile can be improved."));
        return title;
    }
    // Translations must keep the printf-style marks, which are filled in by hand: with 85, "%li%%"
    // becomes "85%%" and then "85%".
    return localized(QStringLiteral("This profile is %li%% complete and can be improved."))
        .replace(QStringLiteral("%li"), QString::number(completenessValue))
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString CompletenessInfo::completenessDescription() const
{
    using platform::localized;
    // Stays empty when no label was collected. Otherwise it reads like "Missing - Global: Title,
    // Genres - Improvable: HDR".
    QString text;
    QString separator;
    if (!globalMissingFields.isEmpty() || !countrySpecificMissingFields.isEmpty()
        || !languageSpecificMissingFields.isEmpty()) {
        text = localized(QStringLiteral("Missing"));
        const std::pair<const char *, const QStringList *> lists[] = {
            {"Global", &globalMissingFields},
            {"Country Specific", &countrySpecificMissingFields},
            {"Language Specific", &languageSpecificMissingFields}};
        for (const auto &[label, list] : lists) {
            if (!list->isEmpty())
                text += QStringLiteral(" - %1: %2").arg(localized(QString::fromLatin1(label)), list->join(QStringLiteral(", ")));
        }
        // Set only after a "Missing" part, so a text with nothing but improvable fields starts
        // directly with "Improvable".
        separator = QStringLiteral(" - ");
    }
    if (isImprovableFieldsExist())
        text += separator % localized(QStringLiteral("Improvable")) % QStringLiteral(": ")
            % improvableFields.join(QStringLiteral(", "));
    return text;
}
