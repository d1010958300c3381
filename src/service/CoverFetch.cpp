#include "service/CoverFetch.h"

#include "model/CoverDownload.h"
#include "service/HTTPTransport.h"

void CoverFetch::install()
{
    CoverDownload::setFetch(&HTTPTransport::dataWithContentsOfURL);
}
