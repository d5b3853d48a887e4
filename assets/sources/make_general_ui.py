#!/usr/bin/env python3
"""Writes the dialog and tutorial templates of the general interface bundle (assets/bundles/general_ui/).

Each template is the whole layout of one panel, made of the engine's interface components only. The
objects a panel's component is wired to are named exactly as its fields (`InnerPanel`, `BcgrImage`,
`CloseButton`, ...); docs/templates.md lists them. Every text the player reads is a label whose authored
text is a string id ("SID_..."), translated when the label first shows by the LocaleText component
that every such label carries; labels the code fills carry the id the code puts there.

One palette and one set of sizes (canvas units of the 1080 x 1920 reference) for every panel: buttons at
least 120 tall, body text 44 and up, rounded boxes. The script also lists the templates, the icons
(drawn by draw_general_ui_icons.py) and the font in bundle.json, keeping every other entry there (the
gallery's pack tiles). Run `python3 assets/sources/make_general_ui.py`.
"""
import json
from pathlib import Path

import ui_feedback

ASSETS = Path(__file__).resolve().parent.parent
BUNDLE = ASSETS / "bundles" / "general_ui"
FONT = "DejaVuSans"

# ---- palette ----
INK = "#2B3142"
MUTED = "#6B7385"
WHITE = "#FFFFFF"
PAGE = "#F2F4FA"
ACCENT = "#5468FF"
ACCENT_DARK = "#3A4BD6"
GREEN = "#35B874"
GREY_BUTTON = "#E4E7F0"
CHOSEN_BUTTON = "#C9D0FF"  # the chosen one of a row of choices
STAR_EMPTY = "#D9DDE8"
TRACK_OFF = "#C5CAD6"
SWITCH_ON = [0.21, 0.72, 0.45, 1]  # a switch's outline while on
SWITCH_OFF = [0.77, 0.79, 0.84, 1]  # and while off
DIMMER = [0, 0, 0, 0.6]
SHADOW = [0.1, 0.12, 0.2, 0.18]

BUTTON_HEIGHT = 140
SETTINGS_HEADER = 260  # height of the settings page's title bar
BODY = 48
TITLE = 64


def rect(anchor=(0.5, 0.5), size=(0, 0), pos=(0, 0), pivot=None, anchor_max=None):
    amin = list(anchor)
    amax = list(anchor_max if anchor_max is not None else anchor)
    fields = {"AnchorMin": amin, "AnchorMax": amax, "Pivot": list(pivot if pivot else (0.5, 0.5)),
              "SizeDelta": list(size), "AnchoredPosition": list(pos)}
    return {"type": "RectTransform", "fields": fields}


def stretch(inset=0):
    return rect((0, 0), (-2 * inset, -2 * inset), anchor_max=(1, 1))


def top(size, y, x=0):
    """A rectangle hanging from its parent's top edge, `y` units down."""
    return rect((0.5, 1), size, (x, -y), pivot=(0.5, 1))


def says_sid(component):
    return component["type"] == "Text" and str(component["fields"].get("Text", "")).startswith("SID_")


def node(name, transform, components=(), children=(), active=True, oid=None):
    components = list(components)
    if any(says_sid(c) for c in components):
        components.append({"type": "LocaleText", "fields": {}})  # translates the label when it first shows
    obj = {"name": name, "transform": transform, "components": components, "children": list(children)}
    if not active:
        obj["active"] = False
    if oid:
        obj["id"] = oid
    return obj


def image(color, shape="RoundedRectangle", radius=40, sprite=None, raycast=True, cid=None):
    fields = {"Color": color, "Shape": shape, "CornerRadius": radius, "RaycastTarget": raycast}
    if sprite:
        fields["Sprite"] = sprite
    entry = {"type": "Image", "fields": fields}
    if cid:
        entry["id"] = cid
    return entry


def icon(sprite, color=WHITE):
    return image(color, "Rectangle", 0, sprite, raycast=False)


def text(sid, size=BODY, color=INK, align="MiddleCenter", wrap=True, spacing=1.0):
    return {"type": "Text", "fields": {"Color": color, "RaycastTarget": False, "Text": sid, "FontSize": size,
                                       "Alignment": align, "Wrap": wrap, "LineSpacing": spacing, "Font": FONT}}


def label(name, sid, transform, size=BODY, color=INK, align="MiddleCenter", active=True):
    return node(name, transform, [text(sid, size, color, align)], active=active)


def outline(color, distance=(4, -4)):
    return {"type": "Outline", "fields": {"EffectColor": color, "EffectDistance": list(distance),
                                          "UseGraphicAlpha": True}}


def button_component(interactable=True):
    return {"type": "Button", "fields": {"Interactable": interactable, "NormalColor": WHITE,
                                         "PressedColor": [0.85, 0.85, 0.88, 1],
                                         "DisabledColor": [0.8, 0.8, 0.83, 0.55]}}


def button(name, sid, transform, color=ACCENT, ink=WHITE, size=BODY, active=True, interactable=True, extra=()):
    """A rounded button with a centred label (or none when `sid` is None)."""
    children = [label("Label", sid, stretch(16), size, ink)] if sid else []
    return node(name, transform, [image(color, radius=transform["fields"]["SizeDelta"][1] / 2),
                                  button_component(interactable)],
                children + list(extra), active=active)


def close_button(transform, wired_as=None):
    """The round close button in a dialog's corner: a cross on a soft grey disc."""
    return node("CloseButton", transform, [image(GREY_BUTTON, "Circle"), button_component()],
                [node("Cross", rect(size=(64, 64)), [icon("ui_close", MUTED)])], oid=wired_as)


def popup(name, inner_size, inner_children, root_components=()):
    """A pop-up: the full-screen dimmer `BcgrImage` and the centred rounded box `InnerPanel`. With the
    panel's component on the root, the two carry ids of their names for its references."""
    wired = bool(root_components)
    return node(name, stretch(), list(root_components), [
        node("BcgrImage", stretch(), [image(DIMMER, "Rectangle", 0)], oid="BcgrImage" if wired else None),
        node("InnerPanel", rect(size=inner_size), [image(WHITE, radius=56), outline(SHADOW, (0, -6))],
             inner_children, oid="InnerPanel" if wired else None),
    ])


def ref(oid):
    return {"ref": oid}


def panel_component(type_name, *fields, **values):
    """The panel's own component, its fields referring to the objects of the same names; `values` gives
    other fields as they are (lists of references, colours)."""
    entry = {field: ref(field) for field in fields}
    entry.update(values)
    return {"type": type_name, "fields": entry}


def wired(obj, oid=None):
    """An object a component's field refers to: it gets the id of its name (or `oid`)."""
    obj["id"] = oid or obj["name"]
    return obj


def document(root):
    return {"objects": [root]}


# ---- the panels ----

def info_panel():
    return popup("InfoPanel", (900, 700), [
        node("Badge", top((150, 150), -75), [image(ACCENT, "Circle"), outline([1, 1, 1, 1], (6, -6))],
             [node("Mark", rect(size=(100, 100)), [icon("ui_info")])]),
        wired(label("InfoLabel", "SID_NO_INTERNET", top((780, 300), 110), 52)),
        wired(button("CloseButton", "SID_OK", rect((0.5, 0), (560, BUTTON_HEIGHT), (0, 70), pivot=(0.5, 0)))),
    ], [panel_component("InfoPanel", "InnerPanel", "BcgrImage", "CloseButton", "InfoLabel")])


def rate_us_panel():
    stars = []
    for i in range(5):
        x = (i - 2) * 160
        stars.append(wired(node(f"StarButton_{i}", rect(size=(144, 144), pos=(x, 0)),
                                [image(STAR_EMPTY, "Rectangle", 0, "ui_star"), button_component()],
                                [wired(node(f"StarFill_{i}", stretch(), [icon("ui_star_gold")], active=False))])))
    return popup("RateUsPanel", (940, 960), [
        wired(close_button(rect((1, 1), (120, 120), (-28, -28), pivot=(1, 1)))),
        label("TitleLabel", "SID_RATE_US", top((760, 110), 90), TITLE),
        label("TextLabel", "SID_RATE_US_TEXT", top((780, 190), 215), BODY, MUTED),
        node("StarButtons", top((820, 160), 440), [], stars),
        wired(button("RateButton", "SID_RATE", rect((0.5, 0), (560, BUTTON_HEIGHT), (0, 70), pivot=(0.5, 0)),
                     interactable=False)),
    ], [panel_component("RateUsPanel", "InnerPanel", "BcgrImage", "CloseButton", "RateButton",
                        StarButtons=[ref(f"StarButton_{i}") for i in range(5)],
                        starFills=[ref(f"StarFill_{i}") for i in range(5)])])


def terms_panel():
    def link(name, sid, y):
        return node(name, top((900, 130), y), [image(GREY_BUTTON, radius=65), button_component()], [
            node("Icon", rect((0, 0.5), (60, 60), (60, 0)), [icon("ui_link", ACCENT_DARK)]),
            label("Label", sid, rect((0, 0), (-150, 0), (30, 0), anchor_max=(1, 1)), 44, ACCENT_DARK),
        ], oid=name)

    accept = button("AcceptButton", "SID_ACCEPT", rect((0.5, 0), (620, BUTTON_HEIGHT + 10), (0, 80), pivot=(0.5, 0)),
                    GREEN)
    accept["id"] = "AcceptButton"
    return popup("TermsPanel", (980, 1180), [
        label("TitleLabel", "SID_TERMS_TITLE", top((860, 110), 80), TITLE),
        label("TextLabel", "SID_TERMS_TEXT", top((860, 330), 210), BODY, MUTED),
        link("TermsLinkButton", "SID_TERMS_OF_USE", 570),
        link("PolicyLinkButton", "SID_PRIVACY_POLICY", 720),
        accept,
    ], [panel_component("TermsPanel", "InnerPanel", "BcgrImage", "TermsLinkButton", "PolicyLinkButton",
                        "AcceptButton")])


def wait_for_ads_panel():
    dots = [node(f"Dot_{i}", rect(size=(44, 44), pos=((i - 1) * 80, 0)),
                 [image([0.33, 0.41, 1, 0.35 + 0.3 * i], "Circle", raycast=False)]) for i in range(3)]
    return popup("WaitForAdsPanel", (900, 640), [
        label("WaitLabel", "SID_WAIT_FOR_AD", top((780, 200), 90), 52),
        node("Dots", top((300, 60), 310), [], dots),
        wired(button("CloseButton", "SID_CANCEL", rect((0.5, 0), (560, BUTTON_HEIGHT), (0, 70), pivot=(0.5, 0)),
                     GREY_BUTTON, INK)),
    ], [panel_component("WaitForAdUI", "InnerPanel", "BcgrImage", "CloseButton")])


def download_bundles_panel():
    slider_fill = node("Fill", stretch(), [image(ACCENT, radius=28, raycast=False)], oid="download_fill")
    slider = node("downloadSlider", top((760, 56), 500), [
        image(GREY_BUTTON, radius=28),
        {"type": "Slider", "fields": {"Interactable": False, "DisabledColor": WHITE, "MinValue": 0, "MaxValue": 1,
                                      "Value": 0, "FillRect": {"ref": "download_fill"}}},
    ], [slider_fill], active=False)
    fields = ["packNameLabel", "questionLabel", "percentageLabel", "downloadSlider", "yesButton", "noButton",
              "stopDownloadButton"]
    return popup("DownloadBundlesPanel", (940, 960), [
        node("Icon", top((150, 150), 70), [icon("ui_download", ACCENT)]),
        wired(label("packNameLabel", "SID_DOWNLOAD", top((800, 100), 240), TITLE)),
        wired(label("questionLabel", "SID_DOWNLOAD_QUESTION", top((800, 240), 370), BODY, MUTED)),
        wired(label("percentageLabel", "SID_DOWNLOADING", top((800, 90), 390), 52, active=False)),
        wired(slider),
        wired(button("yesButton", "SID_YES", rect((0.5, 0), (380, BUTTON_HEIGHT), (-205, 80), pivot=(0.5, 0)),
                     GREEN)),
        wired(button("noButton", "SID_NO", rect((0.5, 0), (380, BUTTON_HEIGHT), (205, 80), pivot=(0.5, 0)),
                     GREY_BUTTON, INK)),
        wired(button("stopDownloadButton", "SID_STOP", rect((0.5, 0), (560, BUTTON_HEIGHT), (0, 80),
                                                             pivot=(0.5, 0)), GREY_BUTTON, INK, active=False)),
    ], [panel_component("DownloadBundlesPanel", "InnerPanel", "BcgrImage", *fields)])


def choose_difficulty_panel():
    golden = []
    for i in range(3):
        golden.append(node(f"StarSlot_{i}", rect(size=(150, 150), pos=((i - 1) * 170, 0)),
                           [icon("ui_star", STAR_EMPTY)],
                           # Lit up to the label's difficulty (easy) until the panel chooses one.
                           [wired(node(f"GoldenImage_{i}", stretch(),
                                       [icon("ui_star_gold", WHITE if i == 0 else [1, 1, 1, 0])]))]))
    buttons = [wired(button(f"Button_{i}", f"SID_DIFF_{i}", rect(size=(260, BUTTON_HEIGHT),
                                                                 pos=((i - 1) * 285, 0)),
                            CHOSEN_BUTTON if i == 0 else GREY_BUTTON, INK))
               for i in range(3)]
    return popup("ChooseDifficultyPanel", (940, 1060), [
        close_button(rect((1, 1), (120, 120), (-28, -28), pivot=(1, 1)), wired_as="CloseButton"),
        label("TitleLabel", "SID_CHOOSE_DIFFICULTY", top((640, 110), 80), 58),
        node("GoldenImages", top((520, 160), 230), [], golden),
        wired(label("DiffLabel", "SID_DIFF_0", top((700, 90), 410), 56, ACCENT_DARK)),
        # A row that closes up around the offered buttons (the panel hides those above them).
        node("Buttons", top((860, BUTTON_HEIGHT), 560), [
            {"type": "HorizontalLayoutGroup", "fields": {
                "Spacing": 25, "ChildAlignment": "MiddleCenter", "ChildControlWidth": False,
                "ChildControlHeight": False, "ChildForceExpandWidth": False, "ChildForceExpandHeight": False}},
        ], buttons),
        wired(button("OkButton", "SID_OK", rect((0.5, 0), (560, BUTTON_HEIGHT), (0, 80), pivot=(0.5, 0)))),
    ], [panel_component("ChooseDifficultyPanel", "InnerPanel", "BcgrImage", "DiffLabel", "CloseButton", "OkButton",
                        Buttons=[ref(f"Button_{i}") for i in range(3)],
                        GoldenImages=[ref(f"GoldenImage_{i}") for i in range(3)],
                        Translucent=[1, 1, 1, 0], ButtonColor=GREY_BUTTON, ChosenButtonColor=CHOSEN_BUTTON)])


def file_chooser_panel():
    """The in-game chooser of a picture or puzzle file: the folder's name, its rows in a scrolled list
    (the code copies `RowTemplate` once a row), the up button inside a sub-folder, cancel."""
    row = node("RowTemplate", top((840, 130), 0), [image(PAGE, radius=36), button_component()], [
        label("Label", "", rect((0, 0), (-150, 0), (-45, 0), anchor_max=(1, 1)), 44, INK, "MiddleLeft"),
        node("Chevron", rect((1, 0.5), (56, 56), (-60, 0)), [icon("ui_chevron", MUTED)]),
    ], active=False, oid="RowTemplate")
    up = button("UpButton", "SID_FOLDER_UP", top((240, 120), 200, -300), GREY_BUTTON, ACCENT_DARK, 44, active=False)
    up["id"] = "UpButton"
    body = node("List", top((860, 880), 350), [
        image([1, 1, 1, 0], "Rectangle", 0),  # takes the drags that start between the rows
        {"type": "RectMask", "fields": {}},
        {"type": "ScrollView", "fields": {"Content": ref("Rows"), "MovementType": "Elastic"}},
    ], [node("Rows", top((840, 0), 0), [], [row], oid="Rows")])
    return popup("FileChooserPanel", (940, 1460), [
        wired(label("TitleLabel", "SID_CHOOSE_PICTURE", top((840, 110), 70), 58)),
        up,
        wired(label("FolderLabel", "", top((580, 120), 200, 130), BODY, MUTED, "MiddleLeft")),
        body,
        wired(label("EmptyLabel", "SID_NO_PICTURES_HERE", top((780, 200), 500), BODY, MUTED, active=False)),
        wired(button("CloseButton", "SID_CANCEL", rect((0.5, 0), (560, BUTTON_HEIGHT), (0, 60), pivot=(0.5, 0)),
                     GREY_BUTTON, INK)),
    ], [panel_component("FileChooserPanel", "InnerPanel", "BcgrImage", "TitleLabel", "FolderLabel", "EmptyLabel",
                        "CloseButton", "UpButton", "Rows", "RowTemplate")])


def settings_panel():
    def row(name, sid, y, sprite=None, toggle_index=None, value_sid=None, label_size=52, fit_min=None):
        children = []
        if sprite:
            children.append(node("Icon", rect((0, 0.5), (100, 100), (40 + 50 + 10, 0)), [
                image(ACCENT, "Circle", raycast=False)], [node("Glyph", rect(size=(64, 64)), [icon(sprite)])]))
        left = 180 if sprite else 50
        # What is right of the label: the current choice and the chevron, the switch, or the chevron alone.
        right = 420 if value_sid else 220 if toggle_index is not None else 140
        children.append(label("Label", sid, rect((0, 0), (-left - right, 0), ((left - right) / 2 + 0, 0),
                                                 anchor_max=(1, 1)), label_size, INK, "MiddleLeft"))
        if fit_min:
            # Smaller type where the language's text is longer than the row (one line, not two).
            children[-1]["components"].append({"type": "FitTextToWidth", "fields": {"MinFontSize": fit_min}})
        components = [image(WHITE, radius=44), button_component()]
        if toggle_index is not None:
            i = toggle_index
            # The outline the on/off indicator colours: green while on, grey while off.
            line = outline(SWITCH_ON, (4, -4))
            line["id"] = f"Outline_{i}"
            components.append(line)
            maker = {"type": "ButtonTurnOffMaker", "fields": {
                "BaseImageOutline": ref(f"Outline_{i}"), "OnState": ref(f"OnState_{i}"), "OnColor": SWITCH_ON,
                "OffState": ref(f"OffState_{i}"), "OffColor": SWITCH_OFF}}
            children.append(wired(node(f"ButtonTurnOff_{i}", rect((1, 0.5), (150, 84), (-110, 0)), [maker], [
                node("OnState", stretch(), [image(GREEN, "RoundedRectangle", 42, raycast=False)],
                     [node("Knob", rect((1, 0.5), (68, 68), (-42, 0)), [image(WHITE, "Circle", raycast=False)])],
                     oid=f"OnState_{i}"),
                node("OffState", stretch(), [image(TRACK_OFF, "RoundedRectangle", 42, raycast=False)],
                     [node("Knob", rect((0, 0.5), (68, 68), (42, 0)), [image(WHITE, "Circle", raycast=False)])],
                     active=False, oid=f"OffState_{i}"),
            ])))
        else:
            children.append(node("Chevron", rect((1, 0.5), (56, 56), (-80, 0)), [icon("ui_chevron", MUTED)]))
        if value_sid:
            # The current choice, read before the chevron.
            children.append(label("Value", value_sid, rect((1, 0.5), (280, 100), (-130, 0), pivot=(1, 0.5)), 48,
                                  ACCENT_DARK, "MiddleRight"))
        return wired(node(name, top((900, 150), y), components, children))

    close = node("CloseButton", rect((1, 0), (120, 120), (-40, 60), pivot=(1, 0)),
                 [image([1, 1, 1, 0.25], "Circle"), button_component()],
                 [node("Cross", rect(size=(64, 64)), [icon("ui_close")])], oid="CloseButton")
    component = panel_component("SettingsPanel", "CloseButton", "SoundButton", "MusicButton", "TapticButton",
                                "ClosenessButton", "ReducedMotionButton", "LeftHandedButton",
                                "TermsAndPrivacyButton", "LanguageButton", "RateUsButton",
                                ButtonTurnOffArray=[ref(f"ButtonTurnOff_{i}") for i in range(6)])
    rows = [
        row("SoundButton", "SID_SOUND", 80, "ui_sound", 0),
        row("MusicButton", "SID_MUSIC", 260, "ui_music", 1),
        row("TapticButton", "SID_VIBRATION", 440, "ui_vibration", 2),
        row("ClosenessButton", "SID_CLOSENESS_FEEDBACK", 620, "ui_closeness", 3),
        row("ReducedMotionButton", "SID_REDUCED_MOTION", 800, "ui_motion", 4),
        row("LeftHandedButton", "SID_LEFT_HANDED", 980, "ui_left_hand", 5),
        # A long title in some languages ("Условия и конфиденциальность"): the type gets smaller to keep
        # it on one line.
        row("TermsAndPrivacyButton", "SID_TERMS_AND_PRIVACY", 1220, fit_min=36),
        row("LanguageButton", "SID_LANGUAGE", 1400, value_sid="SID_LANGUAGE_NAME"),
        row("RateUsButton", "SID_RATE_US", 1580, "ui_star_gold"),
    ]
    # The rows scroll under the header where the screen is too low for them (landscape).
    body = node("Body", rect((0, 0), (0, -SETTINGS_HEADER), (0, -SETTINGS_HEADER / 2), anchor_max=(1, 1)), [
        image([1, 1, 1, 0], "Rectangle", 0),  # takes the drags that start between the rows
        {"type": "RectMask", "fields": {}},
        {"type": "ScrollView", "fields": {"Content": ref("SettingsRows"), "MovementType": "Elastic"}},
    ], [node("Rows", top((900, 1830), 0), [], rows, oid="SettingsRows")])
    return node("SettingsPanel", stretch(), [image(PAGE, "Rectangle", 0), component], [
        body,
        node("Header", rect((0, 1), (0, SETTINGS_HEADER), (0, 0), pivot=(0.5, 1), anchor_max=(1, 1)),
             [image(ACCENT, "Rectangle", 0)], [
            label("TitleLabel", "SID_SETTINGS", rect((0.5, 0), (700, 120), (0, 70), pivot=(0.5, 0)), 72, WHITE),
            close,
        ]),
    ])


def tutorial_start_screen():
    gradient = node("ButtonGradient", stretch(), [image(ACCENT, "RoundedRectangle", 75, "ui_gradient", raycast=False,
                                                       cid="ButtonGradient")])
    inner = node("InnerImage", stretch(10), [image([1, 1, 1, 0.16], radius=65, raycast=False, cid="InnerImage")])
    next_button = node("nextButton", rect((0.5, 0), (520, 150), (0, 230), pivot=(0.5, 0)),
                       [image(ACCENT, radius=75), button_component()], [
        node("WhiteImage", stretch(-12), [image(WHITE, radius=87, raycast=False)], active=False, oid="WhiteImage"),
        gradient,
        inner,
        label("Label", "SID_NEXT", stretch(16), 56, WHITE),
    ], oid="nextButton")
    # The hand nods towards the next button; the touch marker presses and slides where the drag goes.
    hand_clip = {"type": "AnimationController", "id": "handClip", "fields": {
        "Duration": 1.2, "Loop": True, "ScaleKeys": [[0, 1, 1, 1], [0.3, 0.85, 0.85, 1], [0.6, 1, 1, 1], [1.2, 1, 1, 1]],
        "RotationKeys": [[0, 0, 0, 0], [0.3, 0, 0, 12], [0.6, 0, 0, 0], [1.2, 0, 0, 0]]}}
    plume_clip = {"type": "AnimationController", "id": "plumeClip", "fields": {
        "Duration": 1.4, "Loop": True, "ScaleKeys": [[0, 1, 1, 1], [0.25, 0.8, 0.8, 1], [0.9, 0.8, 0.8, 1], [1.1, 1, 1, 1],
                                                     [1.4, 1, 1, 1]],
        "RotationKeys": [[0, 0, 0, 0], [0.25, 0, 0, 0], [0.9, 0, 0, 25], [1.1, 0, 0, 25], [1.4, 0, 0, 0]]}}
    # Dark ink with a white halo: readable over the light page and over a picture alike.
    halo = [1, 1, 1, 0.9]
    title = node("TitleLabel", top((960, 130), 70), [
        {**text("SID_TUTOR_HINT_T_0", 72, INK), "id": "TitleLabel"}, outline(halo, (3, -3))])
    hint = node("HintLabel", rect(size=(940, 300), pos=(0, -380)), [
        {**text("SID_TUTOR_HINT_0", 50, INK, spacing=1.1), "id": "HintLabel"}, outline(halo, (3, -3))])
    return node("TutorialStartScreen", stretch(), [
        {"type": "CanvasGroup", "id": "CanvasGroup", "fields": {"Alpha": 1, "Interactable": True, "BlocksRaycasts": True}},
        {"type": "TutorialStartScreen", "fields": {
            "nextButton": ref("nextButton"), "CanvasGroup": ref("CanvasGroup"), "TitleLabel": ref("TitleLabel"),
            "HintLabel": ref("HintLabel"), "HandAnimator": ref("HandAnimator"), "PlumeAnimator": ref("PlumeAnimator"),
            "GreenColor": GREEN, "InnerImage": ref("InnerImage"), "WhiteImage": ref("WhiteImage"),
            "ButtonGradient": ref("ButtonGradient")}},
    ], [
        title,
        hint,
        next_button,
        node("HandAnimator", rect((0.5, 0), (170, 170), (230, 150), pivot=(0.5, 0.5)), [
            hand_clip, {"type": "Animator", "id": "HandAnimator", "fields": {"Controller": ref("handClip")}}], [
            node("Hand", stretch(), [icon("ui_hand")]),
        ]),
        node("PlumeAnimator", rect(size=(160, 160), pos=(0, 360)), [
            plume_clip, {"type": "Animator", "id": "PlumeAnimator", "fields": {"Controller": ref("plumeClip")}}], [
            node("Plume", stretch(), [icon("ui_touch", [1, 1, 1, 0.85])]),
        ], active=False),
    ])


TEMPLATES = {
    "SettingsPanel": settings_panel,
    "InfoPanel": info_panel,
    "RateUsPanel": rate_us_panel,
    "TermsPanel": terms_panel,
    "WaitForAdsPanel": wait_for_ads_panel,
    "DownloadBundlesPanel": download_bundles_panel,
    "ChooseDifficultyPanel": choose_difficulty_panel,
    "FileChooserPanel": file_chooser_panel,
    "TutorialStartScreen": tutorial_start_screen,
}
SPRITES = ["ui_chevron", "ui_info", "ui_star", "ui_star_gold", "ui_close", "ui_sound", "ui_music", "ui_vibration", "ui_closeness", "ui_motion", "ui_left_hand", "ui_rotate", "ui_fade", "ui_download", "ui_link",
           "ui_hand", "ui_touch", "ui_gradient", "ui_settings"]


def write_manifest(owned):
    """Lists the `owned` entries in the bundle's bundle.json, keeping every other entry; its path."""
    manifest_path = BUNDLE / "bundle.json"
    manifest = json.loads(manifest_path.read_text(encoding="utf-8"))
    keys = {(e["name"], e["type"]) for e in owned}
    kept = [e for e in manifest.get("assets", []) if (e["name"], e["type"]) not in keys]
    manifest["assets"] = kept + owned
    manifest_path.write_text(json.dumps(manifest, indent=2) + "\n", encoding="utf-8")
    return manifest_path


def with_press_feedback(root):
    """Every button of a dialog gets the press look and the click sound (fx/button_animation.h,
    fx/button_click_sound.h) beside its Button, unless its object already has them."""
    types = {c["type"] for c in root.get("components", [])}
    if "Button" in types and "ButtonAnimation" not in types:
        root["components"] = root["components"] + ui_feedback.press_feedback()
    for child in root.get("children", []):
        with_press_feedback(child)
    return root


def write_templates(templates, sprites):
    """Writes each template of `templates` (name -> function making its root); the bundle entries of
    those templates and of the `sprites`."""
    owned = []
    for name, make in templates.items():
        path = BUNDLE / f"{name}.template.json"
        path.write_text(json.dumps(document(make()), indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
        owned.append({"name": name, "type": "template", "file": f"bundles/general_ui/{name}.template.json"})
    for sprite in sprites:
        owned.append({"name": sprite, "type": "sprite", "file": f"bundles/general_ui/{sprite}.png"})
    return owned


def main():
    owned = write_templates({name: (lambda make=make: with_press_feedback(make())) for name, make in TEMPLATES.items()},
                            SPRITES)
    owned.append({"name": FONT, "type": "font", "file": f"fonts/{FONT}.ttf"})

    print(f"wrote {len(TEMPLATES)} templates and {write_manifest(owned)}")


if __name__ == "__main__":
    main()
