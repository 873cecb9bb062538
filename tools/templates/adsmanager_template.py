#!/usr/bin/env python3
"""Writes assets/templates/Adsmanager.json: the ad manager with its relays, the sandbox
networks' settings and overlay, the consent dialog, the native ad panel and the
developer's ad test panel (F9). Run it after changing the layout below."""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]


def rect(anchor, pos, size, pivot=None):
    return {"type": "RectTransform", "anchor_min": anchor, "anchor_max": anchor,
            "pivot": pivot or anchor, "anchored_position": pos, "size": size}


def stretch():
    return {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}


def text(value, size, align="middle_center", color=(1, 1, 1, 1)):
    return {"type": "Text", "text": value, "font_size": size, "alignment": align, "color": list(color)}


def image(color):
    return {"type": "Image", "color": list(color)}


def button(name, anchor, pos, size, color, label, target, call, arg=None):
    click = {"target": target, "call": call}
    if arg is not None:
        click["arg"] = arg
    return {"name": name,
            "components": [rect(anchor, pos, size), image(color), {"type": "Button", "on_click": [click]}],
            "children": [{"name": "Label", "components": [stretch(), text(label, 22)]}]}


consent = {
    "name": "GDPRDialoge", "active": False,
    "components": [{"type": "Canvas", "sort_order": 900}],
    "children": [
        {"name": "Shade", "components": [stretch(), image((0, 0, 0, 0.65))]},
        {"name": "Window", "components": [rect([0.5, 0.5], [0, 0], [760, 380]), image((0.12, 0.16, 0.26, 1))],
         "children": [
             {"name": "Title", "components": [rect([0.5, 0], [0, 30], [700, 50]), text("Your privacy", 36)]},
             {"name": "Message", "components": [rect([0.5, 0], [0, 95], [680, 150]), text(
                 "We show ads to keep the game free. May our ad partners use data from this device "
                 "to show ads that suit you? You can read how in our privacy policy.", 22, "upper_center",
                 (0.85, 0.88, 0.95, 1))]},
         ]},
        button("Agree", [0.5, 0.5], [150, 120], [240, 64], (0.2, 0.65, 0.3, 1), "I agree",
               "/#AdsManager", "SetGDPRActivation", True),
        button("Decline", [0.5, 0.5], [-150, 120], [240, 64], (0.45, 0.45, 0.5, 1), "No, thanks",
               "/#AdsManager", "SetGDPRActivation", False),
    ]}

native = {
    "name": "NativeAdPanel", "active": False,
    "components": [{"type": "Canvas", "sort_order": 800}],
    "children": [
        {"name": "Frame", "components": [rect([0.5, 1], [0, -70], [560, 120]), image((1, 1, 1, 0.95))]},
        # Without the ad's pictures (no texture of that name) the icons show in these colours.
        {"name": "Icon", "components": [rect([0.5, 1], [-230, -88], [84, 84]), image((0.95, 0.55, 0.15, 1))]},
        {"name": "AdChoices", "components": [rect([0.5, 1], [265, -168], [24, 24]), image((0.3, 0.6, 0.95, 1))]},
        {"name": "Headline", "components": [rect([0.5, 1], [10, -145], [360, 36]),
                                            text("", 24, "middle_left", (0.1, 0.1, 0.1, 1))]},
        {"name": "Advertiser", "components": [rect([0.5, 1], [10, -110], [360, 28]),
                                              text("", 18, "middle_left", (0.35, 0.35, 0.4, 1))]},
        {"name": "CallToActionBack", "components": [rect([0.5, 1], [210, -90], [120, 44]),
                                                    image((0.2, 0.5, 0.9, 1))]},
        {"name": "CallToAction", "components": [rect([0.5, 1], [210, -90], [120, 44]), text("", 20)]},
    ]}

PANEL_OPS = [
    ("shownativead", "Native ad"), ("HideBanner", "Hide banner"), ("ShowBanner", "Show banner"),
    ("ShowAdmobBanner", "AdMob banner"), ("ShowFBBanner", "Audience banner"), ("ShowVendraBanner", "Vendra banner"),
    ("ShowInterstitial", "AdMob interstitial"), ("ShowApplovin", "AppLovin interstitial"),
    ("ShowChartBoost", "Chartboost"), ("ShowVendraAd", "Vendra video"), ("showfbinterstitial", "Audience interstitial"),
    ("ShowRewardeAd", "AdMob rewarded"), ("ShowApplovinRewardeAd", "AppLovin rewarded"),
    ("ShowVendraRewardeAd", "Vendra rewarded"), ("ShowFB_RewardedVideo", "Audience rewarded"),
    ("OnAdmobToggle", "AdMob on/off"), ("OnVendraToggle", "Vendra on/off"), ("OnApplovinToggle", "AppLovin on/off"),
    ("OnChartboostToggle", "Chartboost on/off"), ("OnFacebookToggle", "Audience on/off"),
    ("PrevScene", "Previous scene"), ("NextScene", "Next scene"),
]


SANDBOX_NETWORKS = 5  # the sandbox's order: AdMob, Audience, AppLovin, Chartboost, Vendra


def panel():
    buttons = []
    for i, (op, label) in enumerate(PANEL_OPS):
        col, row = i % 4, i // 4
        buttons.append(button(op, [0, 0], [60 + col * 295, 95 + row * 72], [275, 60], (0.25, 0.3, 0.45, 1),
                              label, "/AdsTestPanel#AdsButtoncalling", op))
    # A column per sandbox network: its fill rate and its load latency, a step a press
    # (the panel writes the values on the buttons).
    for n in range(SANDBOX_NETWORKS):
        for row, (name, op) in enumerate((("Fill", "NextFillRate"), ("Latency", "NextLatency"))):
            buttons.append(button("%s%d" % (name, n), [0, 0], [40 + n * 242, 540 + row * 70], [230, 60],
                                  (0.3, 0.25, 0.4, 1), "", "/AdsTestPanel#AdsButtoncalling", op, arg=n))
    return {"name": "AdsTestPanel", "active": False,
            "components": [{"type": "Canvas", "sort_order": 950}, {"type": "AdsButtoncalling"}],
            "children": [{"name": "Back", "components": [stretch(), image((0.05, 0.05, 0.08, 0.85))]},
                         {"name": "Title", "components": [rect([0.5, 0], [0, 30], [900, 50]),
                                                          text("Ad test panel (F9)", 34)]}] + buttons}


template = {
    "name": "Adsmanager",
    "components": [
        {"type": "AdsManager", "GDPRDialoge": "/GDPRDialoge", "adNativePanel": "/NativeAdPanel",
         "adIcon": "/NativeAdPanel/Icon", "adChoices": "/NativeAdPanel/AdChoices",
         "adHeadline": "/NativeAdPanel/Headline", "adCallToAction": "/NativeAdPanel/CallToAction",
         "adAdvertiser": "/NativeAdPanel/Advertiser"},
        {"type": "DeveloperPanelKey", "panel": "/AdsTestPanel", "key": "F9"},
    ],
    "children": [
        {"name": "AdmobEvent", "components": [{"type": "AdmobEvent"}]},
        {"name": "VendraAdsEventListener", "components": [{"type": "VendraAdsEventListener"}]},
        {"name": "ApplovinCustomEvents", "components": [{"type": "ApplovinCustomEvents"}]},
        {"name": "ChartboostEvent", "components": [{"type": "ChartboostEvent"}]},
        {"name": "AdSandbox", "components": [
            {"type": "SandboxAdSettings", "network": n, "load_latency": lat}
            for n, lat in [("admob", 0.5), ("audience", 0.8), ("applovin", 0.6), ("chartboost", 0.7),
                           ("vendra", 1.0)]]},
        consent,
        native,
        panel(),
        {"name": "AdOverlay", "components": [{"type": "Canvas", "sort_order": 1000}, {"type": "SandboxAdOverlay"}]},
    ],
}

(ROOT / "assets" / "templates" / "Adsmanager.json").write_text(json.dumps(template, indent=1) + "\n")
