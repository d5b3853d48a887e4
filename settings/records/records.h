// All content records in one include.
#pragma once

#include "core/records/base_settings.h"
#include "core/records/float_triple.h"
#include "core/records/general_settings.h"
#include "core/records/locale_data.h"
#include "core/records/puzzle_enums.h"
#include "core/records/puzzle_pack_info.h"
#include "core/records/puzzle_pack_meta.h"
#include "core/records/record_types.h"
#include "core/records/settings_meta.h"
#include "core/records/str_pair.h"
#include "core/records/user_profile.h"
