#!/usr/bin/env python3
"""Writes the gallery's templates of the general interface bundle (assets/bundles/general_ui/).

- `PuzzleButtonView`: one puzzle's square tile: a big running number, a lock over a closed pack's tile,
  a bonus sticker, three difficulty stars and `OpenStateView`, where the code puts the solved puzzle's
  thumbnail (its mesh at scale 41, drawn by the interface; `OpenStateView` is scaled so that the
  puzzles' meshes, 4 units across, fill most of the tile).
- `PackViewContainer`: one pack: the title (the pack's localized name) with its progress ("3/10"), a
  bar and the explain label, the rows' container and the visibility probe two levels below the root.
- `NestedPack`: the card of a closed nested pack: its pictures, name, watched ads and the ad button.
- the thumbnails' material `gallery_thumbnail` and the icons `ui_lock` and `ui_play`.

Same palette, font and helpers as the dialogs (make_general_ui.py), same icon style
(draw_general_ui_icons.py). The objects the components are wired to are named exactly as their fields.
The script lists its entries in bundle.json and keeps every other entry. Run
`python3 assets/sources/make_gallery_ui.py`.
"""
import json

import draw_general_ui_icons as icons
import ui_feedback
from make_general_ui import (ACCENT, BODY, BUNDLE, GREEN, GREY_BUTTON, INK, MUTED, SHADOW, TITLE, WHITE,
                             button_component, icon, image, node, outline, rect, ref, stretch, text, top,
                             write_manifest, write_templates)

TILE = 420                # a tile's side; two tiles and the row spacing (52) make 892
PACK_WIDTH = 1000         # a pack view's width
ROW_PADDING = (PACK_WIDTH - 2 * TILE - 52) // 2
THUMBNAIL_HOLDER = 1.85   # OpenStateView's scale: a 4-unit mesh at scale 41 becomes 300 units
TILE_SOLVED = "#E8ECFF"
LOCK_SHADE = "#E1E4EE"
TILE_OPEN = "#EEF1F8"
TITLE_HEIGHT = 250
THUMBNAIL_MATERIAL = "gallery_thumbnail"
SHADER = "vertex_color"


def layout(kind, spacing=0, padding=(0, 0, 0, 0), align="UpperCenter", control=(True, True), expand=(True, False)):
    left, right, top_, bottom = padding
    return {"type": kind, "fields": {"PaddingLeft": left, "PaddingRight": right, "PaddingTop": top_,
                                     "PaddingBottom": bottom, "Spacing": spacing, "ChildAlignment": align,
                                     "ChildControlWidth": control[0], "ChildControlHeight": control[1],
                                     "ChildForceExpandWidth": expand[0], "ChildForceExpandHeight": expand[1]}}


def ignored_by_layout():
    return {"type": "LayoutElement", "fields": {"IgnoreLayout": True}}


def code_label(name, value, transform, size=BODY, color=INK, align="MiddleCenter", oid=None, active=True):
    """A label the code fills (its authored text is a sample, not a string id)."""
    return node(name, transform, [text(value, size, color, align)], active=active, oid=oid)


# ---- the tile ----

def puzzle_button_view():
    stars = [node(f"Star_{i}", rect((0.5, 0), (60, 60), ((i - 1) * 70, 40)), [icon("ui_star_gold")],
                  active=False, oid=f"Star_{i}") for i in range(3)]
    lock = node("LockStateView", stretch(), [image(LOCK_SHADE, radius=56, raycast=False)], [
        node("LockIcon", rect(size=(150, 150)), [icon("ui_lock", MUTED)]),
    ], active=False, oid="LockStateView")
    sticker = node("forBonusSticker", rect((1, 1), (110, 110), (-34, -34)),
                   [image(GREEN, "Circle", raycast=False), outline([1, 1, 1, 1], (4, -4))], [
        node("Star", rect(size=(66, 66)), [icon("ui_star")]),
    ], active=False, oid="forBonusSticker")
    return node("PuzzleButtonView", rect(size=(TILE, TILE)), [
        {"type": "CanvasGroup", "id": "group", "fields": {"Alpha": 1, "Interactable": True, "BlocksRaycasts": True}},
        dict(button_component(), id="button", fields=dict(button_component()["fields"],
                                                          TargetGraphic=ref("BackgroundImage"))),
        {"type": "PuzzleButtonView", "fields": {
            "OpenStateView": ref("OpenStateView"), "LockStateView": ref("LockStateView"),
            "BackgroundImage": ref("BackgroundImage"), "DifficultyImage": ref("DifficultyImage"),
            "button": ref("button"), "NumberLabel": ref("NumberLabel"), "forBonusSticker": ref("forBonusSticker"),
            "CanvasGroup": ref("group"), "objMaterial": THUMBNAIL_MATERIAL,
            "StarImages": [ref(f"Star_{i}") for i in range(3)]}},
        # The press look and the drag guard (a drag that starts on a tile scrolls the gallery); no click
        # sound here, the tile plays the gallery's own.
    ] + ui_feedback.press_look("buttonAnimation") + [ui_feedback.drag_guard("buttonAnimation")], [
        node("BackgroundImage", stretch(), [image(TILE_OPEN, radius=56)], oid="BackgroundImage"),
        node("DifficultyImage", stretch(), [image(TILE_SOLVED, radius=56)], active=False, oid="DifficultyImage"),
        node("OpenStateView", {"type": "RectTransform", "fields": dict(
            rect(size=(TILE / THUMBNAIL_HOLDER, TILE / THUMBNAIL_HOLDER))["fields"],
            LocalScale=[THUMBNAIL_HOLDER, THUMBNAIL_HOLDER, 1])}, oid="OpenStateView"),
        code_label("NumberLabel", "1", stretch(), 150, ACCENT, oid="NumberLabel"),
        *stars,
        sticker,
        lock,
    ])


# ---- the pack view ----

def pack_view_container():
    fill = node("Fill", stretch(), [image(ACCENT, radius=16, raycast=False)], oid="pack_fill")
    slider = node("ProgressSlider", top((880, 32), 128), [
        image(GREY_BUTTON, radius=16, raycast=False),
        {"type": "Slider", "id": "ProgressSlider", "fields": {
            "Interactable": False, "DisabledColor": WHITE, "MinValue": 0, "MaxValue": 1, "WholeNumbers": True,
            "Value": 0, "FillRect": ref("pack_fill")}},
    ], [fill])
    title = node("TitleContainer", rect(size=(PACK_WIDTH, TITLE_HEIGHT)), [], [
        code_label("TitleLabel", "SID_pack_1", rect((0, 1), (700, 100), (60, -20), pivot=(0, 1)), TITLE, INK,
                   "MiddleLeft", oid="TitleLabel"),
        code_label("ProgressLabel", "0/0", rect((1, 1), (240, 100), (-60, -20), pivot=(1, 1)), 56, MUTED,
                   "MiddleRight", oid="ProgressLabel"),
        slider,
        code_label("ProgressExplainLabel", "SID_COMPLETE_TO_PROGRESS", top((880, 70), 170), 44, MUTED,
                   oid="ProgressExplainLabel"),
    ], oid="TitleContainer")
    probe = node("ProbeHolder", stretch(), [ignored_by_layout()], [
        node("VisibilityProbe", stretch(), [
            {"type": "RectVisibilityNotifier", "fields": {}},
            {"type": "PackViewVisibilityChecker", "id": "probe", "fields": {}},
        ]),
    ])
    return node("PackViewContainer", rect((0.5, 1), (PACK_WIDTH, 800), pivot=(0.5, 1)), [
        image(WHITE, radius=64), outline(SHADOW, (3, -3)),
        layout("VerticalLayoutGroup", 8, (0, 0, 20, 60)),
        {"type": "PackViewContainer", "fields": {
            "TitleContainerEmpty": ref("TitleContainerEmpty"), "TitleContainer": ref("TitleContainer"),
            "TitleLabel": ref("TitleLabel"),
            "PuzzleButtonViewTemplate": "PuzzleButtonView", "PacksContainer": ref("PacksContainer"),
            "ProgressLabel": ref("ProgressLabel"), "ProgressSlider": ref("ProgressSlider"),
            "ProgressExplainLabel": ref("ProgressExplainLabel"), "PackViewVisibilityChecker": ref("probe"),
            "NestedTemplate": "NestedPack", "openedColor": GREEN}},
    ], [
        node("TitleContainerEmpty", rect(size=(PACK_WIDTH, 30)), [], active=False, oid="TitleContainerEmpty"),
        title,
        node("PacksContainer", rect(size=(PACK_WIDTH, 0)),
             [layout("VerticalLayoutGroup", 52, (ROW_PADDING, ROW_PADDING, 10, 0))], oid="PacksContainer"),
        probe,
    ])


# ---- the nested pack card ----

def nested_pack():
    return node("NestedPack", rect(size=(892, 420)), [
        {"type": "NestedPack", "fields": {
            "backgroundImage": ref("backgroundImage"), "mainImage": ref("mainImage"), "label": ref("label"),
            "progressLabel": ref("progressLabel"), "adButton": ref("adButton")}},
    ], [
        node("backgroundImage", stretch(), [dict(image(ACCENT, radius=56), id="backgroundImage"),
                                            outline(SHADOW, (0, -6))]),
        node("mainImage", rect((0, 0.5), (300, 300), (60 + 150, 0)),
             [dict(image(WHITE, radius=48, raycast=False), id="mainImage")]),
        code_label("label", "SID_pack_1_bonus", rect((0, 1), (480, 100), (400, -50), pivot=(0, 1)), TITLE, WHITE,
                   "MiddleLeft", oid="label"),
        code_label("progressLabel", "0/3", rect((0, 1), (220, 90), (400, -160), pivot=(0, 1)), 60, WHITE,
                   "MiddleLeft", oid="progressLabel"),
        node("adButton", rect((1, 0), (280, 130), (-50, 50), pivot=(1, 0)),
             [image(WHITE, radius=65), button_component()] + ui_feedback.press_feedback("adButtonAnimation") +
             [ui_feedback.drag_guard("adButtonAnimation")], [
            node("Play", rect(size=(84, 84)), [icon("ui_play", ACCENT)]),
        ], oid="adButton"),
    ])


TEMPLATES = {
    "PuzzleButtonView": puzzle_button_view,
    "PackViewContainer": pack_view_container,
    "NestedPack": nested_pack,
}
SPRITES = ["ui_lock", "ui_play"]


def draw_icons():
    shackle = lambda x, y: max(icons.ring(0.5, 0.42, 0.19, 0.055)(x, y), y - 0.46)  # noqa: E731 (the arch only)
    body = icons.subtract(icons.box(0.5, 0.66, 0.3, 0.22, 0.07),
                          icons.union(icons.circle(0.5, 0.62, 0.06), icons.box(0.5, 0.72, 0.025, 0.08)))
    icons.icon("ui_lock", 160, [(icons.union(shackle, body), icons.white)])
    icons.icon("ui_play", 128, [(icons.polygon([(0.32, 0.2), (0.32, 0.8), (0.82, 0.5)]), icons.white)])


def write_material():
    material = {"shader": SHADER, "renderQueue": -1, "floats": {}, "colors": {"_Color": "#FFFFFF"}}
    path = BUNDLE / f"{THUMBNAIL_MATERIAL}.material.json"
    path.write_text(json.dumps(material, indent=2) + "\n", encoding="utf-8")


def main():
    draw_icons()
    write_material()
    owned = write_templates(TEMPLATES, SPRITES)
    owned.append({"name": THUMBNAIL_MATERIAL, "type": "material",
                  "file": f"bundles/general_ui/{THUMBNAIL_MATERIAL}.material.json"})
    owned.append({"name": SHADER, "type": "shader", "file": f"shaders/{SHADER}"})

    print(f"wrote {len(TEMPLATES)} templates and {write_manifest(owned)}")

if __name__ == "__main__":
    main()
