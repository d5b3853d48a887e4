// The bonus pack card asks the ad manager for an ad: the interface shell may not include services.
#include "services/ads_manager.h"
