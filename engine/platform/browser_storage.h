#pragma once

// The web's persistent folder: the page mounts the data folder on IndexedDB (IDBFS) before main runs
// and reads it back from there, but what the game writes lands in memory first. FlushBrowserStorage
// starts the copy of the whole folder to IndexedDB (FS.syncfs) and returns at once; a write is on disk
// when the copy that started after it has ended (a second call while one runs queues one more copy,
// so none is lost). The page counts the ended copies in `Module.prismoraStorage` (docs/web.md). Nothing
// on the desktop, whose files are on disk when written.

namespace engine {

void FlushBrowserStorage();

}  // namespace engine
