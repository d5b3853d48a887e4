#!/bin/sh
# Re-draws the pack_0 pictures and cuts them into the pack's puzzles (run from the repository root with a
# built prismora-content, e.g. BUILD=build). The previews go to /tmp: they are for the author, not shipped.
set -e
BUILD=${BUILD:-build}
python3 assets/sources/draw_pictures.py
for uid in pz_0_0 pz_0_1 pz_0_2; do
  "$BUILD/tools/prismora-content" make-puzzle "assets/sources/$uid.png" --uid "$uid" --pieces 120 \
      --out assets/bundles/pack_0 --bundle-prefix bundles/pack_0 --preview "/tmp/${uid}_preview.png"
done
