// The root manager.
#pragma once
