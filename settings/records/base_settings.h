// BaseSettings: the base of the settings records (general settings, packs). Its single member `Name`
// names the record in the files and is not read by the game. It never appears as a class of its own in
// a stream: derived records write "Name" after their own members (see record_types.h).
#pragma once

#include "settings/records/record_types.h"

namespace game {

struct BaseSettings {
  engine::SharedString Name;  // name of the settings record; carried, not read
};

}  // namespace game
