// The scene flow's menu, built on the interface panel beside it.
#pragma once

#include "ui/panel.h"
