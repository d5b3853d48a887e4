// All content records in one include.
#pragma once

#include "settings/records/base_settings.h"
#include "settings/records/float_triple.h"
#include "settings/records/general_settings.h"
#include "settings/records/locale_data.h"
#include "settings/records/puzzle_enums.h"
#include "settings/records/puzzle_pack_info.h"
#include "settings/records/puzzle_pack_meta.h"
#include "settings/records/record_types.h"
#include "settings/records/settings_meta.h"
#include "settings/records/str_pair.h"
#include "settings/records/user_profile.h"
