/*
 * Copies the in-memory files to IndexedDB, one copy at a time. A call during a running copy only
 * sets a flag, and the callback that ends the copy starts one more, however many calls came
 * meanwhile.
 */
#include "engine/platform/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void FlushBrowserStorage() {
#ifdef __EMSCRIPTEN__
  // clang-format off
  EM_ASM({
    const storage = Module.prismoraStorage || (Module.prismoraStorage = {running: false, again: false, flushed: 0, failed: 0});
    const start = () => {
      storage.running = true;
      storage.again = false;
      FS.syncfs(false, (error) => {
        if (error) {
          // A failed copy is not repeated by itself; the next one started tries again.
          storage.failed++;
          console.error('The data folder could not be saved to IndexedDB: ' + error);
        } else {
          storage.flushed++;
        }
        storage.running = false;
        if (storage.again) start();
      });
    };
    if (storage.running) storage.again = true; else start();
  });
  // clang-format on
#endif
}

}  // namespace engine
