/*
 * Gives each new disc a random upper-case UUID as its identity and puts the number into the
 * localized default name.
 */
#include "contribution-ui/ContributionDiscModel.h"

#include "platform/foundation/Localization.h"

#include <QUuid>

ContributionDiscModel::ContributionDiscModel()
    : m_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
}

QString ContributionDiscModel::defaultName(int number)
{
    return platform::localized(QStringLiteral("Disc %i")).replace(QStringLiteral("%i"), QString::number(number));
}
