#!/usr/bin/env python3
"""The gallery's part of the "Main" scene: the scrolling list of packs on the menu screen.

`gallery_objects()` returns the scene nodes (in the document form of docs/templates.md) that the
generator of the "Main" scene puts into the menu screen: a list filling the menu screen's rectangle
less the top 200 units (the header) and the bottom 260 units (the Play button), a vertical scroll
view with inertia over a rectangular mask, and its content `PacksContainer`, a vertical layout with
content size fitting that holds the pack views (copies of the general interface template
"PackViewContainer", 1000 units wide, centred). The `PuzzlesGaleryView` component sits on the list
with the id "galleryView", for the menu screen's reference to it.

ui/gallery_list.h builds the same list in code for the previews, tests and benchmarks.

The template's name is looked up in the scene's resolver, which must be the general interface bundle
("general_ui") or reach it.
"""

HEADER = 200      # units left free at the top for the menu's header
PLAY_BUTTON = 260  # units left free at the bottom for the Play button
PACK_SPACING = 48


def gallery_objects():
    content = {
        "id": "PacksContainer",
        "name": "PacksContainer",
        "transform": {"type": "RectTransform", "fields": {
            "AnchorMin": [0, 1], "AnchorMax": [1, 1], "Pivot": [0.5, 1], "SizeDelta": [0, 0],
            "AnchoredPosition": [0, 0]}},
        "components": [
            {"type": "VerticalLayoutGroup", "fields": {
                "PaddingLeft": 0, "PaddingRight": 0, "PaddingTop": 24, "PaddingBottom": 80,
                "Spacing": PACK_SPACING, "ChildAlignment": "UpperCenter", "ChildControlWidth": False,
                "ChildControlHeight": True, "ChildForceExpandWidth": False, "ChildForceExpandHeight": False}},
            {"type": "ContentSizeFitter", "fields": {"HorizontalFit": "Unconstrained", "VerticalFit": "PreferredSize"}},
        ],
        "children": [],
    }
    gallery = {
        "id": "GalleryList",
        "name": "GalleryList",
        # Stretched over the menu screen; the offsets leave the header and the Play button free.
        "transform": {"type": "RectTransform", "fields": {
            "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Pivot": [0.5, 0.5],
            "SizeDelta": [0, -(HEADER + PLAY_BUTTON)], "AnchoredPosition": [0, (PLAY_BUTTON - HEADER) / 2]}},
        "components": [
            # A clear image: the list catches drags anywhere in its rectangle.
            {"type": "Image", "fields": {"Color": [1, 1, 1, 0], "Shape": "Rectangle", "CornerRadius": 0,
                                         "RaycastTarget": True}},
            {"type": "RectMask", "fields": {}},
            {"type": "ScrollView", "fields": {
                "Content": {"ref": "PacksContainer"}, "Viewport": {"ref": "GalleryList"},
                "MovementType": "Elastic", "Elasticity": 0.1, "Inertia": True, "DecelerationRate": 0.135,
                "WheelStep": 120}},
            {"type": "PuzzlesGaleryView", "id": "galleryView", "fields": {
                "PackViewContainerTemplate": "PackViewContainer", "PacksContainer": {"ref": "PacksContainer"}}},
        ],
        "children": [content],
    }
    return [gallery]


if __name__ == "__main__":
    import json
    print(json.dumps({"objects": gallery_objects()}, indent=1))
