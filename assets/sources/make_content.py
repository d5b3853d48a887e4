#!/usr/bin/env python3
"""Makes the shipped puzzle packs from their pictures: the catalogue below is the one place they are defined.

    BUILD=build python3 assets/sources/make_content.py [--extract] [--no-cut] [--only UID ...]

Run from anywhere with a built `prismora-content` (BUILD, or --build, names the build folder; default
`build`). In order it:

1. extracts the emoji pictures that are missing from assets/sources/emoji/ (all of them with --extract)
   out of the Noto Color Emoji font, and draws the three own pictures (draw_pictures.py) when missing;
2. cuts every picture into its puzzle with `prismora-content make-puzzle` (fixed seed per puzzle) into
   assets/bundles/<pack>/, the previews into docs/puzzles/<uid>.png (--no-cut skips this and reuses the
   meshes already cut; --only cuts just the named puzzles);
3. writes assets/packs/<pack>.json (the PuzzlePackInfo records) and assets/bundles/<pack>/bundle.json (a
   mesh and a template per puzzle, the four puzzle materials and their shaders);
4. writes docs/puzzles.md (the gallery of every pack), the emoji table of assets/CREDITS.md and the pack
   tile pictures of the general interface bundle (assets/bundles/general_ui/<pack>.png and the nested
   pack's background);
5. writes the contact sheet docs/puzzles/contact_sheet.png: every puzzle solved beside its scrambled start
   as the built game shows it (it rebuilds the content target and runs the game with the offscreen
   driver; --no-sheet skips this).

Everything it writes is deterministic, so running it again on unchanged sources changes no file.
It is an author's step, not part of the build. Debian packages: python3, python3-fonttools and
fonts-noto-color-emoji (extraction only), python3-pil (tile pictures).
"""
import argparse
import io
import json
import math
import os
import re
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

HERE = Path(__file__).resolve().parent
ASSETS = HERE.parent
ROOT = ASSETS.parent
EMOJI_DIR = HERE / "emoji"
PREVIEW_DIR = ROOT / "docs" / "puzzles"
CONTACT_SHEET = "contact_sheet.png"  # in PREVIEW_DIR: every puzzle solved and at its scrambled start
FONT = Path("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf")
FONT_PACKAGE = "fonts-noto-color-emoji"

OWN = "own"  # a picture drawn by draw_pictures.py (256 x 256), not a font glyph

# The materials every puzzle template names; pack_0's bundle holds the originals and the other bundles
# get copies, so each bundle stands on its own.
MATERIALS = ["puzzle_pieces", "puzzle_wireframe", "puzzle_unframed", "puzzle_glare"]
MATERIAL_SOURCE = "pack_0"
SHADERS = ["poly_piece", "wireframe", "unframe", "glare"]

RANGE_NAMES = ["AVERAGE", "MIN", "MAX"]
VOLUME_NAMES = ["CUBE", "SPHERE", "SPHERE_INVERSE"]
DIFFICULTY_NAMES = ["easy", "medium", "hard"]


@dataclass(frozen=True)
class Pack:
    uid: str
    name: str
    play_cond: int  # 0 not available, 1 free, 2 ads
    need_to_unlock: int  # solved puzzles to open it; for a nested pack, rewarded ads
    is_nested: bool = False
    nested_pack: str = ""
    background: str = ""
    tile: str = ""  # the puzzle whose picture makes the pack's tile; none for a hidden pack
    tile_colour: tuple = (0, 0, 0)
    tightness: int = 0  # 0 for the first packs; each step tightens the tolerances a little
    hard_solution_count: tuple = (8,)  # cycled over the pack's puzzles
    note: str = ""
    server_only: bool = False  # its bundle is published, not shipped: the game downloads the art


@dataclass(frozen=True)
class Puzzle:
    uid: str
    source: object  # a codepoint of the emoji font, or OWN
    pack: str
    seed: int
    pieces: int = 300  # triangles aimed at; the ones over transparent canvas are dropped
    poses: tuple = (None, None, None)  # fixed start pose (Euler x, y, z) per difficulty, None for random
    setup: tuple = None  # (polygonDisplacementRange, polygonDisplacementVolume), None for no displacement
    mess: float = -1  # fixed mess time in seconds, -1 for the settings' curve
    records: tuple = None  # the three difficulty records exactly, for puzzles whose records are fixed
    edge_share: float = None  # share of the cut's points along colour edges; None for the tool's default


PACKS = [
    Pack("pack_tutorial", "Tutorial", 0, 0,
         note="Hidden (playCond 0): the tutorial's guided puzzles, which the game puts at the head of pack_0 "
              "when it starts; they are played easy, with the tutorial's drag locks."),
    Pack("pack_0", "Animals", 1, 0, tile="fox", tile_colour=(255, 196, 120)),
    Pack("pack_1", "Garden and kitchen", 1, 6, nested_pack="pack_1_bonus", tile="sunflower",
         tile_colour=(150, 215, 120), tightness=1, hard_solution_count=(8, 6)),
    Pack("pack_1_bonus", "Sweets", 2, 3, is_nested=True, background="nested_bg_pack_1_bonus", tile="doughnut",
         tile_colour=(250, 170, 205), tightness=1, hard_solution_count=(6, 8)),
    Pack("pack_2", "Travel and things", 1, 16, tile="rocket", tile_colour=(130, 185, 245), tightness=2,
         hard_solution_count=(6,)),
    Pack("pack_3", "Play time", 1, 24, tile="balloon", tile_colour=(245, 150, 130), tightness=2,
         hard_solution_count=(6, 8), server_only=True,
         note="Server only: the records ship in the catalogue, the art bundle is only published, so the game "
              "downloads it from the content server (`scripts/run` serves it) the first time the pack is "
              "opened and plays it from the download cache afterwards."),
]


def _own_records(easy_pose, medium_pose, hard_pose):
    """The records of the three own-drawn puzzles, kept exactly as they first shipped."""
    return (
        {"solutionCount": 0, "rotationDumpCoef": 4, "solutionPrecision": {"x": 8, "y": 8, "z": 15},
         "initialPosition": easy_pose},
        {"solutionCount": 4, "rotationDumpCoef": 3, "solutionPrecision": {"x": 6, "y": 6, "z": 12},
         "initialPosition": medium_pose},
        {"solutionCount": 8, "rotationDumpCoef": 2, "solutionPrecision": {"x": 4, "y": 4, "z": 8},
         "initialPosition": hard_pose},
    )


def _xyz(x, y, z):
    return {"x": x, "y": y, "z": z}


# The catalogue, in gallery order within each pack.
PUZZLES = [
    # pack_tutorial: simple, bold shapes
    Puzzle("apple", 0x1F34E, "pack_tutorial", seed=11, pieces=220),
    Puzzle("star", 0x2B50, "pack_tutorial", seed=12, pieces=220),
    Puzzle("heart", 0x2764, "pack_tutorial", seed=13, pieces=220),
    # pack_0: animals, and the three own pictures
    Puzzle("fox", 0x1F98A, "pack_0", seed=14, poses=((-75, -60, 25), None, None)),
    Puzzle("cat", 0x1F408, "pack_0", seed=15, poses=(None, (115, 60, -40), None)),
    Puzzle("sunset", OWN, "pack_0", seed=1, pieces=220, setup=(0, 1),
           records=_own_records(_xyz(20, 35, 0), _xyz(-30, 60, 10), _xyz(45, -70, 25))),
    Puzzle("flower", OWN, "pack_0", seed=1, pieces=120, setup=(0, 1),
           records=_own_records(_xyz(-25, 40, 0), None, _xyz(60, 80, -20))),
    # the tiger's stripes and eyes need many small pieces along its colour edges to read as a face
    Puzzle("tiger", 0x1F42F, "pack_0", seed=16, pieces=700, edge_share=0.85, poses=((-40, 40, 30), None, (-100, 55, 20)),
           mess=4),
    Puzzle("parrot", 0x1F99C, "pack_0", seed=17, poses=(None, (80, 85, 40), (-75, -110, 5))),
    Puzzle("target", OWN, "pack_0", seed=1, pieces=120, setup=(0, 1),
           records=_own_records(None, _xyz(35, -50, 15), _xyz(-50, 110, 30))),
    Puzzle("dolphin", 0x1F42C, "pack_0", seed=18, poses=(None, None, (95, -125, 5))),
    Puzzle("owl", 0x1F989, "pack_0", seed=19, poses=((-80, 95, 25), None, None)),
    Puzzle("turtle", 0x1F422, "pack_0", seed=20, poses=(None, (-85, 40, 25), None)),
    Puzzle("tropical_fish", 0x1F420, "pack_0", seed=21, poses=((85, 90, 35), (-115, -145, -20), (-105, -135, 25)),
           setup=(0, 0)),
    Puzzle("octopus", 0x1F419, "pack_0", seed=22),
    Puzzle("ladybug", 0x1F41E, "pack_0", seed=23, poses=((45, 60, -25), None, (100, 110, 20))),
    Puzzle("crab", 0x1F980, "pack_0", seed=24, poses=(None, (110, 85, 25), (-70, 25, -35))),
    # pack_1: food, fruit, plants
    Puzzle("sunflower", 0x1F33B, "pack_1", seed=25, poses=((-125, 105, 35), (55, 135, 35), None), setup=(1, 1)),
    Puzzle("strawberry", 0x1F353, "pack_1", seed=26, poses=(None, None, (105, 90, -35))),
    Puzzle("mushroom", 0x1F344, "pack_1", seed=27, poses=((75, 40, 30), None, None)),
    Puzzle("watermelon", 0x1F349, "pack_1", seed=28, poses=(None, (95, -90, 35), None)),
    Puzzle("tulip", 0x1F337, "pack_1", seed=29, poses=((-125, 100, 15), (-55, 45, 30), (-35, -95, -30)),
           setup=(2, 2)),
    Puzzle("cherries", 0x1F352, "pack_1", seed=30),
    Puzzle("pineapple", 0x1F34D, "pack_1", seed=31, poses=((-60, -120, -35), None, (125, 45, -40))),
    Puzzle("carrot", 0x1F955, "pack_1", seed=32, pieces=420, poses=(None, (115, 135, -20), (-100, -120, 40))),
    Puzzle("rose", 0x1F339, "pack_1", seed=33, poses=((35, 130, -15), (-115, 105, 25), None), setup=(0, 1)),
    Puzzle("grapes", 0x1F347, "pack_1", seed=34, poses=(None, None, (45, -85, -40))),
    Puzzle("pizza", 0x1F355, "pack_1", seed=35, poses=((-85, -30, 15), None, None), mess=5),
    Puzzle("cactus", 0x1F335, "pack_1", seed=36, poses=(None, (25, -105, 35), None)),
    Puzzle("avocado", 0x1F951, "pack_1", seed=37, poses=((70, 75, -25), (95, -45, 40), (-90, 95, -5)), setup=(1, 2)),
    Puzzle("corn", 0x1F33D, "pack_1", seed=38),
    Puzzle("hibiscus", 0x1F33A, "pack_1", seed=39, poses=((-110, 30, -10), None, (-30, -95, -10))),
    Puzzle("broccoli", 0x1F966, "pack_1", seed=40, poses=(None, (25, -125, 40), (-105, -50, -15))),
    Puzzle("hamburger", 0x1F354, "pack_1", seed=41, poses=((65, 110, 25), (-85, 50, 15), None), setup=(2, 0)),
    Puzzle("kiwi", 0x1F95D, "pack_1", seed=42, poses=(None, None, (-65, 100, 25))),
    # pack_1_bonus: sweets
    Puzzle("doughnut", 0x1F369, "pack_1_bonus", seed=43, poses=((95, -75, 40), None, None), mess=3),
    Puzzle("cupcake", 0x1F9C1, "pack_1_bonus", seed=44, poses=(None, (95, -105, 40), None)),
    Puzzle("lollipop", 0x1F36D, "pack_1_bonus", seed=45, poses=((40, -60, -40), (-95, 90, -15), (-80, -80, -10)),
           setup=(0, 2)),
    Puzzle("birthday_cake", 0x1F382, "pack_1_bonus", seed=46),
    Puzzle("chocolate_bar", 0x1F36B, "pack_1_bonus", seed=47, poses=((-120, 110, -10), None, (115, 130, -20))),
    Puzzle("ice_cream", 0x1F366, "pack_1_bonus", seed=48, poses=(None, (-65, -90, -15), (-30, 140, -15))),
    # pack_2: vehicles, objects, weather
    Puzzle("rocket", 0x1F680, "pack_2", seed=49, pieces=400, poses=((-105, 65, -30), (75, -65, 0), None), setup=(1, 0)),
    Puzzle("sailboat", 0x26F5, "pack_2", seed=50, pieces=380, poses=(None, None, (-25, 145, 0))),
    Puzzle("rainbow", 0x1F308, "pack_2", seed=51, poses=((25, -40, -5), None, None)),
    Puzzle("airplane", 0x2708, "pack_2", seed=52, pieces=400, poses=(None, (-70, -40, 15), None)),
    Puzzle("light_bulb", 0x1F4A1, "pack_2", seed=53, poses=((95, -85, 10), (-120, 90, -25), (105, 85, 5)),
           setup=(2, 1)),
    Puzzle("car", 0x1F697, "pack_2", seed=54),
    Puzzle("umbrella", 0x2614, "pack_2", seed=55, pieces=450, poses=((30, 25, 5), None, (70, -70, 25))),
    Puzzle("helicopter", 0x1F681, "pack_2", seed=56, pieces=420, poses=(None, (115, -110, 10), (-110, -140, -25)), mess=6),
    Puzzle("guitar", 0x1F3B8, "pack_2", seed=57, pieces=450, poses=((-120, -40, -35), (-105, 120, 5), None), setup=(0, 0)),
    # the taxi took the place of a grey-blue bus that did not read as one when solved
    Puzzle("taxi", 0x1F695, "pack_2", seed=58, pieces=450, edge_share=0.75, poses=(None, None, (-90, -80, 25))),
    Puzzle("gift", 0x1F381, "pack_2", seed=59, poses=((85, -145, 25), None, None)),
    Puzzle("sun_behind_cloud", 0x26C5, "pack_2", seed=60, poses=(None, (-45, -110, -40), None)),
    Puzzle("tractor", 0x1F69C, "pack_2", seed=61, poses=((65, -60, -40), (-65, 90, 0), (45, -50, -35)), setup=(1, 1)),
    Puzzle("alarm_clock", 0x23F0, "pack_2", seed=62),
    Puzzle("globe", 0x1F30D, "pack_2", seed=63, poses=((75, 30, -40), None, (-100, -60, 40))),
    Puzzle("fire_engine", 0x1F692, "pack_2", seed=64, poses=(None, (-85, 60, 0), (55, 80, 30))),
    Puzzle("crown", 0x1F451, "pack_2", seed=65, poses=((110, 130, 5), (-50, 45, 35), None), setup=(2, 2), mess=4),
    Puzzle("suitcase", 0x1F9F3, "pack_2", seed=66, poses=(None, None, (-80, 30, -15))),
    # pack_3: games and toys (server only)
    Puzzle("balloon", 0x1F388, "pack_3", seed=67, poses=((60, -70, 20), None, None)),
    Puzzle("game_die", 0x1F3B2, "pack_3", seed=68, poses=(None, (-75, 95, -20), None)),
    Puzzle("soccer_ball", 0x26BD, "pack_3", seed=69),
    Puzzle("trumpet", 0x1F3BA, "pack_3", seed=70, pieces=400, poses=(None, None, (95, -60, 25))),
]

# Per difficulty: solution count (hard: the pack's), damping k and the tolerances (x, y, z); each step of
# a pack's tightness takes a little off k and off the tolerances.
BASE_DIFFICULTIES = [
    (0, 4.0, (8, 8, 15)),
    (4, 3.0, (6, 6, 12)),
    (None, 2.0, (4, 4, 8)),
]
K_STEP = 0.1
PRECISION_STEP = 0.06  # share of the tolerances taken off per step
MIN_TILT = 20.0  # a fixed start pose tilts the picture at least this far from the solution


def fail(message):
    sys.exit(f"make_content: {message}")


def number(value):
    """Integral values as JSON integers, the rest rounded to a tenth."""
    value = round(float(value), 1)
    return int(value) if value == int(value) else value


def tilt_degrees(pose):
    """How far Euler(x, y, z) turns the picture's depth axis away from the solved one: the roll z does not
    move it and the x and y turns combine to acos(cos x cos y)."""
    x, y = math.radians(pose[0]), math.radians(pose[1])
    return math.degrees(math.acos(max(-1.0, min(1.0, math.cos(x) * math.cos(y)))))


def pack_difficulties(pack, index_in_pack, poses=(None, None, None)):
    """The three records a puzzle of `pack` gets from the pack's tuning, with the given start poses."""
    records = []
    for level, (count, k, precision) in enumerate(BASE_DIFFICULTIES):
        if count is None:
            count = pack.hard_solution_count[index_in_pack % len(pack.hard_solution_count)]
        scale = 1.0 - PRECISION_STEP * pack.tightness
        tolerance = [round(p * scale * 2) / 2 for p in precision]  # to half degrees
        pose = poses[level]
        records.append({
            "solutionCount": count,
            "rotationDumpCoef": number(k - K_STEP * pack.tightness),
            "solutionPrecision": _xyz(*(number(t) for t in tolerance)),
            "initialPosition": None if pose is None else _xyz(*(number(a) for a in pose)),
        })
    return records


def difficulty_records(puzzle, pack, index_in_pack):
    if puzzle.records is not None:
        return [dict(record) for record in puzzle.records]
    return pack_difficulties(pack, index_in_pack, puzzle.poses)


def check_catalogue():
    packs = {pack.uid: pack for pack in PACKS}
    seen = set()
    for puzzle in PUZZLES:
        if puzzle.pack not in packs:
            fail(f"{puzzle.uid}: unknown pack {puzzle.pack}")
        if not re.fullmatch(r"[a-z][a-z0-9_]*", puzzle.uid):
            fail(f"{puzzle.uid}: a puzzle UID is a plain lower-case name")
        if puzzle.uid in seen:
            fail(f"{puzzle.uid}: listed twice")
        seen.add(puzzle.uid)
        for record in difficulty_records(puzzle, packs[puzzle.pack], 0):
            pose = record["initialPosition"]
            if pose is not None and tilt_degrees((pose["x"], pose["y"])) < MIN_TILT:
                fail(f"{puzzle.uid}: start pose {pose} is within {MIN_TILT} degrees of the solution")
    for pack in PACKS:
        if pack.nested_pack and pack.nested_pack not in packs:
            fail(f"{pack.uid}: unknown nested pack {pack.nested_pack}")
        if pack.tile and pack.tile not in seen:
            fail(f"{pack.uid}: tile puzzle {pack.tile} is not in the catalogue")


def puzzles_of(pack_uid):
    return [puzzle for puzzle in PUZZLES if puzzle.pack == pack_uid]


def picture_path(puzzle):
    return HERE / f"{puzzle.uid}.png" if puzzle.source == OWN else EMOJI_DIR / f"{puzzle.uid}.png"


# ---------------------------------------------------------------------------------------------- pictures

def open_font():
    """(character map, first colour bitmap strike) of the emoji font, or an error text when it cannot be read."""
    try:
        from fontTools.ttLib import TTFont
    except ImportError:
        return None, "extracting emoji needs fontTools (Debian: python3-fonttools)"
    if not FONT.is_file():
        return None, f"extracting emoji needs {FONT} (Debian: {FONT_PACKAGE})"
    font = TTFont(str(FONT))
    return (font.getBestCmap(), font["CBDT"].strikeData[0]), ""


def font_glyphs():
    opened, error = open_font()
    if opened is None:
        fail(error)
    return opened


def extract_emoji(everything):
    wanted = [p for p in PUZZLES if p.source != OWN and (everything or not picture_path(p).is_file())]
    if not wanted:
        return
    cmap, strike = font_glyphs()
    EMOJI_DIR.mkdir(parents=True, exist_ok=True)
    for puzzle in wanted:
        glyph_name = cmap.get(puzzle.source)
        if glyph_name is None or glyph_name not in strike:
            fail(f"{puzzle.uid}: the font has no colour glyph for U+{puzzle.source:04X}")
        glyph = strike[glyph_name]
        glyph.decompile()
        picture_path(puzzle).write_bytes(glyph.imageData)
        print(f"extracted U+{puzzle.source:04X} ({glyph_name}) -> {picture_path(puzzle).relative_to(ROOT)}")


def draw_own_pictures():
    if any(p.source == OWN and not picture_path(p).is_file() for p in PUZZLES):
        subprocess.run([sys.executable, str(HERE / "draw_pictures.py")], check=True)


# ------------------------------------------------------------------------------------------------- cutting

def cut(puzzle, tool):
    out = ASSETS / "bundles" / puzzle.pack
    out.mkdir(parents=True, exist_ok=True)
    PREVIEW_DIR.mkdir(parents=True, exist_ok=True)
    command = [str(tool), "make-puzzle", str(picture_path(puzzle)), "--uid", puzzle.uid,
               "--pieces", str(puzzle.pieces), "--seed", str(puzzle.seed), "--out", str(out),
               "--bundle-prefix", f"bundles/{puzzle.pack}", "--preview", str(PREVIEW_DIR / f"{puzzle.uid}.png")]
    if puzzle.edge_share is not None:
        command += ["--edge-share", str(puzzle.edge_share)]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"{puzzle.uid}: make-puzzle failed:\n{result.stdout}{result.stderr}")
    print(result.stdout.splitlines()[0] if result.stdout else puzzle.uid)


def mesh_of(puzzle):
    path = ASSETS / "bundles" / puzzle.pack / f"{puzzle.uid}.mesh.json"
    if not path.is_file():
        fail(f"{puzzle.uid}: {path.relative_to(ROOT)} is missing; cut it first (run without --no-cut)")
    return json.loads(path.read_text())


def piece_count(puzzle):
    return len(mesh_of(puzzle)["triangles"]) // 3


# ----------------------------------------------------------------------------------------------- documents

def write_if_changed(path, data):
    data = data.encode() if isinstance(data, str) else data
    if path.is_file() and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    print(f"wrote {path.relative_to(ROOT)}")


def dump(value):
    return json.dumps(value, indent=2, ensure_ascii=False) + "\n"


def pack_record(pack):
    puzzles = []
    for index, puzzle in enumerate(puzzles_of(pack.uid)):
        setup = None
        if puzzle.setup is not None:
            setup = {"magicNumber": 0, "polygonDisplacementRange": puzzle.setup[0],
                     "polygonDisplacementVolume": puzzle.setup[1]}
        puzzles.append({
            "packUID": pack.uid,
            "puzzleUID": puzzle.uid,
            "playCond": 1,
            "stickerID": "",
            "difficulties": difficulty_records(puzzle, pack, index),
            "puzzleSetup": setup,
            "messTime": number(puzzle.mess),
        })
    return {
        "Name": pack.name,
        "packUID": pack.uid,
        "isNested": pack.is_nested,
        "playCond": pack.play_cond,
        "needToUnlock": pack.need_to_unlock,
        "puzzles": puzzles,
        "nestedPack": pack.nested_pack,
        "background": pack.background,
    }


def bundle_manifest(pack):
    prefix = f"bundles/{pack.uid}"
    assets = []
    for puzzle in puzzles_of(pack.uid):
        assets.append({"name": puzzle.uid, "type": "mesh", "file": f"{prefix}/{puzzle.uid}.mesh.json"})
        assets.append({"name": f"{puzzle.uid}_Obj", "type": "template",
                       "file": f"{prefix}/{puzzle.uid}_Obj.template.json"})
    for material in MATERIALS:
        assets.append({"name": material, "type": "material", "file": f"{prefix}/{material}.material.json"})
    for shader in SHADERS:
        assets.append({"name": shader, "type": "shader", "file": f"shaders/puzzle/{shader}"})
    manifest = {"assets": assets}
    if pack.server_only:
        manifest["serverOnly"] = True
    return manifest


def copy_materials(pack):
    if pack.uid == MATERIAL_SOURCE:
        return
    for material in MATERIALS:
        source = ASSETS / "bundles" / MATERIAL_SOURCE / f"{material}.material.json"
        write_if_changed(ASSETS / "bundles" / pack.uid / f"{material}.material.json", source.read_bytes())


def remove_stale_outputs():
    """Removes cut puzzles and previews that no catalogue entry makes any more (a renamed or dropped puzzle)."""
    made = {(p.pack, p.uid) for p in PUZZLES}
    for pack in PACKS:
        folder = ASSETS / "bundles" / pack.uid
        for path in sorted(folder.glob("*.mesh.json")) + sorted(folder.glob("*_Obj.template.json")):
            uid = path.name[:-len(".mesh.json")] if path.name.endswith(".mesh.json") else path.name[:-len("_Obj.template.json")]
            if (pack.uid, uid) not in made:
                path.unlink()
                print(f"removed {path.relative_to(ROOT)}")
    uids = {p.uid for p in PUZZLES}
    emoji = {p.uid for p in PUZZLES if p.source != OWN}
    for path in sorted(EMOJI_DIR.glob("*.png")):
        if path.stem not in emoji:
            path.unlink()
            print(f"removed {path.relative_to(ROOT)}")
    for path in sorted(PREVIEW_DIR.glob("*.png")):
        if path.stem not in uids and path.name != CONTACT_SHEET:
            path.unlink()
            print(f"removed {path.relative_to(ROOT)}")


def unlock_rule(pack):
    if pack.play_cond == 0:
        return "hidden from the gallery"
    if pack.is_nested:
        parent = next(p.uid for p in PACKS if p.nested_pack == pack.uid)
        return f"nested in `{parent}`; opens after {pack.need_to_unlock} watched rewarded ads"
    if pack.need_to_unlock == 0:
        return "open from the start"
    return f"opens after {pack.need_to_unlock} solved puzzles"


def puzzle_line(puzzle, pack, index):
    records = difficulty_records(puzzle, pack, index)
    fixed = [DIFFICULTY_NAMES[i] for i, r in enumerate(records) if r["initialPosition"] is not None]
    if pack.play_cond == 0:
        start = "start pose set by the tutorial's drag lock"
    else:
        start = "fixed start: " + (", ".join(fixed) if fixed else "none (random)")
    parts = [f"{piece_count(puzzle)} pieces", start]
    if len(set(pack.hard_solution_count)) > 1:
        parts.append(f"hard: {records[2]['solutionCount']} solution rolls")
    if puzzle.setup is not None:
        parts.append(f"displaced: {RANGE_NAMES[puzzle.setup[0]]} range, {VOLUME_NAMES[puzzle.setup[1]]} volume")
    if puzzle.mess >= 0:
        parts.append(f"scrambled {number(puzzle.mess)} s")
    return "; ".join(parts)


# How the shipped general settings make dragging feel (assets/settings/GeneralSettings.json, `drag`).
DRAG_SECTION = [
    "## Dragging",
    "",
    "The general settings' `drag` record sets how far a drag turns every puzzle: `deltaCoef` 30 degrees",
    "per world unit of pointer movement, at most `maxSpeed` 10 degrees per frame about each axis, then the",
    "turn coasts out after release (the puzzle's damping, 0.95 a frame). The puzzle screen's view is 4.5",
    "units half-height, so a portrait screen is about 5 units wide: a swipe across it turns the puzzle",
    "about half a revolution (about 180 degrees for a one-second swipe, 205 for two thirds of a second,",
    "150 for a slow drag that leaves nothing to coast; a quick flick is held to about 300 by `maxSpeed`).",
    "The earlier values (10 and 10, also the defaults without settings) turned it by only about 50 to 60",
    "degrees, so a player had to swipe three or four times to look round a puzzle. The test",
    "`ShippedDrag.ASwipeAcrossTheScreenTurnsAboutHalfARevolution` measures it on a shipped puzzle.",
    "",
]


def gallery_markdown():
    lines = [
        "# The shipped puzzles",
        "",
        "Every puzzle the game ships, pack by pack in the order of the pack files (the gallery's order).",
        "Generated by `assets/sources/make_content.py` from its catalogue; do not edit by hand. The pictures",
        "are the puzzles' previews: the assembled low-poly picture, front-on, at the source picture's size.",
        "Start poses marked fixed are in the pack's record; the others are drawn at random. \"Displaced\"",
        "puzzles draw new piece depths each time they open (the record's `puzzleSetup`).",
        "",
    ] + DRAG_SECTION
    for pack in PACKS:
        puzzles = puzzles_of(pack.uid)
        lines += [f"## {pack.name} (`{pack.uid}`)", "",
                  f"{len(puzzles)} puzzles, {unlock_rule(pack)}."
                  + (f" Holds the nested pack `{pack.nested_pack}`." if pack.nested_pack else "")
                  + (f" Nested card background: `{pack.background}`." if pack.background else ""), ""]
        if pack.note:
            lines += [pack.note, ""]
        counts = " or ".join(str(n) for n in dict.fromkeys(pack.hard_solution_count))
        lines += ["Difficulties (tolerances x, y, z in degrees; k the damping of the pieces' roll): " + "; ".join(
            f"{DIFFICULTY_NAMES[i]} ({r['solutionPrecision']['x']}, {r['solutionPrecision']['y']}, "
            f"{r['solutionPrecision']['z']}), k {r['rotationDumpCoef']}, "
            + ("roll free" if i == 0 else f"{r['solutionCount'] if i == 1 else counts} solution rolls")
            for i, r in enumerate(pack_difficulties(pack, 0))) + ".", ""]
        lines += ["| Picture | UID | |", "|---|---|---|"]
        for index, puzzle in enumerate(puzzles):
            lines.append(f"| <img src=\"puzzles/{puzzle.uid}.png\" alt=\"{puzzle.uid}\" width=\"96\"> "
                         f"| `{puzzle.uid}` | {puzzle_line(puzzle, pack, index)} |")
        lines.append("")
    return "\n".join(lines)


CREDITS_BEGIN = "<!-- emoji table: written by sources/make_content.py -->"
CREDITS_END = "<!-- end of the emoji table -->"


def package_version():
    try:
        result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", FONT_PACKAGE], capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else ""
    except OSError:
        return ""


def credits_section(previous):
    version = package_version()
    if not version:  # without the package installed, keep the version already recorded
        found = re.search(r"package `" + FONT_PACKAGE + r"` version `([^`]+)`", previous)
        version = found.group(1) if found else "unknown"
    glyph_names = {}  # without the font, keep the glyph names already recorded
    opened, _ = open_font()
    if opened is not None:
        glyph_names = {p.uid: opened[0].get(p.source, "") for p in PUZZLES if p.source != OWN}
    lines = [
        CREDITS_BEGIN,
        f"The emoji pictures (`sources/emoji/<uid>.png`) are the colour bitmaps (CBDT, 136 x 128) of the",
        f"Noto Color Emoji font, taken from the Debian package `{FONT_PACKAGE}` version `{version}`",
        "(`/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf`; upstream https://github.com/googlefonts/noto-emoji).",
        "Copyright 2013-2017 Google Inc. and Arjen Nienhuis. Debian's copyright file gives the font files",
        "(`fonts/*`) the SIL Open Font License 1.1 and the rest of the upstream sources, the emoji images the",
        "font is built from, the Apache License 2.0",
        "(`/usr/share/doc/fonts-noto-color-emoji/copyright`, `/usr/share/common-licenses/Apache-2.0`).",
        "The puzzles cut from them (`bundles/<pack>/<uid>*`, previews in `docs/puzzles/`) are generated by",
        "`prismora-content make-puzzle`.",
        "",
        "| Puzzle | Pack | Codepoint | Glyph |",
        "|---|---|---|---|",
    ]
    old_glyphs = dict(re.findall(r"^\| `([a-z0-9_]+)` \| `[^`]*` \| U\+[0-9A-F]+ \| `([^`]*)` \|$", previous, re.M))
    for puzzle in PUZZLES:
        if puzzle.source == OWN:
            continue
        glyph = glyph_names.get(puzzle.uid) or old_glyphs.get(puzzle.uid, "")
        lines.append(f"| `{puzzle.uid}` | `{puzzle.pack}` | U+{puzzle.source:04X} | `{glyph}` |")
    lines.append(CREDITS_END)
    return "\n".join(lines)


def write_credits():
    path = ASSETS / "CREDITS.md"
    text = path.read_text()
    if CREDITS_BEGIN not in text or CREDITS_END not in text:
        fail(f"{path.relative_to(ROOT)} has no emoji table markers")
    start, end = text.index(CREDITS_BEGIN), text.index(CREDITS_END) + len(CREDITS_END)
    write_if_changed(path, text[:start] + credits_section(text[start:end]) + text[end:])


# ---------------------------------------------------------------------------------------------- tile pictures

TILE = 256
SUPERSAMPLE = 4


def draw_mesh(image, mesh, box, scale):
    """Draws a whole-picture mesh flat-coloured, front-on (x right, y up) into `box` of `image`."""
    from PIL import ImageDraw
    draw = ImageDraw.Draw(image)
    vertices, colours, triangles = mesh["vertices"], mesh["colors"], mesh["triangles"]
    xs, ys = vertices[0::3], vertices[1::3]
    min_x, max_x, min_y, max_y = min(xs), max(xs), min(ys), max(ys)
    left, top, width, height = box
    fit = min(width / (max_x - min_x), height / (max_y - min_y)) * scale
    centre_x, centre_y = left + width / 2, top + height / 2
    mid_x, mid_y = (min_x + max_x) / 2, (min_y + max_y) / 2
    for t in range(0, len(triangles), 3):
        corners = [triangles[t + i] for i in range(3)]
        points = [(centre_x + (vertices[3 * c] - mid_x) * fit, centre_y - (vertices[3 * c + 1] - mid_y) * fit)
                  for c in corners]
        rgb = tuple(int(round(255 * sum(colours[4 * c + i] for c in corners) / 3)) for i in range(3))
        draw.polygon(points, fill=rgb + (255,), outline=rgb + (255,))


def png_bytes(image):
    buffer = io.BytesIO()
    image.save(buffer, format="PNG", optimize=True)
    return buffer.getvalue()


def pack_tile(pack):
    """A rounded square in the pack's colour, a lighter ring inside, and the pack's picture, low-poly."""
    from PIL import Image, ImageDraw
    size = TILE * SUPERSAMPLE
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    colour = pack.tile_colour
    light = tuple(min(255, c + (255 - c) // 2) for c in colour)
    margin, radius = 8 * SUPERSAMPLE, 48 * SUPERSAMPLE
    draw.rounded_rectangle([margin, margin, size - margin, size - margin], radius, fill=colour + (255,))
    ring = 36 * SUPERSAMPLE
    draw.ellipse([ring, ring, size - ring, size - ring], fill=light + (255,))
    tile_puzzle = next(p for p in PUZZLES if p.uid == pack.tile)
    inner = 44 * SUPERSAMPLE
    draw_mesh(image, mesh_of(tile_puzzle), (inner, inner, size - 2 * inner, size - 2 * inner), 1.0)
    return png_bytes(image.resize((TILE, TILE), Image.LANCZOS))


def nested_background(pack):
    """512 x 256: a soft vertical gradient from the pack's colour with rows of light dots."""
    from PIL import Image, ImageDraw
    width, height = 512 * SUPERSAMPLE, 256 * SUPERSAMPLE
    top = tuple(min(255, c + (255 - c) * 2 // 3) for c in pack.tile_colour)
    bottom = pack.tile_colour
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / (height - 1)
        draw.line([(0, y), (width, y)], fill=tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)) + (255,))
    dots = Image.new("RGBA", (width, height), (0, 0, 0, 0))  # blended over the gradient, not replacing it
    dot_draw = ImageDraw.Draw(dots)
    step = 32 * SUPERSAMPLE
    for row, y in enumerate(range(step // 2, height, step)):
        for x in range((row % 2) * step // 2, width + step, step):
            r = (3 + (row % 3)) * SUPERSAMPLE
            dot_draw.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 255, 110))
    image = Image.alpha_composite(image, dots)
    return png_bytes(image.resize((512, 256), Image.LANCZOS))


def write_tiles():
    try:
        import PIL  # noqa: F401
    except ImportError:
        fail("the tile pictures need Pillow (Debian: python3-pil)")
    folder = ASSETS / "bundles" / "general_ui"
    for pack in PACKS:
        if pack.tile:
            write_if_changed(folder / f"{pack.uid}.png", pack_tile(pack))
        if pack.background:
            write_if_changed(folder / f"{pack.background}.png", nested_background(pack))


# ---------------------------------------------------------------------------------------------- contact sheet

SHEET_CELL = 128  # pixels of one picture on the sheet
SHEET_COLUMNS = 5  # puzzles per row; each shows its solved picture and its scrambled start
SHEET_LABEL = 14


def scrambled_start(puzzle, game, folder):
    """A screenshot of the puzzle (easy) right after it appeared, as a player first sees it: the game in an
    offscreen 540 x 960 window on the fixed clock of an empty replay, so the start is the same every run."""
    recording = folder / f"{puzzle.uid}.txt"
    recording.write_text(f"prismora-input 1\nseed {puzzle.seed}\nscreen 540 960\nstep {1 / 60!r}\n")
    shot = folder / f"{puzzle.uid}.png"
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment["SDL_VIDEODRIVER"] = "offscreen"
    command = [str(game), "--puzzle", f"{puzzle.pack}/{puzzle.uid}", "--replay", str(recording), "--frames", "130",
               "--screenshot", str(shot), "--data-dir", str(folder / "data")]
    result = subprocess.run(command, capture_output=True, text=True, env=environment)
    if result.returncode != 0 or not shot.is_file():
        fail(f"{puzzle.uid}: the scrambled start could not be taken:\n{result.stdout}{result.stderr}")
    return shot


def write_contact_sheet(build):
    """docs/puzzles/contact_sheet.png: per puzzle its solved picture (the preview) beside its scrambled start,
    to see at a glance that every picture reads when solved and that no scramble already gives it away."""
    import tempfile
    from concurrent.futures import ThreadPoolExecutor
    from PIL import Image, ImageDraw
    game = build / "app" / "prismora"
    if not game.is_file():
        fail(f"no {game}; build the game first")
    # The game reads the built content: bring it up to date with the puzzles just cut.
    subprocess.run(["cmake", "--build", str(build), "--target", "prismora_content"], check=True, capture_output=True)
    # `--puzzle` plays from the shipped content: the puzzles of server-only packs are not on the sheet.
    server_only = {pack.uid for pack in PACKS if pack.server_only}
    puzzles = [puzzle for puzzle in PUZZLES if puzzle.pack not in server_only]
    with tempfile.TemporaryDirectory(prefix="prismora-sheet-") as temporary:
        folder = Path(temporary)
        with ThreadPoolExecutor(max_workers=4) as pool:
            shots = list(pool.map(lambda p: scrambled_start(p, game, folder), puzzles))
        rows = (len(puzzles) + SHEET_COLUMNS - 1) // SHEET_COLUMNS
        cell_w, cell_h = 2 * SHEET_CELL + 12, SHEET_CELL + SHEET_LABEL + 10
        sheet = Image.new("RGB", (SHEET_COLUMNS * cell_w, rows * cell_h), (32, 32, 42))
        draw = ImageDraw.Draw(sheet)
        for index, (puzzle, shot) in enumerate(zip(puzzles, shots)):
            left, top = (index % SHEET_COLUMNS) * cell_w + 4, (index // SHEET_COLUMNS) * cell_h + 4
            solved = Image.open(PREVIEW_DIR / f"{puzzle.uid}.png").convert("RGBA")
            solved.thumbnail((SHEET_CELL, SHEET_CELL))
            backdrop = Image.new("RGBA", (SHEET_CELL, SHEET_CELL), (31, 31, 41, 255))
            backdrop.alpha_composite(solved, ((SHEET_CELL - solved.width) // 2, (SHEET_CELL - solved.height) // 2))
            sheet.paste(backdrop.convert("RGB"), (left, top))
            start = Image.open(shot).convert("RGB")
            side = start.width  # the middle square of the portrait window, where the puzzle sits
            start = start.crop((0, (start.height - side) // 2, side, (start.height + side) // 2))
            sheet.paste(start.resize((SHEET_CELL, SHEET_CELL), Image.LANCZOS), (left + SHEET_CELL + 4, top))
            draw.text((left, top + SHEET_CELL + 2), f"{puzzle.pack}/{puzzle.uid}", fill=(220, 220, 230))
    write_if_changed(PREVIEW_DIR / CONTACT_SHEET, png_bytes(sheet))


# ---------------------------------------------------------------------------------------------------- main

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.environ.get("BUILD", "build"),
                        help="build folder with tools/prismora-content (default: $BUILD or build)")
    parser.add_argument("--extract", action="store_true", help="extract every emoji picture again")
    parser.add_argument("--no-cut", action="store_true", help="reuse the cut meshes; write the records and docs")
    parser.add_argument("--only", nargs="+", metavar="UID", help="cut only these puzzles")
    parser.add_argument("--no-sheet", action="store_true", help="leave the contact sheet as it is")
    args = parser.parse_args()

    check_catalogue()
    extract_emoji(args.extract)
    draw_own_pictures()
    build = Path(args.build)
    build = build if build.is_absolute() else ROOT / build
    if not args.no_cut:
        tool = build / "tools" / "prismora-content"
        if not tool.is_file():
            fail(f"no {tool}; build it (ninja -C {args.build} prismora-content) or pass --build")
        unknown = set(args.only or []) - {p.uid for p in PUZZLES}
        if unknown:
            fail(f"unknown puzzles: {', '.join(sorted(unknown))}")
        for puzzle in PUZZLES:
            if not args.only or puzzle.uid in args.only:
                cut(puzzle, tool)
    remove_stale_outputs()
    for pack in PACKS:
        copy_materials(pack)
        write_if_changed(ASSETS / "packs" / f"{pack.uid}.json", dump(pack_record(pack)))
        write_if_changed(ASSETS / "bundles" / pack.uid / "bundle.json", dump(bundle_manifest(pack)))
    write_if_changed(ROOT / "docs" / "puzzles.md", gallery_markdown())
    write_credits()
    write_tiles()
    if not args.no_sheet:
        write_contact_sheet(build)


if __name__ == "__main__":
    main()
