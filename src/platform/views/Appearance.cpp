/*
 * Holds one shared set of appearance values and signals each time they are set.
 */
#include "platform/views/Appearance.h"

namespace platform {

Appearance &Appearance::shared()
{
    static Appearance instance;
    return instance;
}

void Appearance::setValues(const AppearanceValues &values)
{
    m_values = values;
    Q_EMIT changed();
}

} // namespace platform
