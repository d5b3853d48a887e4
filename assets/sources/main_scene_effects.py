#!/usr/bin/env python3
"""The effects of the main scene "Main", for make_main_scene.py to place.

- `camera_components()`: component entries for the "Main Camera": the gradient background behind the
  puzzle (CameraGradientBackground; its colours come from the general settings' topColor and
  bottomColor, the ones given here are kept when the settings have none).
- `effect_objects()`: root objects of the scene:
    "PSolveVFX"          sparks over the puzzle when its completion ends (VFXDisableAfterPlay, component id
                         "psolveVFX": the controller's `PSolveVFX`);
    "PuzzleSolvedVFX"    a spinning golden burst on a newly solved gallery button (NewSolvedVFX, component id
                         "puzzleSolvedVFX": the controller's `PuzzleSolvedVFX`; the controller moves it under
                         the button before playing it, so it is an interface object);
    "ScreenShootCamera"  the camera the shared picture is taken with, hidden, framed on the puzzle, with a
                         gradient of its own;
    "ScreenShootMaker"   the component that takes and shares the picture (component id "screenShootMaker":
                         the result panel's `ScreenShootMaker`).
- `exclamation_object(oid)`: the fast-solve exclamation (ExclamationVFX with its label and a pop), to sit
  inside the result panel (the result panel's `ExclamationVFX` names its object id). It is not a root:
  it must fade and hide with the panel.

Every effect starts hidden; the code shows them. Names of materials resolve in the general interface
bundle: run `python3 assets/sources/main_scene_effects.py` to write the effects' materials there and list
them in its bundle.json (make_general_ui.py keeps entries it does not own).
"""
import json
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent
BUNDLE = ASSETS / "bundles" / "general_ui"

GRADIENT_MATERIAL = "fx_gradient"
SPARKLE_MATERIAL = "fx_sparkle"
MATERIALS = {
    # The gradient plane: unlit vertex colours.
    GRADIENT_MATERIAL: {"shader": "vertex_color", "renderQueue": -1, "floats": {"_IsGreyScale": 0}},
    # Sparks: soft additive discs tinted by their vertex colour.
    SPARKLE_MATERIAL: {"shader": "particle", "renderQueue": -1},
}

# The settings' gradient (assets/settings/GeneralSettings.json), used when the settings are missing.
TOP_COLOR = "#3A4E8C"
BOTTOM_COLOR = "#121A33"
# The layer of the gradient planes, as the component's default.
GRADIENT_LAYER = 7

GOLD = [1.0, 0.82, 0.3, 1.0]
FADE_OUT = [[1, 1, 1, 1], [1, 1, 1, 0.9], [1, 1, 1, 0]]


def ref(oid):
    return {"ref": oid}


def gradient(top=TOP_COLOR, bottom=BOTTOM_COLOR):
    return {"type": "CameraGradientBackground", "fields": {
        "TopColor": top, "BottomColor": bottom, "GradientLayer": GRADIENT_LAYER, "Mat": GRADIENT_MATERIAL}}


def camera_components():
    """Extra component entries for the "Main Camera"."""
    return [gradient()]


def sparks(cid, duration, burst, speed, lifetime, size, colors, gravity=(0, -4, 0), rate=0.0):
    """A particle system that fires `burst` sparks at the start of a single `duration` cycle."""
    return {"type": "ParticleSystem", "id": cid, "fields": {
        "Duration": duration, "Looping": False, "PlayOnAwake": True,
        "StartLifetime": list(lifetime), "StartSpeed": list(speed), "StartSize": list(size),
        "StartColor": [1, 1, 1, 1], "SizeOverLifetime": [0.6, 1.0, 0.3], "ColorOverLifetime": colors,
        "Gravity": list(gravity), "SimulationSpace": "World", "EmissionRate": rate,
        "Bursts": [[0, burst], [0.25, burst // 2]], "MaxParticles": 400, "ShapeAngle": 180, "ShapeRadius": 0.6,
        "Material": SPARKLE_MATERIAL}}


def solve_effect():
    """Two bursts of golden and white sparks in front of the solved picture, gone after 2 s."""
    gold = [[1, 0.9, 0.5, 1], [1, 0.75, 0.25, 0.9], [1, 0.5, 0.1, 0]]
    white = [[1, 1, 1, 1], [0.8, 0.9, 1, 0.7], [0.6, 0.8, 1, 0]]
    return {"name": "PSolveVFX", "active": False,
            "transform": {"fields": {"LocalPosition": [0, 0, -2]}},
            "components": [
                sparks("psolveSparks", 2.0, 90, (2.5, 6.0), (0.8, 1.6), (0.12, 0.3), gold),
                {"type": "VFXDisableAfterPlay", "id": "psolveVFX", "fields": {"MainPS": ref("psolveSparks")}},
            ],
            "children": [{"name": "Glitter", "components": [
                sparks("psolveGlitter", 2.0, 40, (1.0, 3.0), (1.0, 1.8), (0.08, 0.18), white, gravity=(0, -1, 0)),
            ]}]}


def ui_rect(size, pos=(0, 0)):
    return {"type": "RectTransform", "fields": {"AnchorMin": [0.5, 0.5], "AnchorMax": [0.5, 0.5],
                                                "Pivot": [0.5, 0.5], "SizeDelta": list(size),
                                                "AnchoredPosition": list(pos)}}


def ui_image(sprite, color, raycast=False):
    return {"type": "Image", "fields": {"Color": color, "Shape": "Rectangle", "Sprite": sprite,
                                        "RaycastTarget": raycast}}


def pop(cid, peak=1.25, duration=1.6):
    """A clip that grows its object from nothing past full size and shrinks it away again."""
    return {"type": "AnimationController", "id": cid, "fields": {
        "Duration": duration, "Loop": False,
        "ScaleKeys": [[0, 0.2, 0.2, 1], [0.25, peak, peak, 1], [0.45, 1, 1, 1],
                      [duration - 0.35, 1, 1, 1], [duration, 0, 0, 1]]}}


def new_solved_effect():
    """Golden stars that pop up and spin over a gallery button; the length of the effect is its particle
    system's cycle (the system emits nothing: world particles do not draw over the interface)."""
    rays = []
    for i, (size, speed, alpha) in enumerate([(300, 40, 0.55), (230, -70, 0.8)]):
        rays.append({"name": f"Rays_{i}", "transform": ui_rect((size, size)), "components": [
            ui_image("ui_star_gold", [1, 1, 1, alpha]), {"type": "Rotate", "fields": {"Angle": [0, 0, speed]}}]})
    stars = []
    for i, (x, y, s) in enumerate([(-110, 80, 60), (120, 60, 48), (95, -95, 54), (-100, -80, 42)]):
        stars.append({"name": f"Star_{i}", "transform": ui_rect((s, s), (x, y)), "components": [
            ui_image("ui_star_gold", [1, 1, 1, 1]), {"type": "Rotate", "fields": {"Angle": [0, 0, 120 - 60 * i]}}]})
    return {"name": "PuzzleSolvedVFX", "active": False, "transform": ui_rect((320, 320)),
            "components": [
                {"type": "ParticleSystem", "id": "puzzleSolvedTimer", "fields": {
                    "Duration": 1.6, "Looping": False, "PlayOnAwake": True, "EmissionRate": 0, "Bursts": []}},
                pop("puzzleSolvedPop"),
                {"type": "Animator", "fields": {"Controller": ref("puzzleSolvedPop")}},
                {"type": "NewSolvedVFX", "id": "puzzleSolvedVFX", "fields": {"MainPS": ref("puzzleSolvedTimer")}},
            ],
            "children": rays + stars}


def screenshot_camera():
    """The share picture's camera: square on the 4-unit picture at the origin with a margin, its far clip
    short, so that its own gradient plane is the only one it sees."""
    return {"name": "ScreenShootCamera", "id": "screenShootCamera", "active": False,
            "transform": {"fields": {"LocalPosition": [0, 0, -10]}},
            "components": [
                {"type": "Camera", "id": "screenShootCam", "fields": {
                    "Orthographic": True, "OrthographicSize": 2.6, "NearClipPlane": 0.3, "FarClipPlane": 50,
                    "ClearFlags": "SolidColor", "BackgroundColor": BOTTOM_COLOR}},
                gradient(),
            ]}


def screenshot_maker():
    return {"name": "ScreenShootMaker", "components": [
        {"type": "ScreenShootMaker", "id": "screenShootMaker", "fields": {"Cam": ref("screenShootCam")}}]}


def effect_objects():
    """Root objects of the main scene."""
    return [solve_effect(), new_solved_effect(), screenshot_camera(), screenshot_maker()]


def exclamation_object(oid="pzExclamation", font="DejaVuSans", color="#3A4BD6", y=300):
    """The fast-solve exclamation: a label that pops in, filled and voiced by ExclamationVFX. Its label
    carries no LocaleText: the component picks one variant of "SID_UI_EXCLAMATION"."""
    label = {"name": "ExclamationLabel", "transform": {"type": "RectTransform", "fields": {
        "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Pivot": [0.5, 0.5], "SizeDelta": [0, 0],
        "AnchoredPosition": [0, 0]}}, "components": [
        {"type": "Text", "id": oid + "Label", "fields": {
            "Color": color, "RaycastTarget": False, "Text": "", "FontSize": 96, "Alignment": "MiddleCenter",
            "Wrap": False, "LineSpacing": 1.0, "Font": font}},
        {"type": "Outline", "fields": {"EffectColor": [1, 1, 1, 0.9], "EffectDistance": [3, -3],
                                       "UseGraphicAlpha": True}},
    ]}
    return {"name": "ExclamationVFX", "id": oid, "active": False,
            "transform": {"type": "RectTransform", "fields": {
                "AnchorMin": [0.5, 1], "AnchorMax": [0.5, 1], "Pivot": [0.5, 1], "SizeDelta": [960, 150],
                "AnchoredPosition": [0, -y]}},
            "components": [
                {"type": "AnimationController", "id": oid + "Pop", "fields": {
                    "Duration": 0.6, "Loop": False,
                    "ScaleKeys": [[0, 0.3, 0.3, 1], [0.3, 1.15, 1.15, 1], [0.6, 1, 1, 1]]}},
                {"type": "Animator", "fields": {"Controller": ref(oid + "Pop")}},
                {"type": "ExclamationVFX", "fields": {"Label": ref(oid + "Label")}},
            ],
            "children": [label]}


def main():
    owned = []
    for name, material in MATERIALS.items():
        path = BUNDLE / f"{name}.material.json"
        path.write_text(json.dumps(material, indent=2) + "\n", encoding="utf-8")
        owned.append({"name": name, "type": "material", "file": f"bundles/general_ui/{name}.material.json"})
    manifest_path = BUNDLE / "bundle.json"
    manifest = json.loads(manifest_path.read_text(encoding="utf-8"))
    keys = {(e["name"], e["type"]) for e in owned}
    manifest["assets"] = [e for e in manifest.get("assets", []) if (e["name"], e["type"]) not in keys] + owned
    manifest_path.write_text(json.dumps(manifest, indent=2) + "\n", encoding="utf-8")
    print(f"wrote {len(owned)} materials and {manifest_path}")


if __name__ == "__main__":
    main()
