// Code in an engine folder that the engine's order list does not name.
#pragma once

#include "engine/core/object.h"
