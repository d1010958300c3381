// Precompiled header of the benchmarks: the core's, plus the catalogue, view and Qt headers most
// of them include. Parsing these took most of each benchmark's compile.
#pragma once
#include "pch.h"
#ifdef __cplusplus
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "database/CatalogueProcessSettings.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/theme/FVThemeManager.h"
#endif
