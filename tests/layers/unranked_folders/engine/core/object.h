// A ranked engine header, included from the unranked folder beside it.
#pragma once
