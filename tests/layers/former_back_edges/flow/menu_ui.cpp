// The menu asks the root manager for the next puzzle: the scene flow may not include the root.
#include "game/game.h"
