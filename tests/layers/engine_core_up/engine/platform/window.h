// A platform header, included from engine/core by the fixture beside it.
#pragma once
