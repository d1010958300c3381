#pragma once

// The trailer players live with the other media screens.
#include "media/TrailerPlayers.h"
