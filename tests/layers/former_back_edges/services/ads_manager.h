// The ad manager.
#pragma once
