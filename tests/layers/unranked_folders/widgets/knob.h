// Code in a top folder that no layer holds.
#pragma once
