#!/usr/bin/env python3
"""The puzzle screen of the main scene "Main": its objects for make_main_scene.py.

`puzzle_screen_objects()` returns the nodes the scene places under the safe-area root: the puzzle screen
(component `PuzzleUI`, id "puzzleUI") with its back button, the picture asking the player to turn the
puzzle, the hint offer, the hint slider and the result panel, and the back-key handler beside it. The
screen starts inactive (the main scene controller shows it when a puzzle has appeared); the result panel,
the offer and the slider start hidden. Nothing on the screen takes a touch meant for the puzzle: only the
buttons are touch targets. The look is the general interface's (make_general_ui.py).
"""
import make_general_ui as ui
import ui_feedback
from make_general_ui import node, rect, ref, stretch

SHADE = [1, 1, 1, 0.4]


def canvas_group(alpha, cid, interactable=None):
    on = alpha > 0 if interactable is None else interactable
    return {"type": "CanvasGroup", "id": cid, "fields": {"Alpha": alpha, "Interactable": on, "BlocksRaycasts": on}}


def background():
    """A soft band behind the top and bottom controls, fading out toward the middle (no hard edge); the
    puzzle shows through the middle. The picture asking the player to turn the puzzle is part of this
    layer, so it goes when the layer fades."""
    top = {"type": "RectTransform", "fields": {
        "LocalRotation": [0, 0, 180], "AnchorMin": [0, 1], "AnchorMax": [1, 1], "Pivot": [0.5, 0],
        "SizeDelta": [0, 240], "AnchoredPosition": [0, 0]}}
    return node("pzBackground", stretch(), [canvas_group(1, "pzBackgroundGroup")], [
        node("pzTopBand", top, [ui.image(SHADE, "Rectangle", 0, "ui_fade", raycast=False)], oid="pzTopBand"),
        node("pzBottomBand", rect((0, 0), (0, 340), (0, 0), pivot=(0.5, 0), anchor_max=(1, 0)),
             [ui.image(SHADE, "Rectangle", 0, "ui_fade", raycast=False)], oid="pzBottomBand"),
        rotate_hint(),
    ])


def back_button():
    chevron = node("pzBackChevron", {"type": "RectTransform", "fields": {
        "LocalRotation": [0, 0, 180], "AnchorMin": [0.5, 0.5], "AnchorMax": [0.5, 0.5], "Pivot": [0.5, 0.5],
        "SizeDelta": [76, 76], "AnchoredPosition": [0, 0]}}, [ui.icon("ui_chevron", ui.INK)])
    b = node("pzBackButton", rect((0, 1), (140, 140), (30, -30), pivot=(0, 1)),
             [ui.image(ui.WHITE, "Circle"), ui.button_component(), ui.outline(ui.SHADOW, (0, -4)),
              canvas_group(1, "pzBackGroup")] + ui_feedback.press_feedback(), [chevron], oid="pzBackButton")
    return b


def rotate_hint():
    # Two arrows chasing round a circle: "turn it", in the interface's accent colour.
    return node("pzRotateHint", rect((0.5, 0), (170, 170), (0, 250), pivot=(0.5, 0.5)),
                [ui.image(ui.ACCENT, "Rectangle", 0, "ui_rotate", raycast=False, cid="pzRotateHint")],
                oid="pzRotateHintObj")


def hint_offer():
    b = ui.button("pzHintAdButton", "SID_HINT_FOR_AD",
                  rect((0.5, 0), (800, ui.BUTTON_HEIGHT), (0, 170), pivot=(0.5, 0)), ui.ACCENT,
                  extra=[node("pzHintIcon", rect((0, 0.5), (70, 70), (70, 0)), [ui.icon("ui_info")])])
    b["components"] += [canvas_group(0, "pzHintAdGroup")] + ui_feedback.press_feedback()
    b["id"] = "pzHintAdButton"
    return b


def hint_slider():
    fill = node("pzHintFill", stretch(), [ui.image("#F2BF40", radius=20, raycast=False)], oid="pzHintFill")
    return node("pzHintSlider", rect((0.5, 0), (800, 40), (0, 90), pivot=(0.5, 0.5)), [
        ui.image([0.25, 0.25, 0.3, 0.9], radius=20, raycast=False),
        {"type": "Slider", "id": "pzHintSliderControl",
         "fields": {"Interactable": False, "DisabledColor": ui.WHITE, "MinValue": 0, "MaxValue": 1, "Value": 0,
                    "FillRect": ref("pzHintFill")}},
        {"type": "Hint", "fields": {"HintSlider": ref("pzHintSliderControl")}},
    ], [fill], active=False, oid="pzHintSliderObj")


def result_panel():
    # The go-on button breathes until it is pressed (NeedClickButton over its own clip) and presses in.
    pulse = {"type": "AnimationController", "id": "pzGoOnPulse", "fields": {
        "Duration": 1.4, "Loop": True, "ScaleKeys": [[0, 1, 1, 1], [0.35, 1.07, 1.07, 1], [0.7, 1, 1, 1], [1.4, 1, 1, 1]]}}
    go_on = ui.button("pzGoOnButton", "SID_CONTINUE",
                      rect((0.5, 0), (640, ui.BUTTON_HEIGHT + 20), (0, 150), pivot=(0.5, 0)), ui.GREEN)
    go_on["id"] = "pzGoOnButton"
    go_on["components"] += [
        pulse,
        {"type": "Animator", "id": "pzGoOnAnimator", "enabled": False, "fields": {"Controller": ref("pzGoOnPulse")}},
        {"type": "ButtonAnimation", "id": "pzGoOnPress", "fields": {}},
        {"type": "NeedClickButton", "id": "pzGoOnAttention",
         "fields": {"ButtonAnimator": ref("pzGoOnAnimator"), "ButtonAnimation": ref("pzGoOnPress")}},
    ]
    # Sharing takes its picture with the scene's screenshot camera (the ScreenShootMaker of the scene's
    # effects, main_scene_effects.py); the result panel shows the button when that maker is there.
    share = node("pzShareButton", rect((1, 0), (140, 140), (-60, 160), pivot=(1, 0)),
                 [ui.image(ui.WHITE, "Circle"), ui.button_component(), ui.outline(ui.SHADOW, (0, -4))] +
                 ui_feedback.press_feedback(),
                 [node("pzShareIcon", rect(size=(76, 76)), [ui.icon("ui_link", ui.ACCENT_DARK)])],
                 active=False, oid="pzShareButton")
    # The exclamation's label is filled by its ExclamationVFX (one variant of the list): no LocaleText.
    label = {**ui.text("SID_UI_EXCLAMATION", 96, ui.ACCENT_DARK), "id": "pzExclamationText"}
    exclamation = {"name": "pzExclamation", "id": "pzExclamation", "active": False, "transform": ui.top((960, 150), 300),
                   "components": [label, ui.outline([1, 1, 1, 0.9], (3, -3)),
                                  # Pops in (ExclamationVFX keeps it off and fades the label with reduced motion).
                                  {"type": "AnimationController", "id": "pzExclamationPop", "fields": {
                                      "Duration": 0.6, "Loop": False,
                                      "ScaleKeys": [[0, 0.3, 0.3, 1], [0.3, 1.15, 1.15, 1], [0.6, 1, 1, 1]]}},
                                  {"type": "Animator", "fields": {"Controller": ref("pzExclamationPop")}},
                                  {"type": "ExclamationVFX", "fields": {"Label": ref("pzExclamationText")}}],
                   "children": []}
    return node("pzResultPanel", stretch(), [
        canvas_group(0, "pzResultGroup"),
        {"type": "ResultPanel", "id": "pzResult", "fields": {
            "GoToNextPuzzleBtn": ref("pzGoOnButton"), "canvasGroup": ref("pzResultGroup"),
            "ExclamationVFX": ref("pzExclamation"), "shareButton": ref("pzShareButton"),
            "NeedClickButton": ref("pzGoOnAttention"), "ScreenShootMaker": ref("screenShootMaker")}},
    ], [
        ui.label("pzSolvedLabel", "SID_SOLVED", ui.top((900, 130), 130), ui.TITLE),
        exclamation,
        go_on,
        share,
    ])


def puzzle_screen_objects():
    screen = node("PuzzleUI", stretch(), [
        {"type": "PuzzleUI", "id": "puzzleUI", "fields": {
            "BackButton": ref("pzBackButton"), "ResultPanel": ref("pzResult"),
            "BackgroundCanvasGroup": ref("pzBackgroundGroup"), "RotateHint": ref("pzRotateHint"),
            "HintAdButton": ref("pzHintAdButton"), "HintAdCanvasGroup": ref("pzHintAdGroup"),
            "HintSlider": ref("pzHintSliderControl")}},
        {"type": "PuzzleScreenLayout", "fields": {
            "TopBand": ref("pzTopBand"), "BottomBand": ref("pzBottomBand"), "RotateHint": ref("pzRotateHintObj"),
            "HintAdButton": ref("pzHintAdButton"), "HintSlider": ref("pzHintSliderObj"),
            "BackButton": ref("pzBackButton"), "GoOnButton": ref("pzGoOnButton"),
            "ShareButton": ref("pzShareButton")}},
    ], [background(), hint_slider(), hint_offer(), result_panel(), back_button()], active=False)
    handler = node("pzBackKey", stretch(), [
        {"type": "AndroidBackButtonHandler", "fields": {"PuzzleUI": ref("puzzleUI")}},
    ])
    return [screen, handler]


if __name__ == "__main__":
    import json
    print(json.dumps(puzzle_screen_objects(), indent=1, ensure_ascii=False))
