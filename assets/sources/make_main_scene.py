#!/usr/bin/env python3
"""Writes the main scene "Main" (assets/scenes/Main.scene.json).

The scene holds the camera the puzzle is seen through, the main canvas with the safe-area root, the menu
screen (header, the gallery of packs, the Play button), the settings button, the puzzle screen with its
result, the full-screen loader (on top of everything, covering the screen when the scene starts) and the
scene's managers: the main scene controller wired to the screens and the next-puzzle highlight with its
animation. The gallery's and the puzzle screen's objects come from main_scene_gallery.py and
main_scene_puzzle_screen.py; the look (palette, sizes, helpers) is the general interface's
(make_general_ui.py). Names in the scene resolve in the general interface bundle.
Run `python3 assets/sources/make_main_scene.py`.
"""
import json
from pathlib import Path

import main_scene_effects
import main_scene_gallery
import make_general_ui as ui
from make_general_ui import node, rect, stretch, ref

ASSETS = Path(__file__).resolve().parent.parent
OUT = ASSETS / "scenes" / "Main.scene.json"

HEADER_HEIGHT = 200
FOOTER_HEIGHT = 260


def optional_objects(module_name, function_name):
    """The objects another screen's module makes, or none while that module is not written."""
    try:
        module = __import__(module_name)
    except ModuleNotFoundError:
        return []
    return list(getattr(module, function_name)())


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"fields": {"LocalPosition": [0, 0, -10]}},
            "components": [
                {"type": "Camera", "fields": {"Orthographic": True, "OrthographicSize": 5,
                                              "BackgroundColor": ui.PAGE}},
                {"type": "PuzzleFraming", "fields": {}},
            ]}


def header():
    return node("Header", rect((0, 1), (0, HEADER_HEIGHT), (0, 0), pivot=(0.5, 1), anchor_max=(1, 1)), [], [
        ui.label("TitleLabel", "SID_GAME_TITLE", rect((0, 0), (-360, 0), (0, 0), anchor_max=(1, 1)), ui.TITLE),
    ])


def play_button():
    b = ui.button("PlayButton", "SID_PLAY", rect((0.5, 0), (620, ui.BUTTON_HEIGHT + 20), (0, 70), pivot=(0.5, 0)),
                  ui.GREEN)
    b["id"] = "playButton"
    return b


def settings_button():
    b = node("SettingsButton", rect((1, 1), (140, 140), (-30, -30), pivot=(1, 1)),
             [ui.image(ui.WHITE, "Circle"), ui.button_component(), ui.outline(ui.SHADOW, (0, -4))],
             [node("Gear", rect(size=(84, 84)), [ui.icon("ui_settings", ui.INK)])])
    b["id"] = "settingsButton"
    return b


def menu_screen():
    gallery = main_scene_gallery.gallery_objects()
    fields = {"SettingsButton": ref("settingsButton"), "PlayButton": ref("playButton"),
              "PuzzlesGaleryView": ref("galleryView")}
    menu = node("MenuUI", stretch(), [{"type": "MenuUI", "id": "menuUI", "fields": fields}],
                [header()] + gallery + [play_button()])
    return menu


def loader():
    return node("LoaderBetween", stretch(), [
        {"type": "Image", "id": "loaderImage",
         "fields": {"Color": [0.949, 0.957, 0.98, 1], "Shape": "Rectangle", "RaycastTarget": True}},
        {"type": "LoaderBetween", "id": "loader", "fields": {"LoaderBcgrImage": ref("loaderImage")}},
    ], active=False)


def canvas(puzzle_screen):
    safe_area = node("SafeArea", stretch(), [{"type": "UISafeArea", "fields": {}}],
                     [menu_screen(), settings_button()] + puzzle_screen)
    return {"name": "MainCanvas", "tag": "MainCanvas", "transform": {"type": "RectTransform"},
            "components": [{"type": "Canvas", "fields": {"ReferenceResolution": [1080, 1920],
                                                         "MatchWidthOrHeight": 0.5}}],
            "children": [safe_area, loader()]}


def highlight():
    # A slow breath of the tile's scale with a small tilt: the next puzzle's button stands out.
    keys = [[0, 1, 1, 1], [0.45, 1.08, 1.08, 1], [0.9, 1, 1, 1], [1.6, 1, 1, 1]]
    tilt = [[0, 0, 0, 0], [0.2, 0, 0, 3], [0.45, 0, 0, -3], [0.7, 0, 0, 0], [1.6, 0, 0, 0]]
    return {"name": "NextPuzzleAnimator", "components": [
        {"type": "AnimationController", "id": "highlightClip",
         "fields": {"Duration": 1.6, "Loop": True, "ScaleKeys": keys, "RotationKeys": tilt}},
        {"type": "NextPuzzleAnimator", "id": "nextPuzzleAnimator", "fields": {"RAController": ref("highlightClip")}},
    ]}


def controller(has_puzzle_screen):
    fields = {"MenuUI": ref("menuUI"), "LoaderBetween": ref("loader"), "NextPuzzleAnimator": ref("nextPuzzleAnimator"),
              "PSolveVFX": ref("psolveVFX"), "PuzzleSolvedVFX": ref("puzzleSolvedVFX")}
    if has_puzzle_screen:
        fields["PuzzleUI"] = ref("puzzleUI")
    return {"name": "MainSceneController", "components": [{"type": "MainSceneController", "fields": fields}]}


def main():
    puzzle_screen = optional_objects("main_scene_puzzle_screen", "puzzle_screen_objects")
    scene = {"objects": [camera(), canvas(puzzle_screen), highlight(), controller(bool(puzzle_screen))] +
             main_scene_effects.effect_objects()}
    OUT.write_text(json.dumps(scene, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
