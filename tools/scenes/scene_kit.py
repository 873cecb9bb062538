"""Building blocks shared by the scene generators: rect transforms, texts, buttons,
dialogs, button bindings and the panel's icon font code points."""

# Font Awesome 4.7 code points used on the panel.
ICON = {"pause": "\uf04c", "camera": "\uf030", "music": "\uf001", "bullhorn": "\uf0a1", "door": "\uf08b",
        "left": "\uf060", "right": "\uf061", "up": "\uf062", "down": "\uf063", "hazard": "\uf071",
        "dollar": "\uf155", "stop": "\uf256", "info": "\uf05a", "play": "\uf04b", "refresh": "\uf021",
        "home": "\uf015", "forward": "\uf04e", "check": "\uf00c", "times": "\uf00d", "bus": "\uf207",
        "star": "\uf005", "map": "\uf279", "question": "\uf128", "keyboard": "\uf11c", "gamepad": "\uf11b",
        "marker": "\uf041", "tint": "\uf043", "mobile": "\uf10b", "hand": "\uf25a", "circle": "\uf1ce",
        "wheel": "\uf1cd"}

PANEL = "/GameControl#GameControl"


def rect(anchor, pos, size, pivot=None):
    return {"type": "RectTransform", "anchor_min": anchor, "anchor_max": anchor,
            "pivot": pivot or anchor, "anchored_position": pos, "size": size}


def stretch():
    return {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}


def text(name, value, size, r, color=(1, 1, 1, 1), align="middle_center"):
    return {"name": name, "components": [r, {"type": "Text", "text": value, "font_size": size,
                                              "alignment": align, "color": list(color)}]}


def call(op, arg=None, target=PANEL):
    c = {"target": target, "call": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, r, label, color=(0.12, 0.16, 0.22, 0.85), size=34, click=None, press=None, release=None,
           children=(), active=True, text_color=(1, 1, 1, 1)):
    b = {"type": "Button"}
    if click:
        b["on_click"] = click
    if press:
        b["on_press"] = press
    if release:
        b["on_release"] = release
    node = {"name": name, "components": [r, {"type": "Image", "color": list(color)}, b],
            "children": [text("Label", label, size, stretch(), text_color)] + list(children)}
    if not active:
        node["active"] = False
    return node


def dialog(name, title, body, buttons, extra=(), color=(0.1, 0.14, 0.2, 0.94)):
    children = [text("Title", title, 44, rect([0.5, 0], [0, 30], [640, 60], [0.5, 0]), (1, 0.85, 0.3, 1)),
                text("Body", body, 26, rect([0.5, 0], [0, 110], [600, 120], [0.5, 0]))]
    children += list(extra)
    width = 200
    gap = 24
    total = len(buttons) * width + (len(buttons) - 1) * gap
    for i, (bname, label, click, bcolor) in enumerate(buttons):
        x = -total / 2 + width / 2 + i * (width + gap)
        # Thumb-sized: 96 reference pixels are 144 on a 2400x1080 phone, about 9 mm.
        children.append(button(bname, rect([0.5, 1], [x, -40], [width, 96], [0.5, 1]), label, bcolor, 28,
                               click=click))
    panel = {"name": "Panel", "components": [rect([0.5, 0.5], [0, 0], [720, 400]),
                                              {"type": "Image", "color": list(color)}], "children": children}
    return {"name": name, "active": False,
            "components": [stretch(), {"type": "Image", "color": [0, 0, 0, 0.45]}], "children": [panel]}


GREEN = (0.16, 0.6, 0.3, 1)
BLUE = (0.16, 0.4, 0.75, 1)
RED = (0.72, 0.2, 0.18, 1)
GREY = (0.3, 0.33, 0.38, 1)
