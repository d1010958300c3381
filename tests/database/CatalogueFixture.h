#pragma once

#include "support/CatalogueTestFixture.h"

using CatalogueFixture = CatalogueTestFixture;
