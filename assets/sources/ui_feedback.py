#!/usr/bin/env python3
"""Component entries that give the shipped templates' buttons and panels their feel (fx/ in the code).

The template scripts (make_general_ui.py, make_gallery_ui.py, the main scene's modules) append these to a
button's or panel's component list; the functions only build JSON, they write nothing. Ids: a helper that
other entries refer to takes the id to give its component (`cid`); references name ids of the same
document.

    press_feedback(cid)        ButtonAnimation + ButtonClickSound: every tappable button of a dialog
    press_look(cid)            ButtonAnimation alone: buttons that play a sound of their own (gallery tiles)
    drag_guard(animation_id)   DontClickOnDrag: buttons inside a scroll view (the gallery's puzzle buttons)
    turn_off_look(...)         ButtonTurnOffMaker: the on/off indicators of the settings' toggles
    attention(animation_id)    AnimationController + Animator (off) + NeedClickButton: the result's go-on
                               button
    fading_panel(cid)          a CanvasGroup for TweeningExt's fades
"""


def ref(oid):
    return {"ref": oid}


def button_animation(cid=None, target=None, press=0.95, press_seconds=0.2, release=1.03, release_seconds=0.3,
                     scale_up=True):
    """The press-and-release scale animation; `target` names another object to scale (default: its own)."""
    fields = {"pressScalePerc": press, "pressDurationSec": press_seconds, "releaseScalePerc": release,
              "releaseDurationSec": release_seconds, "isScaleUp": scale_up}
    if target:
        fields["transformToScale"] = ref(target)
    entry = {"type": "ButtonAnimation", "fields": fields}
    if cid:
        entry["id"] = cid
    return entry


def button_click_sound():
    """A click sound (BTN_CLICK) on every click of the Button on the same object."""
    return {"type": "ButtonClickSound", "fields": {}}


def press_look(cid=None, **animation):
    return [button_animation(cid, **animation)]


def press_feedback(cid=None, **animation):
    return [button_animation(cid, **animation), button_click_sound()]


def drag_guard(animation_id):
    """A drag that starts on the button scrolls the list under it and clicks nothing; `animation_id` is
    the id of the button's ButtonAnimation."""
    return {"type": "DontClickOnDrag", "fields": {"ButtonAnimation": ref(animation_id)}}


def turn_off_look(cid, outline_id, on_id, off_id, on_color=(0.21, 0.72, 0.45, 1), off_color=(0.77, 0.79, 0.84, 1)):
    """The on/off look: `outline_id` is the button image's Outline component, `on_id` and `off_id` the
    objects shown while on and off."""
    return {"type": "ButtonTurnOffMaker", "id": cid, "fields": {
        "BaseImageOutline": ref(outline_id), "OnState": ref(on_id), "OnColor": list(on_color),
        "OffState": ref(off_id), "OffColor": list(off_color)}}


def attention(animation_id, prefix="needClick", duration=1.4, peak=1.07, tilt=4):
    """The attention animation of a button the player should press next: a slow swell with a small wobble,
    played by an Animator that starts switched off (NeedClickButton.TurnOn switches it on). The three
    entries go on the button's own object, beside its ButtonAnimation `animation_id`."""
    scale = [[0, 1, 1, 1], [duration * 0.3, peak, peak, 1], [duration * 0.6, 1, 1, 1], [duration, 1, 1, 1]]
    wobble = [[0, 0, 0, 0], [duration * 0.15, 0, 0, tilt], [duration * 0.3, 0, 0, -tilt],
              [duration * 0.45, 0, 0, 0], [duration, 0, 0, 0]]
    return [
        {"type": "AnimationController", "id": prefix + "Clip",
         "fields": {"Duration": duration, "Loop": True, "ScaleKeys": scale, "RotationKeys": wobble}},
        {"type": "Animator", "id": prefix + "Animator", "enabled": False,
         "fields": {"Controller": ref(prefix + "Clip")}},
        {"type": "NeedClickButton", "id": prefix,
         "fields": {"ButtonAnimator": ref(prefix + "Animator"), "ButtonAnimation": ref(animation_id)}},
    ]


def fading_panel(cid, visible=True):
    """The canvas group TweeningExt fades (hidden panels take no touches)."""
    return {"type": "CanvasGroup", "id": cid,
            "fields": {"Alpha": 1 if visible else 0, "Interactable": visible, "BlocksRaycasts": visible}}
